/*
 * Picks the hardest order's edge range by piece count and passes it, with ratios that keep pieces
 * apart, to the base class's draws.
 */
#include "game/puzzle/Difficulty3Strategy.h"

namespace Tessary2 {

PieceIdList Difficulty3Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool, bool isAdditiveRules, int)
{
    // Additive rules turn these into [4, 7] for 36 pieces, [3, 7] for 64 and [4, 10] for other
    // counts, each bound growing by half of itself rounded down.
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
    PieceIdList group = DrawGroup(sources, rule, nullptr, nullptr);
    Shuffle(group);
    return group;
}

PieceIdList Difficulty3Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.6f, 0.9f, 0.2f, 0.4f);
}

}  // namespace Tessary2
