// Paths of the game that hang on what the phone answers, played through the driver with the
// device file's answers: unread support messages, gesture navigation, the no-ads bundle, a late
// in-app review; and what the driver itself lets a script do: another time zone, a finger held
// down, an exception the game lives through, the sounds it plays, and the same run again.
#include "WholeGame.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/VexoForm.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/support/ChildRun.h"

#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <thread>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

std::vector<Json> JsonLines(const std::filesystem::path& file)
{
    std::vector<Json> lines;
    if (!std::filesystem::exists(file)) return lines;
    std::istringstream in(File::ReadText(file));
    for (std::string line; std::getline(in, line);)
        if (auto json = Json::TryParse(line)) lines.push_back(*json);
    return lines;
}

bool Open(EnumUIForm form) { return UIExtension::HasUIForm(GameEntry::UI, form); }

}  // namespace

class DeviceAnswers : public WholeGame {
protected:
    void Run(const std::string& line) { m_driver->Execute(line); }
    std::vector<Json> Calls(const std::string& method) const
    {
        std::vector<Json> out;
        for (auto& call : JsonLines(m_dir / "data" / "device" / "calls.jsonl"))
            if (call.GetString("method") == method) out.push_back(call);
        return out;
    }
    std::vector<Json> Sounds() const { return JsonLines(m_dir / "data" / "device" / "sounds.jsonl"); }
    // A launched player who owns the no-ads bundle, as the store reports it: tagged as paid, shown no
    // banner and no interstitial, not even the welcome-back pause's, and offered the bundles sold out.
    void ExpectNoAdsOwnedAtLaunch()
    {
        Run("home");
        GameEntry::DataManager->SetTotalGameWinCount(5);
        Run("away 40");  // the welcome-back pause and its interstitial, for a player who sees ads
        Run("wait 3");
        EXPECT_EQ(Preferences::GetInt(IAPMgrComponent::kHasPurchasedKey, 0), 1);
        bool tagged = false;
        for (auto& call : Calls("setControlUserTag")) tagged = tagged || call["args"][0].AsString() == "paid";
        EXPECT_TRUE(tagged);
        for (auto& call : Calls("showAD")) EXPECT_FALSE(call["args"][0].AsBool()) << call.Dump();
        for (const char* show : {"showInterstritial", "showInterstritialOnly", "showADMobInterstitialOnly",
                                 "showAdWithPlatforms", "showStartInterstitial"})
            EXPECT_TRUE(Calls(show).empty()) << show;
        EXPECT_FALSE(Open(EnumUIForm::UIPauseForm));
        Run("open UICoinShopForm");
        Run("until UICoinShopForm");
        EXPECT_NO_THROW(m_driver->ResolveTarget("UICoinShopForm/Content/Card/RemoveAds/SoldOut"));
        EXPECT_NO_THROW(m_driver->ResolveTarget("UICoinShopForm/Content/Card/Mega/SoldOut"));
    }
};

// Customer service reports 0, 2, 2, 5, 1, 3 unread messages at the fetches that follow the
// player's returns: the notice comes for each rise, and the count the screens read follows.
TEST_F(DeviceAnswers, UnreadCountsFromTheSupportClientNotifyEachRise)
{
    Start("2027-03-08T10:00:00", true, {},
          R"({"answers": {"CustomerServiceManager": {"fetchUnreadInfo": {"values": [0, 2, 2, 5, 1, 3]}}}})");
    Run("until UIMainForm 30");
    GameEntry::DataManager->SetTotalGameWinCount(1);  // the support client is asked after a first win
    // The screens hear of each report, on the main thread, and read the count it brought.
    std::vector<int> heard;
    auto onUnread = EventHandler::Of([&](Object*, GameEventArgs&) {
        EXPECT_TRUE(IsMainThread());
        heard.push_back(CustomerServiceMgr::S().UnreadCnt());
    });
    GameEntry::Event->Subscribe(CustomerServiceUnreadEventArgs::EventId(), onUnread);
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        Run("away 6");
        Run("wait 0.5");
        counts.push_back(CustomerServiceMgr::S().UnreadCnt());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 2, 2, 5, 1, 3}));
    GameEntry::Event->Unsubscribe(CustomerServiceUnreadEventArgs::EventId(), onUnread);
    EXPECT_EQ(heard, counts);
    int notices = 0;
    for (auto& call : Calls("setNotificationNew")) {
        if (call["args"][3].AsInt() != CustomerServiceMgr::kNotificationId) continue;
        ++notices;
        EXPECT_EQ(call["args"][0].AsString(), Loc::Get("UnreadInfo"));
        EXPECT_EQ(call["args"][1].AsString(), "") << "no title";
        EXPECT_EQ(call["args"][2].AsInt(), 0);
    }
    EXPECT_EQ(notices, 3) << "for 2, 5 and 3";
    EXPECT_EQ(Schedule().count(CustomerServiceMgr::kNotificationId), 1u);
}

// Under gesture navigation a back swipe in a level only counts; the level stays open.
TEST_F(DeviceAnswers, TheBackKeyUnderGestureNavigationKeepsTheLevelOpen)
{
    Start("2027-03-08T10:00:00", true, {}, R"({"answers": {"NimboSystem": {"isGestureMode": true}}})");
    Run("home");
    Run("start animals-friends 36");
    Run("tap 540 1100");  // the drag tutorial's finger goes at the player's first touch
    Run("back");
    Run("wait 1");
    Run("back");
    Run("wait 1");
    EXPECT_TRUE(Open(EnumUIForm::UIGameForm));
    EXPECT_FALSE(Open(EnumUIForm::UIMainForm) && !Open(EnumUIForm::UIGameForm));
    EXPECT_EQ(GameEntry::DataManager->CurLevelTempData().EdgeSwipeTime, 2);
}

// A back key while a finger is on the screen closes nothing; once it is lifted, the same key
// leaves the level.
TEST_F(DeviceAnswers, TheBackKeyWithAFingerDownClosesNothing)
{
    Start("2027-03-08T10:00:00", true);
    Run("home");
    Run("start animals-friends 36");
    Run("press 540 1100");
    Run("back");
    Run("wait 1");
    EXPECT_TRUE(Open(EnumUIForm::UIGameForm));
    Run("release");
    Run("back");
    Run("until UIMainForm 10");
    EXPECT_FALSE(Open(EnumUIForm::UIGameForm));
}

// A player who bought the no-ads bundle is one at the next launch: the store remembers it, the
// player is tagged as paid, no banner or interstitial is shown, and the shop shows it sold out.
TEST_F(DeviceAnswers, TheNoAdsBundleBoughtIsOwnedAtTheNextLaunch)
{
    std::filesystem::create_directories(m_dir);
    std::string device = R"({"ads": {"banner": true, "interstitial": true},
        "store": {"products": [{"id": "tessary.noads", "price": "$2.99", "noAds": true}]}})";
    int bought = tess::test::RunInChild([&] {
        auto& d = Start("2027-03-08T10:00:00", true, {}, device);
        d.Execute("home");
        d.Execute("open UICoinShopForm");
        d.Execute("until UICoinShopForm");
        d.Execute("tap UICoinShopForm/Content/Card/RemoveAds/Buy");
        d.Execute("wait 3");
        d.Execute("quit");
    });
    ASSERT_EQ(bought, 0);
    ASSERT_TRUE(std::filesystem::exists(m_dir / "data" / "device" / "owned.json"));
    std::filesystem::remove(m_dir / "data" / "device" / "calls.jsonl");

    Start("2027-03-09T10:00:00", false, {}, device);
    ExpectNoAdsOwnedAtLaunch();
}

// A player who never bought anything in the game, on a device whose store already holds the
// no-ads bundle (bought on another install of the account): at the first launch the game learns
// it from the store, marks the player as one who paid, and shows no ads.
TEST_F(DeviceAnswers, TheNoAdsBundleTheStoreHoldsIsOwnedAtTheFirstLaunch)
{
    std::filesystem::create_directories(m_dir / "data" / "device");
    File::WriteAtomic(m_dir / "data" / "device" / "owned.json", R"({"noAds": ["tessary.noads"]})");
    Start("2027-03-08T10:00:00", true, {}, R"({"ads": {"banner": true, "interstitial": true}})");
    ExpectNoAdsOwnedAtLaunch();
}

// The rate form asks for the in-app review, which is not shown; it then pre-loads one and gives
// it three seconds: an answer after 2 s launches it (and it shows), one after 4 s comes after the
// store page.
TEST_F(DeviceAnswers, TheRateFormOpensTheStorePageWhenTheReviewLoadsTooLate)
{
    for (double late : {2.0, 4.0}) {
        SCOPED_TRACE(late);
        std::filesystem::remove_all(m_dir);
        int status = tess::test::RunInChild([&] {
            auto& d = Start("2027-03-08T10:00:00", true, {},
                            fmt::format(R"({{"answers": {{"IVelmoReviewManager": {{
                                "loadGoogleReview": {{"after": {}}}, "startGoogleReview": "1"}}}}}})",
                                        late));
            d.Execute("home");
            d.Execute("open UIRateUsForm");
            d.Execute("until UIRateUsForm");
            d.Execute("tap UIRateUsForm/Dialog/Content/Card/Stars/Star4");
            d.Execute("tap UIRateUsForm/Dialog/Content/Card/Done");
            d.Execute("wait 6");
            d.Execute("quit");
        });
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Calls("openGoogleReview").size(), 1u);
        ASSERT_EQ(Calls("loadGoogleReview").size(), 1u);
        double loaded = Calls("loadGoogleReview")[0].GetDouble("time");
        auto store = Calls("gotoRateApp");
        auto started = Calls("startGoogleReview");
        if (late < 3) {
            EXPECT_TRUE(store.empty());
            ASSERT_EQ(started.size(), 1u);
            EXPECT_NEAR(started[0].GetDouble("time") - loaded, late, 0.1);
        } else {
            EXPECT_TRUE(started.empty()) << "the late answer is ignored";
            ASSERT_EQ(store.size(), 1u);
            EXPECT_NEAR(store[0].GetDouble("time") - loaded, 3, 0.1);
        }
    }
}

// The store's prices, however soon they come: given within the frame of the request, two
// seconds later, or by the desktop's own store for the products its device file lists. Each is
// stored as the store sent it and shown by the coin shop for the whole run.
TEST_F(DeviceAnswers, TheStoresPricesAreKeptAndShownHoweverSoonTheyCome)
{
    struct Case {
        const char* name;
        const char* store;
    };
    const std::string prices = R"({"tessary.coins.small": "1,99 €", "tessary.noads.mega": "7,99 €"})";
    const Case cases[] = {
        {"at once", R"("answers": {"NimboIap": {"validate": {"value": PRICES}}})"},
        {"late", R"("answers": {"NimboIap": {"validate": {"value": PRICES, "after": 2}}})"},
        {"the desktop's store", R"("store": {"products": [{"id": "tessary.coins.small", "price": "1,99 €"},
            {"id": "tessary.noads.mega", "price": "7,99 €"}, {"id": "other.product", "price": "$5"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string store = c.store;
        if (auto at = store.find("PRICES"); at != std::string::npos) store.replace(at, 6, prices);
        std::filesystem::remove_all(m_dir);
        Start("2027-03-08T10:00:00", true, {}, "{" + store + "}");
        Run("home");
        Run("wait 3");
        ASSERT_NE(GameEntry::Setting, nullptr);
        auto stored = Json::TryParse(GameEntry::Setting->GetString(IAPMgrComponent::kPricesKey, ""));
        ASSERT_TRUE(stored) << "no prices stored";
        EXPECT_EQ(stored->Dump(), Json::Parse(prices).Dump());
        Run("open UICoinShopForm");
        Run("until UICoinShopForm");
        auto price = [&](const char* row) {
            auto* shop = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UICoinShopForm);
            Node* n = shop ? shop->GetNode().FindDeep(row) : nullptr;
            Text* text = n && n->FindDeep("Price") ? n->FindDeep("Price")->GetComponent<Text>() : nullptr;
            return text ? text->GetText() : std::string();
        };
        EXPECT_EQ(price("Pack1"), "1,99 €");
        EXPECT_EQ(price("Mega"), "7,99 €");
        EXPECT_EQ(price("Pack2").substr(0, 2), "$ ") << "a product the store did not price";
        Settle();
    }
}

// Nine hours east of UTC the day turns at 15:00 UTC: a purchase after it opens the next day's
// record of the seven-day pay record, where a player at UTC would still be in the same day.
TEST_F(DeviceAnswers, ThePayRecordFollowsTheLocalDayEastOfUTC)
{
    std::filesystem::create_directories(m_dir);
    std::string device = R"({"store": {"products": [{"id": "tessary.coins.1", "price": "$0.99"}]}})";
    auto records = [&](const std::string& zone) {
        std::filesystem::remove_all(m_dir / "data");
        int status = tess::test::RunInChild([&] {
            tess::drive::DriverOptions o;
            o.app.dataDir = (m_dir / "data").string();
            o.app.packageDir = BuiltPackage();
            o.app.devicePath = (m_dir / "device.json").string();
            File::WriteAtomic(o.app.devicePath, device);
            o.date = "2027-03-07T14:30:00";
            o.zone = zone;
            tess::drive::Driver d(o);
            d.Execute("past-tutorial");
            d.Execute("home");
            d.Execute("clock 2027-03-07T15:30:00");
            d.Execute("open UICoinShopForm");
            d.Execute("until UICoinShopForm");
            d.Execute("tap UICoinShopForm/Content/Card/Pack1/Buy");
            d.Execute("wait 3");
            File::WriteAtomic(m_dir / "pay.json", Preferences::GetString("VLSta_Pay7D", ""));
            d.Execute("quit");
        });
        EXPECT_EQ(status, 0) << zone;
        return Json::Parse(File::ReadText(m_dir / "pay.json"));
    };
    // Local midnights as Unix seconds.
    const double march7Utc = 1804377600, march7Tokyo = march7Utc - 9 * 3600, march8Tokyo = march7Tokyo + 86400;
    Json utc = records("UTC");
    ASSERT_EQ(utc.Size(), 1u) << utc.Dump();
    EXPECT_EQ(utc[0].GetDouble("time"), march7Utc);
    EXPECT_GT(utc[0].GetDouble("value"), 0);
    Json tokyo = records("+09:00");
    ASSERT_EQ(tokyo.Size(), 2u) << tokyo.Dump();
    EXPECT_EQ(tokyo[0].GetDouble("time"), march7Tokyo);
    EXPECT_EQ(tokyo[0].GetDouble("value"), 0);
    EXPECT_EQ(tokyo[1].GetDouble("time"), march8Tokyo);
    EXPECT_GT(tokyo[1].GetDouble("value"), 0);
    EXPECT_EQ(Json::Parse(File::ReadText(m_dir / "pay.json")).Dump(), tokyo.Dump());
    // A zone name of the system's database is the same zone.
    EXPECT_EQ(records("Asia/Tokyo").Dump(), tokyo.Dump());
}

// A malformed native message is an exception the game lives through: with the switch the run
// prints it and goes on, and the game still plays; without it the run ends there.
TEST_F(DeviceAnswers, ARunSurvivesAnExceptionTheGameLivesThrough)
{
    auto o = [&] {
        tess::drive::DriverOptions options;
        options.app.dataDir = (m_dir / "data").string();
        options.app.packageDir = BuiltPackage();
        return options;
    };
    int strict = tess::test::RunInChild([&] {
        tess::drive::Driver d(o());
        d.Execute("past-tutorial");
        d.Execute("home");
        try {
            d.Execute(R"(message onDataDidChange {"key":)");
            d.Execute("wait 1");
        } catch (const tess::drive::Failure& e) {
            if (std::string(e.what()).find("the game raised") != std::string::npos) ::_exit(7);
        }
        ::_exit(0);
    });
    EXPECT_EQ(strict, 7) << "without the switch the run ends";

    std::filesystem::remove_all(m_dir);
    auto options = o();
    options.surviveExceptions = true;
    m_driver = std::make_unique<tess::drive::Driver>(options);
    std::ostringstream errors;
    m_driver->SetErrors(errors);
    Run("past-tutorial");
    Run("home");
    Run(R"(message onDataDidChange {"key":)");
    Run("wait 2");
    ASSERT_EQ(m_driver->Survived().size(), 1u);
    EXPECT_NE(errors.str().find("the game raised, and runs on"), std::string::npos) << errors.str();
    EXPECT_FALSE(m_driver->Finished());
    Run("start animals-friends 36");
    Run("solve 2");
    EXPECT_TRUE(Open(EnumUIForm::UIGameForm));
}

// The completion sequence, as the sound log has it: the framing sound; the reward form 1.5 s later,
// whose chest opens 0.2 s after the form has faded in (0.3 s); the reward's flight when it is taken.
TEST_F(DeviceAnswers, TheCompletionSequencesSoundsComeWithTheirIdsAndGaps)
{
    Start("2027-03-08T10:00:00", true);
    Run("home");
    Run("start animals-friends 36");
    Run("solve");
    Run("until UIGameFinishedForm 10");
    Run("wait 3");
    Run("tap UIGameFinishedForm/Normal/Buttons/Get");
    Run("wait 2");
    auto sounds = Sounds();
    auto first = [&](int id, double after = 0) -> const Json* {
        for (auto& s : sounds)
            if (s.GetInt("id") == id && s.GetString("event") == "start" && s.GetDouble("time") >= after) return &s;
        return nullptr;
    };
    const Json* framed = first(10019);
    ASSERT_NE(framed, nullptr) << "complete_b";
    EXPECT_EQ(framed->GetString("kind"), "sound");
    EXPECT_NE(framed->GetString("file").find("complete_b"), std::string::npos) << framed->Dump();
    const Json* chest = first(10020, framed->GetDouble("time"));
    ASSERT_NE(chest, nullptr) << "chest_open";
    EXPECT_NEAR(chest->GetDouble("time") - framed->GetDouble("time"), 1.5 + 0.3 + 0.2, 0.05);
    const Json* flight = first(10023, chest->GetDouble("time"));
    EXPECT_NE(flight, nullptr) << "gem_get_b";
    // The music started at the splash is the background music, and plays on.
    bool music = false;
    for (auto& s : sounds) music = music || (s.GetString("kind") == "music" && s.GetInt("id") == 2);
    EXPECT_TRUE(music);
}

namespace {

// The rows of the progress database, one line each, table by table.
std::string DatabaseRows(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "unreadable";
    std::string out;
    for (const char* table : {"LevelProgress", "PuzzlePieceCacheInfo"}) {
        out += std::string(table) + ":\n";
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " ORDER BY 1").c_str(), -1, &rows,
                               nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                auto* text = sqlite3_column_text(rows, c);
                out += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out += "\n";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

// One seed, date and script give one run: the tray order of a new level, every native call with
// its time, every sound and the database, whether the machine is idle or busy.
TEST(SameRun, TheSameSeedDateAndScriptGiveTheSameTrayCallsSoundsAndDatabase)
{
    auto root = TestFolder("same-run");
    std::filesystem::remove_all(root);
    const char* script[] = {"past-tutorial", "home",  "start things-cups 100", "tray", "solve 3", "wait 2", "tray",
                            "away 8",        "wait 1"};
    auto run = [&](int n, bool loaded) {
        auto dir = root / std::to_string(n);
        int status = tess::test::RunInChild([&] {
            // Threads that keep every core busy, as a parallel build would.
            std::atomic<bool> stop{false};
            std::vector<std::thread> load;
            if (loaded)
                for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
                    load.emplace_back([&stop] {
                        volatile uint64_t x = 0;
                        while (!stop.load(std::memory_order_relaxed)) x = x + 1;
                    });
            auto o = tess::test::GameOptions(dir);
            o.seed = 7;
            std::filesystem::create_directories(dir);
            std::ofstream out(dir / "out.txt");
            {
                tess::drive::Driver d(o);
                d.SetOutput(out);
                for (const char* line : script) d.Execute(line);
                d.Execute("quit");
            }
            stop = true;
            for (auto& t : load) t.join();
        });
        EXPECT_EQ(status, 0) << "run " << n;
        std::string where = dir.string();
        auto text = [&](const std::filesystem::path& file) {
            std::string s = std::filesystem::exists(file) ? File::ReadText(file) : std::string("missing");
            // The folder of the run is its own.
            for (size_t at; (at = s.find(where)) != std::string::npos;) s.replace(at, where.size(), "DIR");
            return s;
        };
        return std::array<std::string, 4>{text(dir / "out.txt"), text(dir / "data" / "device" / "calls.jsonl"),
                                          text(dir / "data" / "device" / "sounds.jsonl"),
                                          DatabaseRows(dir / "data" / "progress.db")};
    };
    auto first = run(1, false);
    EXPECT_NE(first[0].find(' '), std::string::npos) << "the tray is printed: " << first[0];
    EXPECT_NE(first[3].find("things-cups"), std::string::npos) << first[3];
    for (int n = 2; n <= 3; ++n) {
        auto again = run(n, n == 2);
        const char* what[] = {"tray", "calls", "sounds", "database"};
        for (size_t i = 0; i < again.size(); ++i) {
            if (again[i] == first[i]) continue;
            // The first line that differs.
            std::istringstream a(first[i]), b(again[i]);
            std::string la, lb;
            int line = 0;
            while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
            ADD_FAILURE() << what[i] << " of run " << n << " differ at line " << line + 1 << ":\n" << la << "\n" << lb;
        }
    }
    std::filesystem::remove_all(root);
}
