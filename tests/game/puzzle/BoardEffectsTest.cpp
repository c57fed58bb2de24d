/*
 * Checks what the board shows around the placing of pieces: zoom and its resets, the completion
 * sweep, the edge wave, hints, the thumb, shadows and the finishing flash. A test starts a level
 * through the fixture, moves pieces by driver drags or asks the board for an effect directly, then
 * runs the clock and reads the nodes. Times matter as much as values: many checks fall just before
 * or just after an effect's end. Level counters and saved records are shared through BoardServices
 * and the fixture's store, and StartLevel renews them, so it comes before anything else.
 */
#include "BoardFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

using namespace board_test;

TEST_F(BoardTest, APinchZoomsUpToTheLayoutsLargestAndTheHintResetBringsItBack)
{
    StartLevel(6);  // largest zoom 1.5
    PinchableScrollRect* view = m_board->ZoomView();
    glm::vec2 centre = view->GetNode().WorldPosition();
    // A factor of 2 asks for more than the layout's 1.5, so the zoom has to stop at the limit.
    m_driver->Execute(fmt::format("pinch {} {} 2", centre.x, centre.y));
    m_driver->RunSeconds(1);
    EXPECT_FLOAT_EQ(view->CurrentZoom(), 1.5f);
    EXPECT_FLOAT_EQ(view->Content()->Rect().scale.x, 1.5f) << "the smoothing lands on the target";

    auto reset = view->PlayResetViewAnimAsync();
    m_driver->RunSeconds(0.4);
    EXPECT_TRUE(reset.IsDone());
    EXPECT_FLOAT_EQ(view->CurrentZoom(), 1);
    EXPECT_FLOAT_EQ(view->Content()->Rect().scale.x, 1);
    // Piece 0 lies half a cell in from the left edge: a cell is 1035 / 6 = 172.5, and half of it
    // is 1035 / 12 = 86.25. Comparing with that shows the scroll offset was undone along with the
    // scale.
    EXPECT_NEAR(FinalOnScreen(0).x, m_board->ActionContent()->WorldRect().x + 1035.f / 12, 0.5f)
        << "the board is back where it was";

    m_driver->Wheel(centre, 1);  // 1.1: close enough to 1 for a hint
    m_driver->RunSeconds(0.5);
    auto near = view->PlayResetViewAnimAsync();
    // No frame has run since the call, so the reset must come back already finished and leave the
    // zoom at 1.1.
    EXPECT_TRUE(near.IsDone());
    EXPECT_NEAR(view->CurrentZoom(), 1.1f, 0.001f);
}

TEST_F(BoardTest, TheCompletionResetFreezesTheViewUntilTheNextLevel)
{
    StartLevel(6);
    m_tray->DragPieceListOutFromList(m_tray->PieceIds());  // as the game screen does before it
    m_board->CreateFinishedPieceItem();
    m_driver->RunFrames(2);
    ExpectSolved();
    bool done = false;
    m_board->PlayGameCompletedAnim([&] { done = true; });
    EXPECT_TRUE(m_board->IsGameFinished());
    // The reset (1 s), the sweep of 11 diagonals (0.42 + 0.07 × 11 + 0.2 s), then half a second.
    m_driver->RunSeconds(2.7);
    // The parts add up to 1 + 1.39 + 0.5 = 2.89 s. At 2.7 s the callback must still be waiting; at
    // 3.2 s it must have run.
    EXPECT_FALSE(done);
    m_driver->RunSeconds(0.5);
    EXPECT_TRUE(done);
    for (auto& [id, view] : m_board->PieceItems()) EXPECT_FLOAT_EQ(view->Alpha(), 0) << id;

    PinchableScrollRect* view = m_board->ZoomView();
    EXPECT_TRUE(view->IsReseted());
    // The argument asks for zooming to be switched on. The view has to refuse it until Prepare
    // resets and refreshes the board, as a new level does.
    auto args = EnablePinchableZoomEventArgs::Create(true);
    view->OnEnablePinchableZoomEvent(nullptr, *args);
    EXPECT_FALSE(view->IsZoomEnabled()) << "no request counts after the completion reset";
    Prepare();
    EXPECT_TRUE(view->IsZoomEnabled());
    EXPECT_FALSE(view->IsReseted());
}

TEST_F(BoardTest, TheEdgeWaveRunsFromThePlacedPieceAlongTheBorder)
{
    StartLevel(6);
    m_board->CreateFinishedPieceItem();
    m_driver->RunFrames(2);
    m_board->PlayEdgeFinishedAnim(0);
    m_driver->RunSeconds(0.1);
    // A piece that is not flickering counts as dark, so its Flicker node is looked up only while
    // there is a flash to measure.
    auto light = [&](int id) {
        return Piece(id)->IsFlickering() ? Piece(id)->GetNode().Find("Flicker")->GetComponent<tess::Image>()->Alpha()
                                         : 0.f;
    };
    EXPECT_GT(light(0), 0) << "the placed piece lights at once";
    // Piece 35 is the last of the 36, diagonally opposite piece 0. A tenth of a second is too
    // short for the wave to get there.
    EXPECT_FLOAT_EQ(light(35), 0) << "the far corner waits its turn";
    EXPECT_FALSE(Piece(14)->IsFlickering()) << "inner pieces take no part";
    float farthest = 0;
    // Waits frame by frame for the first light instead of for a fixed time. The limit of 100
    // frames makes a wave that never arrives fail the check below and not hang the test.
    for (int i = 0; i < 100 && farthest == 0; ++i) {
        m_driver->RunFrames(1);
        farthest = light(35);
    }
    EXPECT_GT(farthest, 0) << "the wave reached the opposite corner";
}

TEST_F(BoardTest, AHintPieceSetsOutFromWhereItsPieceShowsInTheTray)
{
    StartLevel(6);
    for (size_t index : {0u, 2u}) {
        int id = m_tray->DisplayingPieceIds()[index];
        UIPuzzlePieceSelectionItem* cell = m_tray->CellOf(id);
        ASSERT_NE(cell, nullptr);
        // The start is compared with the picture inside the cell, so a position taken from a
        // picture's off-centre cell would not pass.
        tess::Node* picture = cell->GetNode().FindDeep("Picture");
        ASSERT_NE(picture, nullptr);
        glm::vec2 shown = picture->WorldRect().Center();
        glm::vec3 start = m_tray->GetPieceSelectionPosition(id);
        EXPECT_NEAR(start.x, shown.x, 0.5f) << id;
        EXPECT_NEAR(start.y, shown.y, 0.5f) << id;
    }
}

TEST_F(BoardTest, AGroupHintGathersItsPiecesAndAFailedOneTakesBackWhatItMade)
{
    StartLevel(6);
    // Piece 14 starts loose on the board, away from its place, while 15 (its right neighbour) and
    // 20 (the one below it) have no view yet. The hint therefore has to join an existing view with
    // new ones.
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({-300, -300}));
    // The drag above may have reported already; clearing makes the first entry below the hint's
    // own.
    m_reports.clear();
    auto group = m_board->CreateHintPieceItemGroup({14, 15, 20}, 3);
    m_driver->RunSeconds(1);
    ASSERT_TRUE(group.IsDone());
    UIPuzzlePieceActionClusterItem* cluster = Piece(14)->PuzzlePieceActionClusterItem();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->PieceCount(), 3u);
    ASSERT_FALSE(m_reports.empty());
    EXPECT_EQ(m_reports.front(), (std::vector<int>{14, 15, 20}));
    for (int id : {14, 15, 20}) EXPECT_EQ(Record(id)->PieceStatue, EnumPuzzlePieceStatue::InCluster) << id;
    m_tray->DragPieceListOutFromList({15, 20});

    // An id without a piece: the views made for the hint go again, and so do their records.
    auto failed = m_board->CreateHintPieceItemGroup({7, 99}, 0);
    m_driver->RunSeconds(1);
    // A hint that cannot be completed still finishes its task, so a caller waiting for it goes on.
    ASSERT_TRUE(failed.IsDone());
    EXPECT_EQ(Piece(7), nullptr);
    EXPECT_EQ(Record(7), nullptr);
    // Piece 7 must be in the tray once: not lost with its removed view, and not put back a second
    // time.
    EXPECT_EQ(std::count(m_tray->PieceIds().begin(), m_tray->PieceIds().end(), 7), 1);
}

TEST_F(BoardTest, ASlowJoinCountsAsADelayedOperationButNeverTheFirst)
{
    StartLevel(8);
    glm::vec2 a = m_board->ActiveLayer()->LocalToWorld({-200, 0});
    // A wait longer than the one counted further down, so the first join goes uncounted for being
    // the first and not for being quick.
    m_driver->RunSeconds(20);
    FromTray(20, a);
    // Pieces 20 to 23 are neighbours in row 2 of the 8 × 8 level. Each is dropped one cell further
    // right than the last, which is where it joins, though none of them is on its final place.
    FromTray(21, a + glm::vec2(Cell(), 0));
    EXPECT_EQ(BoardServices::Level().DelayedOperationCount, 0) << "the level's first join";
    m_driver->RunSeconds(16);
    FromTray(22, a + glm::vec2(2 * Cell(), 0));
    EXPECT_EQ(BoardServices::Level().DelayedOperationCount, 1);
    // Only the time of one drag and its glide, well under a second, has passed since the previous
    // join, so the count stays at 1.
    FromTray(23, a + glm::vec2(3 * Cell(), 0));
    EXPECT_EQ(BoardServices::Level().DelayedOperationCount, 1) << "a quick one does not count";
}

TEST_F(BoardTest, TheThumbPopsUpWhereItIsAskedAndRestsAtItsScaleForTwoSeconds)
{
    StartLevel(8);
    glm::vec2 at = m_board->ActiveLayer()->LocalToWorld({-200, 100});
    m_board->PlayThumbAnim(at, 0.75f);
    tess::Node* effects = m_board->GetNode().FindDeep("AnimationContent");
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->ChildCount(), 1u);
    tess::Node* thumb = effects->Child(0);
    // Half a second lets the pop settle, so the scale is read at rest and not in the middle of the
    // movement.
    m_driver->RunSeconds(0.5);
    EXPECT_NEAR(thumb->Rect().scale.x, 0.75f, 0.001f);
    EXPECT_NEAR(thumb->Rect().scale.y, 0.75f, 0.001f);
    EXPECT_NEAR(thumb->WorldPosition().x, at.x, 0.5f);
    EXPECT_NEAR(thumb->WorldPosition().y, at.y, 0.5f);
    m_driver->RunSeconds(1.6);
    // 0.5 + 1.6 = 2.1 s have passed, just over the two seconds. The thumb's node is gone by now,
    // so only its parent is asked.
    EXPECT_EQ(effects->ChildCount(), 0u) << "gone after two seconds";
}

// On a board of 144 pieces the shadows come with the zoom, finished pieces' too, until the picture
// is complete; on smaller boards every piece keeps its outline, also once it lies on its place.
TEST_F(BoardTest, ShadowsShowWithTheZoomOnEveryPieceUntilTheGameIsFinished)
{
    StartLevel(12);  // largest zoom 3
    // Set after StartLevel, which resets the level data on its way.
    BoardServices::Level().IsRenderShadow = true;
    FromTray(0, FinalOnScreen(0));
    FromTray(50, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    ASSERT_EQ(Piece(0)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    // Piece 50 belongs in row 4, column 2, well to the left of the centre, so it stays loose. The
    // test then has one finished and one loose piece to compare.
    ASSERT_EQ(Piece(50)->PieceStatue(), EnumPuzzlePieceStatue::None);
    for (int id : {0, 50}) EXPECT_FALSE(Piece(id)->IsShadowVisible()) << id << " at zoom 1";

    // Zoomed in on the top left corner, where the next piece goes.
    PinchableScrollRect* view = m_board->ZoomView();
    // Piece 1 lies beside piece 0. Pinching around its place keeps that place inside the view,
    // which the later drag needs in order to drop there.
    glm::vec2 corner = FinalOnScreen(1);
    m_driver->Execute(fmt::format("pinch {} {} 4", corner.x, corner.y));
    m_driver->RunSeconds(1);
    // The factor 4 is cut to the layout's largest zoom, 1.5 × 12 / 6 = 3.
    ASSERT_FLOAT_EQ(view->CurrentZoom(), 3);
    ASSERT_TRUE(view->GetNode().WorldRect().Contains(FinalOnScreen(1)));
    for (int id : {0, 50}) {
        EXPECT_TRUE(Piece(id)->IsShadowVisible()) << id << " at full zoom";
        EXPECT_NEAR(Piece(id)->ShadowAlpha(), 0.6f, 0.001f) << id;
    }
    // A piece that snaps while zoomed in keeps the shadow it had.
    FromTray(1, FinalOnScreen(1));
    ASSERT_EQ(Piece(1)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    EXPECT_TRUE(Piece(1)->IsShadowVisible());

    m_tray->DragPieceListOutFromList(m_tray->PieceIds());
    m_board->CreateFinishedPieceItem();
    m_driver->RunFrames(2);
    m_board->PlayGameCompletedAnim([] {});
    // No frame runs after the call, so the shadows must go as the completion starts and not at its
    // end.
    for (auto& [id, piece] : m_board->PieceItems()) EXPECT_FALSE(piece->IsShadowVisible()) << id << " finished";
}

TEST_F(BoardTest, OnASmallBoardAPieceKeepsItsOutlineAsItSnaps)
{
    StartLevel(6);
    ASSERT_FALSE(BoardServices::Level().IsRenderShadow);
    FromTray(0, FinalOnScreen(0));
    ASSERT_EQ(Piece(0)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    EXPECT_TRUE(Piece(0)->IsShadowVisible());
    // Full strength, where the shadows of the 144-piece board stop at 0.6.
    EXPECT_FLOAT_EQ(Piece(0)->ShadowAlpha(), 1);
}

// A piece that closes a finished 3 × 3 block flashes white, as every finish does; the yellow of
// the block is the burst light's.
TEST_F(BoardTest, ThePieceClosingAFinishedBlockFlashesWhiteAndCountsTheBlock)
{
    StartLevel(6);
    // The ring around 14 (row 2, column 2), each piece beside one already finished.
    for (int id : {1, 2, 3, 6, 12, 18, 7, 8, 9, 13, 15, 19, 20, 21}) {
        FromTray(id, FinalOnScreen(id));
        ASSERT_EQ(Piece(id)->PieceStatue(), EnumPuzzlePieceStatue::Finished) << id;
    }
    EXPECT_EQ(BoardServices::Level().EmbedSpliceCount, 0);
    // Dragged directly because FromTray would go on for another 0.4 s, in which the short flash
    // could fade. Three frames are enough for the drop to take effect.
    m_driver->Drag(CellOnScreen(14), FinalOnScreen(14), 0.2);
    m_driver->RunFrames(3);
    ASSERT_NE(Piece(14), nullptr);
    ASSERT_EQ(Piece(14)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    // Piece 14 completes three 3 × 3 blocks at once, those around 8, 13 and 14, yet the count goes
    // up by one only.
    EXPECT_EQ(BoardServices::Level().EmbedSpliceCount, 1);
    ASSERT_TRUE(Piece(14)->IsFlickering());
    glm::vec4 colour = Piece(14)->GetNode().Find("Flicker")->GetComponent<tess::Image>()->Color();
    // Only red, green and blue are compared, since the alpha changes as the flash runs; it just
    // has to be above zero.
    EXPECT_EQ(glm::vec3(colour), glm::vec3(1, 1, 1));
    EXPECT_GT(colour.a, 0);
}
