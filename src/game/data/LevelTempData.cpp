/*
 * Carries one level from entry to result: the record is cleared for the next level, filled in by
 * others, and used at both ends of a game to book counters and send reports. SendLevelStartEvents
 * stores the hidden difficulty and the entry time that SaveLevelProgressAndSendEvents reports
 * later, so the start step has to run first for the same level. The end step books the result
 * before it builds its own report, because the streaks, win totals and challenge counts in that
 * report are read back from the data manager. Both steps do nothing while PlayingLevelData is
 * null.
 */
#include "game/data/LevelTempData.h"

#include "framework/event/EventComponent.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoStaRecord.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/analytics/VLSta.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/GameEvents.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

using Self = DataManagerComponent::LevelTempData;

namespace {

constexpr int kLevelStartPlacement = 2;
constexpr float kLevelStartLoading = 0.3f;

const char* EntranceName(EnumEntranceType type)
{
    // The position in this table is the enum's numeric value, so the order has to follow
    // EnumEntranceType. Value 9 gives "Journey"; a value outside 0 to 9 is reported as "Library".
    static constexpr const char* names[] = {"Library", "Challenge", "BannerChallenge",     "Categories", "Collection",
                                            "MyWork",  "Recommend", "ContinueLastPlaying", "Postcard",   "Journey"};
    int i = int(type);
    return i >= 0 && i < int(std::size(names)) ? names[i] : "Library";
}

std::string Categories(const LevelData& level)
{
    std::string text;
    // A null list and an empty one both give an empty text; ids 3 and 7 give "3,7", with no comma
    // before the first.
    if (level.CategoriesIds)
        for (size_t i = 0; i < level.CategoriesIds->size(); ++i)
            text += (i ? "," : "") + std::to_string((*level.CategoriesIds)[i]);
    return text;
}

// -1 stands for a level that belongs to no daily challenge.
int ChallengeMonth(const LevelData& level) { return level.IsDailyPuzzlesLevel ? level.DisplayDate.Month() : -1; }

// Only the difference between two readings matters: the one taken at level start is subtracted at
// the end to give pass_time.
int64_t NowMilliseconds() { return tess::DateTime::Now().Ticks() / tess::TimeSpan::kTicksPerMillisecond; }

}  // namespace

// The daily check comes first, so a level with both flags set counts as "challenge". These
// spellings are report values and have to stay the same for the reports to group together.
std::string Self::LevelType(const LevelData& level)
{
    if (level.IsDailyPuzzlesLevel) return "challenge";
    if (level.IsBonusLevel) return "dailybouns";
    return "standrad";
}

// The same record serves every level, so a per-level counter added to the class needs a line here
// too, or its count carries over into the next level.
void Self::Reset()
{
    PlayingLevelData = {};
    // Drops this reference only; the progress object lives on while another shared_ptr holds it.
    PlayingLevelProgress = {};
    IsContinueLevel = false;
    EntranceType = EnumEntranceType::Library;
    IsRenderShadow = false;
    EntranceCategoryName.clear();
    EnteringLevelName.clear();
    IsEnteringGame = false;
    PuzzleGenerationProgress = 0;
    GenerateElapsedTime = 0;
    LevelLoadingTime = 0;
    IsVideoUnlockLevel = false;
    UseHintCount = 0;
    FinishedPieceCount = 0;
    GuidePuzzlePieceTimes = 0;
    ShowPuzzlePieceIndex = false;
    RewardPieceID = -1;
    IsNeedPlayRewardAppear = false;
    EventsLevelName.clear();
    BannerName.clear();
    m_hiddenDifficulty = 0;
    m_enterLevelTime = 0;
    LevelGuideType = 0;
    HasZoomInThisGame = false;
    IsSkipGuide = false;
    EdgeSwipeTime = 0;
    IsEnterPlayLaterLevel = false;
    EffectiveSpliceCount = 0;
    CorrectPlaceCount = 0;
    EmbedSpliceCount = 0;
    CleanStateCount = 0;
    DelayedOperationCount = 0;
}

// Takes its length from PuzzlePieceCount, which has to be set before the call. The list is cleared
// first, so a count of zero leaves it empty, and the check keeps a negative count from turning
// into a huge size_t.
void Self::CreatePieceStateList()
{
    PuzzlePieceStateList.clear();
    if (PuzzlePieceCount > 0) PuzzlePieceStateList.assign(size_t(PuzzlePieceCount), -1);
}

void Self::SendLevelStartEvents()
{
    if (!PlayingLevelData) return;
    const LevelData& level = *PlayingLevelData;
    auto& difficulty = m_owner.GameDifficultyCacheInfo();
    // The half marks the additive rules: difficulty 3 is reported as 3.0 without them and 3.5 with
    // them. It is kept in a member so that level_end sends the value the level started with,
    // whatever the difficulty record holds by then.
    m_hiddenDifficulty = float(difficulty.CurrentDifficulty) + (difficulty.IsAdditiveRules ? 0.5f : 0.0f);
    int wins = m_owner.TotalGameWinCount();

    KTData::Event::level_start e;
    e.enter_level_id = m_owner.TotalGameRound();
    e.level_name = level.PictureUniqueName;
    e.entrance_type = EntranceName(EntranceType);
    e.level_category = Categories(level);
    e.level_difficulty = PuzzlePieceCount;
    e.is_continue = IsContinueLevel;
    e.level_download_failure_count = 0;
    e.level_hidden_diffculty = m_hiddenDifficulty;
    e.entrance_category = EntranceCategoryName;
    e.events_levelname = EventsLevelName;
    e.banner_name = BannerName;
    e.journey_level_ID = -1;
    e.level_type = LevelType(level);
    e.challenge_month = ChallengeMonth(level);
    e.is_play_later = IsEnterPlayLaterLevel;
    // The stage is the win being played for: with 12 wins so far this is stage 13.
    e.stage_id = wins + 1;
    KTData::Event::Send(e);
    VLGamePlugin::OnGameEvent("game_start", e.Format());
    VLSta::OnPlayLevel(wins + 1, std::string());
    VLGamePlugin::OnPlayLevel(wins + 1, wins, std::string());

    m_owner.RecordLevelEnterTimes(level.PictureUniqueName);
    m_enterLevelTime = NowMilliseconds();

    // For a level unlocked by video the && stops early, so no interstitial is even asked for.
    bool show = !IsVideoUnlockLevel && AskForInterstitial(kLevelStartPlacement);
    // Sent whenever the placement is not cooling down, even if `show` is false, so the event does
    // not mean that an ad appeared.
    if (!InterstitialCoolingDown(kLevelStartPlacement)) {
        KTData::Event::ad_should_show should;
        should.ad_position = kLevelStartPlacement;
        should.ad_type = "fullscreen";
        KTData::Event::Send(should);
    }
    if (show) ShowInterstitial(kLevelStartPlacement, kLevelStartLoading);
}

// Books the result into the counters, then the difficulty record and the saved progress, and sends
// level_end last. Each call counts one more win or loss, so it has to be called once per finished
// game.
void Self::SaveLevelProgressAndSendEvents(bool isWin)
{
    if (!PlayingLevelData) return;
    // The local copy keeps `level` on this level even if a call below resets or replaces
    // PlayingLevelData.
    LevelDataPtr keep = PlayingLevelData;
    const LevelData& level = *keep;
    auto& dm = m_owner;
    auto& common = dm.KtData().Commons();
    int wins = dm.TotalGameWinCount();

    if (isWin) {
        dm.SetTotalGameWinCount(wins + 1);
        // Read back after the increment, so from here on `wins` includes this game in the win
        // branch, while the loss branch keeps the old total.
        wins = dm.TotalGameWinCount();
        dm.SetConsecutiveWinCountSameDifficulty(dm.ConsecutiveWinCountSameDifficulty() + 1);
        dm.SetConsecutiveWinCount(dm.ConsecutiveWinCount() + 1);
        if (level.IsDailyPuzzlesLevel) {
            dm.DailyChallenge().UpdateDataAfterGameWin(level.DisplayDate);
            dm.SetConsecutiveChallengeWinCount(dm.ConsecutiveChallengeWinCount() + 1);
        } else {
            dm.SetConsecutiveStandardWinCount(dm.ConsecutiveStandardWinCount() + 1);
            // A collection level extends the standard streak but stays out of the library total;
            // the loss branch leaves it out in the same way.
            if (!level.IsCollectionLevel) dm.SetTotalLibraryGameWinRound(dm.TotalLibraryGameWinRound() + 1);
        }
        common.stage = wins;
        common.pass_count = wins;
        common.library_pass_count = dm.TotalLibraryGameWinRound();
        common.level = wins;
        dm.GameDifficultyCacheInfo().RecordGameResult(true);
        auto& postcard = dm.CurPostcardEventTempData();
        if (postcard.PostcardData) {
            // The win reaches the saved progress only further down, so the postcard is told of it
            // through this list, and the name has to be added before the refresh.
            postcard.NewCompletedLevels.push_back(level.PictureUniqueName);
            postcard.PostcardData->RefreshProgress(postcard.NewCompletedLevels);
        }
        if (postcard.PostcardEventsData) postcard.PostcardEventsData->RefreshProgress();
        dm.SaveGameDifficultyCacheInfo();
        // Full progress has to be set before the save, which is also told to delete the current
        // progress.
        dm.UpdatePlayingLevelProgress(1);
        dm.SavePlayingLevelProgress(true);
        VLSta::OnLevelEnd(wins, true, 0, std::string());
        VLGamePlugin::OnLevelEnd(wins, true, wins, std::string());
        RoStaRecord::OnEventLevelEnd();
        RoStaRecord::OnEventLevelPassed(wins);
    } else {
        dm.SetTotalGameLoseCount(dm.TotalGameLoseCount() + 1);
        // A loss ends all four streaks whatever the kind of level, whereas a win extends either
        // the challenge or the standard one and leaves the other as it was.
        dm.SetConsecutiveWinCountSameDifficulty(0);
        dm.SetConsecutiveWinCount(0);
        dm.SetConsecutiveStandardWinCount(0);
        dm.SetConsecutiveChallengeWinCount(0);
        if (!level.IsDailyPuzzlesLevel && !level.IsCollectionLevel)
            dm.SetTotalLibraryGameLoseRound(dm.TotalLibraryGameLoseRound() + 1);
        common.not_pass_count = dm.TotalGameLoseCount();
        common.library_not_pass_count = dm.TotalLibraryGameLoseRound();
        // No win was added, so the stage is still the one sent at the start, wins + 1.
        VLSta::OnLevelEnd(wins + 1, false, FinishedPieceCount, std::string());
        VLGamePlugin::OnLevelEnd(wins + 1, false, wins, std::string());
        dm.GameDifficultyCacheInfo().RecordGameResult(false);
        dm.SaveGameDifficultyCacheInfo();
        dm.SavePlayingLevelProgress(true);
    }

    auto& challenge = dm.DailyChallenge();
    KTData::Event::level_end e;
    e.enter_level_id = dm.TotalGameRound();
    e.level_name = level.PictureUniqueName;
    e.entrance_type = EntranceName(EntranceType);
    e.level_category = Categories(level);
    e.is_pass = isWin;
    e.fill_region_count = FinishedPieceCount;
    e.pass_time = float(NowMilliseconds() - m_enterLevelTime);
    e.use_hint_count = UseHintCount;
    e.loading_time = float(GenerateElapsedTime);
    e.enter_time = float(LevelLoadingTime);
    e.level_difficulty = PuzzlePieceCount;
    e.level_hidden_diffculty = m_hiddenDifficulty;
    e.entrance_category = EntranceCategoryName;
    e.events_levelname = EventsLevelName;
    e.banner_name = BannerName;
    e.has_zoomin_thisGame = HasZoomInThisGame;
    e.has_ZoominGuidance_played = dm.HasZoomInGuidancePlayed();
    e.journey_level_ID = -1;
    e.WinStreakSameDiff = dm.ConsecutiveWinCountSameDifficulty();
    e.WinStreakAcrossDiff = dm.ConsecutiveWinCount();
    e.level_type = LevelType(level);
    e.WinStreak_challenge = dm.ConsecutiveChallengeWinCount();
    e.WinStreak_standard = dm.ConsecutiveStandardWinCount();
    e.trophies_num = challenge.GetAllChallengeTrophiesCount();
    // -1 marks the two challenge counts as not applicable. For a daily level they are read after
    // the win was booked above, so they include it.
    e.challenge_pass_count = level.IsDailyPuzzlesLevel ? challenge.GetChallengePassCount(level.DisplayDate) : -1;
    e.challenge_updated_count = level.IsDailyPuzzlesLevel ? challenge.GetChallengeUpdatedCount(level.DisplayDate) : -1;
    e.challenge_month = ChallengeMonth(level);
    e.is_play_later = IsEnterPlayLaterLevel;
    // Both results report the stage sent at the start: after 12 earlier wins, a win has raised
    // `wins` to 13, and a loss adds 1 to 12.
    e.stage_id = isWin ? wins : wins + 1;
    e.is_skip = IsSkipGuide;
    e.edge_swipe_time = EdgeSwipeTime;
    e.effective_splice = EffectiveSpliceCount;
    e.correct_place = CorrectPlaceCount;
    e.embed_splice = EmbedSpliceCount;
    e.clean_state = CleanStateCount;
    e.delayed_operation = DelayedOperationCount;
    KTData::Event::Send(e);
}

// Marks a level as finished without playing it: a 64-piece record with an empty piece list is
// opened, set to full progress and saved, in that order. Win counters, streaks and level reports
// are left alone; only the daily challenge is updated.
void Self::FinishGameByDebug(const LevelDataPtr& levelData, bool updateLevels)
{
    if (!levelData) return;
    if (levelData->IsDailyPuzzlesLevel) m_owner.DailyChallenge().UpdateDataAfterGameWin(levelData->DisplayDate);
    m_owner.InitPlayingLevelProgress(levelData->PictureUniqueName, 64, std::make_shared<std::vector<int>>());
    m_owner.UpdatePlayingLevelProgress(1);
    m_owner.SavePlayingLevelProgress(true);
    // Fired after the save, so that listeners reading the progress find the finished level.
    if (updateLevels && GameEntry::Event)
        GameEntry::Event->Fire(&m_owner, UpdatePuzzleLevelsEventArgs::Create(nullptr));
}

}  // namespace Tessary2
