// What a level gives while it is played, in the whole game: the reward piece's chest and its
// video, and for a player with the hint template the tool tip, the group hint and the one-time
// gift of hints.
#include "WholeGameFixture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/monetization/rewards/UIGamePlayingRewardForm.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"

#include <algorithm>
#include <cmath>

namespace Tessary2::test {
namespace {

class InLevelRewardsTest : public WholeGameTest {
protected:
    // A player past the tutorial starts a level of 36 pieces: the chest's video is offered from the
    // fifth level on.
    void StartFifthLevel()
    {
        Launch();
        GameEntry::DataManager->SetGuideStep(-1);
        GameEntry::DataManager->SetTotalGameWinCount(5);
        Run("start land-stream 36");
        Run("until UIGameForm 20");
        UntilInputFree();
    }
};

UIGameForm& Game() { return *dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm)); }

tess::Node& At(const char* path) { return *Game().GetNode().Find(path); }

TEST(RewardChestFlight, BendsBelowAWideFlightAndRightOfATallOne)
{
    glm::vec3 wide = UIGameForm::PlayingRewardControlPoint({0, 0, 0}, {1000, 0, 0});
    EXPECT_EQ(wide, glm::vec3(500, -500, 0));
    glm::vec3 tall = UIGameForm::PlayingRewardControlPoint({0, 0, 0}, {0, 1000, 0});
    EXPECT_EQ(tall, glm::vec3(500, 500, 0));
}

TEST_F(InLevelRewardsTest, TheRewardPieceFliesItsChestAndTheVideoOpensIt)
{
    StartFifthLevel();
    // What the reward piece does when it is placed: its box flies from there.
    glm::vec2 start(540, 400);
    GameEntry::Event->Fire(nullptr, ShowPlayingRewardSkeletonAnimEventArgs::Create({start, 0}, {0.5f, 0.5f, 1}));
    d->RunFrames(2);
    tess::Node& flight = At("ChestFlight");
    ASSERT_TRUE(flight.ActiveSelf());
    EXPECT_FALSE(At("TopBar/Chest").ActiveSelf());
    glm::vec2 end = At("TopBar/Chest").WorldPosition();
    Run("wait 0.3");
    glm::vec2 p = flight.WorldPosition();
    // Far more up than across: the box curves out to the right of the straight way.
    float straightX = start.x + (end.x - start.x) * (p.y - start.y) / (end.y - start.y);
    EXPECT_GT(p.x, straightX + 20);
    Run("wait 1");
    EXPECT_FALSE(flight.ActiveSelf());
    ASSERT_TRUE(At("TopBar/Chest").ActiveInScene());

    int coins = GameEntry::DataManager->CoinCount();
    int hints = GameEntry::DataManager->HintCount();
    Run("tap UIGameForm/TopBar/Chest");
    Run("until UIGamePlayingRewardForm 10");
    EXPECT_FALSE(At("TopBar/Chest").ActiveSelf());
    Run("wait 1.5");
    auto* chest = dynamic_cast<UIGamePlayingRewardForm*>(
        UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGamePlayingRewardForm));
    ASSERT_NE(chest, nullptr);
    int kind = chest->RewardType();
    Run("tap UIGamePlayingRewardForm/Get");
    Run("wait 3");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGamePlayingRewardForm));
    if (kind == UIGamePlayingRewardForm::kHintKind) {
        EXPECT_EQ(GameEntry::DataManager->HintCount(), hints + 1);
        EXPECT_EQ(GameEntry::DataManager->CoinCount(), coins);
    } else {
        EXPECT_EQ(GameEntry::DataManager->CoinCount(), coins + chest->RewardCount());
        EXPECT_EQ(GameEntry::DataManager->HintCount(), hints);
    }
    // Offered once: the chest does not come back.
    EXPECT_FALSE(At("TopBar/Chest").ActiveSelf());
}

TEST_F(InLevelRewardsTest, TheTrayMarksARewardPieceOnceFewerThanHalfThePiecesWait)
{
    StartFifthLevel();
    // Nineteen pieces dragged out of the tray leave 17 of 36: the wait for a video begins during
    // the last drag, and the piece is chosen once the strip is still and the finger is up.
    Run("solve 19");
    ASSERT_EQ(Game().Tray()->DisplayingPieceIds().size(), 17u);
    EXPECT_EQ(BoardServices::Level().RewardPieceID, -1);
    Run("wait 8");
    int reward = BoardServices::Level().RewardPieceID;
    const std::vector<int>& shown = Game().Tray()->DisplayingPieceIds();
    ASSERT_NE(std::find(shown.begin(), shown.end(), reward), shown.end()) << "reward piece " << reward;

    // Placed, the piece sends its box to the chest button, and the video opens the chest.
    Run("place " + std::to_string(reward));
    EXPECT_EQ(BoardServices::Level().RewardPieceID, -1);
    d->RunUntil([] { return At("ChestFlight").ActiveSelf() || At("TopBar/Chest").ActiveSelf(); }, 2, "the flight");
    d->RunUntil([] { return At("TopBar/Chest").ActiveInScene(); }, 3, "the chest button");
    EXPECT_FALSE(At("ChestFlight").ActiveSelf());
    Run("tap UIGameForm/TopBar/Chest");
    Run("until UIGamePlayingRewardForm 10");
    EXPECT_FALSE(At("TopBar/Chest").ActiveSelf());
}

// The wait for the reward piece stops where it stands when the board is reset or the level ends:
// in its five seconds and while it waits for the finger to lift, it is gone a frame later, and
// no piece is marked after.
TEST_F(InLevelRewardsTest, AResetOrTheLevelsEndStopsTheRewardPiecesWaitWhereItStands)
{
    StartFifthLevel();
    UIPuzzlePieceSelectionPart* tray = Game().Tray();
    auto waits = [tray] { return tray->Life()->boundTasks.size(); };
    size_t idle = waits();
    // Fewer than half the pieces left: the wait begins.
    Run("solve 19");
    ASSERT_EQ(waits(), idle + 1) << "the reward piece's wait has begun";
    Run("wait 1");
    tray->ResetUI();
    d->RunFrames(2);
    EXPECT_EQ(waits(), idle) << "the reset left the five seconds' wait running";

    // A piece taken out begins it again; with a finger held it waits past its five seconds.
    Run("solve 1");
    ASSERT_EQ(waits(), idle + 1);
    Run("press 540 1300");
    Run("wait 6");
    ASSERT_EQ(waits(), idle + 1) << "the wait holds for the finger";
    tray->SetFinishedState();
    d->RunFrames(2);
    EXPECT_EQ(waits(), idle) << "the level's end left the wait for the finger running";
    Run("release");
    Run("wait 2");
    EXPECT_EQ(BoardServices::Level().RewardPieceID, -1);
}

TEST_F(InLevelRewardsTest, TheHintTemplateBringsTipsBTheGroupHintAndTheGiftOfHints)
{
    Launch(R"("abTemplates": [{"template": "item_hint_template", "params": {"is_new_guide_performance": "true"}}])");
    auto* data = GameEntry::DataManager;
    data->SetGuideStep(-1);
    data->SetTotalGameRound(1);  // this is the second game
    Run("start land-stream 36");
    Run("until UIGameForm 20");
    UntilInputFree();
    // The first tool tapped in the second game presents the tools first.
    Run("tap UIGameForm/TopBar/Tools/ShowEdges");
    Run("until UIGuideTipsBForm 5");
    UntilInputFree();
    EXPECT_TRUE(data->ShowedGuideTipsB());
    EXPECT_EQ(data->GetGuideStep(), -1);
    Run("tap UIGuideTipsBForm/Dialog/Content/Continue");
    Run("wait 1");
    UntilInputFree();
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsBForm));

    // Three finished pieces: the banner and three hints, shown on the button a moment later.
    int hints = data->HintCount();
    EXPECT_TRUE(data->NeedShowWellDone());
    Run("solve 3");
    EXPECT_FALSE(data->NeedShowWellDone());
    ASSERT_TRUE(At("WellDone").ActiveSelf());
    // A tap on the banner grants them at once; the button counts them a moment later.
    Run("wait 0.3");
    Run("tap UIGameForm/WellDone/Banner/Content/Close");
    EXPECT_EQ(data->HintCount(), hints + 3);
    auto* count = At("TopBar/Hint/Badge/Count").GetComponent<tess::Text>();
    EXPECT_EQ(count->GetText(), std::to_string(hints));
    Run("wait 2");
    EXPECT_EQ(count->GetText(), std::to_string(hints + 3));
    EXPECT_FALSE(At("WellDone").ActiveSelf());

    // A hint places a group of pieces.
    size_t before = Game().Tray()->DisplayingPieceIds().size();
    Run("tap UIGameForm/TopBar/Hint");
    Run("wait 4");
    EXPECT_EQ(data->HintCount(), hints + 2);
    EXPECT_LE(Game().Tray()->DisplayingPieceIds().size() + 2, before);
}

TEST_F(InLevelRewardsTest, ASkippedTutorialBringsToolTipAAtTheNextLevel)
{
    Launch();
    GameEntry::DataManager->SetGuideStep(4);
    Run("start land-stream 36");
    Run("until UIGuideTipsForm 20");
    EXPECT_EQ(GameEntry::DataManager->GetGuideStep(), -1);
    Run("wait 0.5");
    Run("tap 540 900");
    Run("wait 1");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsForm));
    EXPECT_FALSE(GameEntry::DataManager->ShowedGuideTipsB());
}

TEST_F(InLevelRewardsTest, TheBonusSpotlightsPressTheirTargetAndRememberTheGuide)
{
    Launch();
    auto* main = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm);
    ASSERT_NE(main, nullptr);
    auto* categories = main->GetNode().FindDeep("Tab2")->GetComponentInChildren<MainToggleButton>(true);
    ASSERT_NE(categories, nullptr);
    ASSERT_FALSE(categories->Selected());
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIBonusGuideStep1From, tess::UserData(categories));
    Run("until UIBonusGuideStep1From 5");
    Run("tap UIBonusGuideStep1From/Close");
    Run("wait 1");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIBonusGuideStep1From));
    EXPECT_TRUE(categories->Selected());

    // Without a target the second one only closes, and still marks the guide as given.
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIBonusGuideStep2From);
    Run("until UIBonusGuideStep2From 5");
    Run("tap UIBonusGuideStep2From/Close");
    Run("wait 1");
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIBonusGuideStep2From));
    EXPECT_TRUE(GameEntry::DataManager->DailyBonusData().HasBonusGuided());
}

}  // namespace
}  // namespace Tessary2::test
