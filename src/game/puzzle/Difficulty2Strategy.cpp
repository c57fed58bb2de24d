#include "game/puzzle/Difficulty2Strategy.h"

namespace Tessary2 {

// Supplies the harder order's numbers to the base class's draws; of the caller's flags, only the
// additive rules change anything, by widening the edge range.
PieceIdList Difficulty2Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool, bool isAdditiveRules, int)
{
    EdgeRange edges{3, 6};
    if (isAdditiveRules) edges = edges.Widened();  // [4, 9]
    // For 8 middles, the nine-cell ratios ask for 5 to 6 near other pieces (5.6 and 6.4 rounded
    // down); the rest may come from anywhere.
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 2,
                   .edgeAdjacentMin = 0.0f,
                   .edgeAdjacentMax = 0.4f,
                   .nineGridMin = 0.7f,
                   .nineGridMax = 0.8f,
                   .middleAdjacentMin = 0.3f,
                   .middleAdjacentMax = 0.4f};
    PieceIdList group = DrawGroup(sources, rule, nullptr, nullptr);
    Shuffle(group);
    return group;
}

PieceIdList Difficulty2Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.6f, 0.9f, 0.4f, 0.6f);
}

}  // namespace Tessary2
