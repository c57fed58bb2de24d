// The level being entered or played (`DataManagerComponent::CurLevelTempData`) and the postcard it
// belongs to (`CurPostcardEventTempData`). Menus fill the first when the player confirms a level;
// procedures, the generator, the board and the game screen read and count into it; at the start
// and the end of a game it sends the level reports and books the result into the player's
// counters, the daily challenge, the difficulty record, the postcard progress and the saved
// progress. Both records live as long as the data manager and are reused for every level.
#pragma once

#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumEntranceType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tessary2 {

class DataManagerComponent::LevelTempData {
public:
    explicit LevelTempData(DataManagerComponent& owner) : m_owner(owner) {}

    LevelDataPtr PlayingLevelData;
    std::shared_ptr<LevelProgress> PlayingLevelProgress;
    bool IsContinueLevel = false;
    int PuzzlePieceCount = 0;  // survives a reset
    EnumEntranceType EntranceType = EnumEntranceType::Library;
    bool IsRenderShadow = false;
    std::string EntranceCategoryName;
    std::string EnteringLevelName;
    bool IsEnteringGame = false;
    float PuzzleGenerationProgress = 0;
    int64_t GenerateElapsedTime = 0;  // ms
    int64_t LevelLoadingTime = 0;     // ms
    bool IsVideoUnlockLevel = false;
    int UseHintCount = 0;
    int FinishedPieceCount = 0;
    int GuidePuzzlePieceTimes = 0;
    bool ShowPuzzlePieceIndex = false;
    int RewardPieceID = -1;
    bool IsNeedPlayRewardAppear = false;
    std::string EventsLevelName;
    std::string BannerName;
    float m_hiddenDifficulty = 0;
    int64_t m_enterLevelTime = 0;  // local ms since year 1
    int LevelGuideType = 0;
    bool HasZoomInThisGame = false;
    bool IsSkipGuide = false;
    int EdgeSwipeTime = 0;
    bool IsEnterPlayLaterLevel = false;
    std::vector<int> PuzzlePieceStateList;  // survives a reset
    bool JigsawStageAnimationPlayed = false;
    int EffectiveSpliceCount = 0;
    int CorrectPlaceCount = 0;
    int EmbedSpliceCount = 0;
    int CleanStateCount = 0;
    int DelayedOperationCount = 0;

    void Reset();
    // -1 once per piece.
    void CreatePieceStateList();
    void SendLevelStartEvents();
    void SaveLevelProgressAndSendEvents(bool isWin);
    void FinishGameByDebug(const LevelDataPtr& levelData, bool updateLevels);

    // "challenge", "dailybouns" or "standrad".
    static std::string LevelType(const LevelData& level);

private:
    DataManagerComponent& m_owner;
};

class DataManagerComponent::PostcardEventTempData {
public:
    PostcardEventsDataPtr PostcardEventsData;
    PostcardDataPtr PostcardData;
    std::vector<std::string> NewCompletedLevels;

    void Reset()
    {
        PostcardEventsData = {};
        PostcardData = {};
        NewCompletedLevels.clear();
    }
};

}  // namespace Tessary2
