// Runs one strategy over the ids of a board and applies the tutorial's arrangement: with a guide,
// ids 0 and 1 take the second and third places of the tray.
#pragma once

#include "game/puzzle/BaseDifficultyStrategy.h"

#include <memory>

namespace Tessary2 {

class DifficultyStrategyContent {
public:
    explicit DifficultyStrategyContent(std::unique_ptr<IDifficultyStrategy> difficultyStrategy);

    // The ids 0 to pieceCount - 1 in the strategy's order. The strategy is always told a last
    // difficulty of 1, whatever is passed. Sorted ascending while the test switch "test" and the
    // data manager's `SortPieces` are both on.
    PieceIdList GetRandomPuzzlePieceList(int pieceCount, bool isFirstDayGame, bool isAdditiveRules, int lastDifficulty,
                                         bool isGuide);

    // The strategy of a difficulty record's value: 0, 1 and 2 their own, anything else 3.
    static std::unique_ptr<IDifficultyStrategy> ForDifficulty(int currentDifficulty);
    // Moves ids 0 and 1 to indices 1 and 2.
    static void PlaceGuidePieces(PieceIdList& order);

private:
    std::unique_ptr<IDifficultyStrategy> m_difficultyStrategy;
};

}  // namespace Tessary2
