// Rewarded videos and interstitials as a player meets them: the ad-break overlay, the desktop's
// video card watched to its end or closed early, no video to be had, and an interstitial after
// its placement's delay. The game scene here holds the framework's components over the baked
// package, so the ad tables, texts and the overlay's layout are the game's own.
#include "device/Device.h"
#include "driver/Driver.h"
#include "driver/tests/TestFolder.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/MonetizationComponents.h"
#include "game/monetization/UIADBreakForm.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Tessary2::test {
namespace {

using tess::device::DesktopDevice;

// Stands in for the toast: remembers what it was asked to say.
class ToastProbe final : public VexoFormEx {
public:
    static inline std::vector<std::string> messages;

protected:
    void OnOpen(const tess::UserData& userData) override
    {
        VexoFormEx::OnOpen(userData);
        if (auto* param = userData.As<OpenSmallDialogFormParam>()) messages.push_back(param->Message);
    }
};

const char* kGroupRows = "\t100\t\tBase\t100\n\t1000\t\tMain\t1000\n\t2000\t\tPopup\t2000\n\t3000\t\tTop\t3000\n"
                         "\t4000\t\tAD\t4000\n";
const char* kFormRows = "\t3004\t\tUISmallDialogForm\t3000\t3004\tTrue\tFalse\n"
                        "\t4001\t\tUIADBreakForm\t4000\t4001\tFalse\tFalse\n";

std::filesystem::path Package() { return std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "package"; }

tess::Task<std::unique_ptr<tess::Node>> LoadForm(std::string asset)
{
    co_await tess::NextFrame();
    if (asset.find("UISmallDialogForm") != std::string::npos)
        co_return tess::Layout::Parse("<Form class=\"ToastProbe\"/>", asset);
    co_return tess::Layout::Parse(tess::File::ReadText(GameEntry::Resource->AssetPath(asset)), asset);
}

std::unique_ptr<tess::Scene> AdScene(const std::string& dataDir)
{
    // The player's stores live in the test's own folder.
    tess::Framework::SetPersistentDataPath(dataDir);
    if (!tess::Preferences::IsOpen()) tess::Preferences::Open(std::filesystem::path(dataDir) / "preferences.json");
    tess::ComponentRegistry::Register<ToastProbe>("ToastProbe");
    RegisterMonetizationComponents();
    auto scene = std::make_unique<tess::Scene>("Game");
    tess::Node* framework = scene->Root().CreateChild("GameFramework");
    framework->Rect().Stretch();
    tess::AddFrameworkComponents(*framework, {{}, Package()});
    GameEntry::CollectFrameworkComponents();
    GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    GameEntry::UI->SetFormLoader(LoadForm);
    GameEntry::DataTable->CreateDataTable<DRUIGroup>().ParseData(kGroupRows);
    GameEntry::DataTable->CreateDataTable<DRUIForm>().ParseData(kFormRows);
    for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
        GameEntry::UI->AddUIGroup(row->Name, row->Depth);
    tess::Node* game = scene->Root().CreateChild("Game");
    GameEntry::Timer = game->AddComponent<TimerComponent>();
    GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
    GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
    game->AddComponent<NBNimboMessenger>();
    return scene;
}

class AdFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ToastProbe::messages.clear();
        tess::drive::DriverOptions o;
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        o.app.dataDir = TestFolder("ads-" + test).string();
        dataDir = o.app.dataDir;
        std::filesystem::remove_all(dataDir);
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return AdScene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        ADMgr::ResetInstance();
    }
    void TearDown() override
    {
        driver.reset();
        ADMgr::ResetInstance();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }
    static DesktopDevice& Device() { return *DesktopDevice::Current(); }
    static ADMgr& Ads() { return ADMgr::S(); }
    static bool BreakOpen() { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm); }
    static int Watched() { return GameEntry::DataManager->TodayWatchVideoCount(); }
    void Run(const std::string& line) { driver->Execute(line); }

    // What a screen does on the watch button's tap.
    bool Watch(int id)
    {
        Ads().RemoveRewardVideoListener(id);
        if (!Ads().ShowVideoAD(id, true)) return false;
        Ads().AddRewardVideoListener(id, [this, id](bool result, EnumAdType type) {
            results.push_back(std::to_string(id) + (result ? " watched " : " closed ") + EnumAdTypeName(type));
        });
        return true;
    }

    std::string dataDir;
    std::unique_ptr<tess::drive::Driver> driver;
    std::vector<std::string> results;
};

TEST_F(AdFlow, AVideoWatchedToTheEndPaysTheLastListenerOnce)
{
    // Another screen waits for its own video.
    Ads().AddRewardVideoListener(104, [this](bool, EnumAdType) { results.push_back("104"); });
    ASSERT_TRUE(Watch(105));
    driver->RunFrames(2);
    ASSERT_TRUE(BreakOpen());
    EXPECT_TRUE(Ads().GetAdIsPresenting());
    // The overlay takes no tap while it waits for the video.
    Run("tap 540 960");
    driver->RunFrames(2);
    EXPECT_TRUE(BreakOpen());

    Run("wait 4.5");
    EXPECT_EQ(results, (std::vector<std::string>{"105 watched RewardedVideo"}));
    EXPECT_EQ(Watched(), 1);
    EXPECT_FALSE(BreakOpen());
    EXPECT_FALSE(Ads().GetAdIsPresenting());
    // The other screen's listener is still there; a stray second result pays nobody twice.
    ASSERT_EQ(Ads().RewardVideoListeners().size(), 1u);
    EXPECT_EQ(Ads().RewardVideoListeners()[0].adId, 104);
    Run("message videoDismiss 1");
    driver->RunFrames(3);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(Watched(), 1);
}

TEST_F(AdFlow, AVideoClosedEarlyGivesNothing)
{
    Device().presentCard = [](DesktopDevice::ScreenKind, float) -> tess::Task<bool> {
        co_await tess::Delay(0.5f, tess::TimeKind::Real);
        co_return false;
    };
    ASSERT_TRUE(Watch(104));
    Run("wait 3");
    EXPECT_EQ(results, (std::vector<std::string>{"104 closed RewardedVideo"}));
    EXPECT_EQ(Watched(), 0);
    EXPECT_FALSE(BreakOpen());
    EXPECT_TRUE(Ads().RewardVideoListeners().empty());
}

TEST_F(AdFlow, NoVideoToBeHadIsSaid)
{
    Device().MutableConfig().ads.rewarded = false;
    EXPECT_FALSE(Watch(104));
    Run("wait 0.5");
    EXPECT_EQ(ToastProbe::messages, (std::vector<std::string>{Loc::Get("VideoIsNotAvailable")}));
    EXPECT_FALSE(BreakOpen());
    EXPECT_TRUE(Ads().RewardVideoListeners().empty());
}

TEST_F(AdFlow, AnInterstitialShowsAfterItsDelayBehindTheOverlayAndThenCoolsDown)
{
    Device().MutableConfig().ads.interstitial = true;
    GameEntry::DataManager->SetTotalGameWinCount(1);  // interstitials open at level 2
    ASSERT_TRUE(Ads().AskForAnInterstitial(3, true));
    ASSERT_TRUE(Ads().ShowInterstitialAD(3, 0.3f));
    EXPECT_FALSE(Ads().AskForAnInterstitial(3, true));
    EXPECT_EQ(GameEntry::DataManager->TotalFsAdTime(), 1);
    Run("wait 0.9");
    EXPECT_FALSE(BreakOpen());
    Run("wait 0.2");
    EXPECT_TRUE(BreakOpen());
    EXPECT_FALSE(Device().ScreenOpen());
    Run("wait 0.3");
    EXPECT_TRUE(Device().ScreenOpen());
    Run("wait 2.5");
    EXPECT_FALSE(Device().ScreenOpen());
    EXPECT_FALSE(BreakOpen());
}

TEST_F(AdFlow, TheOverlayLetsGoOnlyAfterItsLock)
{
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm, tess::UserData::Value(2.0f));
    Run("wait 1");
    ASSERT_TRUE(BreakOpen());
    Run("tap 540 960");
    Run("back");
    Run("wait 0.1");
    EXPECT_TRUE(BreakOpen());
    EXPECT_TRUE(Ads().GetAdIsPresenting());
    Run("wait 1");
    Run("tap 540 960");
    Run("wait 0.1");
    EXPECT_FALSE(BreakOpen());
    EXPECT_FALSE(Ads().GetAdIsPresenting());
}

}  // namespace
}  // namespace Tessary2::test
