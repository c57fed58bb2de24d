// A harder tray order: fewer edge pieces up front and fewer pieces that join.
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

namespace Tessary2 {

class Difficulty2Strategy final : public BaseDifficultyStrategy {
public:
    PieceIdList GetFirstGroupPieces(const PieceIdList& sources, bool isFirstDayGame, bool isAdditiveRules,
                                    int lastDifficulty) override;
    PieceIdList GetSecondGroupPieces(const PieceIdList& sources, const PieceIdList& existing) override;
};

}  // namespace Tessary2
