/*
 * Holds the numbers behind the four tray orders, from easiest to hardest. Each first group turns
 * its piece count and the caller's flags into a rule, which the base class draws to; each second
 * group only passes its ratios on. The easiest order goes further on puzzles above 64 pieces,
 * where it splits the drawn group again and arranges it so that the front holds a set share of
 * edges.
 */
#include "game/puzzle/DifficultyStrategies.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

// -- 0: the easiest --

namespace {

// The base pair (a, b) below 100 pieces; the edge range is [b + ⌊b/2⌋, a + ⌊a/2⌋].
struct BasePair {
    // The larger number comes first: a gives the upper bound and b the lower.
    int a, b;
};

// The resulting ranges are [4, 9] after difficulty 2; after difficulty 3, [4, 7] for 36 pieces and
// [3, 7] for other counts; and [6, 10] after anything else.
BasePair PairFor(int lastDifficulty, int pieceCount)
{
    if (lastDifficulty == 2) return {6, 3};
    if (lastDifficulty == 3) return pieceCount == 36 ? BasePair{5, 3} : BasePair{5, 2};
    return {7, 4};
}

}  // namespace

PieceIdList Difficulty0Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool, bool, int lastDifficulty)
{
    // From 100 pieces up this range stands and lastDifficulty has no effect.
    EdgeRange edges{5, 11};
    if (PuzzlePieceCount < 100) {
        auto [a, b] = PairFor(lastDifficulty, PuzzlePieceCount);
        edges = {b + b / 2, a + a / 2};
    }
    // With both nine-cell ratios at 1, every middle must lie in the block of a piece already there
    // or already picked.
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 2,
                   .edgeAdjacentMin = 0.5f,
                   .edgeAdjacentMax = 0.6f,
                   .nineGridMin = 1.0f,
                   .nineGridMax = 1.0f,
                   .middleAdjacentMin = 0.6f,
                   .middleAdjacentMax = 0.8f};
    int edgeCount = 0;
    PieceIdList group = DrawGroup(sources, rule, nullptr, nullptr, &edgeCount);
    // Shuffling is final here. The larger puzzles must skip it, because the split below relies on
    // the drawn order of edges first, then middles, with edgeCount marking the border.
    if (PuzzlePieceCount <= 64) {
        Shuffle(group);
        return group;
    }
    PieceIdList edgePieces(group.begin(), group.begin() + edgeCount);
    PieceIdList middlePieces(group.begin() + edgeCount, group.end());
    return ListRandom(edgePieces, middlePieces);
}

PieceIdList Difficulty0Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.8f, 1.0f, 0.7f, 0.9f);
}

// Only the order changes: each piece of the group ends up in the front or in the back. For 8 edges
// and 10 middles, the front takes 5 edges (5.6 rounded down) and 7 middles, and the back gets the
// remaining 3 and 3.
PieceIdList Difficulty0Strategy::ListRandom(const PieceIdList& edgePieces, const PieceIdList& middlePieces)
{
    int frontEdges = static_cast<int>(std::floor(0.7 * static_cast<double>(edgePieces.size())));
    PieceIdList front = TakeRandom(edgePieces, frontEdges);
    // Middles fill whatever the edges left of the 12. If there are too few of them, TakeRandom
    // returns them all and the front is shorter.
    PieceIdList frontMiddles = TakeRandom(middlePieces, kFrontCount - static_cast<int>(front.size()));
    front.insert(front.end(), frontMiddles.begin(), frontMiddles.end());
    Shuffle(front);
    PieceIdList back;
    // Membership goes by id, which works because the ids in a group are distinct.
    auto inFront = [&](int id) { return std::find(front.begin(), front.end(), id) != front.end(); };
    for (int id : edgePieces)
        if (!inFront(id)) back.push_back(id);
    for (int id : middlePieces)
        if (!inFront(id)) back.push_back(id);
    Shuffle(back);
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// -- 1: gentle --

PieceIdList Difficulty1Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame,
                                                     bool isAdditiveRules, int)
{
    EdgeRange edges{4, 7};
    if (isAdditiveRules) edges = edges.Widened();
    // The first-day values raise the nine-cell minimum to 1, so no middle is drawn away from the
    // others. On other days, 6 middles need at least 4 near ones (4.8 rounded down).
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 2,
                   .edgeAdjacentMin = 0.3f,
                   .edgeAdjacentMax = 0.5f,
                   .nineGridMin = isFirstDayGame ? 1.0f : 0.8f,
                   .nineGridMax = 1.0f,
                   .middleAdjacentMin = isFirstDayGame ? 0.6f : 0.5f,
                   .middleAdjacentMax = isFirstDayGame ? 0.7f : 0.6f};
    return ShuffledGroup(sources, rule);
}

PieceIdList Difficulty1Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.7f, 1.0f, 0.5f, 0.7f);
}

// -- 2: harder --

PieceIdList Difficulty2Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool, bool isAdditiveRules, int)
{
    EdgeRange edges{3, 6};
    if (isAdditiveRules) edges = edges.Widened();  // [4, 9]
    // The edge ratio has no lower bound of its own, so adjacentMin is what still asks for touching
    // edges.
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 2,
                   .edgeAdjacentMin = 0.0f,
                   .edgeAdjacentMax = 0.4f,
                   .nineGridMin = 0.7f,
                   .nineGridMax = 0.8f,
                   .middleAdjacentMin = 0.3f,
                   .middleAdjacentMax = 0.4f};
    return ShuffledGroup(sources, rule);
}

PieceIdList Difficulty2Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.6f, 0.9f, 0.4f, 0.6f);
}

// -- 3: the hardest --

PieceIdList Difficulty3Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool, bool isAdditiveRules, int)
{
    // Chosen before widening, so additive rules act on the range of the actual piece count: for 64
    // pieces, [2, 5] becomes [3, 7].
    EdgeRange edges = PuzzlePieceCount == 36   ? EdgeRange{3, 5}
                      : PuzzlePieceCount == 64 ? EdgeRange{2, 5}
                                               : EdgeRange{3, 7};
    if (isAdditiveRules) edges = edges.Widened();
    // A ratio range of 0 to 0 with no minimum: none of the edge pieces touches another.
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 0,
                   .edgeAdjacentMin = 0.0f,
                   .edgeAdjacentMax = 0.0f,
                   .nineGridMin = 0.6f,
                   .nineGridMax = 0.8f,
                   .middleAdjacentMin = 0.2f,
                   .middleAdjacentMax = 0.3f};
    return ShuffledGroup(sources, rule);
}

PieceIdList Difficulty3Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.6f, 0.9f, 0.2f, 0.4f);
}

}  // namespace Tessary2
