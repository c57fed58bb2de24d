// The easiest tray order: many edge pieces up front, most of them touching, with middles that
// join them. Never combined with additive rules.
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

namespace Tessary2 {

class Difficulty0Strategy final : public BaseDifficultyStrategy {
public:
    // Edge range [6, 10] below 100 pieces (from the base pair that `lastDifficulty` chooses), [5, 11]
    // from 100. Up to 64 pieces the group is shuffled; above, `ListRandom` arranges it.
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
    // ⌊0.7 × edges⌋ of the edges and then middles, 12 in all, shuffled; the group's other pieces
    // follow, shuffled together.
    PieceIdList ListRandom(const PieceIdList& edgePieces, const PieceIdList& middlePieces);

    static constexpr int kFrontCount = 12;
};

}  // namespace Tessary2
