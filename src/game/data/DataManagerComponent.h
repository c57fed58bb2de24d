// The player's data: counters, balances, dates, flags, small lists and the hooks that keep them,
// reached through `GameEntry::DataManager`. Values live in the settings store (cloud-backed keys),
// a few are mirrored to the engine's preferences, which answer when the store lacks the key, and
// a few caches and counters live in the framework's settings only (never backed up).
//
// A getter of a backed-up key that finds the key present but not yet registered for the backup
// writes it back with the backup flag. Dates are stored as "yyyy-MM-dd" text.
//
// The caches (lists, records, the level being played) belong to this component and so to one
// game scene; a restart builds them again from the stores. Main thread only.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

namespace Tessary2 {

class GameDifficultyCacheInfo;
class LevelProgressStore;
class LevelProgress;
class LevelSimpleProgress;
class KTData;
class Timer;

class DataManagerComponent final : public tess::Component {
public:
    class LevelTempData;
    class PostcardEventTempData;
    class DailyBonus;
    class FrameData;
    class PlayerInfo;
    class DailyChallengeData;

    DataManagerComponent();
    ~DataManagerComponent() override;

    // -- counters (backed up) --
    // Games won. Setting it tells the A/B service the level; exactly 1 fires the first-win event,
    // so banner fixes may apply.
    int TotalGameWinCount() const;
    void SetTotalGameWinCount(int value);
    int AppLaunchCount() const;
    void SetAppLaunchCount(int value);
    int TotalGameRound() const;  // games started
    void SetTotalGameRound(int value);
    int TotalLibraryGameWinRound() const;  // library levels: neither daily nor collection
    void SetTotalLibraryGameWinRound(int value);
    int TotalGameLoseCount() const;  // games left unfinished
    void SetTotalGameLoseCount(int value);
    int TotalLibraryGameLoseRound() const;
    void SetTotalLibraryGameLoseRound(int value);
    int LastGetHighRewardWinRound() const;
    void SetLastGetHighRewardWinRound(int value);
    int LastSelectPuzzlePieceCount() const;
    void SetLastSelectPuzzlePieceCount(int value);
    int TotalClaimedDailyRewardCount() const;
    void SetTotalClaimedDailyRewardCount(int value);
    int TodayOpenDailyRewardCount() const;  // 0 on each new day
    void SetTodayOpenDailyRewardCount(int value);
    int DailyRewardClaimedDay() const;
    void SetDailyRewardClaimedDay(int value);
    int GetGuideStep() const;
    void SetGuideStep(int value);
    int GuideSwitch() const;
    void SetGuideSwitch(int value);
    int IsUseHint() const;
    void SetIsUseHint(int value);

    // -- balances; each setter also sets its analytics super property --
    int CoinCount() const;
    void SetCoinCount(int value);
    int HintCount() const;
    void SetHintCount(int value);
    int EarnedCoinCount() const;
    void SetEarnedCoinCount(int value);
    // The numbers the screens show. A refresh fires the change from the shown to the current value.
    int DisplayingCoin = 0;
    int DisplayingHintCount = 0;
    void RefreshDisplayingCoinCount();
    void RefreshDisplayingHintCount();
    // Coins of the finish reward for a piece count; 0 for a count without one.
    int GetRewardFormPieceCount(int pieceCount) const;
    // The piece counts of the finish reward, in their order (36, 64, 100, 144, 225, 400).
    static const std::vector<int>& PuzzlePieceCountRewardMapKeys();

    // -- flags --
    bool HasZoomInGuidancePlayed() const;
    void SetHasZoomInGuidancePlayed(bool value);
    bool HasZoomCompletedHardLevel() const;
    void SetHasZoomCompletedHardLevel(bool value);
    bool NeedShowWellDone() const;
    void SetNeedShowWellDone(bool value);
    bool ShowedGuideTipsB() const;
    void SetShowedGuideTipsB(bool value);
    bool IsPlayLaterGuided() const;
    void SetIsPlayLaterGuided(bool value);

    // -- streaks (not backed up) --
    int ConsecutiveWinCountSameDifficulty() const;
    void SetConsecutiveWinCountSameDifficulty(int value);
    int ConsecutiveWinCount() const;
    void SetConsecutiveWinCount(int value);
    int ConsecutiveStandardWinCount() const;  // levels that are not daily puzzles
    void SetConsecutiveStandardWinCount(int value);
    int ConsecutiveChallengeWinCount() const;  // daily puzzles
    void SetConsecutiveChallengeWinCount(int value);
    int LastEnterDifficulty() const;  // piece count of the level entered last
    void SetLastEnterDifficulty(int value);

    // -- the framework's settings (never backed up) --
    int TotalFsAdTime() const;  // interstitials shown
    void SetTotalFsAdTime(int value);
    int TotalRvAdTime() const;  // rewarded videos shown
    void SetTotalRvAdTime(int value);
    int TodayWatchVideoCount() const;  // 0 on each new day
    void SetTodayWatchVideoCount(int value);
    std::string AdjustAdId() const;
    void SetAdjustAdId(const std::string& value);

    // -- dates --
    tess::DateTime LastLoginDateTime() const;  // the day last seen by the daily tick; yesterday when absent
    void SetLastLoginDateTime(const tess::DateTime& value);
    // Today, stored at the first read.
    tess::DateTime FirstLoginDateTime() const;
    void SetFirstLoginDateTime(const tess::DateTime& value);
    tess::DateTime LaseEnterLaseDailyPuzzleDateTime() const;
    void SetLaseEnterLaseDailyPuzzleDateTime(const tess::DateTime& value);
    tess::DateTime LastShowResetTipsDate() const;
    void SetLastShowResetTipsDate(const tess::DateTime& value);
    tess::DateTime LastDailyRewardClaimedDate() const;
    void SetLastDailyRewardClaimedDate(const tess::DateTime& value);
    tess::DateTime LastPayTime() const;
    void SetLastPayTime(const tess::DateTime& value);
    tess::DateTime FirstPayTime() const;
    void SetFirstPayTime(const tess::DateTime& value);
    bool GetIsFirstDay() const;
    // Whole days from the first login to `date`.
    int GetDayOfLogin(const tess::DateTime& date) const;
    bool GetDailyRewardIsClaimed() const;
    // Memory only: yesterday's midnight until the daily reward form first closes.
    tess::DateTime LastCloseDailyRewardTime();
    void SetLastCloseDailyRewardTime(const tess::DateTime& value) { m_lastCloseDailyRewardTime = value; }

    // -- the account --
    std::string AccountId() const;
    void SetAccountId(const std::string& value);

    // -- small lists --
    // An empty array removes the key and answers false; otherwise the joined text is written.
    bool SetStringArray(const std::string& key, char separator, const std::vector<std::string>& stringArray,
                        bool isBackup);
    // Null when the key is absent or empty; otherwise split at every separator, empty parts kept.
    std::optional<std::vector<std::string>> GetStringArray(const std::string& key, char separator) const;

    const std::map<std::string, tess::DateTime>& LevelSendShowEventDateMap();
    void SetLevelSendShowEventDateMap(std::map<std::string, tess::DateTime> map);
    tess::DateTime GetLastSendLevelShowDateFromLevelName(const std::string& levelName);
    void SetSendLevelShowDate(const std::string& levelName, const tess::DateTime& dateTime);

    const std::vector<std::string>& WatermarkRemovedLevels();
    void SetWatermarkRemovedLevels(std::vector<std::string> levels);
    bool GetLevelIsRemovedWatermark(const std::string& levelName);
    void SetLevelIsRemovedWatermark(const std::string& levelName);

    // Level name to mark, in the order the entries were first added.
    const tsl::ordered_map<std::string, bool>& PlayLaterStateMap();
    bool GetLevelIsPlayLater(const std::string& levelName);
    void SetLevelIsPlayLater(const std::string& levelName, bool isPlayLater);
    // Marked names, newest first.
    std::vector<std::string> GetAllPlayLaterLevels();

    // The per-level first-operation flag of the level being entered.
    bool LevelFirstOperation() const;
    void SetLevelFirstOperation(bool value);
    void ResetLevelFirstOperation();

    // -- the day's difficulty (framework setting "GameCacheInfoKey") --
    Tessary2::GameDifficultyCacheInfo& GameDifficultyCacheInfo();
    void SaveGameDifficultyCacheInfo();

    // -- the A/B service, upgrades and fixed answers --
    bool GetQvTestFunctionIsOpen(const std::string& templatedId, const std::string& jsonKey,
                                 const std::string& openValue);
    void DoUserTaskUpgrade(const std::string& oldVersion);
    bool IsFeelingTestOpen() const { return true; }
    // Selects the outline folder of the phase test.
    bool IsPhaseTestOpen() const { return true; }
    bool GetIsPictureFrame() const { return true; }
    bool GetIsChoosePlayLater() const { return false; }
    bool GetIsFirstLaunchAddConnection() const { return false; }
    bool NeedShowSurveyAgeForm() const { return false; }

    // -- nested records, each made on first use and kept --
    DailyBonus& DailyBonusData();
    FrameData& Frame();
    PlayerInfo& Player();
    DailyChallengeData& DailyChallenge();
    LevelTempData& CurLevelTempData();
    PostcardEventTempData& CurPostcardEventTempData();
    // The one analytics model.
    KTData& KtData();

    // -- memory only --
    int MainViewSelectIndex = -1;
    bool IsZoomInGuidanceOn = false;
    bool LaunchSucceed = false;
    std::string OldVersion;
    bool ShowPieceIndex = false;
    bool SortPieces = false;
    bool UseHdIconAsset = false;
    // False while a form's in-animation runs; the pause form after a resume waits for it.
    bool IsCanOpenPauseForm() const { return m_isCanOpenPauseForm; }
    void SetIsCanOpenPauseForm(bool value) { m_isCanOpenPauseForm = value; }

    // -- life cycle --
    // Raised once a calendar day by the daily tick.
    tess::Signal<> OnNewDayEvent;
    void OnAppLaunch();
    void OnTick();
    // When the daily tick next runs, as a moment of real time (`tess::Component::NextUpdate`);
    // `tess::Time::kNever` before the launch.
    double NextTick() const;
    void LoadAccountId();
    void SetKtData(const std::string& adjustAdId, bool accountExists);
    void InitCustomerService();
    // From the scene's pause hook: the pause save, the task manager, the pause form after a resume.
    void OnApplicationPause(bool paused);
    tess::Task<> TryOpenPauseForm();
    bool NeedRunAppResumeTask() const { return m_bNeedRunAppResumeTask; }
    // The resume tasks behind the input blocker; clears the resume mark.
    tess::Task<> StartTasksStream();

    // -- level progress: the level being played, saved levels and the level caches --
    LevelProgressStore& LevelProgresses();
    LevelProgress* CurrentLevelProgress();
    void InitLevelCacheData();
    void SaveLevelCacheData();
    std::shared_ptr<LevelProgress> GetLevelProgressInfo(const std::string& levelName);
    const LevelSimpleProgress* GetLevelSimpleProgressInfo(const std::string& levelName);
    float GetLevelProgress(const std::string& levelName);
    std::vector<std::string> GetAllCompletedLevels();
    bool HasLevelsBeenCompleted(const std::string& levelName);
    void CheckUpdatedLevelProgressIsRecorded(const std::vector<std::string>& levelNames);
    int GetLevelEnterTimes(const std::string& levelName);
    void RecordLevelEnterTimes(const std::string& levelName);
    void UnlockSomething(const std::string& levelName, bool updateLevels, bool uploadPlayerData);
    bool GetSomethingIsUnlock(const std::string& levelName);
    void RecordPostcardCompletedTime(int postcardId);
    tess::DateTime GetPostcardCompletedTime(int postcardId);
    bool GetPostcardIsCompleted(int postcardId);
    void InitPlayingLevelProgress(const std::string& levelName, int puzzlePieceCount,
                                  std::shared_ptr<std::vector<int>> randomPieceIDs);
    void UpdatePlayingLevelProgress(float progress);
    void SavePlayingLevelProgress(bool deleteCurrentProgress);

    // -- the local database file and its archive copy "ArchivedDataBase.dat" --
    void DeleteLocalDataBaseFile();
    void ArchiveLocalDataBaseFile();
    void RecoverArchivedLocalDataBaseFile();

    static constexpr const char* kTotalGameWinCountKey = "TotalGameWinCountKey";
    static constexpr const char* kCoinKey = "CoinCacheKey";
    static constexpr const char* kHintKey = "HintCacheKey";
    static constexpr const char* kLastLoginKey = "LastLoginDateTimeKey";
    static constexpr const char* kDateFormat = "yyyy-MM-dd";

protected:
    void OnFocus(bool focused) override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    void OnAttributionChanged();
    // What the data manager asks of the ad manager.
    static bool AskForVideo(int placement);
    static bool AskForInterstitial(int placement);
    static bool InterstitialCoolingDown(int placement);
    static void ShowInterstitial(int placement, float loadingDuration);
    static bool AdIsPresenting();
    static void SendAdQuery();

    bool m_isCanOpenPauseForm = true;
    bool m_bNeedRunAppResumeTask = false;
    double m_fPausedSecs = 0;
    tess::DateTime m_lastCloseDailyRewardTime;
    std::shared_ptr<Timer> m_tickTimer;
    tess::Connection m_attribution;
    tess::CancellationSource m_destroyed;

    std::optional<std::map<std::string, tess::DateTime>> m_levelSendShowEventDateMap;
    std::optional<std::vector<std::string>> m_watermarkRemovedLevels;
    std::optional<tsl::ordered_map<std::string, bool>> m_playLaterStateMap;
    std::unique_ptr<Tessary2::GameDifficultyCacheInfo> m_gameDifficultyCacheInfo;

    std::unique_ptr<DailyBonus> m_dailyBonus;
    std::unique_ptr<FrameData> m_frameData;
    std::unique_ptr<PlayerInfo> m_playerInfo;
    std::unique_ptr<DailyChallengeData> m_dailyChallengeData;
    std::unique_ptr<LevelTempData> m_levelTempData;
    std::unique_ptr<PostcardEventTempData> m_postcardEventTempData;
    std::unique_ptr<KTData> m_ktData;
    std::unique_ptr<LevelProgressStore> m_levelProgresses;
};

}  // namespace Tessary2
