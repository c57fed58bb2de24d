/*
 * Builds tray orders through DifficultyStrategyContent while the clock stands still, and checks
 * them as permutations of the board's ids, cut into leading groups of 12 or 18 pieces. The
 * StillClock fixture installs the clock source before a test body runs, and its Order helper turns
 * a difficulty and a piece count into one order. Columns then supplies the grid geometry, worked
 * out apart from the strategies, so that their results are measured against a second reckoning.
 * The last two tests need no clock and question the strategy objects directly.
 */
#include "game/puzzle/DifficultyStrategies.h"
#include "game/puzzle/DifficultyStrategyContent.h"

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace Tessary2;

namespace {

// Square numbers, because ColumnsOf takes the root as the width of the board: 144 pieces make 12
// columns.
constexpr int kPieceCounts[] = {36, 64, 100, 144, 225, 400};

// A square board of n columns whose ids run row by row from 0, so id / n is the row and id % n the
// column. With n = 6, id 11 is row 1, column 5, and so an edge.
struct Columns {
    int n;
    bool Edge(int id) const { return id / n == 0 || id / n == n - 1 || id % n == 0 || id % n == n - 1; }
    // The row test keeps 5 and 6 apart on a board of 6 columns, though their ids differ by one. A
    // piece is not adjacent to itself.
    bool Adjacent(int a, int b) const { return (std::abs(a - b) == 1 && a / n == b / n) || std::abs(a - b) == n; }
    // Counts over the half-open range from..to; the list must hold at least to entries.
    int Edges(const PieceIdList& list, size_t from, size_t to) const
    {
        return int(std::count_if(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(to),
                                 [&](int id) { return Edge(id); }));
    }
};

int ColumnsOf(int pieceCount) { return int(std::lround(std::sqrt(double(pieceCount)))); }

// A wall clock that stands still, so that the reseeding strategies depend on nothing else.
struct StillClock : ::testing::Test {
    void SetUp() override { SetClock(638'000'000'000'000'000); }
    // The source is set for the whole process, so without the reset later tests would keep reading
    // the fixed time.
    void TearDown() override { tess::WallClock::Reset(); }
    static void SetClock(int64_t ticks)
    {
        // Captures ticks by value, since the source is called after SetClock has returned.
        tess::WallClock::SetSource([ticks] { return tess::DateTime(ticks, tess::DateTimeKind::Utc); });
    }
    // The flags come as firstDay, then additive, the reverse of their order in Case; both are
    // bool, so a swap would compile unnoticed.
    static PieceIdList Order(int difficulty, int pieceCount, bool firstDay = false, bool additive = false,
                             bool guide = false)
    {
        return DifficultyStrategyContent(DifficultyStrategyContent::ForDifficulty(difficulty))
            .GetRandomPuzzlePieceList(pieceCount, firstDay, additive, 1, guide);
    }
};

struct Case {
    int difficulty;
    bool additive;
    bool firstDay;
    int edgeMin, edgeMax;  // of the first group, for 36 pieces
};

// Every piece count and every strategy: a full order of distinct ids, whose first group has as
// many edges as the strategy allows, and from 64 pieces a second group of 2 to 7 edges.
TEST_F(StillClock, EveryStrategyOrdersEveryBoardInGroups)
{
    const Case cases[] = {
        {0, false, false, 6, 10}, {1, false, false, 4, 7}, {1, true, false, 6, 10}, {1, false, true, 4, 7},
        {2, false, false, 3, 6},  {2, true, false, 4, 9},  {3, false, false, 3, 5}, {3, true, false, 4, 7},
    };
    for (const Case& c : cases) {
        for (int count : kPieceCounts) {
            SCOPED_TRACE(testing::Message()
                         << "difficulty " << c.difficulty << " additive " << c.additive << " pieces " << count);
            PieceIdList order = Order(c.difficulty, count, c.firstDay, c.additive);
            PieceIdList sorted = order;
            std::sort(sorted.begin(), sorted.end());
            PieceIdList all(static_cast<size_t>(count));
            std::iota(all.begin(), all.end(), 0);
            // One comparison catches missing, repeated and out-of-range ids. It has to stop the
            // test, because the edge counts below would read past the end of a short order.
            ASSERT_EQ(sorted, all);

            Columns grid{ColumnsOf(count)};
            size_t group = count < 100 ? 12 : 18;
            int edgeMin = c.edgeMin, edgeMax = c.edgeMax;
            // Difficulties 1 and 2 keep their 36-piece bounds at every size. The additive
            // difficulty 3 allows 4 to 7 edges at 36 pieces, 3 to 7 at 64 and 4 to 10 from 100.
            if (count >= 100) {
                if (c.difficulty == 0) edgeMin = 5, edgeMax = 11;
                if (c.difficulty == 3) edgeMin = c.additive ? 4 : 3, edgeMax = c.additive ? 10 : 7;
            } else if (count == 64 && c.difficulty == 3) {
                edgeMin = c.additive ? 3 : 2, edgeMax = c.additive ? 7 : 5;
            }
            int first = grid.Edges(order, 0, group);
            EXPECT_GE(first, edgeMin);
            EXPECT_LE(first, edgeMax);
            if (count >= 64) {
                int second = grid.Edges(order, group, 2 * group);
                EXPECT_GE(second, 2);
                EXPECT_LE(second, 7);
            }
        }
    }
}

TEST_F(StillClock, TheHardestPutsNoTwoTouchingEdgesUpFront)
{
    Columns grid{6};
    for (int round = 0; round < 20; ++round) {
        // Each round moves the clock, so the rule is tried against twenty clock values and not a
        // single order.
        SetClock(638'000'000'000'000'000 + round * 7919);
        PieceIdList order = Order(3, 36);
        PieceIdList edges;
        for (size_t i = 0; i < 12; ++i)
            if (grid.Edge(order[i])) edges.push_back(order[i]);
        for (int a : edges)
            for (int b : edges) EXPECT_FALSE(grid.Adjacent(a, b)) << a << " " << b;
    }
}

TEST_F(StillClock, TheEasiestLeadsLargeBoardsWithMostOfItsEdges)
{
    Columns grid{20};
    PieceIdList order = Order(0, 400);
    int e = grid.Edges(order, 0, 18);
    // Integer arithmetic rounds down: with 8 edges in the group of 18, the first 12 places hold 56
    // / 10 = 5 of them.
    EXPECT_EQ(grid.Edges(order, 0, 12), e * 7 / 10);

    // Up to 64 pieces the first group is shuffled whole; its middles still crowd around its edges.
    Columns six{6};
    PieceIdList small = Order(0, 36);
    PieceIdList group(small.begin(), small.begin() + 12);
    for (int id : group) {
        if (six.Edge(id)) continue;
        // Near means within one row and one column, diagonals included, and the neighbour may be
        // an edge or a middle. Comparing rows and columns separately keeps ids 5 and 6 apart.
        bool near = std::any_of(group.begin(), group.end(), [&](int other) {
            return other != id && std::abs(other / 6 - id / 6) <= 1 && std::abs(other % 6 - id % 6) <= 1;
        });
        EXPECT_TRUE(near) << id;
    }
}

TEST_F(StillClock, AGuideOrderPutsTheFirstTwoPiecesSecondAndThird)
{
    for (int count : {36, 64}) {
        PieceIdList order = Order(1, count, true, false, true);
        ASSERT_EQ(order.size(), size_t(count));
        EXPECT_EQ(order[1], 0);
        EXPECT_EQ(order[2], 1);
        EXPECT_EQ(std::count(order.begin(), order.end(), 0), 1);
    }
    // Pieces 0 and 1 are moved, not copied: taking them out leaves 5, 7, and they go back in after
    // the 5. The other pieces keep their relative order.
    PieceIdList tiny{5, 1, 7, 0};
    DifficultyStrategyContent::PlaceGuidePieces(tiny);
    EXPECT_EQ(tiny, (PieceIdList{5, 0, 1, 7}));
}

TEST_F(StillClock, OneClockAndSeedGiveOneOrder)
{
    for (int count : kPieceCounts) {
        tess::Random::Main().Seed(3);
        PieceIdList a = Order(1, count);
        // Seeded again because any draw made for the first order would have left the shared
        // generator at another point.
        tess::Random::Main().Seed(3);
        PieceIdList b = Order(1, count);
        EXPECT_EQ(a, b) << count;
    }
    PieceIdList before = Order(2, 100);
    SetClock(638'000'000'000'123'457);
    EXPECT_NE(Order(2, 100), before);
}

TEST(DifficultyStrategy, RecordValuesOutsideTheScalePlayTheHardest)
{
    // 3 is the hardest level itself; the others lie outside the scale on either side. A pointer
    // dynamic_cast gives null for another type, which is what the check looks for.
    for (int value : {-1, 3, 4, 99})
        EXPECT_NE(dynamic_cast<Difficulty3Strategy*>(DifficultyStrategyContent::ForDifficulty(value).get()), nullptr);
    EXPECT_NE(dynamic_cast<Difficulty0Strategy*>(DifficultyStrategyContent::ForDifficulty(0).get()), nullptr);
}

// Counting the pieces that touch, as the strategies do.
TEST(DifficultyStrategy, AdjacencyCountsFollowTheGrid)
{
    Difficulty3Strategy s;
    PieceIdList sources(36);
    std::iota(sources.begin(), sources.end(), 0);
    // Must come before the queries: the group capacity and column count checked next follow from
    // the 36 ids given here.
    s.InitSource(sources);
    EXPECT_EQ(s.GroupCapacity, 12);
    EXPECT_EQ(s.PuzzleColumnCount, 6);
    EXPECT_TRUE(s.IsAdjacentPiece(6, 12));
    EXPECT_FALSE(s.IsAdjacentPiece(5, 6));  // the end of one row and the start of the next
    EXPECT_FALSE(s.IsAdjacentPiece(7, 7));
    // Counts pieces that have a neighbour, not touching pairs: 0, 1 and 2 make three pieces in two
    // pairs, and 20 stands alone.
    EXPECT_EQ(s.GetAdjacentPieceCount({0, 1, 2, 20}), 3);
    // Piece 1 touches both 0 and 2, hence 2.
    EXPECT_EQ(s.GetMaxEdgeAdjacentCount({0, 1, 2, 20}), 2);
    EXPECT_EQ(s.GetMaxEdgeAdjacentCount({}), 0);
    // 7 and 8 touch each other. 1 touches 7 as well but lies on the border, so it is not counted,
    // and 20 has no neighbour here.
    EXPECT_EQ(s.GetAdjacentMiddlePieceCount({7, 8, 1, 20}), 2);
    EXPECT_EQ(s.GetAdjacentMiddlePieceCount({7, 8, 1, 20}, {8}), 1);
    EXPECT_TRUE(s.IsInNiceGrid({}, 30));
    // 14 is row 2, column 2. 21 is one row and one column away and passes; 22 is two columns away
    // and fails. With no pieces placed, as above, 30 passes.
    EXPECT_TRUE(s.IsInNiceGrid({14}, 21));
    EXPECT_FALSE(s.IsInNiceGrid({14}, 22));
}

}  // namespace
