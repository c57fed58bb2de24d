// The hardest tray order: few edge pieces up front, none of them touching another.
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

namespace Tessary2 {

class Difficulty3Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

}  // namespace Tessary2
