// The play screen as a player meets it: board, tray and toolbar, hints, the background picker,
// pieces put in place by pointer events, and the encouragement effects on screen.
#include "PlayScreenFixture.h"

#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCensus.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/gamescreen/UISelectBackgroundPart.h"
#include "game/gamescreen/effects/DanmakuPart.h"
#include "game/puzzle/Matrix.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"

namespace play_test {

namespace {

// The path starts below the form's own node, as in TopBar/Hint, while the driver's tap lines put
// the form's name in front of the same path. A path that finds nothing is reported with its text.
tess::Node& At(UIGameForm& form, const char* path)
{
    tess::Node* node = form.GetNode().Find(path);
    EXPECT_NE(node, nullptr) << path;
    return *node;
}

// Walks the board's id-to-item map and adds the result of the comparison, 0 or 1, for each entry.
// An entry without an item counts as not finished, and so does a piece lying loose.
int FinishedPieces(UIGameForm& form)
{
    int n = 0;
    for (auto& [id, piece] : form.Board()->PieceItems())
        n += piece && piece->PieceStatue() == EnumPuzzlePieceStatue::Finished;
    return n;
}

// Reads the sprite on screen rather than the stored choice, so a test can compare the two
// separately. Without an image or sprite the name is empty, which makes a comparison fail instead
// of crashing.
std::string BackgroundName(UIGameForm& form)
{
    auto* image = At(form, "Background").GetComponent<tess::Image>();
    return image && image->GetSprite() ? image->GetSprite()->name : "";
}

}  // namespace

// With no saved progress and no guide type, Enter deals the pieces at random, so all 36 must start
// in the tray and none on the board.
TEST_F(PlayScreenTest, TheScreenOpensWithBoardTrayAndToolbar)
{
    UIGameForm& form = Enter(36);
    EXPECT_TRUE(form.Board()->GetNode().ActiveInScene());
    EXPECT_TRUE(form.Tray()->GetNode().ActiveInScene());
    EXPECT_EQ(form.Tray()->PieceIds().size(), 36u);
    for (const char* button :
         {"TopBar/Exit", "TopBar/Tools/ShowEdges", "TopBar/Tools/ShowTexture", "TopBar/Tools/SelectBg", "TopBar/Hint"})
        EXPECT_TRUE(At(form, button).ActiveInScene()) << button;
    // The fixture sets no hint count, so 3 is what the data manager gives a player by itself.
    EXPECT_EQ(At(form, "TopBar/Hint/Badge/Count").GetComponent<tess::Text>()->GetText(), "3");
    // The board's top edge meets the top bar; the bottom bar rests 75 above the screen's edge.
    EXPECT_FLOAT_EQ(At(form, "ActionArea").WorldRect().YMax(), At(form, "TopBar").WorldRect().y);
    // World y grows upward: y is a rectangle's lower edge and YMax its upper one, which is why the
    // bottom bar's distance from the screen's edge is simply its y.
    EXPECT_FLOAT_EQ(At(form, "BottomBar").WorldRect().y, 75);
    d->Shot("play-screen-36");
}

TEST_F(PlayScreenTest, AHintSpendsOneAndPutsTheLowestTrayPieceInPlace)
{
    UIGameForm& form = Enter(36);
    // The tray is in random order, so the lowest id has to be searched for, and before the tap,
    // because a piece put in place leaves the tray.
    int lowest = *std::min_element(form.Tray()->PieceIds().begin(), form.Tray()->PieceIds().end());
    Run("tap UIGameForm/TopBar/Hint");
    d->RunSeconds(3);
    EXPECT_EQ(GameEntry::DataManager->HintCount(), 2);
    EXPECT_EQ(GameEntry::DataManager->IsUseHint(), 1);
    EXPECT_EQ(At(form, "TopBar/Hint/Badge/Count").GetComponent<tess::Text>()->GetText(), "2");
    auto* piece = form.Board()->GetPieceActionItemFormID(lowest);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    // The level keeps its own count of hints used, apart from the player's remaining stock checked
    // above.
    EXPECT_EQ(GameEntry::DataManager->CurLevelTempData().UseHintCount, 1);
    // One piece of 36 is about 0.028, so the bound of 0.01 tells one finished piece from none
    // without fixing the exact value.
    EXPECT_GT(GameEntry::DataManager->CurrentLevelProgress()->Progress, 0.01f);

    // With none left the button shows the video icon in place of the count.
    GameEntry::DataManager->SetHintCount(0);
    // The count was set directly, not spent through the button, so the displayed one is refreshed
    // by hand before the badge is read.
    GameEntry::DataManager->RefreshDisplayingHintCount();
    d->RunFrames(2);
    EXPECT_TRUE(At(form, "TopBar/Hint/Badge/Video").ActiveInScene());
    EXPECT_FALSE(At(form, "TopBar/Hint/Badge/Count").ActiveInScene());
}

TEST_F(PlayScreenTest, TheBackgroundPickerChangesAndKeepsTheBackground)
{
    UIGameForm& form = Enter(36);
    // Nothing has been chosen yet, so the index falls back to 0, the sand background.
    EXPECT_EQ(BackgroundName(form), "backgrounds/bg-sand");
    Run("tap UIGameForm/TopBar/Tools/SelectBg");
    d->RunSeconds(0.5);
    EXPECT_TRUE(At(form, "BackgroundPicker").ActiveInScene());
    EXPECT_TRUE(At(form, "BackgroundPicker/Panel/Backgrounds/Sand/ImageSelected").ActiveInScene());
    Run("tap UIGameForm/BackgroundPicker/Panel/Backgrounds/Mint");
    d->RunSeconds(0.5);
    EXPECT_EQ(BackgroundName(form), "backgrounds/bg-mint");
    // Of the full pictures the screen holds only the one it shows; the picker shows small copies.
    std::vector<std::string> full;
    // The census lists textures alive in memory, by names without a folder: the sprite
    // backgrounds/bg-mint appears as bg-mint. A sand picture still held after the change would
    // make a second entry and fail the comparison.
    for (const tess::TextureCount& t : tess::LiveTextures())
        if (t.name.starts_with("bg-") || t.name == "backgrounds") full.push_back(t.name);
    EXPECT_EQ(full, std::vector<std::string>{"bg-mint"});
    EXPECT_TRUE(At(form, "BackgroundPicker/Panel/Backgrounds/Mint/ImageSelected").ActiveInScene());
    EXPECT_FALSE(At(form, "BackgroundPicker/Panel/Backgrounds/Sand/ImageSelected").ActiveInScene());
    d->Shot("play-screen-background-picker");
    Run("tap UIGameForm/BackgroundPicker/Panel/Close");
    d->RunSeconds(0.5);
    EXPECT_FALSE(At(form, "BackgroundPicker").ActiveInScene());
    // Mint is stored as index 2. The fallback passed here is 0, so a choice that was never saved
    // cannot pass for it.
    EXPECT_EQ(GameEntry::Setting->GetInt(UISelectBackgroundPart::kGameBackgroundKey, 0), 2);

    // The next opening paints the kept choice; a stored index outside the set reads as the first.
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGameForm);
    // The closed screen gets a second to go before Enter looks the form up again by its id. From
    // here on the old reference must not be used; each opening returns its own.
    d->RunSeconds(1);
    UIGameForm& again = Enter(36);
    EXPECT_EQ(BackgroundName(again), "backgrounds/bg-mint");
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGameForm);
    d->RunSeconds(1);
    // Written straight to the settings while no play screen is open, so that the next opening is
    // the first to read it.
    GameEntry::Setting->SetInt(UISelectBackgroundPart::kGameBackgroundKey, 9);
    UIGameForm& third = Enter(36);
    EXPECT_EQ(BackgroundName(third), "backgrounds/bg-sand");
    // The bad index does not survive the opening: the setting no longer reads 9, so later readers
    // get a valid one.
    EXPECT_EQ(GameEntry::Setting->GetInt(UISelectBackgroundPart::kGameBackgroundKey, 0), 0);
}

TEST_F(PlayScreenTest, PlaceAndSolveDriveThePiecesByPointerEvents)
{
    UIGameForm& form = Enter(36);
    // Without an offset the piece is dropped on its own place and settles there; the two numbers
    // used further down move the drop away from it.
    Run("place 0");
    auto* corner = form.Board()->GetPieceActionItemFormID(0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    // Far from its place a piece stays loose on the board.
    Run("place 14 -300 250");
    auto* loose = form.Board()->GetPieceActionItemFormID(14);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    Run("solve 10");
    // The number given to solve is how many more pieces to finish: piece 0 plus ten makes 11, and
    // the loose piece 14 is not counted.
    EXPECT_EQ(FinishedPieces(form), 11);
    d->Shot("play-screen-progress");
    // Without a number solve finishes all that remain, here 25 pieces, including the loose one
    // already out of the tray.
    Run("solve");
    EXPECT_EQ(FinishedPieces(form), 36);
    EXPECT_TRUE(form.Tray()->PieceIds().empty());
    EXPECT_EQ(GameEntry::DataManager->CurLevelTempData().FinishedPieceCount, 36);
}

// The effects are started by direct calls instead of by play. Each is looked at shortly after its
// start, while it is visible, and given time to end before the next, so that one does not show in
// another's picture.
TEST_F(PlayScreenTest, EveryEncouragementEffectIsDrawn)
{
    UIGameForm& form = Enter(64);
    form.PlayComboEffect();
    d->RunSeconds(0.4);
    EXPECT_TRUE(At(form, "Effects/Combo/Text1").ActiveInScene());
    d->Shot("effect-combo");
    form.CancelComboEffect();
    // The event arguments live only until the end of this statement, which is enough because the
    // call receives them by reference and the test does not need them afterwards.
    form.PlayClusterEffect(nullptr, *std::make_unique<PlayClusterEffectEventArgs>());
    d->RunSeconds(0.3);
    EXPECT_TRUE(At(form, "Effects/Firework").ActiveInScene());
    EXPECT_TRUE(At(form, "Effects/YellowFlash").ActiveInScene());
    d->Shot("effect-cluster");
    d->RunSeconds(3);
    EXPECT_FALSE(At(form, "Effects/Firework").ActiveInScene());
    EXPECT_TRUE(form.PlayPuzzleProgressStageAnim(0.5f));
    d->RunSeconds(0.5);
    d->Shot("effect-stage");
    d->RunSeconds(2);
    form.PlayEdgeFinishedAnim(0, false);
    d->RunSeconds(0.4);
    EXPECT_TRUE(At(form, "Effects/ThumbsUp").ActiveInScene());
    d->Shot("effect-thumbs-up");
    d->RunSeconds(2);
    EXPECT_FALSE(At(form, "Effects/ThumbsUp").ActiveInScene());
    auto* texts = At(form, "Danmaku").GetComponent<DanmakuPart>();
    // Spawned by hand, since the screen's own first text waits for a drag and none happens in this
    // test. The one child counted below is therefore this text.
    texts->SpawnDanmaku();
    d->RunSeconds(2.5);
    EXPECT_EQ(At(form, "Danmaku/Container").ChildCount(), 1u);
    d->Shot("effect-floating-text");
    form.PlayCleanSlateEffect(false);
    d->RunSeconds(0.6);
    d->Shot("effect-clean-slate");
    d->RunSeconds(4);
    EXPECT_FALSE(At(form, "Effects/CleanSlate").ActiveInScene());
}

TEST_F(PlayScreenTest, TheToolbarTogglesTheEdgeFilterAndTheReferencePicture)
{
    UIGameForm& form = Enter(36);
    Run("tap UIGameForm/TopBar/Tools/ShowEdges");
    d->RunFrames(5);
    EXPECT_TRUE(form.IsShowEdges());
    EXPECT_TRUE(At(form, "TopBar/Tools/ShowEdges/Selected").ActiveInScene());
    Matrix grid(6, 6);
    // On a 6 by 6 grid 20 pieces lie on the border and 16 inside; with the filter on, none of the
    // 16 may be displayed.
    for (int id : form.Tray()->DisplayingPieceIds()) EXPECT_TRUE(grid.IsEdgeElement(id)) << id;
    Run("tap UIGameForm/TopBar/Tools/ShowEdges");
    d->RunFrames(5);
    EXPECT_FALSE(form.IsShowEdges());
    // PieceIds is what the tray holds, DisplayingPieceIds what the filter lets through. With the
    // filter off again all 36 are displayed, so filtering took none out of the tray.
    EXPECT_EQ(form.Tray()->DisplayingPieceIds().size(), 36u);

    // The reference picture is the full picture well before it is first shown, and the only copy
    // of it once the pieces are cut.
    auto* reference = form.GetNode().FindDeep("OriginalTexture")->GetComponent<tess::RawImage>();
    // Asks for the texture afresh at every call, because the one on the image is replaced while
    // the test runs; an empty name means there is none yet.
    auto name = [&] { return reference->GetTexture() ? reference->GetTexture()->Name() : std::string(); };
    // A small picture whose name begins with icon- may stand in first, so the wait ends only at a
    // name that is neither empty nor such an icon.
    d->RunUntil([&] { return !name().empty() && !name().starts_with("icon-"); }, 10, "the full reference picture");
    std::string fullName = name();
    EXPECT_EQ(fullName, kPicture) << "the level's own picture";
    auto live = [](const std::string& name) {
        int count = 0;
        for (const tess::TextureCount& t : tess::LiveTextures()) count += t.name == name;
        return count;
    };
    // Gives other holders of the picture time to let go of it before the copies are counted.
    d->RunSeconds(1);
    EXPECT_EQ(live(fullName), 1);
    EXPECT_EQ(name(), fullName);
    Run("tap UIGameForm/TopBar/Tools/ShowTexture");
    d->RunFrames(5);
    EXPECT_EQ(name(), fullName);
    EXPECT_TRUE(form.IsShowTexture());
    EXPECT_TRUE(At(form, "TopBar/Tools/ShowTexture/Selected").ActiveInScene());
    d->Shot("play-screen-reference-picture");
    Run("tap UIGameForm/TopBar/Tools/ShowTexture");
    d->RunFrames(5);
    EXPECT_FALSE(form.IsShowTexture());
}

TEST_F(PlayScreenTest, LeavingSavesTheBoardAndTheLevelContinuesAsItWas)
{
    int exits = 0;
    // The event is how the screen announces that the player leaves. The test counts it and later
    // closes the form itself.
    GameEntry::Event->Subscribe(ExitGameEventArgs::EventId(),
                                tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
                                    auto& exit = dynamic_cast<ExitGameEventArgs&>(e);
                                    EXPECT_FALSE(exit.IsWin);
                                    ++exits;
                                }));
    Enter(36);
    Run("solve 4");
    Run("place 14 -300 250");
    int losses = GameEntry::DataManager->TotalGameLoseCount();
    Run("tap UIGameForm/TopBar/Exit");
    d->RunFrames(3);
    EXPECT_EQ(exits, 1);
    // Leaving an unfinished level counts as a loss, so the total is read before the tap and
    // compared with one more.
    EXPECT_EQ(GameEntry::DataManager->TotalGameLoseCount(), losses + 1);
    auto saved = GameEntry::DataManager->GetLevelProgressInfo(kPicture);
    ASSERT_NE(saved, nullptr);
    // Only finished pieces make progress: 4 of 36 is about 0.111, and the loose piece 14 adds
    // nothing.
    EXPECT_NEAR(saved->Progress, 4.0f / 36, 1e-4);

    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGameForm);
    d->RunSeconds(1);
    // Enter now finds the saved progress, marks the level as continued and recovers the pieces
    // from it instead of dealing them at random.
    UIGameForm& again = Enter(36);
    EXPECT_EQ(FinishedPieces(again), 4);
    auto* loose = again.Board()->GetPieceActionItemFormID(14);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->PieceStatue(), EnumPuzzlePieceStatue::None);
    // 36 pieces less 4 finished and 1 loose on the board leave 31 in the tray.
    EXPECT_EQ(again.Tray()->PieceIds().size(), 31u);
}

TEST_F(PlayScreenTest, IdlenessPulsesTheHintButtonAndTextsFloatByFromTheFirstDrag)
{
    UIGameForm& form = Enter(64);
    auto* pulse = At(form, "TopBar/Hint").GetComponent<UIBreathing>();
    d->RunSeconds(20);
    EXPECT_FALSE(pulse->IsPlaying());  // no drag yet
    Run("place 0");
    // The times count from the drag itself, on the game's clock: a piece's settling may take
    // longer on a loaded machine, while its pictures arrive.
    double start = form.LastOperationStartTime(), end = form.LastOperationEndTime();
    ASSERT_GT(start, 0);
    ASSERT_GE(end, start);
    // Takes a moment on the game's clock and runs only the time still missing, so delays in
    // earlier steps do not add up. A moment already past runs for zero seconds.
    auto runUntil = [&](double time) { d->RunSeconds(std::max(0.0, time - tess::Time::RealTime())); };
    // Idleness counts from the end of the last drag, the floating text from its start. For a drag
    // from 30 to 31 the pulse is expected between 45.8 and 46.2, and the text between 149.8 and
    // 150.2.
    runUntil(end + 14.8);
    EXPECT_FALSE(pulse->IsPlaying());
    runUntil(end + 15.2);
    EXPECT_TRUE(pulse->IsPlaying());
    // 64 pieces: the first floating text two minutes after the first drag.
    tess::Node& texts = At(form, "Danmaku/Container");
    runUntil(start + 119.8);
    EXPECT_EQ(texts.ChildCount(), 0u);
    runUntil(start + 120.2);
    EXPECT_EQ(texts.ChildCount(), 1u);
}

TEST_F(PlayScreenTest, TheBackKeyLeavesTheLevelAsTheExitButtonDoes)
{
    int exits = 0;
    GameEntry::Event->Subscribe(ExitGameEventArgs::EventId(),
                                tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs&) { ++exits; }));
    Enter(36);
    Run("solve 2");
    Run("back");
    d->RunFrames(3);
    EXPECT_EQ(exits, 1);
    auto saved = GameEntry::DataManager->GetLevelProgressInfo(kPicture);
    ASSERT_NE(saved, nullptr);
    // The back key must save as well as leave: 2 of 36 pieces is about 0.056.
    EXPECT_NEAR(saved->Progress, 2.0f / 36, 1e-4);
    // Leaving has begun: a second press counts nothing.
    Run("back");
    d->RunFrames(3);
    EXPECT_EQ(exits, 1);
}

TEST_F(PlayScreenTest, SolveFinishesALargerBoardByPointerEvents)
{
    UIGameForm& form = Enter(100);
    // Read before solving, because the payment comes with the last piece; no frames are run
    // between solve and the checks below.
    int coins = GameEntry::DataManager->CoinCount();
    Run("solve");
    EXPECT_EQ(FinishedPieces(form), 100);
    // The last piece ends the level: it is kept as finished and its 15 coins are paid at once.
    EXPECT_FLOAT_EQ(GameEntry::DataManager->GetLevelProgress(kPicture), 1.0f);
    EXPECT_EQ(GameEntry::DataManager->CoinCount(), coins + 15);
}

}  // namespace play_test
