/*
 * Builds the tray order for a board in stages: the ids are listed from 0 up, the injected strategy
 * orders them, and two optional passes then edit the result in place. The guide pass runs before
 * the ascending sort, so with both on the sorted order is what the caller gets.
 */
#include "game/puzzle/DifficultyStrategyContent.h"

#include "game/data/DataManagerComponent.h"
#include "game/platform/KWJni.h"
#include "game/puzzle/DifficultyStrategies.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <numeric>

namespace Tessary2 {

namespace {

// The strategies see every game as following a difficulty-1 game.
constexpr int kLastDifficultyForStrategies = 1;

// A debug aid: the tray in id order.
bool ShouldSortPieces()
{
    return GameEntry::DataManager && GameEntry::DataManager->SortPieces && KWJni::IsTestOn("test");
}

}  // namespace

DifficultyStrategyContent::DifficultyStrategyContent(std::unique_ptr<IDifficultyStrategy> difficultyStrategy)
    : m_difficultyStrategy(std::move(difficultyStrategy))
{
}

std::unique_ptr<IDifficultyStrategy> DifficultyStrategyContent::ForDifficulty(int currentDifficulty)
{
    switch (currentDifficulty) {
    case 0: return std::make_unique<Difficulty0Strategy>();
    case 1: return std::make_unique<Difficulty1Strategy>();
    case 2: return std::make_unique<Difficulty2Strategy>();
    default: return std::make_unique<Difficulty3Strategy>();
    }
}

void DifficultyStrategyContent::PlaceGuidePieces(PieceIdList& order)
{
    // Both ids come out before either goes back, so the insert positions count the other pieces
    // alone: 5, 0, 3, 1 becomes 5, 3 and ends as 5, 0, 1, 3.
    for (int id : {0, 1})
        if (auto it = std::find(order.begin(), order.end(), id); it != order.end()) order.erase(it);
    // The minimum keeps the position inside a short list; an empty order becomes 0, 1.
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(1, order.size())), 0);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, order.size())), 1);
}

PieceIdList DifficultyStrategyContent::GetRandomPuzzlePieceList(int pieceCount, bool isFirstDayGame,
                                                                bool isAdditiveRules, int, bool isGuide)
{
    // A negative count gives an empty list; cast unclamped, it would ask for an enormous one.
    PieceIdList sources(static_cast<size_t>(std::max(pieceCount, 0)));
    std::iota(sources.begin(), sources.end(), 0);
    PieceIdList order = m_difficultyStrategy->GetRandomPuzzlePieceList(sources, isFirstDayGame, isAdditiveRules,
                                                                       kLastDifficultyForStrategies);
    if (isGuide) PlaceGuidePieces(order);
    if (ShouldSortPieces()) std::sort(order.begin(), order.end());
    return order;
}

}  // namespace Tessary2
