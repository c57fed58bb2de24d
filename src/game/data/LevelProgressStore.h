// The data manager's share of level progress: the record of the level being played, every
// level's saved record (local database first, then the settings store, then the engine's
// preferences), the level caches (summaries, completed levels, entry counts, unlocks, postcard
// completion times) and when they are written.
//
// Stored forms (settings store unless said):
//   "LevelProgressKeyPrefixs-<level>"      the record's JSON, also in the preferences; not backed up
//   "AllLevelProgressKeyNewNew"            summaries "name_progress_pieces_unixSeconds" joined by "&"; backed up
//   "CompletedLevelsCacheKeyNew"           names joined by "&"
//   "LevelEnterTimesKeyNew"                "name|count" joined by "&"
//   "AllUnlockedLevelNamesCacheKeyNew"     names joined by "&" (repeats kept); backed up
//   "PostcardCompletedTimeMapCacheKeyNew"  "id|MM/dd/yyyy HH:mm:ss" joined by "&"; backed up
// An empty list removes its key. Older keys joined by "," move once to the "New" ones.
// Main thread only.
#pragma once

#include "engine/core/DateTime.h"
#include "game/data/LevelProgress.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

namespace Tessary2 {

class LevelProgressStore {
public:
    static constexpr const char* kLevelKeyPrefix = "LevelProgressKeyPrefixs-";
    static constexpr const char* kSummariesKey = "AllLevelProgressKeyNewNew";
    static constexpr const char* kCompletedKey = "CompletedLevelsCacheKeyNew";
    static constexpr const char* kEnterTimesKey = "LevelEnterTimesKeyNew";
    static constexpr const char* kUnlockedKey = "AllUnlockedLevelNamesCacheKeyNew";
    static constexpr const char* kPostcardsKey = "PostcardCompletedTimeMapCacheKeyNew";
    static constexpr const char* kConvertedKey = "ConvertOldProgressDataKey";
    static constexpr const char* kOldProgressListKey = "AllLevelProgressKeyNew";
    static constexpr const char* kUnlockMarkPrefix = "LevelUnlockKeyPrefix-";
    static constexpr const char* kPostcardTimeFormat = "MM/dd/yyyy HH:mm:ss";
    static constexpr double kAutoSaveInterval = 5.0;   // game seconds between saves during play
    static constexpr double kFocusSaveInterval = 3.0;  // after the last focus or pause save
    static constexpr double kPauseSaveInterval = 5.0;

    // What the rest of the data manager answers (its own Parts); each may be left empty.
    struct Hooks {
        std::function<void(const std::string& levelName)> clearPlayLater;
        std::function<bool()> upgradedFromOlderVersion;
        std::function<bool()> hasZoomCompletedHardLevel;
        std::function<void()> setZoomCompletedHardLevel;
        std::function<void()> uploadPlayerData;
        std::function<void()> levelsChanged;  // fires UpdatePuzzleLevelsEventArgs
        std::function<void()> saveDifficulty;
        std::function<bool()> testSwitchOn;  // the native test switch "test"
    };
    Hooks hooks;

    // -- the level being played --
    LevelProgress* CurrentLevelProgress() const { return m_currentLevelProgress.get(); }
    void InitPlayingLevelProgress(const std::string& levelName, int puzzlePieceCount,
                                  std::shared_ptr<std::vector<int>> randomPieceIDs);
    void ContinueLevelProgress(std::shared_ptr<LevelProgress> levelProgress);
    void UpdatePlayingLevelJigsawPuzzlePieceDatas(std::shared_ptr<std::vector<int>> randomPieceIDs);
    void CreatePlayingLevelPuzzlePieceCacheInfo(int pieceID);
    void RemovePlayingLevelPuzzlePieceCacheInfo(int pieceID);
    void UpdatePlayingLevelProgress(float progress);
    void UpdatePlayingLevelPuzzlePieceCacheInfo(int pieceID, glm::vec3 localPosition, glm::quat localRotation,
                                                int siblingIndex, const std::string& clusterItemName,
                                                int clusterSiblingIndex, EnumPuzzlePieceStatue pieceStatue,
                                                bool autoSave);
    void SavePlayingLevelProgress(bool deleteCurrentProgress);

    // -- saved levels --
    std::shared_ptr<LevelProgress> GetLevelProgressInfo(const std::string& levelName);
    const LevelSimpleProgress* GetLevelSimpleProgressInfo(const std::string& levelName) const;
    float GetLevelProgress(const std::string& levelName) const;
    // Newest entry first.
    std::vector<std::string> GetAllSavedLevels() const;
    std::vector<std::string> GetAllInProgressLevels() const;
    std::vector<std::string> GetAllCompletedLevels() const;
    bool HasLevelsBeenCompleted(const std::string& levelName) const;
    void CheckUpdatedLevelProgressIsRecorded(const std::vector<std::string>& levelNames);
    void DeleteLevelProgress(const std::string& levelName);
    void DeleteAllLevelProgress();

    // -- level caches --
    void InitLevelCacheData();
    // Nothing until `InitLevelCacheData` has run, so an early quit cannot wipe the caches.
    void SaveLevelCacheData();
    int GetLevelEnterTimes(const std::string& levelName) const;
    void RecordLevelEnterTimes(const std::string& levelName);
    void UnlockSomething(const std::string& levelName, bool updateLevels, bool uploadPlayerData);
    bool GetSomethingIsUnlock(const std::string& levelName) const;
    void RecordPostcardCompletedTime(int postcardId);
    tess::DateTime GetPostcardCompletedTime(int postcardId) const;
    bool GetPostcardIsCompleted(int postcardId) const;
    std::vector<int> GetAllCompletedPostcard() const;

    // -- the app's life cycle, at game time `now` --
    void OnFocusLost(double now, bool launchSucceeded);
    void OnPaused(double now, bool launchSucceeded);
    void OnQuit();

    // -- database steps --
    void CreateLevelProgressTable();
    std::shared_ptr<LevelProgress> GetLevelProgressFromDataBase(const std::string& levelName);
    // The name of every level with a record in the database.
    std::set<std::string> LevelNamesInDataBase();
    void InsertLevelProgressToDataBase(LevelProgress& levelProgress, bool deleteOtherProgress);
    void UpdateLevelProgressInDataBase(const LevelProgress& levelProgress);
    void DeleteLevelProgressInDataBase(const std::string& levelName);

private:
    // With `inBackground` the stores are handed to a pool thread at the end of the frame, after
    // its database commit, instead of written now: for a save during play, whose pieces' rows the
    // frame's commit keeps already.
    void SavePlayingLevelProgress(bool deleteCurrentProgress, bool inBackground);
    void SaveLevelCacheData(bool inBackground);
    void SaveSettingsOnLifeCycle(double now, double interval, bool launchSucceeded);
    void Migrate(const std::string& oldKey, const std::string& newKey);
    std::vector<std::string> SortedNames(const std::function<bool(const LevelSimpleProgress&)>& keep) const;
    void SaveAllUnlockedSomethings();

    std::shared_ptr<LevelProgress> m_currentLevelProgress;
    double m_fLastSaveLevelTime = 0;
    bool m_playSaved = false;  // the current record's summary is stored: its play's saves may be left to the pool
    std::optional<tsl::ordered_map<std::string, LevelSimpleProgress>> m_allLevelProgressMap;
    std::optional<std::vector<std::string>> m_completedLevels;
    std::optional<tsl::ordered_map<std::string, int>> m_allLevelEnterTimesMap;
    std::optional<std::vector<std::string>> m_allUnlockedLevelAndCollections;
    std::optional<std::map<int, tess::DateTime>> m_allPostcardCompletedMap;
    double m_fPauseSaveSettingTime = 0;
    bool m_cachesLoaded = false;
};

}  // namespace Tessary2
