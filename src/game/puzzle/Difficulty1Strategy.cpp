/*
 * Sets the edge range and ratios of the gentle order and leaves the drawing to the base class; a
 * first-day game gets tighter middles that join more often.
 */
#include "game/puzzle/Difficulty1Strategy.h"

namespace Tessary2 {

PieceIdList Difficulty1Strategy::GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame,
                                                     bool isAdditiveRules, int)
{
    // Additive rules widen this to [6, 10]: 4 + 2 and 7 + 3.
    EdgeRange edges{4, 7};
    if (isAdditiveRules) edges = edges.Widened();
    // restrictAdjacent follows the widened minimum, so no drawn count falls below it and escapes
    // the touching test.
    GroupRule rule{.edges = edges,
                   .restrictAdjacent = edges.min,
                   .adjacentMin = 2,
                   .edgeAdjacentMin = 0.3f,
                   .edgeAdjacentMax = 0.5f,
                   .nineGridMin = isFirstDayGame ? 1.0f : 0.8f,
                   .nineGridMax = 1.0f,
                   .middleAdjacentMin = isFirstDayGame ? 0.6f : 0.5f,
                   .middleAdjacentMax = isFirstDayGame ? 0.7f : 0.6f};
    PieceIdList group = DrawGroup(sources, rule, nullptr, nullptr);
    Shuffle(group);
    return group;
}

PieceIdList Difficulty1Strategy::GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing)
{
    return SecondGroup(sources, existing, 0.7f, 1.0f, 0.5f, 0.7f);
}

}  // namespace Tessary2
