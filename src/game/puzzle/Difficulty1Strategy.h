// A gentle tray order, the one every day starts with: a fair share of edge pieces, some of them
// touching, with middles around them.
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

namespace Tessary2 {

class Difficulty1Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

}  // namespace Tessary2
