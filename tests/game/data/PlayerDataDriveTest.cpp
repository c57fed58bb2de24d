// The player's data in the running game: what a quit, a kill and a later launch keep.
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "engine/scene/Scene.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/TimerComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;

namespace {

// Named by the test's own process, so that the children share it.
const std::filesystem::path& Folder()
{
    // The static is set on the first call. That has to happen in the parent, as it does at the
    // start of both tests, or a child would name a folder of its own.
    static const std::filesystem::path folder = TestFolder("player-data");
    return folder;
}

// Launches share the folder and differ in the date, so each one finds what the earlier ones
// stored.
drive::DriverOptions Options(const std::string& date) { return test::GameOptions(Folder(), date); }

// The game's data manager once the launch has run. A game without an entry of its own (no
// procedure chain yet) gets the data components added to its scene.
DataManagerComponent& Launched(drive::Driver& d)
{
    d.Execute("past-tutorial");
    auto launched = [] { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; };
    // Waits up to 1200 frames, one at a time, and stops at the frame in which the launch ends.
    for (int frame = 0; frame < 20 * 60 && !launched(); ++frame) d.RunFrames(1);
    // The fallback needs DataManager to be null. One that exists but is still launching is left
    // alone and gets more time in RunUntil, since adding a second would replace the pointer to it.
    if (!launched() && !GameEntry::DataManager) {
        GameEntry::CollectFrameworkComponents();
        auto* cloud = d.GetScene().Root().CreateChild("CloudBackup");
        auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
        // The helper type is named while the store is still outside the scene, so the component
        // already has it when it is added.
        store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
        cloud->AddComponent(std::move(store));
        cloud->AddComponent<CloudBackup::Runtime::CloudBackupMgr>();
        auto* game = d.GetScene().Root().CreateChild("Data");
        game->AddComponent<SqlManager>();
        GameEntry::Timer = game->AddComponent<TimerComponent>();
        // The data manager comes last, once the stores, SqlManager and Timer are in the scene.
        // With no procedure to start it, OnAppLaunch is called by hand, and LaunchSucceed is set
        // because the wait below looks for it.
        GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
        GameEntry::DataManager->OnAppLaunch();
        GameEntry::DataManager->LaunchSucceed = true;
    }
    d.RunUntil(launched, 10, "the launch");
    return *GameEntry::DataManager;
}

// Runs `play` in a process of its own that ends as `ending` says ("quit" or "kill").
int InChild(const std::string& date, const std::string& ending, void (*play)(DataManagerComponent&))
{
    // play is a plain function pointer, so its lambdas cannot capture, and an EXPECT that fails in
    // the child would not reach the parent's results. A play reports trouble through the exit code
    // instead.
    int status = test::RunInChild([&] {
        drive::Driver d(Options(date));
        play(Launched(d));
        d.RunSeconds(1.5);  // the stores reach the disk within a second of a change
        // SIGKILL cannot be caught, so no quit handling runs and only what was already written
        // survives.
        if (ending == "kill") ::kill(::getpid(), SIGKILL);
        d.Execute("quit");
        d.RunFrames(2);
    });
    // A status of 128 or more is taken as an end by signal. The wanted kill becomes 0, and another
    // signal, or a kill in a quit run, becomes -1. Below 128 the child's own code passes through,
    // such as the 4 from _exit(4).
    if (status >= 128) return ending == "kill" && status == test::kKilledStatus ? 0 : -1;
    return status;
}

// The day's library as the player sees it, one picture a line.
std::string Library()
{
    // The level data is processed again on each call, so calls on two game days can give different
    // lists.
    GameEntry::LevelData->ProcessAllLevelResourceData(false);
    std::string out;
    for (auto& level : GameEntry::LevelData->LibraryUpdatedLevelList()) out += level->PictureUniqueName + "\n";
    return out;
}

}  // namespace

TEST(PlayerDataDrive, StateCatalogueAndProgressSurviveAKillAndAQuitAndTheDailyValuesResetOverMidnight)
{
    // Leftovers of an earlier run would add to the launch count and the stored values checked
    // below.
    std::filesystem::remove_all(Folder());
    ASSERT_EQ(InChild("2027-03-07T21:00:00", "kill",
                      [](DataManagerComponent& data) {
                          data.SetCoinCount(777);
                          data.SetLevelIsPlayLater("things-fig", true);
                          data.InitPlayingLevelProgress("animals-friends", 36,
                                                        std::make_shared<std::vector<int>>(36, 0));
                          // 0.25 has an exact float form, so the next session can compare it with
                          // a plain !=.
                          data.UpdatePlayingLevelProgress(0.25f);
                          data.SavePlayingLevelProgress(false);
                          data.SetTodayOpenDailyRewardCount(2);
                          data.SetTodayWatchVideoCount(4);
                          data.UnlockSomething("things-fig", false, false);
                          // The second child cannot see this one's memory, so the library is
                          // handed to it as a file.
                          File::WriteAtomic(Folder() / "library.txt", Library());
                      }),
              0);
    // One hour later on the same date, so the daily counts must still stand, unlike in the launch
    // after it.
    ASSERT_EQ(
        InChild("2027-03-07T22:00:00", "quit",
                [](DataManagerComponent& data) {
                    if (data.CoinCount() != 777 || !data.GetLevelIsPlayLater("things-fig") ||
                        data.GetLevelProgress("animals-friends") != 0.25f || data.TodayOpenDailyRewardCount() != 2 ||
                        data.TodayWatchVideoCount() != 4 || !data.GetSomethingIsUnlock("things-fig") ||
                        Library() != File::ReadText(Folder() / "library.txt") || Library().empty()) {
                        std::fprintf(stderr,
                                     "after the kill: coins %d, play later %d, progress %g, opened %d, videos %d, "
                                     "unlocked %d, same library %d\n",
                                     data.CoinCount(), data.GetLevelIsPlayLater("things-fig"),
                                     data.GetLevelProgress("animals-friends"), data.TodayOpenDailyRewardCount(),
                                     data.TodayWatchVideoCount(), data.GetSomethingIsUnlock("things-fig"),
                                     Library() == File::ReadText(Folder() / "library.txt"));
                        // _exit ends the child at once, and the 4 comes out of InChild and fails
                        // the assertion in the parent.
                        _exit(4);
                    }
                    // Set in this session alone, so the 12 found later shows that an ordinary quit
                    // keeps its values too.
                    data.SetHintCount(12);
                }),
        0)
        << "a kill keeps what was written a second before";

    // The third launch runs in the test's own process, where ordinary expectations work. It is the
    // next morning: lasting values stay and daily ones start at 0.
    drive::Driver d(Options("2027-03-08T08:00:00"));
    auto& data = Launched(d);
    EXPECT_EQ(data.CoinCount(), 777);
    EXPECT_EQ(data.HintCount(), 12);
    EXPECT_EQ(data.AppLaunchCount(), 3);
    EXPECT_FLOAT_EQ(data.GetLevelProgress("animals-friends"), 0.25f);
    EXPECT_EQ(data.TodayOpenDailyRewardCount(), 0) << "a new day";
    EXPECT_EQ(data.TodayWatchVideoCount(), 0) << "the videos of a new day";
    EXPECT_TRUE(data.GetSomethingIsUnlock("things-fig"));
    EXPECT_EQ(data.LastLoginDateTime(), DateTime(2027, 3, 8));

    // One second before midnight. The 2.5 seconds run below pass it with the game open, so the
    // reset has to come from the running game and not from a launch.
    d.Execute("clock 2027-03-08T23:59:59");
    int newDays = 0;
    data.OnNewDayEvent.Add([&] { ++newDays; });
    // The counters and the challenge flag are first moved away from their reset values, or the
    // checks after midnight would pass without a reset.
    data.SetTodayOpenDailyRewardCount(1);
    data.SetTodayWatchVideoCount(5);
    data.DailyChallenge().SetIsTodayChallenge(true);
    data.DailyBonusData().SetClaimedRewardCount(4);
    data.SetConsecutiveWinCount(3);
    data.SetConsecutiveChallengeWinCount(2);
    std::string library = Library();
    // More than a second is left after midnight, so a new day announced again on a later second
    // would show as a count above 1.
    d.RunSeconds(2.5);
    EXPECT_EQ(newDays, 1) << "within a second of midnight, once";
    EXPECT_EQ(data.TodayOpenDailyRewardCount(), 0);
    EXPECT_EQ(data.TodayWatchVideoCount(), 0);
    EXPECT_FALSE(data.DailyChallenge().IsTodayChallenge()) << "the new day's challenge is not played yet";
    EXPECT_EQ(data.DailyBonusData().ClaimedRewardCount(), 0) << "the new day's gifts";
    EXPECT_EQ(data.ConsecutiveWinCount(), 0);
    EXPECT_EQ(data.ConsecutiveChallengeWinCount(), 0);
    EXPECT_NE(Library(), library) << "a new day heads the library with its own pictures";
    std::filesystem::remove_all(Folder());
}

TEST(PlayerDataDrive, AResumeAfterALongAbsenceAsksForUnreadSupportMessagesUnlessTheGameCausedThePause)
{
    std::filesystem::remove_all(Folder());
    drive::Driver d(Options("2027-03-07T10:00:00"));
    auto& data = Launched(d);
    // Counts the name in the device's whole call log, so the figure runs on from step to step: 0,
    // 0, 1 and still 1.
    auto fetches = [] {
        std::string log = File::ReadText(Folder() / "data" / "device" / "calls.jsonl");
        size_t n = 0;
        // The search resumes one character past each hit, as starting at the hit itself would find
        // it forever.
        for (size_t at = log.find("fetchUnreadInfo"); at != std::string::npos; at = log.find("fetchUnreadInfo", at + 1))
            ++n;
        return n;
    };
    data.SetTotalGameWinCount(0);  // the tutorial's win taken back
    d.Execute("away 45");
    EXPECT_EQ(fetches(), 0u) << "a player without a win";
    data.SetTotalGameWinCount(3);
    // The wins now suffice, so the short absence is what holds the fetch back. The same wins with
    // 45 bring the first one.
    d.Execute("away 3");
    EXPECT_EQ(fetches(), 0u) << "a short absence";
    d.Execute("away 45");
    EXPECT_EQ(fetches(), 1u);
    EXPECT_TRUE(data.NeedRunAppResumeTask());
    // The flag covers one pause: the resume skips the fetch and clears the flag, so it has to be
    // set again before each pause the game causes.
    KWJni::SetIsPausedByApp(true);
    d.Execute("away 45");
    EXPECT_EQ(fetches(), 1u) << "the game's own native screen";
    EXPECT_FALSE(KWJni::IsPausedByApp());
    std::filesystem::remove_all(Folder());
}
