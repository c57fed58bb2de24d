/*
 * Checks the grid arithmetic of Matrix and the path and block helpers built on it. A cell's
 * default value is its id, row times columns plus column, and nearly every expected list here is
 * made of such ids. Many lists are compared in their exact order; where only membership matters,
 * both sides are sorted first. The larger properties, such as rings and blocks covering a board,
 * are checked by gathering all parts and comparing them with the full id list.
 */
#include "game/puzzle/Matrix.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using Ids = std::vector<int>;

constexpr int kColumnCounts[] = {6, 8, 10, 12, 15, 20};

// Takes its list by value, so the caller's order is left alone.
Ids Sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids 0 to n * n - 1 in ascending order, ready to compare with a sorted list: equality then
// rules out both gaps and duplicates.
Ids AllIds(int n)
{
    Ids ids(size_t(n) * size_t(n));
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

TEST(Matrix, CellsHoldRowTimesColumnsPlusColumn)
{
    Matrix m(3, 4);
    // 2 * 4 + 3 = 11. The factor is the number of columns, so a 3 by 4 matrix would expose a
    // mix-up with the rows.
    EXPECT_EQ(m(2, 3), 11);
    EXPECT_EQ(m(1, 0), 4);
    EXPECT_EQ(m.GetElementPosition(7), (Matrix::Position{1, 3}));
    // Lookups by an unknown value answer with a marker instead of throwing, unlike IsEdgeElement,
    // which throws for 9 on a 3 by 3 matrix.
    EXPECT_EQ(m.GetElementPosition(99), Matrix::kNowhere);
    EXPECT_EQ(m.GetQuadrant(99), -1);
    m(0, 0) = 42;
    EXPECT_EQ(m.ToList().front(), 42);
    EXPECT_EQ(Matrix(2, 2, 7).ToList(), (Ids{7, 7, 7, 7}));
}

TEST(Matrix, BadSizesPositionsAndOperandsAreErrors)
{
    EXPECT_THROW(Matrix(0, 3), tess::Error);
    EXPECT_THROW(Matrix(3, -1, 0), tess::Error);
    EXPECT_THROW(Matrix(std::vector<std::vector<int>>{{1, 2}, {3}}), tess::Error);
    Matrix m(3, 3);
    EXPECT_THROW(m(3, 0), tess::Error);
    EXPECT_THROW(m(0, -1), tess::Error);
    EXPECT_THROW(m.IsEdgeElement(-1, 0), tess::Error);
    EXPECT_THROW(m.IsEdgeElement(9), tess::Error);
    EXPECT_THROW(m + Matrix(3, 2), tess::Error);
    EXPECT_THROW(m * Matrix(2, 3), tess::Error);
}

TEST(Matrix, ArithmeticTransposeAndText)
{
    Matrix a({{1, 2}, {3, 4}});
    Matrix b({{5, 6}, {7, 8}});
    EXPECT_EQ((a + b).ToList(), (Ids{6, 8, 10, 12}));
    // The matrix product, not a cell by cell one: the first entry is 1 * 5 + 2 * 7 = 19.
    EXPECT_EQ((a * b).ToList(), (Ids{19, 22, 43, 50}));
    Matrix wide(2, 3);
    EXPECT_EQ(wide.Transpose().Rows(), 3);
    EXPECT_EQ(wide.Transpose().ToList(), (Ids{0, 3, 1, 4, 2, 5}));
    // The rows are 0 1 2 and 3 4 5, so the entries are 0 + 1 + 4 = 5, 0 + 4 + 10 = 14 twice, and 9
    // + 16 + 25 = 50.
    EXPECT_EQ((wide * wide.Transpose()).ToList(), (Ids{5, 14, 14, 50}));
    // Each column one wider than its longest value.
    EXPECT_EQ(Matrix({{1, 10}, {100, 2}}).ToString(), "[ 1   10 ]\n[ 100 2  ]\n");
}

TEST(Matrix, BorderCornersAndNeighboursOfASixBySix)
{
    Matrix m(6, 6);
    // The order is a clockwise walk from the top left corner, with no corner repeated.
    EXPECT_EQ(m.GetEdgeElements(), (Ids{0, 1, 2, 3, 4, 5, 11, 17, 23, 29, 35, 34, 33, 32, 31, 30, 24, 18, 12, 6}));
    EXPECT_EQ(m.GetCornerElements(), (Ids{0, 5, 30, 35}));
    EXPECT_TRUE(m.IsCornerElement(30));
    EXPECT_FALSE(m.IsCornerElement(6));
    EXPECT_TRUE(m.IsEdgeElement(6));
    EXPECT_FALSE(m.IsEdgeElement(7));
    EXPECT_EQ(m.GetNeighborElements(14), (Ids{8, 13, 15, 20}));
    EXPECT_EQ(m.GetNinePalaceNeighborElements(14), (Ids{7, 8, 9, 13, 15, 19, 20, 21}));
    EXPECT_EQ(m.GetNinePalaceNeighborElements(35).size(), 3u);
    // 14 is row 2, column 2. First come the four cells two steps away in a straight line (up,
    // left, down, right), then the eight cells around it in ascending order.
    EXPECT_EQ(m.GetRhombusNeighbors(14), (Ids{2, 12, 26, 16, 7, 8, 9, 13, 15, 19, 20, 21}));
    auto groups = m.GetRhombusNeighborsGroup(14);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (Ids{2, 12, 26, 16}));
    EXPECT_EQ(groups[1], (Ids{7, 9, 19, 21}));
    EXPECT_EQ(groups[2], (Ids{8, 13, 15, 20}));
    for (int n : kColumnCounts) EXPECT_EQ(Matrix(n, n).GetNeighborElements(0), (Ids{1, n})) << n;
    // In a single row the top and bottom corners coincide, and each is listed once.
    EXPECT_EQ(Matrix(1, 4).GetCornerElements(), (Ids{0, 3}));
    EXPECT_EQ(Matrix(1, 1).GetEdgeElements(), (Ids{0}));
}

TEST(Matrix, DiamondRingsAroundACell)
{
    Matrix m(10, 10);
    auto rings = m.GetSurroundingNeighborsGroup(55);  // row 5, column 5
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0], (Ids{45, 54, 56, 65}));
    EXPECT_EQ(rings[1], (Ids{35, 44, 66, 53, 57, 64, 46, 75}));
    EXPECT_EQ(rings[2].size(), 12u);
    for (auto& ring : rings) {
        EXPECT_EQ(std::count(ring.begin(), ring.end(), 55), 0);
        // The address difference gives the ring's index, so every id in ring i must lie i + 1
        // steps away, counting rows plus columns. 35, for example, is row 3, column 5: two steps
        // from 55.
        for (int id : ring) EXPECT_EQ(std::abs(id / 10 - 5) + std::abs(id % 10 - 5), int(&ring - &rings[0]) + 1);
    }
    // In the corner only what lies inside is left.
    EXPECT_EQ(m.GetSurroundingNeighborsGroup(0)[0], (Ids{1, 10}));
}

TEST(Matrix, QuadrantsSplitAtTheMiddleLine)
{
    // With an odd size the middle row and column belong to the lower and right quadrants: 15 / 2 =
    // 7, so index 6 is still before the line and 7 is past it.
    Matrix m(15, 15);
    EXPECT_EQ(m.GetQuadrant(6 * 15 + 6), 0);
    EXPECT_EQ(m.GetQuadrant(6 * 15 + 7), 1);
    EXPECT_EQ(m.GetQuadrant(7 * 15 + 6), 2);
    EXPECT_EQ(m.GetQuadrant(7 * 15 + 7), 3);
    EXPECT_EQ(m.GetDistanceBetweenElements(0, 7 * 15 + 7), 14);
    EXPECT_TRUE(m.AreElementsAdjacent(16, 31));
    // 16 is row 1, column 1 and 32 is row 2, column 2: cells that touch only diagonally are not
    // adjacent.
    EXPECT_FALSE(m.AreElementsAdjacent(16, 32));
}

TEST(Matrix, RingsPartitionEveryBoardFromTheOutsideIn)
{
    auto six = Matrix(6, 6).GetLayers();
    ASSERT_EQ(six.size(), 3u);
    EXPECT_EQ(six[0], Matrix(6, 6).GetEdgeElements());
    EXPECT_EQ(six[1].size(), 12u);
    // 21 comes before 20 because the inner rings are walked clockwise too.
    EXPECT_EQ(six[2], (Ids{14, 15, 21, 20}));
    for (int n : kColumnCounts) {
        Matrix m(n, n);
        auto rings = m.GetLayers();
        // Rounding up counts the single centre cell of an odd board as a ring of its own: 15
        // columns give 8 rings.
        EXPECT_EQ(rings.size(), size_t((n + 1) / 2)) << n;
        Ids all;
        for (auto& ring : rings) all.insert(all.end(), ring.begin(), ring.end());
        EXPECT_EQ(Sorted(all), AllIds(n)) << n;

        auto shuffled = m.GetMatrixLayers();
        ASSERT_EQ(shuffled.size(), rings.size());
        for (size_t i = 0; i < rings.size(); ++i) EXPECT_EQ(Sorted(shuffled[i]), Sorted(rings[i]));
        // Shuffled rings still put the four corners first, in any order among themselves, hence
        // the sort.
        Ids front(shuffled[0].begin(), shuffled[0].begin() + 4);
        EXPECT_EQ(Sorted(front), m.GetCornerElements()) << n;
    }
}

TEST(Matrix, ConnectionToTheBorder)
{
    Matrix m(6, 6);
    // 17 is in the last column, so the chain 14, 15, 16, 17 reaches the border; without it the
    // chain stops at column 4.
    EXPECT_TRUE(m.IsElementConnectedToEdge(14, {14, 15, 16, 17}));
    EXPECT_FALSE(m.IsElementConnectedToEdge(14, {14, 15, 16}));
    EXPECT_FALSE(m.IsElementConnectedToEdge(14, {15, 16, 17}));  // itself not in the set
    EXPECT_TRUE(m.IsElementConnectedToEdge(0, {0}));
}

TEST(MatrixHelper, ShortestPathsWalkOnlyAllowedCells)
{
    Matrix m(6, 6);
    Ids border = m.GetEdgeElements();
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 0, 0, {}), 0);
    // Five steps across and five down, all along the border.
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 0, 35, border), 10);
    // The way from 1 to 6 goes round the corner 0, as the inner cell 7 is not allowed.
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 1, 6, border), 2);
    // With 5 and 30 gone, 2 and 32 are cut apart both ways round.
    Ids broken = border;
    std::erase(broken, 5);
    std::erase(broken, 30);
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 2, 32, broken), -1);
    // Now 0 and 5 are the gaps, which leaves 2 on the short stretch from 1 to 4.
    std::erase(broken, 0);
    broken.push_back(30);
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 2, 32, broken), -1);
    // The start need not be allowed.
    EXPECT_EQ(MatrixHelper::ShortestPathDistance(m, 14, 15, {15}), 1);
}

TEST(MatrixHelper, BlocksOfTheLargerBoardsTileThem)
{
    for (int n : {10, 12, 15, 20}) {
        Matrix m(n, n);
        Ids seen;
        int blocks = n == 10 ? 2 : n == 20 ? 6 : 4;
        for (int i = 0; i < blocks; ++i) {
            auto block = MatrixHelper::GetSubMatrixByIndex(m, i);
            ASSERT_TRUE(block.has_value());
            auto ids = block->ToList();
            seen.insert(seen.end(), ids.begin(), ids.end());
        }
        EXPECT_EQ(Sorted(seen), AllIds(n)) << n;
        // One index past the last block throws, whereas boards of 6 and 8 columns, which have no
        // blocks, give an empty optional.
        EXPECT_THROW(MatrixHelper::GetSubMatrixByIndex(m, blocks), tess::Error);
    }
    auto block = MatrixHelper::GetSubMatrixByIndex(Matrix(20, 20), 4);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->Rows(), 10);
    EXPECT_EQ(block->Columns(), 7);
    // Block 4 starts at row 10, column 6 and is seven columns wide, so 20 columns are shared out
    // as 6, 7 and 7.
    EXPECT_EQ((*block)(0, 0), 10 * 20 + 6);
    EXPECT_EQ((*block)(9, 6), 19 * 20 + 12);
    auto fifteen = MatrixHelper::GetSubMatrixByIndex(Matrix(15, 15), 3);
    // The odd board splits at index 7, as the quadrants do, and the last block gets the larger
    // share of 8 rows.
    EXPECT_EQ((*fifteen)(0, 0), 7 * 15 + 7);
    EXPECT_EQ(fifteen->Rows(), 8);
    EXPECT_FALSE(MatrixHelper::GetSubMatrixByIndex(Matrix(6, 6), 0).has_value());
    EXPECT_FALSE(MatrixHelper::GetSubMatrixByIndex(Matrix(8, 8), 0).has_value());
}

}  // namespace
