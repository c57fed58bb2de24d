// Purchases as a player meets them, against the sandbox store: the pending list and its limits,
// a delivered pack credited exactly once whoever listens, payment dates, a failed purchase, and a
// purchase whose result comes only after the game was killed, in this scene and in the whole game,
// where that result comes before the player's data is loaded.
#include "device/Device.h"
#include "driver/Driver.h"
#include "engine/core/DateTime.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace Tessary2::test {
namespace {

using tess::device::DesktopDevice;

// Stands in for the thank-you toast; closing it runs its close action.
class ThanksProbe final : public VexoFormEx {
public:
    static inline std::vector<std::function<void()>> actions;

protected:
    void OnOpen(const tess::UserData& userData) override
    {
        VexoFormEx::OnOpen(userData);
        if (auto* param = userData.As<OpenSmallDialogFormParam>()) actions.push_back(param->CloseDialogAction);
    }
};

std::filesystem::path Package() { return std::filesystem::path(BuiltPackage()); }

tess::Task<std::unique_ptr<tess::Node>> LoadForm(std::string asset)
{
    co_await tess::NextFrame();
    co_return tess::Layout::Parse("<Form class=\"ThanksProbe\"/>", asset);
}

std::unique_ptr<tess::Scene> ShopScene(const std::string& dataDir)
{
    tess::Framework::SetPersistentDataPath(dataDir);
    if (!tess::Preferences::IsOpen()) tess::Preferences::Open(std::filesystem::path(dataDir) / "preferences.json");
    tess::ComponentRegistry::Register<ThanksProbe>("ThanksProbe");
    auto scene = std::make_unique<tess::Scene>("Game");
    tess::Node* framework = scene->Root().CreateChild("GameFramework");
    framework->EditRect().Stretch();
    tess::AddFrameworkComponents(*framework, {{}, Package()});
    GameEntry::CollectFrameworkComponents();
    GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    GameEntry::UI->SetFormLoader(LoadForm);
    GameEntry::DataTable->CreateDataTable<DRUIGroup>().ParseData("\t3000\t\tTop\t3000\n");
    GameEntry::DataTable->CreateDataTable<DRUIForm>().ParseData(
        "\t3004\t\tUISmallDialogForm\t3000\t3004\tTrue\tFalse\n");
    GameEntry::UI->AddUIGroup("Top", 3000);
    // The player's settings store, as the game scene has it.
    auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
    store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
    scene->Root().CreateChild("CloudBackup")->AddComponent(std::move(store));
    tess::Node* game = scene->Root().CreateChild("Game");
    GameEntry::Timer = game->AddComponent<TimerComponent>();
    GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
    GameEntry::DataManager->LaunchSucceed = true;  // as after the data initialisation
    GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
    game->AddComponent<NBNimboMessenger>();
    GameEntry::IAPMgr = game->AddComponent<IAPMgrComponent>();
    return scene;
}

class Purchase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThanksProbe::actions.clear();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataDir = TestFolder("shop-" + test).string();
        std::filesystem::remove_all(dataDir);
        Launch();
    }
    void TearDown() override
    {
        Kill();
        std::filesystem::remove_all(dataDir);
    }
    void Launch()
    {
        tess::drive::DriverOptions o;
        o.app.dataDir = dataDir;
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return ShopScene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        // As the data initialisation does once the player's data is loaded.
        GameEntry::IAPMgr->OnPlayerDataLoaded();
    }
    // Ends the run without an orderly quit.
    void Kill()
    {
        driver.reset();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
    }
    void Run(const std::string& line) { driver->Execute(line); }
    static IAPMgrComponent& Shop() { return *GameEntry::IAPMgr; }
    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
    static IAPData& Product(int position) { return *Shop().GetAllIapDatas().at(position); }
    static int Coins(int position) { return dynamic_cast<IAPDataNormal&>(Product(position)).coinNum; }
    static size_t Pending() { return Shop().PurchasingIAPs().datas.size(); }

    std::string dataDir;
    std::unique_ptr<tess::drive::Driver> driver;
};

TEST_F(Purchase, PendingEntriesAreLimitedAndEachResultIsDeliveredOnce)
{
    int start = Data().CoinCount();
    for (int i = 0; i < 4; ++i) Shop().StartPurchase(Product(0));
    Shop().StartPurchase(Product(3));
    Shop().StartPurchase(Product(3));
    // A consumable pack is pending at most three times, a bundle once; the store opened for each.
    EXPECT_EQ(Pending(), 4u);
    Run("wait 3");
    // Six results: three pack deliveries and one bundle; the rest find nothing pending.
    EXPECT_EQ(Pending(), 0u);
    auto& bundle = dynamic_cast<IAPNoADBundle&>(Product(3));
    EXPECT_EQ(Data().CoinCount(), start + 3 * Coins(0) + bundle.coinNum);
    EXPECT_EQ(ThanksProbe::actions.size(), 4u);
    EXPECT_TRUE(Shop().HasPurchasedIAP());
}

TEST_F(Purchase, ADeliveredPackIsCreditedOnceWhoeverListens)
{
    struct Case {
        const char* listener;
        bool claims;
        int listeners;
    };
    // Nobody; a listener that only undoes a banner offset; one that credits the coins itself.
    const Case cases[] = {{"none", false, 0}, {"banner fix", false, 1}, {"coin shop", true, 1}};
    for (auto& c : cases) {
        int heard = 0;
        tess::Connection id;
        if (c.listeners)
            id = Shop().eventPurchaseSuccessed.Connect([&heard, &c](IAPData*) {
                ++heard;
                if (c.claims) GameEntry::IAPMgr->ClaimCredit();
            });
        int before = Data().CoinCount();
        Shop().StartPurchase(Product(1));
        Run("wait 1.5");
        EXPECT_EQ(heard, c.listeners) << c.listener;
        EXPECT_EQ(Data().CoinCount(), before + (c.claims ? 0 : Coins(1))) << c.listener;
        id.Disconnect();
    }
    // The toast's close tells the shop how many coins came.
    int announced = -1;
    GameEntry::Event->Subscribe(IAPPurchasedEventArgs::EventId(),
                                tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
                                    announced = static_cast<IAPPurchasedEventArgs&>(e).AddCoinNums;
                                }));
    ASSERT_FALSE(ThanksProbe::actions.empty());
    ThanksProbe::actions.back()();
    Run("wait 0.1");
    EXPECT_EQ(announced, Coins(1));
}

TEST_F(Purchase, TheFirstPaymentDayIsKeptAndAFailedPurchaseChangesNothing)
{
    Run("clock 2027-03-07T10:00:00");
    Shop().StartPurchase(Product(0));
    Run("wait 1.5");
    EXPECT_EQ(Data().FirstPayTime().Date(), tess::DateTime(2027, 3, 7).Date());
    Run("clock 2027-03-09T10:00:00");
    Shop().StartPurchase(Product(0));
    Run("wait 1.5");
    EXPECT_EQ(Data().LastPayTime().Date(), tess::DateTime(2027, 3, 9).Date());
    EXPECT_EQ(Data().FirstPayTime().Date(), tess::DateTime(2027, 3, 7).Date());

    int coins = Data().CoinCount();
    DesktopDevice::Current()->MutableConfig().failures["store.purchase"] = true;
    Shop().StartPurchase(Product(0));
    Run("wait 1.5");
    EXPECT_EQ(Data().CoinCount(), coins);
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(Data().LastPayTime().Date(), tess::DateTime(2027, 3, 9).Date());
}

TEST_F(Purchase, APurchaseOpenWhenTheGameIsKilledIsDeliveredInTheNextRun)
{
    int start = Data().CoinCount();
    Shop().StartPurchase(Product(2));
    Run("wait 0.3");
    ASSERT_TRUE(DesktopDevice::Current()->ScreenOpen());
    Kill();
    EXPECT_TRUE(tess::File::Exists(std::filesystem::path(dataDir) / "iap.dat"));

    Launch();
    Run("wait 0.5");
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Data().CoinCount(), start + Coins(2));
    Kill();

    // Delivered once: the next run owes nothing.
    Launch();
    Run("wait 0.5");
    EXPECT_EQ(Data().CoinCount(), start + Coins(2));
}

// Ends the process, as a kill does, as it is about to write the `n`th file after it began to
// write `after` (a name in the data folder), and names that file in `killedAt` first.
void KillAtTheWriteAfter(const std::string& after, int n, const std::filesystem::path& killedAt)
{
    static std::string s_after;
    static int s_left;
    static bool s_seen;
    static std::filesystem::path s_killedAt;
    s_after = "." + after + ".";
    s_left = n;
    s_seen = false;
    s_killedAt = killedAt;
    tess::File::SetWriteFunction([](int fd, const void* data, size_t size) -> ssize_t {
        // The file being written is a temporary beside it: ".NAME.PID-N.tmp".
        char link[4096];
        ssize_t length = ::readlink(fmt::format("/proc/self/fd/{}", fd).c_str(), link, sizeof link - 1);
        std::string name =
            length > 0 ? std::filesystem::path(std::string(link, size_t(length))).filename().string() : "";
        if (!s_seen) {
            s_seen = name.starts_with(s_after) && name.size() > s_after.size() && std::isdigit(name[s_after.size()]);
        } else if (--s_left == 0) {
            std::string file = name.substr(1, name.find_last_of('.', name.rfind('-')) - 1);
            std::FILE* out = std::fopen(s_killedAt.c_str(), "w");
            if (out) {
                std::fputs(file.c_str(), out);
                std::fclose(out);
            }
            ::_exit(tess::test::kKilledStatus);
        }
        return ::write(fd, data, size);
    });
}

// A kill at each write of a delivery, from the one that marks the entry paid on, pays the pack
// once: before its balance is saved the next start pays it, and between the balance's save and
// the pending file's the next start finds the entry paid by the balance.
TEST_F(Purchase, AKillAtAnyWriteOfADeliveryPaysThePackOnce)
{
    const auto killedAt = std::filesystem::path(dataDir).parent_path() / "killed-at.txt";
    std::vector<std::string> killed;
    for (int n = 1;; ++n) {
        Kill();
        std::filesystem::remove_all(dataDir);
        std::filesystem::remove(killedAt);
        Launch();
        int start = Data().CoinCount();
        Kill();
        int status = tess::test::RunInChild([&] {
            Launch();
            Shop().StartPurchase(Product(1));
            Run("wait 0.3");
            if (!DesktopDevice::Current()->ScreenOpen()) tess::drive::Driver::Fail("the store's screen is not up");
            KillAtTheWriteAfter("iap.dat", n, killedAt);
            Run("wait 2");
            tess::File::SetWriteFunction(nullptr);
            Kill();
        });
        if (status == 0) break;  // the delivery had fewer writes
        ASSERT_EQ(status, tess::test::kKilledStatus) << "write " << n;
        ASSERT_TRUE(tess::File::Exists(killedAt)) << "write " << n;
        killed.push_back(tess::File::ReadText(killedAt));
        std::string where = fmt::format("killed writing {}, write {} of the delivery", killed.back(), n);
        for (int run = 0; run < 2; ++run) {
            Launch();
            Run("wait 0.5");
            EXPECT_EQ(Data().CoinCount(), start + Coins(1)) << where << ", run " << run;
            EXPECT_EQ(Pending(), 0u) << where << ", run " << run;
            EXPECT_EQ(Data().LastPayTime().Date(), tess::DateTime::Today().Date()) << where;
            Kill();
        }
        ASSERT_LT(n, 20) << "a delivery writes a few files";
    }
    Launch();
    // The balance's file was among them, and the pending file after it.
    auto settings = std::find(killed.begin(), killed.end(), "settings.json");
    ASSERT_NE(settings, killed.end());
    EXPECT_NE(std::find(settings, killed.end(), "iap.dat"), killed.end());
}

// Pending files of an earlier version: entries without a name, one of them already paid.
TEST_F(Purchase, AnEarlierVersionsPaidEntryIsPaidOnce)
{
    int start = Data().CoinCount();
    Kill();
    tess::Json entry{{"kind", "IAPDataNormal"},
                     {"no", 1},
                     {"price", 1.99},
                     {"apppStoreIapId", "tessary.coins.small"},
                     {"googlePlayIapId", "tessary.coins.small"},
                     {"isConsumedIAP", true},
                     {"pageId", 0},
                     {"coinNum", 500}};
    tess::Json paid = entry;
    paid["paid"] = true;
    tess::Json datas = tess::Json::Array();
    datas.Push(paid);
    datas.Push(entry);
    tess::File::WriteAtomic(std::filesystem::path(dataDir) / "iap.dat", tess::Json{{"datas", datas}}.Dump());
    for (int run = 0; run < 2; ++run) {
        Launch();
        EXPECT_EQ(Data().CoinCount(), start + 500) << "run " << run;
        ASSERT_EQ(Pending(), 1u) << "the unpaid entry waits";
        EXPECT_FALSE(Shop().PurchasingIAPs().datas[0]->isPaid);
        EXPECT_FALSE(Shop().PurchasingIAPs().datas[0]->entryId.empty());
        Kill();
    }
    Launch();
}

// A result that comes before the player's data is loaded, for a product that is not pending,
// writes its day as the payment dates once the data is there, also after a kill in between.
TEST_F(Purchase, AResultBeforeTheDataIsLoadedWritesItsPaymentDatesOnceItIs)
{
    Run("clock 2027-03-09T10:00:00");
    Data().LaunchSucceed = false;
    int coins = Data().CoinCount();
    Run(R"(message productPurchaseSucceeded {"orderId":"SANDBOX.9","productId":"tessary.coins.small","quantity":1})");
    EXPECT_EQ(Data().LastPayTime(), tess::DateTime::MinValue()) << "no dates before the data is loaded";
    Kill();
    Launch();
    EXPECT_EQ(Data().LastPayTime().Date(), tess::DateTime(2027, 3, 9).Date());
    EXPECT_EQ(Data().FirstPayTime().Date(), tess::DateTime(2027, 3, 9).Date());
    EXPECT_EQ(Data().CoinCount(), coins) << "a product that is not pending gives nothing";
    Kill();
    Launch();
    EXPECT_EQ(Data().LastPayTime().Date(), tess::DateTime(2027, 3, 9).Date()) << "written once";
}

// The whole game: the store finishes a purchase while the game is gone and answers as the next
// run starts, before the cloud sync and the data initialisation. The coins are paid into the
// player's data once it is loaded, once, and the pending entry goes only then.
TEST(PurchaseInTheWholeGame, APackBoughtWhenTheGameIsKilledOnTheStoreScreenIsPaidOnceInTheNextRun)
{
    const std::filesystem::path folder = TestFolder("purchase-whole-game");
    std::filesystem::remove_all(folder);
    const auto pending = folder / "data" / "iap.dat";
    const auto seen = folder / "seen.txt";
    auto launched = [] { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; };

    int status = tess::test::RunInChild([&] {
        tess::drive::Driver d(tess::test::GameOptions(folder));
        d.Execute("past-tutorial");
        d.Execute("home");
        d.Execute("open UICoinShopForm");
        d.Execute("until UICoinShopForm");
        tess::Node* row = Visible(EnumUIForm::UICoinShopForm, "Pack3");
        tess::Node* buy = row ? row->FindDeep("Buy") : nullptr;
        if (!buy) tess::drive::Driver::Fail("no buy button on the third pack");
        auto* pack = dynamic_cast<IAPDataNormal*>(GameEntry::IAPMgr->GetAllIapDatas().at(2));
        tess::File::WriteAtomic(seen, fmt::format("{} {}", GameEntry::DataManager->CoinCount(), pack->coinNum));
        d.Tap(buy->WorldRect().Center());
        d.Execute("wait 0.3");
        if (!DesktopDevice::Current()->ScreenOpen()) tess::drive::Driver::Fail("the store's screen is not up");
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_EQ(status, tess::test::kKilledStatus);
    int before = 0, coins = 0;
    ASSERT_EQ(std::sscanf(tess::File::ReadText(seen).c_str(), "%d %d", &before, &coins), 2);
    ASSERT_GT(coins, 0);
    ASSERT_TRUE(tess::File::Exists(pending));

    {
        tess::drive::Driver d(tess::test::GameOptions(folder));
        d.RunUntil(launched, 60, "the launch");
        d.Execute("wait 1");
        EXPECT_EQ(GameEntry::DataManager->CoinCount(), before + coins);
        EXPECT_EQ(GameEntry::IAPMgr->PurchasingIAPs().datas.size(), 0u);
        EXPECT_EQ(GameEntry::DataManager->LastPayTime().Date(), tess::DateTime::Today().Date());
        d.Execute("quit");
    }
    {
        tess::drive::Driver d(tess::test::GameOptions(folder));
        d.RunUntil(launched, 60, "the launch after");
        d.Execute("wait 1");
        EXPECT_EQ(GameEntry::DataManager->CoinCount(), before + coins) << "paid once";
        d.Execute("quit");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tessary2::test
