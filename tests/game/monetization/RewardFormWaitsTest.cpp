// The reward forms' waits belong to the opening that started them. A form closed while its gift
// opens, its coins fly or its picture leaves, and opened again at once (the same pooled
// instance), hears nothing more of them: no flight starts in it, its counter does not jump ahead,
// it is not closed, and input is free as soon as it takes input.
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/gamescreen/WholeGameFixture.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2::test {
namespace {

class RewardFormWaits : public WholeGameTest {
protected:
    static VexoForm* Form(EnumUIForm id) { return UIExtension::GetUIForm(GameEntry::UI, id); }
    static tess::Node* Find(EnumUIForm id, const char* name)
    {
        VexoForm* form = Form(id);
        return form ? form->GetNode().FindDeep(name) : nullptr;
    }
    // A tap at the middle of the node, as a finger would.
    void TapNode(EnumUIForm id, const char* name)
    {
        tess::Node* n = Find(id, name);
        ASSERT_TRUE(n && n->ActiveInScene()) << name << " is not shown";
        tess::Rect r = n->WorldRect();
        Run(fmt::format("tap {} {}", r.x + r.width / 2, r.y + r.height / 2));
    }
    // Closes the form and opens it again in the same frame: the pool gives back the same instance.
    void Reopen(EnumUIForm id, tess::UserData userData = {})
    {
        VexoForm* before = Form(id);
        ASSERT_NE(before, nullptr);
        UIExtension::CloseUIForm(GameEntry::UI, id);
        if (userData.Empty())
            Run("open " + EnumUIFormName(static_cast<int>(id)).value_or("?"));
        else
            ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, id, std::move(userData)));
        d->RunFrames(1);
        ASSERT_EQ(Form(id), before) << "the pooled instance opens again";
    }
    static bool InputBlocked() { return GameEntry::BuiltinData && GameEntry::BuiltinData->IsEventsBlocking(); }
    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
};

// The collect starts the coin flight 0.1 s after the tap and the hint's 0.1 s later; the two
// landing close the form. Reopened in between, the form waits for its own collect.
TEST_F(RewardFormWaits, AGetRewardsFormReopenedWhileItsCollectWaitsWaitsForItsOwnCollect)
{
    Launch();
    Run("open UIGetRewardsForm");
    Run("until UIGetRewardsForm 10");
    Run("wait 2");
    TapNode(EnumUIForm::UIGetRewardsForm, "Collect");
    Reopen(EnumUIForm::UIGetRewardsForm);
    Run("until UIGetRewardsForm 10");
    Run("wait 4");
    ASSERT_TRUE(Open(EnumUIForm::UIGetRewardsForm)) << "the last opening's collect closed it";
    // Its own collect still works, and closes it.
    TapNode(EnumUIForm::UIGetRewardsForm, "Collect");
    Run("wait 4");
    EXPECT_FALSE(Open(EnumUIForm::UIGetRewardsForm));
}

// The counter catches up 1.2 s after the coins set off. A flight closed early and followed by
// another leaves the counter to the second, which sets off half a second after its figure shows.
TEST_F(RewardFormWaits, AFlightAfterOneClosedEarlyMovesTheCounterWhenItsOwnCoinsLand)
{
    Launch();
    Data().SetCoinCount(50);
    Data().RefreshDisplayingCoinCount();
    auto flight = [](int coins, bool showCount) {
        return OpenFlyCoinFormParam::Create(coins, nullptr, {540, 960, 0}, {900, 1800}, showCount, 0);
    };
    ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm, flight(25, false)));
    d->RunUntil([] { return Form(EnumUIForm::UIFlyCoinForm) != nullptr; }, 5, "the first flight");
    Run("wait 0.3");
    Reopen(EnumUIForm::UIFlyCoinForm, flight(10, true));
    ASSERT_EQ(Data().CoinCount(), 85);
    // 1.2 s after the first flight set off, the second's coins have not yet landed.
    Run("wait 1.2");
    EXPECT_EQ(Data().DisplayingCoin, 50) << "the closed flight's wait moved the counter";
    Run("wait 1");
    EXPECT_EQ(Data().DisplayingCoin, 85);
}

// A flight that shows its figure first sets off once the figure has faded in, half a second
// after it opened. Reopened during the fade, the form sets off when its own figure is in.
TEST_F(RewardFormWaits, AFlightReopenedWhileItsFigureFadesInSetsOffAfterItsOwnFade)
{
    Launch();
    auto flight = [] { return OpenFlyCoinFormParam::Create(10, nullptr, {540, 960, 0}, {900, 1800}, true, 0); };
    ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm, flight()));
    d->RunUntil([] { return Form(EnumUIForm::UIFlyCoinForm) != nullptr; }, 5, "the first flight");
    Run("wait 0.2");
    Reopen(EnumUIForm::UIFlyCoinForm, flight());
    tess::Node* coins = Find(EnumUIForm::UIFlyCoinForm, "Flight");
    ASSERT_NE(coins, nullptr);
    Run("wait 0.4");
    EXPECT_FALSE(coins->ActiveSelf()) << "the closed flight's fade set the coins off";
    Run("wait 0.3");
    EXPECT_TRUE(coins->ActiveSelf());
}

// A gift claimed, the form closed while it opens and opened again: the boxes show the reopened
// form's state steadily, none fading out or in as the last claim would have it, and the input
// the claim held is free.
TEST_F(RewardFormWaits, ADailyBonusReopenedWhileAGiftOpensShowsItsOwnStateAndTakesInput)
{
    Launch();
    if (!Open(EnumUIForm::UIDailyBonusForm)) Run("open UIDailyBonusForm");
    Run("until UIDailyBonusForm 10");
    Run("wait 1");
    ASSERT_EQ(Data().DailyBonusData().ClaimedRewardCount(), 0);
    TapNode(EnumUIForm::UIDailyBonusForm, "Claim");
    ASSERT_EQ(Data().DailyBonusData().ClaimedRewardCount(), 1);
    Run("wait 0.3");
    Reopen(EnumUIForm::UIDailyBonusForm);
    auto* number = Find(EnumUIForm::UIDailyBonusForm, "Number1")->GetComponent<tess::CanvasGroup>();
    auto* yellow = Find(EnumUIForm::UIDailyBonusForm, "Box1")->FindDeep("Yellow")->GetComponent<tess::CanvasGroup>();
    ASSERT_TRUE(number && yellow);
    float lowest = 1;
    bool blocked = false;
    for (int frame = 0; frame < 180; ++frame) {
        d->RunFrames(1);
        lowest = std::min({lowest, number->Alpha(), yellow->Alpha()});
        if (frame >= 60) blocked = blocked || InputBlocked();
    }
    EXPECT_EQ(lowest, 1) << "the next gift's box faded as the last opening's claim went on";
    EXPECT_FALSE(blocked) << "the closed claim's hold on input outlived it";
    EXPECT_EQ(Data().DailyBonusData().ClaimedRewardCount(), 1);
}

// The big gift's picture leaves 0.2 s after the tap, closing the form. Reopened in between, the
// form stays open.
TEST_F(RewardFormWaits, ADailyBonusReopenedAsItsPictureLeavesStaysOpen)
{
    Launch();
    if (!Open(EnumUIForm::UIDailyBonusForm)) Run("open UIDailyBonusForm");
    Run("until UIDailyBonusForm 10");
    Run("wait 1");
    // The three small gifts, then the big one and its picture.
    for (int box = 0; box < 4; ++box) {
        SCOPED_TRACE(fmt::format("gift {}", box));
        d->RunUntil([] { return !InputBlocked(); }, 10, "the input");
        TapNode(EnumUIForm::UIDailyBonusForm,
                Find(EnumUIForm::UIDailyBonusForm, "Claim")->ActiveInScene() ? "Claim" : "WatchAd");
        d->RunUntil([box] { return Data().DailyBonusData().ClaimedRewardCount() == box + 1; }, 60, "the gift");
    }
    d->RunUntil([] { return !InputBlocked(); }, 10, "the picture");
    TapNode(EnumUIForm::UIDailyBonusForm, "Continue");
    Run("wait 0.05");
    Reopen(EnumUIForm::UIDailyBonusForm);
    Run("wait 2");
    EXPECT_TRUE(Open(EnumUIForm::UIDailyBonusForm)) << "the last opening's leaving closed it";
}

}  // namespace
}  // namespace Tessary2::test
