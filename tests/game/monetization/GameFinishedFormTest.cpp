// The reward after a finished picture, played as a player meets it: the chest with its plain get,
// the x5 for a video (watched, closed early, or none to be had) or for free at the third win, and
// the lucky box's x7. The base coins were credited before the form opened; every path must end
// with exactly the coins it promised, whatever is tapped twice.
#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"
#include "game/foundation/FormParams.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/RewardFixture.h"
#include "game/monetization/rewards/UIFinishedHighRewardPart.h"
#include "game/monetization/rewards/UIFinishedNormalRewardPart.h"
#include "game/monetization/rewards/UIGameFinishedForm.h"

#include <fmt/format.h>
#include <set>

namespace Tessary2::test {
namespace {

constexpr int kBase = 15;
constexpr int kStartCoins = 100;  // the balance with the base already in it

class GameFinishedForm : public RewardFixture {
protected:
    // The state the completion leaves: wins counted, base coins credited.
    void Finish(int wins, int lastHighRound = 1)
    {
        Data().SetTotalGameWinCount(wins);
        Data().SetLastGetHighRewardWinRound(lastHighRound);
        Data().SetCoinCount(kStartCoins);
        OpenAndSettle(EnumUIForm::UIGameFinishedForm,
                      OpenGameFinishedFormParam::Create(kBase, nullptr, [this] { ++closed; }));
    }
    static bool Shown(const char* node) { return RewardFixture::Shown(EnumUIForm::UIGameFinishedForm, node); }
    void Tap(const char* node) { TapNode(EnumUIForm::UIGameFinishedForm, node); }
    void Quiet(float seconds) { Run("wait " + std::to_string(seconds)); }
    // How every path ends: `extra` coins beyond the base, the form closed and its callback told once.
    void ExpectPaidAndClosed(int extra)
    {
        EXPECT_EQ(Data().CoinCount(), kStartCoins + extra);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(IsOpen(EnumUIForm::UIGameFinishedForm));
    }
    // The player closes every video half a second in, before it pays.
    void VideosCloseEarly()
    {
        Device().presentCard = [](tess::device::DesktopDevice::ScreenKind, float) -> tess::Task<bool> {
            co_await tess::Delay(0.5f, tess::TimeKind::Real);
            co_return false;
        };
    }

    int closed = 0;
};

TEST_F(GameFinishedForm, APlainGetKeepsTheBaseAndClosesOnce)
{
    Device().MutableConfig().ads.rewarded = false;
    Finish(1);
    Quiet(2.5f);
    EXPECT_TRUE(Shown("Get"));
    EXPECT_FALSE(Shown("WatchX5"));
    Tap("Get");
    Quiet(4);
    ExpectPaidAndClosed(0);
    EXPECT_EQ(Data().DisplayingCoin, kStartCoins);
}

TEST_F(GameFinishedForm, TheThirdWinGivesFiveTimesForFreeOnce)
{
    Finish(3);
    Quiet(2.5f);
    EXPECT_TRUE(Shown("FreeX5"));
    EXPECT_FALSE(Shown("WatchX5"));
    Tap("FreeX5");
    Tap("FreeX5");
    Quiet(6);
    ExpectPaidAndClosed(4 * kBase);
}

TEST_F(GameFinishedForm, AWatchedVideoGivesFiveTimesOnce)
{
    Finish(6, 6);  // the lucky box is not due
    Quiet(2.5f);
    ASSERT_TRUE(Shown("WatchX5"));
    EXPECT_TRUE(Shown("Get1"));
    Tap("WatchX5");
    Quiet(4.7f);
    // Once the video has paid, no get is left to tap: a plain get now would lose the x5.
    EXPECT_FALSE(Shown("Get"));
    EXPECT_FALSE(Shown("Get1"));
    EXPECT_FALSE(Shown("WatchX5"));
    Quiet(5);
    ExpectPaidAndClosed(4 * kBase);
}

TEST_F(GameFinishedForm, AVideoClosedEarlyLeavesTheBase)
{
    VideosCloseEarly();
    Finish(6, 6);
    Quiet(2.5f);
    Tap("WatchX5");
    Quiet(2);
    EXPECT_TRUE(Shown("Get"));
    EXPECT_FALSE(Shown("WatchX5"));
    Tap("Get");
    Quiet(4);
    ExpectPaidAndClosed(0);
}

TEST_F(GameFinishedForm, TheLuckyBoxPaysSevenTimesForAVideoAndMovesItsRound)
{
    Finish(6);
    ASSERT_TRUE(Shown("High"));
    EXPECT_FALSE(Shown("Normal"));
    Quiet(5);
    Tap("WatchX7");
    Quiet(4.5f);
    // Paid: the box offers nothing more, even after its restore.
    EXPECT_FALSE(Shown("WatchX7"));
    EXPECT_FALSE(Shown("GetFromX"));
    Quiet(4);
    EXPECT_EQ(Data().LastGetHighRewardWinRound(), 6);
    ExpectPaidAndClosed(6 * kBase);
}

// The box closes the form when its coins have flown; a flight gone before it lands closes it too.
TEST_F(GameFinishedForm, TheLuckyBoxWhoseFlightIsClosedBeforeItLandsPaysOnceAndCloses)
{
    Finish(6);
    Quiet(5);
    Tap("WatchX7");
    driver->RunUntil([] { return IsOpen(EnumUIForm::UIFlyCoinForm); }, 10, "the flight");
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm);
    Quiet(3);
    ExpectPaidAndClosed(6 * kBase);
}

TEST_F(GameFinishedForm, TheLuckyBoxWithoutAVideoGivesTheBaseAndWaitsItsTurn)
{
    Finish(6);
    Quiet(5);
    Tap("GetFromX");
    Quiet(0.2f);
    EXPECT_EQ(closed, 0);
    Quiet(3);
    EXPECT_EQ(Data().LastGetHighRewardWinRound(), 6);
    ExpectPaidAndClosed(0);
    // The next win is not due; a win without a ready video falls back to the chest.
    Device().MutableConfig().ads.rewarded = false;
    Finish(8);
    EXPECT_TRUE(Shown("Normal"));
    EXPECT_FALSE(Shown("High"));
}

TEST_F(GameFinishedForm, EveryButtonTappedTwicePaysItsRewardOnce)
{
    struct Case {
        int wins, lastHighRound;
        const char* button;
        int extra;  // coins beyond the base
    };
    for (const Case& c : {Case{6, 6, "Get1", 0}, Case{6, 6, "WatchX5", 4 * kBase}, Case{3, 1, "FreeX5", 4 * kBase},
                          Case{6, 1, "WatchX7", 6 * kBase}, Case{6, 1, "GetFromX", 0}}) {
        SCOPED_TRACE(c.button);
        closed = 0;
        Finish(c.wins, c.lastHighRound);
        Quiet(5);
        // Two taps on the same spot: the second may find the button gone or the form closing.
        tess::Node* button = FormNode(EnumUIForm::UIGameFinishedForm, c.button);
        ASSERT_TRUE(button && button->ActiveInScene());
        glm::vec2 at = button->WorldRect().Center();
        for (int tap = 0; tap < 2; ++tap) Run(fmt::format("tap {} {}", at.x, at.y));
        Quiet(9);
        ExpectPaidAndClosed(c.extra);
    }
}

TEST_F(GameFinishedForm, TheLuckyBoxsVideoClosedEarlyOffersTheBaseAlone)
{
    VideosCloseEarly();
    Finish(6);
    Quiet(5);
    Tap("WatchX7");
    Quiet(6);  // the tap's blocker runs out
    EXPECT_TRUE(Shown("GetFromX"));
    EXPECT_EQ(Data().LastGetHighRewardWinRound(), 1);
    Tap("GetFromX");
    Quiet(4);
    EXPECT_EQ(Data().LastGetHighRewardWinRound(), 6);
    ExpectPaidAndClosed(0);
}

TEST_F(GameFinishedForm, AKillMidAnimationKeepsWhatWasEarnedAndNeverPaysTwice)
{
    // Killed before the chest pours its coins: the x5 was the player's at the tap, and stays; the
    // counter waits for the coins to land.
    Finish(3);
    Quiet(2.5f);
    int shown = Data().DisplayingCoin;
    Tap("FreeX5");
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 4 * kBase) << "paid at the tap";
    Quiet(1.2f);
    EXPECT_EQ(Data().DisplayingCoin, shown);
    KillAndRelaunch();
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 4 * kBase);

    // Killed after the pour: the x5 is kept, and nothing pays it again.
    Finish(3);
    Quiet(2.5f);
    Tap("FreeX5");
    Quiet(4);
    ASSERT_EQ(Data().CoinCount(), kStartCoins + 4 * kBase);
    KillAndRelaunch();
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 4 * kBase);
    Quiet(3);
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 4 * kBase);
}

TEST_F(GameFinishedForm, ACoinFlightAddsItsCoinsOnceAndTheCounterCatchesUp)
{
    Data().SetCoinCount(50);
    Data().RefreshDisplayingCoinCount();
    int done = 0;
    UIExtension::OpenUIForm(
        GameEntry::UI, EnumUIForm::UIFlyCoinForm,
        OpenFlyCoinFormParam::Create(25, [&done] { ++done; }, {540, 960, 0}, {900, 1800}, true, 50));
    Run("wait 0.2");
    EXPECT_EQ(Data().CoinCount(), 75);
    Run("wait 4");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Data().CoinCount(), 75);
    EXPECT_EQ(Data().DisplayingCoin, 75);
    EXPECT_FALSE(IsOpen(EnumUIForm::UIFlyCoinForm));
}

TEST_F(GameFinishedForm, AFlightShowsEightCoinsBelowSixAndOneForEachCoinFromSix)
{
    // The rig has twelve coin bones.
    struct Case {
        int reward, shown, visible;
    };
    for (Case c : {Case{5, 0, 8}, Case{6, 0, 6}, Case{20, 0, 12}, Case{0, 50, 8}, Case{25, 50, 12}}) {
        SCOPED_TRACE(fmt::format("reward {} shown {}", c.reward, c.shown));
        int coins = Data().CoinCount();
        UIExtension::OpenUIForm(
            GameEntry::UI, EnumUIForm::UIFlyCoinForm,
            OpenFlyCoinFormParam::Create(c.reward, nullptr, {540, 960, 0}, {900, 1800}, false, c.shown));
        Run("wait 0.1");
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm);
        ASSERT_NE(form, nullptr);
        tess::Node* flight = form->GetNode().FindDeep("Flight");
        ASSERT_NE(flight, nullptr);
        std::set<std::string> flying;
        for (const tess::Bone& bone : flight->GetComponent<tess::KeyframePlayer>()->Bones())
            if (bone.name.starts_with("jb") && bone.setupScale.x > 0) flying.insert(bone.name);
        std::set<std::string> expected;
        for (int n = 1; n <= c.visible; ++n) expected.insert(fmt::format("jb{}", n));
        EXPECT_EQ(flying, expected);
        Run("wait 4");
        EXPECT_FALSE(IsOpen(EnumUIForm::UIFlyCoinForm));
        EXPECT_EQ(Data().CoinCount(), coins + c.reward);
    }
}

}  // namespace
}  // namespace Tessary2::test
