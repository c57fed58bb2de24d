/*
 * Checks how the player's state is kept, counted and reset by the data manager and the records
 * reached through it. The tests change values through m_data, compare the raw texts in m_store or
 * the preferences, and call Restart() to show that a value comes back from storage and not from
 * memory. Days pass by moving the clock with SetToday; OnAppLaunch and OnTick then notice the new
 * date. The difficulty rules are also tried on bare records that need no scene.
 */
#include "PlayerDataFixture.h"

#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"

using namespace Tessary2;
using tess::DateTime;

// The clock stands at 10:00 on 7 March 2027, so the default last login is 6 March, which makes the
// first tick count as a new day.
TEST_F(PlayerDataTest, AFreshInstallHasItsDefaultsAndStoresTheFirstLoginDay)
{
    EXPECT_EQ(m_data->CoinCount(), 100);
    EXPECT_EQ(m_data->HintCount(), 3);
    EXPECT_EQ(m_data->TotalGameWinCount(), 0);
    EXPECT_EQ(m_data->LastSelectPuzzlePieceCount(), 64);
    EXPECT_EQ(m_data->LastGetHighRewardWinRound(), 1);
    EXPECT_EQ(m_data->DailyRewardClaimedDay(), 1);
    EXPECT_TRUE(m_data->NeedShowWellDone());
    EXPECT_EQ(m_data->LastLoginDateTime(), DateTime(2027, 3, 6)) << "yesterday";
    // This has to come before the getter below, because reading FirstLoginDateTime is what stores
    // the date and registers it for backup.
    EXPECT_FALSE(m_store->HasSetting("FirstLoginDateTimeKey"));
    EXPECT_EQ(m_data->FirstLoginDateTime(), DateTime(2027, 3, 7));
    EXPECT_EQ(m_store->GetString("FirstLoginDateTimeKey"), "2027-03-07");
    EXPECT_TRUE(m_store->IsRecordedBackupValue("FirstLoginDateTimeKey"));
    // Whole calendar days are counted from the first login: 7 to 9 March is 2, and the late hour
    // does not round it up.
    EXPECT_EQ(m_data->GetDayOfLogin(DateTime(2027, 3, 9, 23, 0, 0)), 2);
    EXPECT_EQ(m_data->GetRewardFormPieceCount(144), 25);
    EXPECT_EQ(m_data->GetRewardFormPieceCount(81), 0);
}

// A getter looks in the store first and in the preferences second, and reading a key that is
// present has the side effect of registering it for backup.
TEST_F(PlayerDataTest, GettersRegisterPresentKeysAndFallBackToThePreferencesMirror)
{
    m_store->SetInt("TotalGameRoundKey", 7, false);
    EXPECT_FALSE(m_store->IsRecordedBackupValue("TotalGameRoundKey"));
    EXPECT_EQ(m_data->TotalGameRound(), 7);
    EXPECT_TRUE(m_store->IsRecordedBackupValue("TotalGameRoundKey")) << "registered, value kept";

    // Only the mirror holds this value, so 250 can come from nowhere else.
    tess::Preferences::SetInt("CoinCacheKey", 250);
    EXPECT_EQ(m_data->CoinCount(), 250);
    EXPECT_FALSE(m_store->HasSetting("CoinCacheKey")) << "a missing key is not registered";
    // The setter writes the store and the mirror together, and registers the key that the read
    // above left alone.
    m_data->SetCoinCount(320);
    EXPECT_EQ(tess::Preferences::GetInt("CoinCacheKey"), 320);
    EXPECT_TRUE(m_store->IsRecordedBackupValue("CoinCacheKey"));

    // Dates are kept as year-month-day with dashes, so the slashed text does not parse and the
    // getter answers MinValue instead of throwing.
    m_store->SetString("LastPayTime", "03/01/2027", true);
    EXPECT_EQ(m_data->LastPayTime(), DateTime::MinValue()) << "a date of another form gives its default";
    m_store->SetString("LastDailyRewardClaimedDate", "2027-03-07", true);
    EXPECT_TRUE(m_data->GetDailyRewardIsClaimed());
}

TEST_F(PlayerDataTest, ListsKeepTheirOrderAndFormsAcrossARestart)
{
    for (auto* name : {"a-1", "b-1", "c-1"}) m_data->SetLevelIsPlayLater(name, true);
    // Switching a level off keeps its entry in place with a 0 instead of removing it. The getter
    // lists only the entries marked 1, newest first, hence c-1 before a-1.
    m_data->SetLevelIsPlayLater("b-1", false);
    EXPECT_EQ(m_data->GetAllPlayLaterLevels(), (std::vector<std::string>{"c-1", "a-1"}));
    EXPECT_EQ(m_store->GetString("PlayLaterLevelsCacheKey"), "a-1;1&b-1;0&c-1;1");

    m_data->SetLevelIsRemovedWatermark("a-1");
    m_data->SetLevelIsRemovedWatermark("c-1");
    EXPECT_EQ(m_store->GetString("WatermarkRemovedLevelsCacheKey"), "a-1|c-1");
    m_data->SetSendLevelShowDate("a-1", DateTime(2027, 3, 7));

    // Two damaged entries are added to the stored text, one without a ';' and one whose date does
    // not parse. The data manager made by Restart() must read past them and still find a-1.
    m_store->SetString("LevelSendShowEventDateMapCacheKey",
                       m_store->GetString("LevelSendShowEventDateMapCacheKey") + "&broken&d-1;not a date", false);
    Restart();
    EXPECT_EQ(m_data->GetAllPlayLaterLevels(), (std::vector<std::string>{"c-1", "a-1"}));
    EXPECT_TRUE(m_data->GetLevelIsRemovedWatermark("c-1"));
    EXPECT_EQ(m_data->GetLastSendLevelShowDateFromLevelName("a-1"), DateTime(2027, 3, 7));
    EXPECT_EQ(m_data->LevelSendShowEventDateMap().size(), 1u) << "entries that do not parse are skipped";

    // An empty list is refused with false and no key is created.
    EXPECT_FALSE(m_data->SetStringArray("Empty", '&', {}, true));
    EXPECT_FALSE(m_store->HasSetting("Empty"));
    // Splitting keeps the empty part between two separators, so "x&&y" gives three parts and
    // positions do not shift.
    m_store->SetString("Parts", "x&&y", false);
    EXPECT_EQ(m_data->GetStringArray("Parts", '&'), (std::vector<std::string>{"x", "", "y"}));
}

// The stored last login date decides whether a tick starts a day, so ticking repeatedly on one
// date resets nothing further.
TEST_F(PlayerDataTest, TheDailyTickStartsEachDayOnceAndResetsTheDailyValues)
{
    int newDays = 0;
    m_data->OnNewDayEvent.Add([&] { ++newDays; });
    // The counters are given non-zero values first, so the zeros after the launch prove a reset
    // and not just a default.
    m_data->SetConsecutiveWinCount(3);
    m_data->SetConsecutiveChallengeWinCount(2);
    m_data->SetTodayOpenDailyRewardCount(1);
    m_data->SetTodayWatchVideoCount(5);
    m_data->OnAppLaunch();
    EXPECT_EQ(m_data->AppLaunchCount(), 1);
    EXPECT_EQ(newDays, 1) << "a fresh install's first tick is a new day";
    EXPECT_EQ(m_data->ConsecutiveWinCount(), 0);
    EXPECT_EQ(m_data->ConsecutiveChallengeWinCount(), 0);
    EXPECT_EQ(m_data->TodayOpenDailyRewardCount(), 0);
    EXPECT_EQ(m_data->TodayWatchVideoCount(), 0) << "the daily video cap opens again";
    EXPECT_EQ(m_store->GetString("LastLoginDateTimeKey"), "2027-03-07");

    m_data->SetTodayWatchVideoCount(4);
    // The launch stored 7 March as the last login, so this tick finds the same date and leaves the
    // 4 alone.
    m_data->OnTick();
    EXPECT_EQ(newDays, 1);
    EXPECT_EQ(m_data->TodayWatchVideoCount(), 4);

    // One second past midnight is enough. The first of the two ticks starts the day and the second
    // sees it already stored, so SpentTogether grows by 1 and not by 2.
    SetToday(DateTime(2027, 3, 8, 0, 0, 1));
    int spent = m_data->Player().SpentTogether();
    m_data->OnTick();
    m_data->OnTick();
    EXPECT_EQ(newDays, 2) << "once over midnight";
    EXPECT_EQ(m_data->TodayWatchVideoCount(), 0);
    EXPECT_EQ(m_data->Player().SpentTogether(), spent + 1);

    Restart();
    // The clock moves after the scene is rebuilt, so the launch itself meets the later date. The
    // handler that counts newDays was added to the old data manager, so this part looks at the
    // reset value instead.
    SetToday(DateTime(2027, 3, 10, 9, 0, 0));
    m_data->SetTodayOpenDailyRewardCount(2);
    m_data->OnAppLaunch();
    EXPECT_EQ(m_data->AppLaunchCount(), 2);
    EXPECT_EQ(m_data->TodayOpenDailyRewardCount(), 0) << "closed over midnight: the launch tick starts the day";
}

TEST_F(PlayerDataTest, PlayerStateAndProgressSurviveARestart)
{
    m_data->OnAppLaunch();
    m_data->SetCoinCount(345);
    m_data->SetHintCount(9);
    m_data->SetTotalGameWinCount(4);
    // Progress is written in three steps: Init names the level and its piece count, Update sets
    // the fraction, and Save stores it. The false marks a level that is not finished.
    m_data->InitPlayingLevelProgress("animals-friends", 36, std::make_shared<std::vector<int>>(36, 0));
    m_data->UpdatePlayingLevelProgress(0.5f);
    m_data->SavePlayingLevelProgress(false);
    m_data->UnlockSomething("things-fig", false, false);
    m_data->Frame().UnlockFrame("frame-gold");
    m_data->Frame().SetLevelFrame("animals-friends", "frame-gold");
    // Both frame lists are stored as their texts, in the backup.
    EXPECT_TRUE(m_store->GetString("FrameData_unlockedFrames").ends_with("|frame-gold"));
    EXPECT_EQ(m_store->GetString("FrameData_levelFrameMap"), "animals-friends;frame-gold");
    EXPECT_TRUE(m_store->IsRecordedBackupValue("FrameData_unlockedFrames"));
    EXPECT_TRUE(m_store->IsRecordedBackupValue("FrameData_levelFrameMap"));

    Restart();
    m_data->OnAppLaunch();
    EXPECT_EQ(m_data->CoinCount(), 345);
    EXPECT_EQ(m_data->HintCount(), 9);
    EXPECT_EQ(m_data->TotalGameWinCount(), 4);
    EXPECT_FLOAT_EQ(m_data->GetLevelProgress("animals-friends"), 0.5f);
    auto saved = m_data->GetLevelProgressInfo("animals-friends");
    // This must be an ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->PuzzlePieceCount, 36);
    EXPECT_TRUE(m_data->GetSomethingIsUnlock("things-fig"));
    EXPECT_TRUE(m_data->Frame().GetFrameIsUnlocked("frame-gold"));
    EXPECT_EQ(m_data->Frame().GetLevelFrame("animals-friends"), "frame-gold");
}

// The entry shows only after the form has been opened and while fewer than 4 boxes are claimed.
// OnNewDay clears both the count and the opened flag.
TEST_F(PlayerDataTest, TheDailyBonusKeepsItsClaimsUntilTheNewDay)
{
    auto& bonus = m_data->DailyBonusData();
    EXPECT_FALSE(bonus.ShouldShowEntry()) << "not before the form was opened";
    bonus.SetTodayAutoShown(true);
    bonus.SetClaimedRewardCount(3);
    EXPECT_TRUE(bonus.HaveBonus()) << "box 3 needs no video";
    bonus.SetClaimedRewardCount(4);
    EXPECT_FALSE(bonus.ShouldShowEntry());
    EXPECT_FALSE(bonus.HaveBonus());
    bonus.OnNewDay();
    EXPECT_EQ(bonus.ClaimedRewardCount(), 0);
    EXPECT_FALSE(bonus.TodayAutoShown());

    tess::Preferences::SetInt("DailyBonus_UnlockLevelCount", 3);
    EXPECT_EQ(bonus.UnlockLevelCount(), 3) << "an old install's mirrored count";
    bonus.SetGetBonusTime(DateTime(2027, 3, 7, 9, 30, 15));
    // The time is stored as decimal Unix seconds: 20884 days * 86400 + 34215 seconds for 9:30:15
    // gives 1804411815.
    EXPECT_EQ(m_store->GetString("DailyBonus_GetBonusTime"), "1804411815");
    EXPECT_EQ(bonus.GetBonusTime(), DateTime(2027, 3, 7, 9, 30, 15));
    // A text that is not a number reads as the epoch, so the getter has a date to give even for
    // damaged data.
    m_store->SetString("DailyBonus_GetBonusTime", "soon", false);
    EXPECT_EQ(bonus.GetBonusTime(), DateTime::UnixEpoch());
}

// The record takes its starting values from the history it finds, so the finished levels, the win
// count and the earlier SpentTogether are all written before Player() is asked for.
TEST_F(PlayerDataTest, PlayerInfoSetsItsStartOnceAndGatesOnlyOpen)
{
    m_data->InitLevelCacheData();
    for (auto [name, pieces] : {std::pair{"p-36", 36}, std::pair{"p-64", 64}}) {
        m_data->InitPlayingLevelProgress(name, pieces, std::make_shared<std::vector<int>>());
        m_data->UpdatePlayingLevelProgress(1);
        m_data->SavePlayingLevelProgress(true);
    }
    m_data->SetTotalGameWinCount(25);
    m_store->SetInt("PlayerInfo_SpentTogether", 4, true);  // a player from before the record existed
    auto& info = m_data->Player();
    // The two finished levels add up to 18.5, which is rounded up to 19.
    EXPECT_EQ(info.MindfulTime(), 19) << "the ceiling of 4.5 + 14";
    EXPECT_FALSE(info.UseNewUserLogic());
    EXPECT_EQ(info.TotalWinGameOnInstallNewApp(), 25);
    EXPECT_FALSE(info.CanShowEdgeCompleted(400));
    EXPECT_FALSE(m_data->Player().CanShowProgressDisplay50(36));
    // Gates count wins since the recorded start of 25, not all wins: 27 gives 2, enough for the
    // edge effect, while the progress display waits for 5, reached at 30.
    m_data->SetTotalGameWinCount(27);
    EXPECT_TRUE(info.CanShowEdgeCompleted(36)) << "two more wins";
    EXPECT_FALSE(info.CanShowProgressDisplay50(36));
    m_data->SetTotalGameWinCount(30);
    EXPECT_TRUE(info.CanShowProgressDisplay50(36)) << "five more wins";
    // The total now lies below the start of 25, so a gate worked out anew would be shut. It stays
    // open because the opening itself is remembered.
    m_data->SetTotalGameWinCount(0);
    EXPECT_TRUE(info.CanShowEdgeCompleted(36)) << "once open, open for good";
}

// The second argument is the number of the game in the player's history, which matters because
// some rules apply only to the first few games.
TEST(GameDifficultyCacheInfoTest, WinsRaiseLossesLowerAndAdditiveRulesLastThreeGames)
{
    GameDifficultyCacheInfo info;
    // Four wins in a row raise the difficulty by one step: from the starting 1 to 2, and after
    // four more to 3.
    for (int i = 0; i < 4; ++i) info.RecordGameResult(true, 10);
    EXPECT_EQ(info.CurrentDifficulty, 2);
    for (int i = 0; i < 4; ++i) info.RecordGameResult(true, 10);
    EXPECT_EQ(info.CurrentDifficulty, 3);

    GameDifficultyCacheInfo early;
    early.RecordGameResult(false, 1);
    early.RecordGameResult(false, 2);
    EXPECT_TRUE(early.IsAdditiveRules) << "the 2nd game ever, lost after a loss";
    // Games 3, 4 and 5 use up the three games that the additive rules last.
    for (int i = 0; i < 3; ++i) early.RecordGameResult(true, 3 + i);
    EXPECT_FALSE(early.IsAdditiveRules);

    GameDifficultyCacheInfo losing;
    for (int i = 0; i < 5; ++i) losing.RecordGameResult(false, 20 + i);
    EXPECT_EQ(losing.CurrentDifficulty, 1) << "no win since loading, and not the 5th game";
    // The same five losses lower the difficulty from 1 to 0 once a win has come before them. Games
    // 21 to 25 are too late to start the additive rules.
    GameDifficultyCacheInfo afterWin;
    afterWin.RecordGameResult(true, 20);
    for (int i = 0; i < 5; ++i) afterWin.RecordGameResult(false, 21 + i);
    EXPECT_EQ(afterWin.CurrentDifficulty, 0);
    EXPECT_FALSE(afterWin.IsAdditiveRules);
    // The lowered step lasts for two games, so the difficulty returns to 1 although both of these
    // are lost as well.
    afterWin.RecordGameResult(false, 30);
    afterWin.RecordGameResult(false, 31);
    EXPECT_EQ(afterWin.CurrentDifficulty, 1) << "back after two games";

    afterWin.PuzzlePieceCount = 64;
    afterWin.CheckPuzzlePieceCount(64);
    // The streak is the 5 losses plus the 2 after them. Checking with the same piece count keeps
    // it; changing from 64 to 100 clears it and stores the new count.
    EXPECT_EQ(afterWin.ConsecutiveLoseCount, 7);
    afterWin.CheckPuzzlePieceCount(100);
    EXPECT_EQ(afterWin.ConsecutiveLoseCount, 0);
    EXPECT_EQ(afterWin.PuzzlePieceCount, 100);
}

TEST_F(PlayerDataTest, TheDifficultyRecordStartsAfreshOnALaterDayButKeepsItsPieceCount)
{
    auto& info = m_data->GameDifficultyCacheInfo();
    info.CheckPuzzlePieceCount(144);
    for (int i = 0; i < 4; ++i) info.RecordGameResult(true, 4);
    // The record is saved explicitly before the restart. The reference info belongs to the old
    // data manager, so the checks below ask m_data for the record again.
    m_data->SaveGameDifficultyCacheInfo();
    Restart();
    EXPECT_EQ(m_data->GameDifficultyCacheInfo().CurrentDifficulty, 2) << "the same day";
    Restart();
    // The date moves before the new data manager is first asked for the record, so it meets
    // yesterday's record: the difficulty falls back to 1 while the 144 pieces stay.
    SetToday(DateTime(2027, 3, 8, 8, 0, 0));
    EXPECT_EQ(m_data->GameDifficultyCacheInfo().CurrentDifficulty, 1);
    EXPECT_EQ(m_data->GameDifficultyCacheInfo().PuzzlePieceCount, 144);
    // A plain string is put where an object is expected, past the data manager, and the restart
    // must end in a usable record and not in an error.
    m_settings->SetObject("GameCacheInfoKey", tess::Json("garbage"));
    Restart();
    EXPECT_EQ(m_data->GameDifficultyCacheInfo().CurrentDifficulty, 1) << "unreadable: a new record";
}

// Booking works on the level in PlayingLevelData and on the progress last begun with
// InitPlayingLevelProgress, so both are set for each level before SaveLevelProgressAndSendEvents.
TEST_F(PlayerDataTest, TheLevelEndBooksWinsAndLosses)
{
    m_data->OnAppLaunch();
    // The catalogue has to be processed before levels are taken from it.
    m_catalogue->ProcessAllLevelResourceData(false);
    auto& temp = m_data->CurLevelTempData();
    auto collectionLevel = m_catalogue->GetLevelsFormCollectionId(1).front();
    temp.PlayingLevelData = collectionLevel;
    temp.PuzzlePieceCount = 36;
    m_data->InitPlayingLevelProgress(collectionLevel->PictureUniqueName, 36, std::make_shared<std::vector<int>>());
    // No progress was set for this level; the win alone brings it to at least 1.
    temp.SaveLevelProgressAndSendEvents(true);
    EXPECT_EQ(m_data->TotalGameWinCount(), 1);
    EXPECT_EQ(m_data->ConsecutiveStandardWinCount(), 1);
    EXPECT_EQ(m_data->TotalLibraryGameWinRound(), 0) << "a collection level";
    EXPECT_GE(m_data->GetLevelProgress(collectionLevel->PictureUniqueName), 1.0f);

    auto library = m_catalogue->LibraryUpdatedLevelList().front();
    temp.PlayingLevelData = library;
    m_data->InitPlayingLevelProgress(library->PictureUniqueName, 36, std::make_shared<std::vector<int>>());
    m_data->UpdatePlayingLevelProgress(0.3f);
    // A loss keeps the fraction reached, 0.3, and ends the streak of standard wins that the
    // collection level began.
    temp.SaveLevelProgressAndSendEvents(false);
    EXPECT_EQ(m_data->TotalGameLoseCount(), 1);
    EXPECT_EQ(m_data->TotalLibraryGameLoseRound(), 1);
    EXPECT_EQ(m_data->ConsecutiveStandardWinCount(), 0);
    EXPECT_FLOAT_EQ(m_data->GetLevelProgress(library->PictureUniqueName), 0.3f) << "can be continued";

    // The map is keyed by the bare date, so the key carries no time although the clock stands at
    // 10:00.
    auto daily = m_catalogue->DailyPuzzlesMap().at(DateTime(2027, 3, 7));
    temp.PlayingLevelData = daily;
    m_data->InitPlayingLevelProgress(daily->PictureUniqueName, 36, std::make_shared<std::vector<int>>());
    temp.SaveLevelProgressAndSendEvents(true);
    EXPECT_EQ(m_data->ConsecutiveChallengeWinCount(), 1);
    EXPECT_TRUE(m_data->DailyChallenge().IsTodayChallenge());

    // Reset drops the level but keeps the piece count. The booking that follows therefore changes
    // nothing, and the total stays at 2: the collection win and the daily win.
    temp.Reset();
    EXPECT_EQ(temp.RewardPieceID, -1);
    EXPECT_EQ(temp.EntranceType, EnumEntranceType::Library);
    EXPECT_EQ(temp.PuzzlePieceCount, 36) << "kept for the next level";
    temp.SaveLevelProgressAndSendEvents(true);
    EXPECT_EQ(m_data->TotalGameWinCount(), 2) << "no level, nothing booked";
}
