// The start of the whole game and the background tasks, played through the driver: where a new
// player lands, and which notifications a pause leaves with the device.
#include "WholeGame.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"
#include "engine/io/Preferences.h"
#include "engine/render/Bitmap.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/input/EventSystem.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/RoIServer.h"
#include "game/analytics/RoPush.h"
#include "game/analytics/RoShare.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/main/UIMainForm.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLCustomService.h"
#include "game/puzzle/BakedPackage.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"
#include "game/shell/notifications/BackgroundTasks.h"
#include "game/shell/popups/TaskManagerComponent.h"
#include "game/shell/procedures/ProcedureGame.h"
#include "game/shell/procedures/ProcedureMain.h"
#include "game/shell/procedures/ProcedurePreload.h"
#include "game/shell/splash/Splash.h"
#include "game/support/ChildRun.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <thread>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

double Unix(int year, int month, int day, int hour, int minute)
{
    return DateTime(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc).ToUnixSeconds();
}

// Due in the evening window of that day: 20:50 and up to half an hour later.
void ExpectEvening(const Json& entry, int year, int month, int day, const std::string& what)
{
    double due = entry.GetDouble("due");
    EXPECT_GE(due, Unix(year, month, day, 20, 50) - 1) << what;
    EXPECT_LE(due, Unix(year, month, day, 21, 20) + 1) << what;
}

std::string Body(const std::string& key) { return RoPush::FormatPushStr(Loc::Get(key)); }

// The baked package with one picture, and its icon, wholly transparent.
std::filesystem::path PackageWithAClearPicture(const std::filesystem::path& dir, const std::string& picture)
{
    const auto& baked = tess::test::BakedPackage::Get();
    std::filesystem::path root = dir / "package";
    std::filesystem::create_directories(root / "extra");
    for (const auto& entry : std::filesystem::directory_iterator(baked.root))
        if (entry.path().filename() != std::string(VersionList::FileName))
            std::filesystem::create_directory_symlink(std::filesystem::absolute(entry.path()),
                                                      root / entry.path().filename());
    VersionList list = baked.list;
    auto png = EncodePng(Bitmap(64, 64));
    std::string bytes(png.begin(), png.end());
    std::string folder = picture.substr(0, picture.rfind('-'));
    for (std::string key : {"Assets/LevelOrgs/" + folder + "/" + picture + ".png",
                            "Assets/LevelIcons/" + folder + "/icon-" + picture + ".png"}) {
        const VersionEntryView* was = list.Find(key);
        EXPECT_TRUE(was) << key;
        VersionEntry entry = was ? was->Owned() : VersionEntry{key, "", 0, "", "Base"};
        entry.file = "extra/" + std::to_string(list.Entries().size());
        entry.length = static_cast<int64_t>(bytes.size());
        entry.sha256 = Codec::Sha256Hex(bytes);
        File::WriteAtomic(root / entry.file, bytes);
        list.Set(entry);
    }
    File::WriteAtomic(root / std::string(VersionList::FileName), list.Write());
    return root;
}

UIMainForm* MainForm()
{
    return dynamic_cast<UIMainForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm));
}

// A popup that fails as any code may, with an error that is not the game's own.
TaskManagerComponent::TaskDelegate FailingPopup()
{
    return []() -> Task<> {
        co_await NextFrame();
        throw std::runtime_error("a popup that fails");
    };
}

}  // namespace

TEST_F(WholeGame, ANewPlayerStartsInTheFirstTutorialLevelAndAReturningOneOnTheMainPage)
{
    Start("2027-03-08T10:00:00", false);
    UntilPlayScreen();
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    ASSERT_TRUE(temp.PlayingLevelData);
    EXPECT_EQ(temp.PlayingLevelData->PictureUniqueName, ProcedureInitData::FirstGuideLevelName);
    EXPECT_EQ(temp.PuzzlePieceCount, 36);
    EXPECT_EQ(temp.LevelGuideType, 1);
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIMainForm));
    Settle();

    // The same install, now as a player who has been through the tutorial.
    std::filesystem::remove_all(m_dir);
    auto& again = Start("2027-03-08T10:00:00", true);
    again.Execute("until UIMainForm 30");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    // A finger must move a sixtieth of the screen's height before a press becomes a drag.
    ASSERT_NE(tess::EventSystem::Current(), nullptr);
    EXPECT_EQ(tess::EventSystem::Current()->DragThreshold(), 1920 / 60);
}

TEST_F(WholeGame, ACancelledFirstTutorialLevelLeadsToTheMainPageOpenedAsAtLaunch)
{
    auto& d = Start("2027-03-08T10:00:00", false);
    d.RunUntil(
        [] {
            auto* procedure = GameEntry::Procedure ? GameEntry::Procedure->CurrentProcedure() : nullptr;
            return dynamic_cast<ProcedureGenerateJigsawPuzzle*>(procedure) != nullptr;
        },
        30, "the generation of the first tutorial level");
    GameEntry::Event->FireNow(nullptr, CancelEnterGameEventArgs::Create(0, {}));
    d.Execute("until UIMainForm 30");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

// On a loaded machine the first level's picture decodes long after its frames have run: the way
// home waits for it as a player would, however few frames that takes the machine, and finds the
// main page behind the level.
TEST_F(WholeGame, TheWayHomeFromTheFirstTutorialLevelWaitsForItsPictureOnALoadedMachine)
{
    auto& d = Start("2027-03-08T10:00:00", false);
    // Pool threads busy with other work for three seconds of frames: the level's decode does not
    // start, and comes once they are free.
    tess::PausePoolWork(true);
    d.Execute("wait 3");
    tess::PausePoolWork(false);
    // A player who leaves at once then: the way home waits for the picture first.
    d.Execute("home 20");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

// A start whose stored version code is lower than the game's is an upgrade: the player's upgrade
// step runs. Without a stored hint key the player is given three hints, while a stored one keeps
// its count; the well-done banner is turned off, and a finished picture of 144 pieces or more
// counts as a hard level zoomed through.
TEST_F(WholeGame, AnUpdatedGameRunsThePlayersUpgradeStep)
{
    struct Case {
        const char* what;
        bool hintKeyStored;
        int hintsAfter;
    };
    const Case cases[] = {{"an older version kept the hints in the engine's preferences only", false, 3},
                          {"the hints are stored", true, 7}};
    auto launched = [] { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        std::filesystem::remove_all(m_dir);
        auto& d = Start("2027-03-08T10:00:00", true);
        d.Execute("until UIMainForm 30");
        auto& data = *GameEntry::DataManager;
        data.SetHintCount(c.hintKeyStored ? 7 : 0);
        data.SetTotalGameWinCount(4);
        data.SetNeedShowWellDone(true);
        data.SetHasZoomCompletedHardLevel(false);
        data.InitPlayingLevelProgress("art-lake", 144, std::make_shared<std::vector<int>>());
        data.UpdatePlayingLevelProgress(1);
        data.SavePlayingLevelProgress(false);
        auto* store = CloudBackup::Runtime::SettingMgr::Instance();
        ASSERT_NE(store, nullptr);
        if (!c.hintKeyStored) store->RemoveSetting(DataManagerComponent::kHintKey);
        TasksMgrComponent::SetPublicInt("LastVersionCode", KWJni::GetAppVersionCode() - 1);
        TasksMgrComponent::SetPublicString("LastVersion", "0.9.0");
        d.Execute("quit");
        Settle();

        auto& again = Start("2027-03-08T11:00:00", false);
        again.RunUntil(launched, 60, "the launch");
        auto& upgraded = *GameEntry::DataManager;
        EXPECT_EQ(upgraded.OldVersion, "0.9.0");
        EXPECT_EQ(upgraded.HintCount(), c.hintsAfter);
        EXPECT_FALSE(upgraded.NeedShowWellDone());
        EXPECT_TRUE(upgraded.HasZoomCompletedHardLevel());
        EXPECT_EQ(TasksMgrComponent::GetPublicInt("LastVersionCode", -1), KWJni::GetAppVersionCode());
        upgraded.SetHintCount(1);
        again.Execute("quit");
        Settle();

        // The next start of the same version is no upgrade: hints spent since stay spent.
        auto& later = Start("2027-03-08T12:00:00", false);
        later.RunUntil(launched, 60, "the launch after");
        EXPECT_EQ(GameEntry::DataManager->HintCount(), 1);
        EXPECT_TRUE(GameEntry::DataManager->OldVersion.empty());
    }
}

TEST(IdleReminder, IsMovedIntoTheDay)
{
    struct Case {
        DateTime leftAt;
        DateTime expected;
    } cases[] = {
        {DateTime(2027, 3, 8, 14, 5), DateTime(2027, 3, 8, 14, 5)},
        {DateTime(2027, 3, 8, 20, 3), DateTime(2027, 3, 9, 8, 0)},
        {DateTime(2027, 3, 8, 20, 0, 59), DateTime(2027, 3, 8, 20, 0, 59)},
        {DateTime(2027, 3, 8, 7, 5), DateTime(2027, 3, 8, 8, 0)},
        {DateTime(2027, 12, 31, 23, 30), DateTime(2028, 1, 1, 8, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaskIdleNewPush::ConvertToSafeDateTime(c.leftAt), c.expected)
            << c.leftAt.ToString("yyyy-MM-dd HH:mm:ss");
}

TEST_F(WholeGame, APausePlansTheNotificationsWithTheirIdsAndTimesAndAnAdsPausePlansNothing)
{
    // Monday 8 March 2027, the first day of a player past the tutorial.
    auto& d = Start("2027-03-08T10:00:00", true);
    d.Execute("until UIMainForm 30");
    d.Execute("away 5");
    auto first = Schedule();
    std::vector<int> ids;
    for (auto& [id, entry] : first) ids.push_back(id);
    std::vector<int> expected{12100, 12330};
    for (int i = 0; i < 10; ++i) expected.push_back(12440 + i);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << "midday, the first evening and ten weekdays; no weekend on the first day, no idle "
                                "reminder outside a level";
    ASSERT_TRUE(first.count(12100));
    EXPECT_GE(first[12100].GetDouble("due"), Unix(2027, 3, 8, 11, 50) - 1);
    EXPECT_LE(first[12100].GetDouble("due"), Unix(2027, 3, 8, 12, 30) + 1);
    ExpectEvening(first[12330], 2027, 3, 8, "the first evening");
    EXPECT_EQ(first[12330].GetString("body"), Body("Day1NightPush"));
    // The weekdays after the first day, the weekend skipped: 9-12, 15-19 and 22 March.
    int days[] = {9, 10, 11, 12, 15, 16, 17, 18, 19, 22};
    for (int i = 0; i < 10; ++i) ExpectEvening(first[12440 + i], 2027, 3, days[i], "weekday " + std::to_string(i));

    // After 11:50 an ad covers the game: its pause neither withdraws nor plans anything.
    d.Execute("clock 2027-03-08T12:30:00");
    KWJni::ShowInterstritialOnly("fullscreen_test");
    d.RunSeconds(3);
    EXPECT_FALSE(KWJni::IsPausedByApp()) << "the flag comes down once the game is back";
    EXPECT_EQ(Schedule(), first);

    // A week later as the game sees it: the player's own pause withdraws midday and the first
    // evening, and plans four weekends; weekdays are compared by day of the year.
    GameEntry::DataManager->SetFirstLoginDateTime(DateTime(2027, 3, 1));
    d.Execute("away 5");
    auto later = Schedule();
    EXPECT_FALSE(later.count(12100)) << "too late for midday";
    EXPECT_FALSE(later.count(12330));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(later.count(12440 + i)) << "weekday " << i << " lies before today";
    int laterDays[] = {9, 10, 11, 12, 15};
    for (int i = 5; i < 10; ++i)
        ExpectEvening(later[12440 + i], 2027, 3, laterDays[i - 5], "weekday " + std::to_string(i));
    for (int w = 0; w < 4; ++w) {
        DateTime saturday = DateTime(2027, 3, 13).AddDays(7 * w);
        DateTime sunday = DateTime(2027, 3, 14).AddDays(7 * w);
        ExpectEvening(later[12550 + w], saturday.Year(), saturday.Month(), saturday.Day(), "Saturday");
        ExpectEvening(later[12660 + w], sunday.Year(), sunday.Month(), sunday.Day(), "Sunday");
        EXPECT_EQ(later[12550 + w].GetString("body"), Body("WeekendsPush" + std::to_string(w + 1)));
        EXPECT_EQ(later[12660 + w].GetString("body"), Body("WeekendsPush" + std::to_string(4 - w)));
    }
}

TEST_F(WholeGame, TheReminderSupportAndShareTextsAreWordsInThePlayersLanguage)
{
    auto& d = Start("2027-03-08T10:00:00", true);
    d.Execute("until UIMainForm 30");
    auto calls = [&](const std::string& method) {
        std::vector<Json> out;
        std::istringstream log(File::ReadText(m_dir / "data" / "device" / "calls.jsonl"));
        for (std::string line; std::getline(log, line);) {
            auto json = Json::TryParse(line);
            if (json && json->GetString("method") == method) out.push_back((*json)["args"]);
        }
        return out;
    };
    // The first evening's reminder names the game where its text has the marker.
    d.Execute("away 5");
    std::string evening = Schedule()[12330].GetString("body");
    EXPECT_NE(evening.find("Tessary"), std::string::npos) << evening;
    EXPECT_EQ(evening.find("Bundle"), std::string::npos) << evening;

    // A reply of the support team, as its client reports it.
    VLCustomService::InvokeOnUnreadInfoChanged(1);
    auto notes = calls("setNotificationNew");
    auto note = std::find_if(notes.begin(), notes.end(), [](const Json& a) { return a[3].AsInt() == 1000; });
    ASSERT_NE(note, notes.end());
    EXPECT_EQ((*note)[0].AsString(), "You have a new message from support.");

    // The contact button's message to support.
    RoShare::ShowCustomerService();
    auto support = calls("openSupport");
    ASSERT_EQ(support.size(), 1u);
    Json mail = Json::Parse(support[0][0].AsString());
    EXPECT_EQ(mail.GetString("emailSubject"), "Tessary feedback, version " + KWJni::GetAppVersion().value_or(""));
    EXPECT_EQ(mail.GetString("emailBody").rfind("Please tell us what happened", 0), 0u) << mail.GetString("emailBody");
    // The support client was set up at launch with the one mailbox the game writes to.
    auto inits = calls("init");
    auto setup = std::find_if(inits.begin(), inits.end(), [](const Json& a) {
        return a.Size() == 1 && a[0].IsString() && a[0].AsString().find("emailRecipient") != std::string::npos;
    });
    ASSERT_NE(setup, inits.end());
    EXPECT_FALSE(RoConst::kMailFeedback().empty());
    EXPECT_EQ(Json::Parse((*setup)[0].AsString()).GetString("emailRecipient"), RoConst::kMailFeedback());
    EXPECT_NE(Loc::Get("ShareMessageContent"), "ShareMessageContent");
    d.RunSeconds(1);
    KWJni::SetIsPausedByApp(false);
}

TEST_F(WholeGame, LeavingDuringALevelPlansTheIdleReminderOnceADayAndComingBackWithdrawsIt)
{
    // 19:58 plus five minutes is after 20:00.
    auto& d = Start("2027-03-08T19:58:00", true);
    d.Execute("until UIMainForm 30");
    auto idlePlans = [&] {
        std::vector<Json> out;
        std::istringstream log(File::ReadText(m_dir / "data" / "device" / "calls.jsonl"));
        for (std::string line; std::getline(log, line);) {
            auto json = Json::TryParse(line);
            if (json && json->GetString("method") == "setNotificationNew" &&
                (*json)["args"][3].AsInt() == TaskIdleNewPush::PushId)
                out.push_back((*json)["args"]);
        }
        return out;
    };
    d.Execute("away 5");
    EXPECT_TRUE(idlePlans().empty()) << "outside a level";

    // The level being played, as the play screen leaves it.
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    temp.PlayingLevelData = GameEntry::LevelData->GetLevelDataFormName(ProcedureInitData::FirstGuideLevelName);
    ASSERT_TRUE(temp.PlayingLevelData);
    d.Execute("away 5");
    auto plans = idlePlans();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0][0].AsString(), Body("DailyBackPush"));
    double untilMorning = Unix(2027, 3, 9, 8, 0) - Unix(2027, 3, 8, 19, 58);
    EXPECT_LE(plans[0][2].AsInt(), untilMorning);
    EXPECT_GT(plans[0][2].AsInt(), untilMorning - 120) << "08:00 the next morning";
    EXPECT_FALSE(Schedule().count(TaskIdleNewPush::PushId)) << "coming back withdraws it";
    d.Execute("away 5");
    EXPECT_EQ(idlePlans().size(), 1u) << "once a day";
}

TEST_F(WholeGame, TheBackupTaskUploadsAfterTheFirstAndEveryThirdWinAndDownloadsAfterTwoMoreWins)
{
    using CloudBackup::Runtime::CloudBackupMgr;
    using CloudBackup::Runtime::EnumCloudBackupErrorCode;
    for (bool backupOn : {true, false}) {
        SCOPED_TRACE(backupOn ? "backups on" : "backups off, no account");
        std::filesystem::remove_all(m_dir);
        auto& d =
            Start("2027-03-08T10:00:00", true, {}, backupOn ? "" : R"({"remoteSettings": {"CloudBackupOn": false}})");
        d.Execute("until UIMainForm 30");
        auto* cloud = CloudBackupMgr::Current();
        ASSERT_TRUE(cloud);
        // Without a bound account the manager answers every transfer at once.
        int uploads = 0, downloads = 0;
        tess::Connection uploadId = cloud->UploadDataEvent.Connect([&](EnumCloudBackupErrorCode) { ++uploads; });
        tess::Connection downloadId = cloud->DownloadDataEvent.Connect([&](EnumCloudBackupErrorCode) { ++downloads; });
        auto* data = GameEntry::DataManager;

        std::vector<int> uploadedAt;
        for (int wins = 1; wins <= 9; ++wins) {
            int before = uploads;
            data->SetTotalGameWinCount(wins);
            GameEntry::TaskMgr->OnLevelUp();
            if (uploads > before) uploadedAt.push_back(wins);
        }
        EXPECT_EQ(uploadedAt, backupOn ? std::vector<int>({1, 3, 6, 9}) : std::vector<int>());
        int before = uploads;
        GameEntry::TaskMgr->OnPurchaseSucceed();
        data->UnlockSomething("things-fig", false, true);
        data->UnlockSomething("things-fig", false, false);
        EXPECT_EQ(uploads - before, backupOn ? 2 : 0) << "a purchase and an unlock that asks for it";

        // Back on the main page: a download once the wins passed the last download's by two.
        std::vector<int> downloadedAt;
        for (int wins : {9, 10, 11}) {
            int was = downloads;
            data->SetTotalGameWinCount(wins);
            GameEntry::TaskMgr->ShowBackToHomeNotification([] {});
            if (downloads > was) downloadedAt.push_back(wins);
        }
        EXPECT_EQ(downloadedAt, backupOn ? std::vector<int>({9, 11}) : std::vector<int>());
        uploadId.Disconnect();
        downloadId.Disconnect();
        Settle();
    }
}

TEST_F(WholeGame, AnEmptyAtlasCancelsTheEntryOnceAndSaysTryLaterOnce)
{
    const std::string picture = "animals-friends";
    m_package = PackageWithAClearPicture(m_dir, picture);
    auto& d = Start("2027-03-08T10:00:00", true);
    d.Execute("until UIMainForm 30");
    auto cancels = std::make_shared<int>(0);
    auto handler = EventHandler::Of([cancels](Object*, GameEventArgs&) { ++*cancels; });
    GameEntry::Event->Subscribe(CancelEnterGameEventArgs::EventId(), handler);
    auto toasts = [] {
        int n = 0;
        for (auto* form : GameEntry::UI->GetAllLoadedUIForms())
            if (form->Logic() && form->Logic()->GetNode().Name() == "UISmallDialogForm") ++n;
        return n;
    };

    // As the level form enters a level.
    auto level = GameEntry::LevelData->GetLevelDataFormName(picture);
    ASSERT_TRUE(level);
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    temp.PuzzlePieceCount = 36;
    temp.IsEnteringGame = true;
    temp.EnteringLevelName = picture;
    GameEntry::Event->Fire(nullptr, EnterGameEventArgs::Create(level, {}, true));
    UntilInRealTime([&] { return *cancels > 0; }, 60, "the entry to be cancelled");
    d.RunSeconds(1);
    EXPECT_EQ(*cancels, 1) << "the generator has cancelled the entry itself";
    EXPECT_EQ(toasts(), 1) << "one \"TryLater\"";
    EXPECT_TRUE(dynamic_cast<ProcedureMain*>(GameEntry::Procedure->CurrentProcedure()));
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    GameEntry::Event->Unsubscribe(CancelEnterGameEventArgs::EventId(), handler);
}

TEST_F(WholeGame, APopupThatFailsStillGivesTheMainPageItsInputBack)
{
    // The launch popups of a player past the tutorial: the failing one runs right after the first.
    Start("2027-03-08T10:00:00", true);
    Settle();
    auto* d = &Start("2027-03-08T10:00:00", false);
    d->RunUntil([] { return GameEntry::TaskManager != nullptr; }, 30, "the popup tasks");
    int exceptions = Log::ExceptionCount();
    GameEntry::TaskManager->InsertTask(FailingPopup());
    d->RunUntil([] { return MainForm() != nullptr; }, 30, "the main page");
    d->RunSeconds(5);
    EXPECT_EQ(Log::ExceptionCount(), exceptions + 1) << "the failure is reported";
    ASSERT_TRUE(MainForm());
    EXPECT_FALSE(MainForm()->BlockerShown()) << "after the launch popups";
    Settle();

    // The main page back from a form that covered it.
    std::filesystem::remove_all(m_dir);
    d = &Start("2027-03-08T10:00:00", true);
    d->Execute("until UIMainForm 30");
    d->Execute("open UISettingForm");
    d->Execute("until UISettingForm 30");
    exceptions = Log::ExceptionCount();
    GameEntry::TaskManager->InsertTask(FailingPopup());
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISettingForm);
    d->RunSeconds(3);
    EXPECT_EQ(Log::ExceptionCount(), exceptions + 1);
    EXPECT_FALSE(MainForm()->BlockerShown()) << "after the popups of its return";
}

TEST_F(WholeGame, TheSplashPanelSetsTheTypedABVersionAndHidesWhenAskedToChooseAtRandom)
{
    auto& d = Start("2027-03-08T10:00:00", false);
    auto* splash = d.GetScene().FindComponent<Splash>(true);
    ASSERT_TRUE(splash);
    splash->SetAttribute("abTestInput", "true");
    d.RunFrames(2);
    Node* panel = d.GetScene().Root().FindDeep(Splash::kABTestPanelName);
    ASSERT_TRUE(panel && panel->ActiveInScene());
    auto tap = [&](const char* name) {
        d.Tap(panel->FindDeep(name)->WorldRect().Center());
        d.RunFrames(2);
    };
    tap("Version");
    d.Execute("type DailyBonus_1.3.0_B");
    tap("Set");
    EXPECT_EQ(ABTestMgr::S().ABTestVersion(), "DailyBonus_1.3.0_B");
    tap("Random");
    EXPECT_FALSE(panel->ActiveSelf());
    d.Execute("past-tutorial");
    EXPECT_EQ(ABTestMgr::S().ABTestVersion(), "DailyBonus_1.3.0_B") << "the game runs with it";
}

TEST_F(WholeGame, TheSplashWaitsLongerOnTheFirstLaunchAndARefusedConsentStillStartsTheGame)
{
    auto consents = [&] {
        std::string log = File::ReadText(m_dir / "data" / "device" / "calls.jsonl");
        int n = 0;
        for (size_t at = log.find("\"showConsent\""); at != std::string::npos; at = log.find("\"showConsent\"", at + 1))
            ++n;
        return n;
    };
    const std::string device = R"({"consentNeeded": true})";

    // The first launch asks after two seconds; the player says no, and the game starts all the same.
    auto* d = &Start("2027-03-08T10:00:00", false, {}, device);
    int frames = 0;
    d->RunUntil([&] { return ++frames && consents() > 0; }, 10, "the consent dialog");
    EXPECT_NEAR(frames / 60.0, 2.0, 0.15);
    d->RunSeconds(0.5);
    EXPECT_FALSE(GameEntry::Procedure) << "the game waits for the answer";
    d->Execute("message onConsentDismissWithResult 0");
    d->Execute("past-tutorial");
    Settle();

    // A later launch, with the answer given, goes on after 0.3 seconds.
    d = &Start("2027-03-08T10:00:00", true, {}, device);
    frames = 0;
    d->RunUntil([&] { return ++frames && GameEntry::Procedure; }, 10, "the game scene");
    EXPECT_NEAR(frames / 60.0, 0.3, 0.1);
    d->Execute("until UIMainForm 30");
}

TEST_F(WholeGame, TheInputBlockerHasOnePendingReleaseAndTheLastCallWins)
{
    auto& d = Start("2027-03-08T10:00:00", true);
    d.Execute("until UIMainForm 30");
    auto* blocker = GameEntry::BuiltinData;
    auto blockedAfter = [&](double seconds) {
        d.RunSeconds(seconds);
        return blocker->IsEventsBlocking();
    };

    // Five seconds, and a second later 0.3: free 1.3 seconds after the first call.
    blocker->BlockEvents(5);
    EXPECT_TRUE(blockedAfter(1));
    blocker->BlockEvents(0.3f);
    EXPECT_TRUE(blockedAfter(0.2));
    EXPECT_FALSE(blockedAfter(0.2));

    // Without a time, and with a pending release dropped, it stays until released.
    struct Case {
        const char* what;
        std::function<void()> block;
    } cases[] = {
        {"no time", [&] { blocker->BlockEvents(0); }},
        {"a time below 0", [&] { blocker->BlockEvents(-1); }},
        {"0.3 s, then no time",
         [&] {
             blocker->BlockEvents(0.3f);
             blocker->BlockEvents(0);
         }},
        {"0.3 s, then the release forgotten",
         [&] {
             blocker->BlockEvents(0.3f);
             blocker->CancelDelayUnblockEvents();
         }},
        {"0.3 s while the game stands still",
         [&] {
             blocker->BlockEvents(0.3f);
             Time::SetScale(0);
         }},
    };
    for (auto& c : cases) {
        c.block();
        EXPECT_TRUE(blockedAfter(1)) << c.what;
        Time::SetScale(1);
        blocker->UnblockEvents();
        EXPECT_FALSE(blocker->IsEventsBlocking()) << c.what;
    }
}
