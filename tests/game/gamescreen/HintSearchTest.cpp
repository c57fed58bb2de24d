// The group hint's search: rings from the outside in, the first start whose region of loose pieces
// reaches the group size, grown breadth first in the order above, below, left, right.
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/Matrix.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using Tessary2::UIGameForm;

std::vector<int> AllIds(int n)
{
    std::vector<int> ids;
    for (int i = 0; i < n * n; ++i) ids.push_back(i);
    return ids;
}

bool Connected(const Matrix& m, const std::vector<int>& group)
{
    std::set<int> in(group.begin(), group.end());
    std::set<int> seen{group.front()};
    std::vector<int> stack{group.front()};
    while (!stack.empty()) {
        int id = stack.back();
        stack.pop_back();
        for (int next : UIGameForm::GetValidNeighbors(m, id, in))
            if (seen.insert(next).second) stack.push_back(next);
    }
    return seen.size() == in.size();
}

TEST(HintSearch, NeighboursComeAboveBelowLeftRightAndOnlyFromTheValidSet)
{
    Matrix m(6, 6);
    std::vector<int> all = AllIds(6);
    std::set<int> valid(all.begin(), all.end());
    EXPECT_EQ(UIGameForm::GetValidNeighbors(m, 14, valid), (std::vector<int>{8, 20, 13, 15}));
    EXPECT_EQ(UIGameForm::GetValidNeighbors(m, 0, valid), (std::vector<int>{6, 1}));
    EXPECT_EQ(UIGameForm::GetValidNeighbors(m, 14, {13, 20, 99}), (std::vector<int>{20, 13}));
    EXPECT_TRUE(UIGameForm::GetValidNeighbors(m, 99, valid).empty());  // no cell holds it
}

TEST(HintSearch, GrowthIsBreadthFirstAndStopsAtTheTarget)
{
    Matrix m(6, 6);
    std::vector<int> all = AllIds(6);
    std::set<int> valid(all.begin(), all.end());
    EXPECT_EQ(UIGameForm::BfsFromStart(m, valid, 5, 14), (std::vector<int>{14, 8, 20, 13, 15}));
    EXPECT_EQ(UIGameForm::BfsFromStart(m, valid, 3, 0), (std::vector<int>{0, 6, 1}));
    // A region smaller than the target gives what it has.
    EXPECT_EQ(UIGameForm::BfsFromStart(m, {0, 1, 20}, 3, 0), (std::vector<int>{0, 1}));
}

TEST(HintSearch, TheFirstStartWhoseRegionIsLargeEnoughWins)
{
    Matrix m(6, 6);
    // Outer ring first, in the ring's own order; only valid ids are candidates.
    std::vector<std::vector<int>> layers{{5, 0, 30}, {7, 8}};
    EXPECT_EQ(UIGameForm::GetStartCandidates(layers, {0, 8, 30, 99}), (std::vector<int>{0, 30, 8}));

    struct Case {
        std::vector<int> valid;
        int count;
        std::optional<std::vector<int>> group;
    };
    const Case cases[] = {
        // the corner 5 leads, and its region is big enough
        {AllIds(6), 3, std::vector<int>{5, 11, 4}},
        // 5 stands alone, 0 reaches three through its neighbours below and right
        {{5, 0, 1, 6}, 3, std::vector<int>{0, 6, 1}},
        // no region of three anywhere: the caller falls back to single pieces
        {{5, 0, 7, 30}, 3, std::nullopt},
        // an inner start is taken when no outer one qualifies
        {{7, 8, 9, 0}, 3, std::vector<int>{7, 8, 9}},
    };
    for (auto& c : cases) EXPECT_EQ(UIGameForm::GetConnectedElements(m, layers, c.valid, c.count), c.group);
}

TEST(HintSearch, GroupsOfEveryBoardAreConnectedAndStartAtACorner)
{
    for (int n : {6, 8, 10, 12, 15, 20}) {
        Matrix m(n, n);
        auto layers = m.GetMatrixLayers();
        for (int k : {3, 5, 7}) {
            auto group = UIGameForm::GetConnectedElements(m, layers, AllIds(n), k);
            ASSERT_TRUE(group) << n;
            EXPECT_EQ(static_cast<int>(group->size()), k);
            EXPECT_TRUE(m.IsCornerElement(group->front())) << n;
            EXPECT_TRUE(Connected(m, *group)) << n;
        }
        // With the edge filter only the border is valid: groups grow along it.
        auto edges = m.GetEdgeElements();
        auto group = UIGameForm::GetConnectedElements(m, layers, edges, 7);
        ASSERT_TRUE(group);
        for (int id : *group) EXPECT_TRUE(m.IsEdgeElement(id)) << id;
        EXPECT_TRUE(Connected(m, *group));
    }
}

}  // namespace
