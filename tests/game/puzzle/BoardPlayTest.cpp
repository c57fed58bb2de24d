#include "BoardFixture.h"

#include "engine/ui/CanvasGroup.h"

using namespace board_test;

TEST_F(BoardTest, APieceTakenOutOfTheTrayStaysUnderThePointerAndIsSaved)
{
    StartLevel(6);
    ASSERT_EQ(m_tray->PieceIds().size(), 36u);
    glm::vec2 spot = m_board->ActiveLayer()->LocalToWorld({100, -80});
    FromTray(14, spot);
    UIPuzzlePieceActionItem* piece = Piece(14);
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(OnScreen(14).x, spot.x, 0.5f);
    EXPECT_NEAR(OnScreen(14).y, spot.y, 0.5f);
    EXPECT_EQ(piece->PieceStatue(), EnumPuzzlePieceStatue::None);
    ASSERT_NE(Record(14), nullptr);
    EXPECT_NEAR(Record(14)->LocalPosition.x, 100, 0.5f);
    EXPECT_NEAR(Record(14)->LocalPosition.y, -80, 0.5f);
    EXPECT_EQ(std::count(m_tray->PieceIds().begin(), m_tray->PieceIds().end(), 14), 0);
    EXPECT_EQ(*Progress().RandomPieceIDs, m_tray->PieceIds()) << "the saved tray order follows the tray";
}

TEST_F(BoardTest, AnEdgePieceSnapsNearItsPlaceAndAnInnerOneOnlyBesideAFinishedNeighbour)
{
    StartLevel(6);
    float near = Cell() * 0.3f;
    FromTray(7, FinalOnScreen(7) + glm::vec2(near, 0));  // inner, nothing finished around it
    EXPECT_EQ(Piece(7)->PieceStatue(), EnumPuzzlePieceStatue::None);
    EXPECT_EQ(Record(7)->PieceStatue, EnumPuzzlePieceStatue::None);
    Move(OnScreen(7), m_board->ActiveLayer()->LocalToWorld({300, -300}));  // out of its neighbours' way

    FromTray(1, FinalOnScreen(1) + glm::vec2(0, near));  // the edge piece above it, on the picture's top row
    EXPECT_EQ(Piece(1)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    EXPECT_EQ(Record(1)->PieceStatue, EnumPuzzlePieceStatue::Finished);
    EXPECT_EQ(BoardServices::Level().PuzzlePieceStateList[1], 1);
    ASSERT_FALSE(m_reports.empty());
    EXPECT_EQ(m_reports.back(), std::vector<int>{1});

    // Now 7 has a finished neighbour: picking it up and dropping it near its place snaps it.
    Move(OnScreen(7), FinalOnScreen(7) + glm::vec2(-near, near));
    EXPECT_EQ(Piece(7)->PieceStatue(), EnumPuzzlePieceStatue::Finished);
    EXPECT_NEAR(OnScreen(7).x, FinalOnScreen(7).x, 0.5f);
}

TEST_F(BoardTest, NeighboursJoinIntoAClusterThatIsSavedAtOnce)
{
    StartLevel(8);
    glm::vec2 a = m_board->ActiveLayer()->LocalToWorld({-200, 0});
    FromTray(20, a);
    // 21 lies to the right of 20; dropped a little off its place beside it.
    FromTray(21, a + glm::vec2(Cell() + 10, 8));
    UIPuzzlePieceActionClusterItem* cluster = Piece(21)->PuzzlePieceActionClusterItem();
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->Name(), "PieceCluster_20|21|");
    EXPECT_NEAR(OnScreen(20).x, a.x, 0.5f) << "the piece found stays put";
    EXPECT_NEAR(OnScreen(21).x, a.x + Cell(), 0.5f) << "the dragged piece glides beside it";
    EXPECT_NEAR(OnScreen(21).y, a.y, 0.5f);
    // Saved at the end of the drop, so a kill now loses nothing.
    for (int id : {20, 21}) {
        ASSERT_NE(Record(id), nullptr);
        EXPECT_EQ(Record(id)->PieceStatue, EnumPuzzlePieceStatue::InCluster) << id;
        EXPECT_EQ(Record(id)->ClusterItemName, "PieceCluster_20|21|") << id;
    }
    EXPECT_NEAR(Record(21)->LocalPosition.x, -200 + Cell(), 0.5f);
}

TEST_F(BoardTest, ALoosePieceDraggedIntoTheTrayGoesBackUnderThePointer)
{
    StartLevel(6);
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    ASSERT_NE(Piece(14), nullptr);
    glm::vec2 slot = CellOnScreen(2) + glm::vec2(-60, 0);  // before the third shown piece
    Move(OnScreen(14), slot, 0.4);
    EXPECT_EQ(Piece(14), nullptr);
    EXPECT_EQ(Record(14), nullptr);
    ASSERT_GE(m_tray->PieceIds().size(), 3u);
    EXPECT_EQ(m_tray->PieceIds()[2], 14);
    EXPECT_EQ(*Progress().RandomPieceIDs, m_tray->PieceIds());
}

// The piece put back opens its gap: its cell grows from nothing to a whole slot in 0.2 s, the
// cells after it slide along as it grows, those before it and the strip's length stay, and the
// piece shows only once its gap is open.
TEST_F(BoardTest, APiecePutBackOpensItsGapWhileTheStripHoldsStill)
{
    StartLevel(6);
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    tess::RecyclingList* list = m_tray->List();
    float item = m_tray->ItemWidth();
    glm::vec2 slot = CellOnScreen(2) + glm::vec2(-60, 0);
    float leftX = m_tray->CellOf(1)->GetNode().WorldRect().x, rightX = m_tray->CellOf(2)->GetNode().WorldRect().x;
    float scroll = list->ScrollPosition(), total = list->TotalSize() + item;

    glm::vec2 from = OnScreen(14);
    m_driver->PointerDown(from);
    for (int step = 1; step <= 20 && Piece(14); ++step) {
        m_driver->PointerMove(from + (slot - from) * (float(step) / 20));
        m_driver->RunFrames(1);
    }
    ASSERT_EQ(Piece(14), nullptr) << "back in the tray";
    ASSERT_EQ(m_tray->DisplayingPieceIds()[2], 14);
    float grown = -1;
    for (int frame = 0; frame < 20; ++frame) {
        UIPuzzlePieceSelectionItem* opening = m_tray->CellOf(14);
        ASSERT_NE(opening, nullptr);
        float width = list->RowSize(2);
        SCOPED_TRACE(fmt::format("frame {}, width {}", frame, width));
        EXPECT_GE(width, grown) << "it only grows";
        if (frame == 0) EXPECT_LT(width, item / 2) << "it starts closed";
        grown = width;
        EXPECT_NEAR(m_tray->CellOf(2)->GetNode().WorldRect().x, rightX + width, 0.5f) << "the next cell makes room";
        EXPECT_NEAR(m_tray->CellOf(1)->GetNode().WorldRect().x, leftX, 0.5f);
        EXPECT_FLOAT_EQ(list->TotalSize(), total);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), scroll);
        float alpha = opening->GetNode().GetComponent<tess::CanvasGroup>()->Alpha();
        EXPECT_FLOAT_EQ(alpha, width < item ? 0.f : 1.f) << "clear until open";
        m_driver->RunFrames(1);
    }
    EXPECT_FLOAT_EQ(grown, item);
    m_driver->PointerUp(slot);
    m_driver->RunSeconds(0.3);
    EXPECT_EQ(*Progress().RandomPieceIDs, m_tray->PieceIds());
}

TEST_F(BoardTest, ADraggedClusterMergesIntoTheOneItLinesUpWith)
{
    StartLevel(8);
    glm::vec2 a = m_board->ActiveLayer()->LocalToWorld({-250, 150});
    FromTray(20, a);
    FromTray(21, a + glm::vec2(Cell(), 0));
    glm::vec2 b = m_board->ActiveLayer()->LocalToWorld({200, -250});
    FromTray(28, b);
    FromTray(29, b + glm::vec2(Cell(), 0));
    ASSERT_EQ(m_board->Clusters().size(), 2u);
    // 28 belongs below 20: drag the second cluster by 28 to just under the first.
    Move(OnScreen(28), a + glm::vec2(6, -Cell() - 5));
    ASSERT_EQ(m_board->Clusters().size(), 1u) << "the dragged cluster went back to the pool";
    UIPuzzlePieceActionClusterItem* cluster = Piece(20)->PuzzlePieceActionClusterItem();
    EXPECT_EQ(cluster->Name(), "PieceCluster_20|21|28|29|");
    EXPECT_NEAR(OnScreen(28).x, a.x, 0.5f) << "the dragged members take the standing cluster's layout";
    EXPECT_NEAR(OnScreen(29).y, a.y - Cell(), 0.5f);
    for (int id : {20, 21, 28, 29}) EXPECT_EQ(Record(id)->ClusterItemName, "PieceCluster_20|21|28|29|") << id;
}

TEST_F(BoardTest, APieceDroppedOffTheBoardGlidesBackInside)
{
    StartLevel(6);
    float limit = 1035 * 0.5f - 1766.4f / 6 * 0.25f;  // a quarter of the piece may stick out
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({limit + 50, 0}));
    EXPECT_NEAR(Piece(14)->GetLocalPosition().x, limit, 0.5f);
    EXPECT_NEAR(Record(14)->LocalPosition.x, limit, 0.5f);
}

// A new level while a dropped piece glides back inside: the glide's end does nothing to the
// pooled piece, neither on the board nor in the new level's records, however far it had come.
TEST_F(BoardTest, ANewLevelDuringADropsGlideGetsNothingOfThatDrop)
{
    float limit = 1035 * 0.5f - 1766.4f / 6 * 0.25f;
    for (int frames : {1, 6, 11}) {
        SCOPED_TRACE(::testing::Message() << frames << " frames into the glide");
        StartLevel(6);
        // Its place is right at the edge it is dropped beyond: once back inside it lies by it.
        glm::vec3 final = m_puzzle->pieces[5].PieceFinalPosition;
        glm::vec2 beyond = m_board->ActiveLayer()->LocalToWorld({limit + 300, final.y});
        m_driver->Drag(CellOnScreen(5), beyond, 0.2);
        UIPuzzlePieceActionItem* piece = Piece(5);
        ASSERT_NE(piece, nullptr);
        m_driver->RunFrames(frames);
        ASSERT_TRUE(piece->IsTweening()) << "the glide is under way";
        m_reports.clear();
        StartLevel(6);
        m_driver->RunSeconds(1);
        EXPECT_EQ(Record(5), nullptr) << "the new level has a record of the last one's piece";
        EXPECT_TRUE(m_reports.empty()) << "a progress report for a piece of no board";
        EXPECT_NE(piece->PieceStatue(), EnumPuzzlePieceStatue::Finished);
        EXPECT_EQ(Piece(5), nullptr);
        EXPECT_EQ(m_tray->PieceIds().size(), 36u);
    }
}

// Leave after any drop, come back in a new process: the board is as it was.
TEST_F(BoardTest, ABoardRestoredFromItsRecordsIsTheBoardThatWasLeft)
{
    StartLevel(8);
    FromTray(0, FinalOnScreen(0));                                    // finished
    FromTray(1, FinalOnScreen(1));                                    // finished beside it
    glm::vec2 a = m_board->ActiveLayer()->LocalToWorld({100, -200});  // a cluster of three
    FromTray(27, a);
    FromTray(28, a + glm::vec2(Cell(), 0));
    FromTray(36, a + glm::vec2(Cell(), -Cell()));
    FromTray(45, m_board->ActiveLayer()->LocalToWorld({-300, -350}));  // loose
    FromTray(50, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    Move(OnScreen(50), CellOnScreen(3) + glm::vec2(-60, 0), 0.4);  // back into the tray, fourth
    struct Seen {
        EnumPuzzlePieceStatue statue;
        glm::vec2 screen;
        std::string cluster;
    };
    auto look = [&] {
        std::map<int, Seen> seen;
        for (auto& [id, view] : m_board->PieceItems()) {
            auto* c = view->PuzzlePieceActionClusterItem();
            seen[id] = {view->PieceStatue(), OnScreen(id),
                        view->PieceStatue() == EnumPuzzlePieceStatue::InCluster && c ? c->Name() : ""};
        }
        return seen;
    };
    auto before = look();
    auto tray = m_tray->PieceIds();
    ASSERT_EQ(before.size(), 6u);
    m_driver->RunFrames(2);  // the frame's database writes are committed at its end

    // A new store reads what the last one wrote; nothing is carried over in memory.
    NewStore();
    auto saved = m_store->GetLevelProgressInfo("sample-1");
    ASSERT_NE(saved, nullptr);
    m_store->ContinueLevelProgress(saved);
    m_puzzle->waitingOrder = *saved->RandomPieceIDs;
    BoardServices::Level().CreatePieceStateList();
    Prepare();
    m_board->RecoverPieces(*saved);
    m_driver->RunFrames(2);

    EXPECT_EQ(m_tray->PieceIds(), tray);
    auto after = look();
    ASSERT_EQ(after.size(), before.size());
    for (auto& [id, was] : before) {
        ASSERT_TRUE(after.count(id)) << id;
        EXPECT_EQ(after[id].statue, was.statue) << id;
        EXPECT_EQ(after[id].cluster, was.cluster) << id;
        EXPECT_NEAR(after[id].screen.x, was.screen.x, 0.5f) << id;
        EXPECT_NEAR(after[id].screen.y, was.screen.y, 0.5f) << id;
    }
    EXPECT_EQ(m_board->Clusters().size(), 1u);
    EXPECT_EQ(BoardServices::Level().PuzzlePieceStateList[0], 0);
    SolveByHand();
    ExpectSolved();
}

TEST_F(BoardTest, APieceDraggedIntoAnEmptyTrayTakesTheFirstSlot)
{
    StartLevel(6);
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({0, 0}));
    m_tray->DragPieceListOutFromList(m_tray->PieceIds());
    ASSERT_TRUE(m_tray->PieceIds().empty());
    glm::vec2 tray = m_tray->GetNode().WorldRect().Center();
    Move(OnScreen(14), tray, 0.4);
    EXPECT_EQ(m_tray->PieceIds(), std::vector<int>{14});
    EXPECT_EQ(Piece(14), nullptr);
}

// Two clusters merging into a third within the same moment: the second merge cancels the first's
// feedback, and both emptied clusters still go back to the pool.
TEST_F(BoardTest, ClustersEmptiedByMergesInQuickSuccessionAllGoBack)
{
    StartLevel(8);
    auto at = [&](float x, float y) { return m_board->ActiveLayer()->LocalToWorld({x, y}); };
    FromTray(27, at(0, 0));
    FromTray(28, at(Cell(), 0));
    FromTray(19, at(-400, 400));
    FromTray(20, at(-400 + Cell(), 400));
    FromTray(35, at(300, -400));
    FromTray(36, at(300 + Cell(), -400));
    ASSERT_EQ(m_board->Clusters().size(), 3u);
    UIPuzzlePieceActionClusterItem* target = Piece(27)->PuzzlePieceActionClusterItem();
    UIPuzzlePieceActionClusterItem* above = Piece(19)->PuzzlePieceActionClusterItem();
    UIPuzzlePieceActionClusterItem* below = Piece(35)->PuzzlePieceActionClusterItem();
    using PieceRef = tess::Ref<UIPuzzlePieceActionItem>;
    auto first = above->AdhereThisClusterToOtherCluster(target, {PieceRef(Piece(19)), PieceRef(Piece(27))});
    auto second = below->AdhereThisClusterToOtherCluster(target, {PieceRef(Piece(35)), PieceRef(Piece(27))});
    m_driver->RunSeconds(0.5);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(m_board->Clusters().size(), 1u);
    EXPECT_EQ(target->PieceCount(), 6u);
}

TEST_F(BoardTest, TheRewardPieceHandsOutItsRewardAtItsFirstDrop)
{
    StartLevel(6);
    BoardServices::Level().RewardPieceID = 14;
    m_tray->RefreshUI(36);
    FromTray(14, m_board->ActiveLayer()->LocalToWorld({-200, 200}));  // neither joins nor snaps
    EXPECT_EQ(BoardServices::Level().RewardPieceID, -1);
    EXPECT_FALSE(Piece(14)->IsRewardShown());
}

// From the first frame it exists, the piece taken out of the tray sits under the finger and
// follows it step by step.
TEST_F(BoardTest, APieceLeavingTheTrayNeverJumpsAwayFromTheFinger)
{
    StartLevel(10);
    glm::vec2 from = CellOnScreen(0), to = m_board->ActiveLayer()->LocalToWorld({150, 100});
    m_driver->PointerDown(from);
    m_driver->RunFrames(1);
    int followed = 0;
    for (int i = 1; i <= 30; ++i) {
        glm::vec2 p = from + (to - from) * (float(i) / 30);
        m_driver->PointerMove(p);
        m_driver->RunFrames(1);
        if (!Piece(0)) continue;
        ++followed;
        EXPECT_NEAR(OnScreen(0).x, p.x, 0.5f) << "step " << i;
        EXPECT_NEAR(OnScreen(0).y, p.y, 0.5f) << "step " << i;
    }
    m_driver->PointerUp(to);
    m_driver->RunFrames(2);
    EXPECT_GT(followed, 20);
}
