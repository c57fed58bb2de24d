// The tray orders of the generator: the difficulty strategies, the two
// tutorials and a continued level's saved order.
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/analytics/ABTestMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/puzzle/DifficultyStrategyContent.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <array>
#include <set>

namespace Tessary2 {

namespace {

// The final-phase tutorial's pieces, under the A/B version that plays it on 64
// pieces, and otherwise.
constexpr const char* kFinalPhaseVersion = "DailyBonus_1.3.0_B";
constexpr std::array<int, 3> kFinalPhasePiecesTest = {19, 34, 48};
constexpr std::array<int, 3> kFinalPhasePieces = {13, 18, 27};

}  // namespace

void JigsawPuzzleGeneratorComponent::SetOrder(std::vector<int> order)
{
    // The list object stays the one the tray and the board were given.
    m_waitingSelectionPieceIdList.assign(order.begin(), order.end());
}

void JigsawPuzzleGeneratorComponent::RandomJigsawPuzzlePieces(bool isGuided)
{
    int pieceCount =
        m_currentJigsawPuzzleLayout ? static_cast<int>(m_currentJigsawPuzzleLayout->JigsawPuzzlePieceDatas.size()) : 0;
    if (pieceCount < 1) {
        SetOrder({});
        return;
    }
    int difficulty = 1, lastDifficulty = 1;
    bool additive = false, firstDay = false;
    if (auto* data = GameEntry::DataManager) {
        const Tessary2::GameDifficultyCacheInfo& record = data->GameDifficultyCacheInfo();
        difficulty = record.CurrentDifficulty;
        lastDifficulty = record.LastDifficulty;
        additive = record.IsAdditiveRules;
        firstDay = data->GetIsFirstDay();
    }
    DifficultyStrategyContent content(DifficultyStrategyContent::ForDifficulty(difficulty));
    SetOrder(content.GetRandomPuzzlePieceList(pieceCount, firstDay, additive, lastDifficulty, isGuided));
}

void JigsawPuzzleGeneratorComponent::UseGuideJigsawPuzzlePieces(int totalPieceCount)
{
    SetOrder({});
    const std::vector<int>* scripted =
        GameEntry::LevelData ? GameEntry::LevelData->GetRandomTemplates(totalPieceCount) : nullptr;
    if (!scripted) {
        RandomJigsawPuzzlePieces(true);
        return;
    }
    // A template is authored data: an id off the board or given twice would lose
    // or double a piece.
    std::vector<int> order;
    std::set<int> taken;
    for (int id : *scripted) {
        if (id >= 0 && id < totalPieceCount && taken.insert(id).second)
            order.push_back(id);
        else
            tess::Log::Warn("A difficulty template of {} pieces names piece {} "
                            "wrongly; it is left out",
                            totalPieceCount, id);
    }
    std::vector<int> rest;
    for (int id = 0; id < totalPieceCount; ++id)
        if (!taken.contains(id)) rest.push_back(id);
    tess::Random::Main().Shuffle(rest);
    order.insert(order.end(), rest.begin(), rest.end());
    DifficultyStrategyContent::PlaceGuidePieces(order);
    SetOrder(std::move(order));
}

void JigsawPuzzleGeneratorComponent::UseFinalPhaseGuideJigsawPuzzlePieces(int totalPieceCount)
{
    bool test = ABTestMgr::S().AnyABTestVersionIsOn({kFinalPhaseVersion});
    std::vector<int> order;
    for (int id : test ? kFinalPhasePiecesTest : kFinalPhasePieces)
        if (id < totalPieceCount) order.push_back(id);
    std::sort(order.begin(), order.end());
    SetOrder(std::move(order));
}

void JigsawPuzzleGeneratorComponent::RecoverJigsawPuzzlePieces(const LevelProgress* levelProgress)
{
    if (!levelProgress) return;
    size_t pieces = m_currentJigsawPuzzleLayout ? m_currentJigsawPuzzleLayout->JigsawPuzzlePieceDatas.size() : 0;
    if (levelProgress->PuzzlePieceCount >= 0 && size_t(levelProgress->PuzzlePieceCount) == pieces) {
        SetOrder(levelProgress->RandomPieceIDs ? *levelProgress->RandomPieceIDs : std::vector<int>{});
        return;
    }
    // Saved for another piece count: its pieces and tray do not fit this layout.
    // The level starts afresh rather than keep the previous puzzle's tray.
    tess::Log::Warn("The saved progress of {} has {} pieces, the puzzle {}; the "
                    "level starts anew",
                    levelProgress->LevelName, levelProgress->PuzzlePieceCount, pieces);
    levelProgress = nullptr;  // may go with the level record's reference
    if (auto* data = GameEntry::DataManager) {
        auto& level = data->CurLevelTempData();
        level.IsContinueLevel = false;
        level.PlayingLevelProgress.reset();
    }
    RandomJigsawPuzzlePieces(false);
}

}  // namespace Tessary2
