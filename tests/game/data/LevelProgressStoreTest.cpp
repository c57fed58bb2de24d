/*
 * Drives LevelProgressStore through saving, relaunching, migrating and deleting level records. A
 * record can live in a database row, in a setting and in a Preferences copy, and the tests remove
 * or switch off sources to see which one answers. A relaunch is played by building a second store
 * over the same settings, and InitLevelCacheData has to run on a store before its lists are read
 * or written. The fixture's m_databaseOn stands for the remote switch of the database.
 */
#include "SettingStoreFixture.h"

#include "engine/core/Time.h"
#include "engine/io/FakeNativeBridge.h"
#include "engine/io/Native.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/SqlManager.h"
#include "game/foundation/Utils.h"

#include <numeric>

using namespace Tessary2;
using tess::Preferences;

namespace {

class LevelProgressStoreTest : public SettingStoreTest {
protected:
    void SetUp() override
    {
        SettingStoreTest::SetUp();
        auto bridge = std::make_shared<tess::FakeNativeBridge>();
        // The handler reads m_databaseOn at the time of the call, so a test can turn the database
        // off halfway. With the flag on it answers with the caller's own second argument, so a
        // call that passes false still gets false.
        bridge->On(
            "com.tarvo.velmogameshow.AppConfig", "getGameFunctionSettingBool",
            [this](const tess::NativeArgs& args) { return tess::NativeValue(m_databaseOn && args[1].AsBool()); });
        tess::Native::SetBridge(bridge);
        m_scene->Root().CreateChild("Sql")->AddComponent<SqlManager>();
        // The save intervals run on game time, so each test starts the clock over instead of
        // inheriting the frames of the one before.
        tess::Time::Reset();
    }
    void TearDown() override
    {
        // The handler captured this fixture, so the bridge has to go before the fixture does.
        tess::Native::SetBridge(nullptr);
        SettingStoreTest::TearDown();
    }
    // Gives the ids 0 to count - 1 in order, so Tray(36) holds 0..35. Each call makes a new list,
    // which lets a test erase from one without touching another record's.
    static std::shared_ptr<std::vector<int>> Tray(int count)
    {
        auto ids = std::make_shared<std::vector<int>>(count);
        std::iota(ids->begin(), ids->end(), 0);
        return ids;
    }
    // Steps the clock in frames of 0.1 and stops at the first that reaches the target, so it can
    // end slightly past it. It moves forward only: for a time already reached no frame runs.
    static void AdvanceTo(double gameSeconds)
    {
        while (tess::Time::GameTime() < gameSeconds) tess::Time::BeginFrame(0.1);
    }

    bool m_databaseOn = true;
};

}  // namespace

TEST_F(LevelProgressStoreTest, TheDatabaseRowWinsAndTheJsonFormsAreTheFallback)
{
    LevelProgressStore store;
    store.InitLevelCacheData();
    store.InitPlayingLevelProgress("lake", 36, Tray(36));
    store.SavePlayingLevelProgress(false);  // the JSON now says progress 0.01
    auto tray = Tray(36);
    // Piece 0 leaves the tray before it is created as a placed piece. The 35 ids left and the one
    // piece still make 36.
    tray->erase(tray->begin());
    store.UpdatePlayingLevelJigsawPuzzlePieceDatas(tray);
    store.CreatePlayingLevelPuzzlePieceCacheInfo(0);
    store.UpdatePlayingLevelProgress(0.4f);

    auto fromRow = store.GetLevelProgressInfo("lake");
    ASSERT_NE(fromRow, nullptr);
    EXPECT_FLOAT_EQ(fromRow->Progress, 0.4f);
    EXPECT_TRUE(fromRow->IsInLocalDatabase);
    EXPECT_EQ(fromRow->PuzzlePieceCacheList.size(), 1u);

    // With the database off and the setting gone, the Preferences copy is the source left. It
    // dates from the save above, before the tray and the progress changed, hence 0.01 and 36 ids
    // rather than 0.4 and 35.
    m_databaseOn = false;
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-lake");
    auto fromPreferences = store.GetLevelProgressInfo("lake");
    ASSERT_NE(fromPreferences, nullptr) << "the preferences' copy continues the level";
    EXPECT_FLOAT_EQ(fromPreferences->Progress, 0.01f);
    EXPECT_EQ(fromPreferences->RandomPieceIDs->size(), 36u) << "as it was saved";

    // Text that does not parse counts as no record: the call returns null and does not throw.
    Preferences::SetString("LevelProgressKeyPrefixs-lake", "{broken");
    EXPECT_EQ(store.GetLevelProgressInfo("lake"), nullptr);
}

TEST_F(LevelProgressStoreTest, SummariesSurviveARelaunchAndSortByInstant)
{
    // A zone away from UTC makes a mix-up of local and UTC times show up in the checks below.
    tess::WallClock::SetZone(tess::TimeSpan::FromHours(3));
    {
        // This store lives only inside the block, so whatever the next one knows has to come from
        // storage.
        LevelProgressStore store;
        store.InitLevelCacheData();
        store.InitPlayingLevelProgress("lake", 64, Tray(64));
        store.CurrentLevelProgress()->EnterDateTime =
            tess::DateTime(2026, 5, 1, 12, 0, 0, 0, tess::DateTimeKind::Local);
        store.UpdatePlayingLevelProgress(0.5f);
        store.SavePlayingLevelProgress(true);
        store.InitPlayingLevelProgress("done", 144, Tray(144));
        store.CurrentLevelProgress()->EnterDateTime =
            tess::DateTime(2026, 5, 1, 10, 0, 0, 0, tess::DateTimeKind::Local);
        store.UpdatePlayingLevelProgress(1);
        store.SavePlayingLevelProgress(true);
        store.InitPlayingLevelProgress("gone", 36, Tray(36));
        store.SavePlayingLevelProgress(true);
        EXPECT_EQ(store.GetAllSavedLevels(), (std::vector<std::string>{"gone", "lake", "done"}));
    }
    std::string list = m_settings->GetString("AllLevelProgressKeyNewNew");
    // A summary is name, progress, piece count and Unix seconds, joined by underscores. Noon at +3
    // is 09:00 UTC on 1 May 2026, which is 1777626000.
    EXPECT_NE(list.find("lake_0.5_64_1777626000"), std::string::npos) << list;
    EXPECT_TRUE(m_store->IsRecordedBackupValue("AllLevelProgressKeyNewNew"));

    // Both copies of the record go, since the Preferences one could still answer for a missing
    // setting.
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-gone");
    Preferences::DeleteKey("LevelProgressKeyPrefixs-gone");
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-done");
    LevelProgressStore relaunched;
    relaunched.InitLevelCacheData();
    EXPECT_EQ(relaunched.GetAllSavedLevels(), (std::vector<std::string>{"lake", "done"}))
        << "an unfinished summary without its record is dropped; a finished one stays";
    auto* lake = relaunched.GetLevelSimpleProgressInfo("lake");
    ASSERT_NE(lake, nullptr);
    EXPECT_FLOAT_EQ(lake->Progress, 0.5f);
    EXPECT_EQ(lake->PuzzlePieceCount, 64);
    EXPECT_EQ(lake->EnterDateTime, tess::DateTime(2026, 5, 1, 9, 0, 0)) << "the UTC wall-clock time";
    EXPECT_TRUE(relaunched.HasLevelsBeenCompleted("done"));

    relaunched.InitPlayingLevelProgress("new", 36, Tray(36));
    // 11:00 at +3 is 08:00 UTC, while lake was read back as 09:00 UTC. Comparing the bare clock
    // readings, 11 against 9, would put new first; comparing instants puts lake first, as the
    // newest leads.
    relaunched.CurrentLevelProgress()->EnterDateTime =
        tess::DateTime(2026, 5, 1, 11, 0, 0, 0, tess::DateTimeKind::Local);
    relaunched.SavePlayingLevelProgress(true);
    EXPECT_EQ(relaunched.GetAllInProgressLevels(), (std::vector<std::string>{"lake", "new"}))
        << "11:00 local (+3) is before 12:00 local, whatever zone each summary was read in";
    // The zone is shared by the whole process, so it is put back for the tests that follow.
    tess::WallClock::Reset();
}

TEST_F(LevelProgressStoreTest, AutoSaveFocusAndPauseFollowTheirIntervals)
{
    LevelProgressStore store;
    store.InitLevelCacheData();
    AdvanceTo(6);
    store.InitPlayingLevelProgress("lake", 36, Tray(36));
    store.CreatePlayingLevelPuzzlePieceCacheInfo(0);
    auto saves = [&] { return m_settings->HasSetting("LevelProgressKeyPrefixs-lake"); };
    // No frame runs between InitPlayingLevelProgress and this update, so the save at game time 6
    // does not depend on time passing since that call.
    store.UpdatePlayingLevelPuzzlePieceCacheInfo(0, {1, 2, 0}, {1, 0, 0, 0}, 1, "", 0, EnumPuzzlePieceStatue::None,
                                                 true);
    EXPECT_TRUE(saves()) << "five seconds after the start of the record";
    // Each removal clears the trace of the last save, so that HasSetting afterwards tells only of
    // a new one.
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-lake");
    AdvanceTo(9);
    store.UpdatePlayingLevelPuzzlePieceCacheInfo(0, {3, 2, 0}, {1, 0, 0, 0}, 1, "", 0, EnumPuzzlePieceStatue::None,
                                                 true);
    EXPECT_FALSE(saves()) << "three seconds after the last save";
    EXPECT_EQ(LevelProgress::GetPieceCacheInfoFromDataBase("lake", 0)->LocalPosition.x, 3) << "the row changes anyway";

    store.OnFocusLost(10, true);
    EXPECT_TRUE(saves());
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-lake");
    // The first argument is the time of the event. A pause at 12 comes 2 after the focus save and
    // is skipped; one at 16 comes 6 after it and saves.
    store.OnPaused(12, true);
    EXPECT_FALSE(saves());
    store.OnPaused(16, true);
    EXPECT_TRUE(saves());
    m_settings->RemoveSetting("LevelProgressKeyPrefixs-lake");
    store.OnFocusLost(30, false);
    EXPECT_FALSE(saves()) << "not before the launch has finished";
    // OnQuit takes neither a time nor a launch flag, and it saves where the focus loss just before
    // did not.
    store.OnQuit();
    EXPECT_TRUE(saves());
}

TEST_F(LevelProgressStoreTest, CachesAreNotWrittenBeforeTheyAreLoaded)
{
    m_store->SetString("AllLevelProgressKeyNewNew", "done_1_36_1777626000", true);
    LevelProgressStore store;
    // Both calls come before InitLevelCacheData, when the store has not read its lists. Writing
    // them out here would wipe the finished level already in the settings.
    store.SaveLevelCacheData();
    store.OnQuit();
    EXPECT_EQ(m_settings->GetString("AllLevelProgressKeyNewNew"), "done_1_36_1777626000");

    store.InitLevelCacheData();
    // The summary of done has progress 1 and no record, so it survives the load and is the one
    // entry there is to delete.
    store.DeleteLevelProgress("done");
    EXPECT_FALSE(m_settings->HasSetting("AllLevelProgressKeyNewNew")) << "an empty list removes its key";
}

TEST_F(LevelProgressStoreTest, ListsMigrateAndUnlocksRepeat)
{
    m_settings->SetString("CompletedLevelsCacheKey", "a,b");
    // b|x has no number after the bar, so b counts as 0 entries while a keeps its 2.
    m_settings->SetString("LevelEnterTimesKey", "a|2,b|x");
    m_settings->SetInt("LevelUnlockKeyPrefix-lake", 1);
    // Entry 3 is read as month/day/year and gives 1 December. Entry 4 has no readable date and is
    // left out without spoiling the rest.
    m_settings->SetString("PostcardCompletedTimeMapCacheKeyNew", "3|12/01/2026 10:00:00&4|never");
    LevelProgressStore store;
    store.InitLevelCacheData();
    EXPECT_FALSE(m_settings->HasSetting("CompletedLevelsCacheKey"));
    EXPECT_EQ(m_settings->GetString("CompletedLevelsCacheKeyNew"), "a&b");
    EXPECT_EQ(store.GetLevelEnterTimes("a"), 2);
    EXPECT_EQ(store.GetLevelEnterTimes("b"), 0);
    EXPECT_TRUE(store.GetSomethingIsUnlock("lake")) << "built from the oldest marks";
    EXPECT_EQ(store.GetPostcardCompletedTime(3), tess::DateTime(2026, 12, 1, 10, 0, 0)) << "month first";
    EXPECT_EQ(store.GetAllCompletedPostcard(), std::vector<int>{3});

    store.UnlockSomething("coll", false, false);
    // Unlocking does not look for an earlier entry, so the second call appends coll again. Code
    // that reads this list has to cope with repeats.
    store.UnlockSomething("coll", false, false);
    EXPECT_EQ(m_settings->GetString("AllUnlockedLevelNamesCacheKeyNew"), "lake&coll&coll");
}

TEST_F(LevelProgressStoreTest, DeletingALevelTakesItsRowsKeysAndSummary)
{
    LevelProgressStore store;
    store.InitLevelCacheData();
    store.InitPlayingLevelProgress("lake", 36, Tray(36));
    store.CreatePlayingLevelPuzzlePieceCacheInfo(0);
    store.SavePlayingLevelProgress(false);
    int changed = 0;
    // One deletion raises the hook once, however many places it clears.
    store.hooks.levelsChanged = [&] { ++changed; };
    store.DeleteLevelProgress("lake");
    // The deleted level is the one being played, so the store lets go of its current record too.
    EXPECT_EQ(store.CurrentLevelProgress(), nullptr);
    EXPECT_EQ(store.GetLevelProgressInfo("lake"), nullptr);
    EXPECT_EQ(store.GetLevelSimpleProgressInfo("lake"), nullptr);
    EXPECT_FALSE(Preferences::HasKey("LevelProgressKeyPrefixs-lake"));
    EXPECT_EQ(changed, 1);
}

TEST_F(LevelProgressStoreTest, ALevelWithARecordButNoSummaryIsSummarisedFromItsRecord)
{
    {
        LevelProgressStore store;
        store.InitLevelCacheData();
        store.InitPlayingLevelProgress("lake", 36, Tray(36));
        store.CreatePlayingLevelPuzzlePieceCacheInfo(0);
        store.UpdatePlayingLevelProgress(0.4f);
    }
    // With the list gone from both places, the relaunched store starts without a summary for lake,
    // though the level's database record is still there.
    m_settings->RemoveSetting("AllLevelProgressKeyNewNew");
    Preferences::DeleteKey("AllLevelProgressKeyNewNew");
    LevelProgressStore relaunched;
    relaunched.InitLevelCacheData();
    ASSERT_EQ(relaunched.GetLevelSimpleProgressInfo("lake"), nullptr);

    // sea and hill have no record and add nothing; lake gets its 0.4 and 36 pieces from its own.
    relaunched.CheckUpdatedLevelProgressIsRecorded({"sea", "lake", "hill"});
    auto* lake = relaunched.GetLevelSimpleProgressInfo("lake");
    ASSERT_NE(lake, nullptr);
    EXPECT_FLOAT_EQ(lake->Progress, 0.4f);
    EXPECT_EQ(lake->PuzzlePieceCount, 36);
    EXPECT_EQ(relaunched.GetAllSavedLevels(), (std::vector<std::string>{"lake"})) << "no summary without a record";

    m_databaseOn = false;
    LevelProgressStore offline;
    offline.InitLevelCacheData();
    offline.CheckUpdatedLevelProgressIsRecorded({"lake"});
    EXPECT_EQ(offline.GetLevelSimpleProgressInfo("lake"), nullptr) << "the database is not read while it is off";
}
