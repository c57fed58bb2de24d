/*
 * Plays whole levels on the board fixture, from a fresh start to the solved state. StartLevel
 * deals the pieces, SolveByHand places what the tray shows, and ExpectSolved checks the end. The
 * tests differ in what happens before that last solve: nothing, an edge filter, a zoom, or hints
 * that have already placed some pieces.
 */
#include "BoardFixture.h"

#include "engine/ui/input/EventSystem.h"

using namespace board_test;

class BoardSolveTest : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoardSolveTest, EveryPieceCountIsSolvedByPointerEventsAlone)
{
    StartLevel(GetParam());
    SolveByHand();
    ExpectSolved();
}

// Each value is the column count handed to StartLevel, so 6 stands for a board of 36 pieces and 20
// for one of 400.
INSTANTIATE_TEST_SUITE_P(Columns, BoardSolveTest, ::testing::Values(6, 8, 10, 12, 15, 20));

TEST_F(BoardTest, ALevelIsSolvedWithTheEdgeFilterOnThenOff)
{
    StartLevel(8);
    // Tray and board each hold their own edge switch, so both are set here and both cleared below.
    m_tray->ShowEdges(true);
    m_board->ShowEdgesPieces(true);
    // The border of an 8 by 8 board has 4 * 8 - 4 = 28 pieces, which leaves 64 - 28 = 36 inner
    // ones.
    EXPECT_EQ(m_tray->DisplayingPieceIds().size(), 28u);
    SolveByHand();  // the edges only: the tray shows no other piece
    EXPECT_EQ(m_tray->PieceIds().size(), 36u);
    for (int id : m_tray->PieceIds()) EXPECT_FALSE(m_puzzle->pieces[size_t(id)].IsEdgePiece);
    m_tray->ShowEdges(false);
    m_board->ShowEdgesPieces(false);
    SolveByHand();
    ExpectSolved();
}

TEST_F(BoardTest, ALevelIsSolvedZoomedByTheWheelAndByAPinch)
{
    StartLevel(10);
    glm::vec2 centre = m_board->ZoomView()->GetNode().WorldPosition();
    m_driver->Wheel(centre, 2);  // two notches in: 1.21
    m_driver->RunSeconds(1);
    EXPECT_NEAR(m_board->CurrentZoom(), 1.21f, 0.01f);
    EXPECT_TRUE(BoardServices::Level().HasZoomInThisGame);
    // The front id and its cell are looked up anew on each pass, because a piece dropped on the
    // board leaves the tray.
    for (int i = 0; i < 30; ++i) {
        int id = m_tray->DisplayingPieceIds().front();
        m_driver->Drag(CellOnScreen(id), FinalOnScreen(id), 0.1);
        m_driver->RunSeconds(0.25);
    }
    m_driver->Execute(fmt::format("pinch {} {} 0.9", centre.x, centre.y));
    m_driver->RunSeconds(1);
    // 0.9 of 1.21 is about 1.09, so the board must end up smaller than before yet still zoomed in.
    EXPECT_LT(m_board->CurrentZoom(), 1.21f);
    EXPECT_GT(m_board->CurrentZoom(), 1.0f);
    SolveByHand();
    ExpectSolved();
}

TEST_F(BoardTest, HintsPlacePiecesAndTheHandDoesTheRest)
{
    StartLevel(6);
    // One list serves all the hint calls: they add the ids they place, which keeps a later hint
    // from choosing the same piece.
    auto exist = std::make_shared<std::vector<int>>();
    for (int i = 0; i < 3; ++i) {
        auto task = m_tray->TryFindHintPiece(exist);
        m_driver->RunSeconds(0.5);
        ASSERT_TRUE(task.IsDone());
    }
    EXPECT_EQ(*exist, (std::vector<int>{0, 1, 2})) << "the lowest ids first, none twice";
    for (int id : {0, 1, 2}) {
        EXPECT_EQ(Piece(id)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
        EXPECT_EQ(Record(id)->PieceStatue, EnumPuzzlePieceStatue::Finished);
    }
    EXPECT_EQ(m_tray->PieceIds().size(), 33u);
    // A loose cluster on the board: a board hint lands it whole.
    FromTray(20, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    // On six columns 20 is row 3, column 2 and 21 is the next column, so one cell to the right
    // joins them.
    FromTray(21, m_board->ActiveLayer()->LocalToWorld({Cell(), 0}));
    ASSERT_NE(Piece(21)->PuzzlePieceActionClusterItem(), nullptr);
    auto fromBoard = m_board->TryFindHintPiece(exist);
    m_driver->RunSeconds(0.6);
    ASSERT_TRUE(fromBoard.IsDone());
    EXPECT_EQ(Piece(20)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    EXPECT_EQ(Piece(21)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    SolveByHand();
    ExpectSolved();
}
