// Rewarded videos and interstitials as a player meets them: the ad-break overlay, the desktop's
// video card watched to its end or closed early, no video to be had, and an interstitial after
// its placement's delay. The game scene here holds the framework's components over the baked
// package, so the ad tables, texts and the overlay's layout are the game's own.
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/monetization/RewardFixture.h"
#include "game/monetization/UIADBreakForm.h"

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

class AdFlow : public RewardFixture {
protected:
    void SetUp() override
    {
        ToastProbe::messages.clear();
        tess::ComponentRegistry::Register<ToastProbe>("ToastProbe");
        s_standIns["UISmallDialogForm"] = "<Form class=\"ToastProbe\"/>";
        RewardFixture::SetUp();
    }
    static ADMgr& Ads() { return ADMgr::S(); }
    static bool BreakOpen() { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm); }
    static int Watched() { return GameEntry::DataManager->TodayWatchVideoCount(); }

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
