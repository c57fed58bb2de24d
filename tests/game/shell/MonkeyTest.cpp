// Random play of the whole game: taps, drags, wheels, the back key, typing, pauses, focus losses
// and restarts, over several launches that end in an orderly quit or a kill, from a new and from
// an advanced save, with interstitials, the banner and the test switches off and on. No run may
// crash or raise an exception, and afterwards the main page can always be reached.
//
// TESSARY_MONKEY_INPUTS sets the inputs of each run (300 by default) and TESSARY_MONKEY_SEED the
// first seed (1), so that a longer run of other seeds needs no rebuild.
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "game/analytics/CrashReporter.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;

namespace {

constexpr int kDefaultInputs = 300;
constexpr int kInputsALaunch = 100;  // up to 1,000: a longer run has more launches
constexpr int kMostLaunches = 10;
constexpr int kAdvancedCoins = 3000;
constexpr int kInputsAChunk = 20;
constexpr int kMostIdleLaunches = 5;  // in a row, ending before their first chunk is made
constexpr const char* kDebugCrash = "Crash test from the debug panel.";
constexpr double kCrashQuitMargin = 0.2;  // seconds past the crash reporter's delay

struct MonkeyCase {
    const char* name;
    int seedOffset;
    bool advanced;  // past the tutorial, a picture begun and coins to spend
    bool switches;  // interstitials, the banner and every test switch on
};

const MonkeyCase kCases[] = {
    {"NewSave", 0, false, false},
    {"NewSaveWithAdsAndTestSwitches", 1, false, true},
    {"AdvancedSave", 2, true, false},
    {"AdvancedSaveWithAdsAndTestSwitches", 3, true, true},
};

// Names the case in the test's own name and messages.
void PrintTo(const MonkeyCase& c, std::ostream* out) { *out << c.name; }

int EnvNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

enum class Ending { Quit, Kill, Home };

// Each launch a few hours after the last, from 2027-03-07 on, so that some fall on a new day; a
// long run goes on into the months after.
std::string LaunchDate(int launch)
{
    std::chrono::year_month_day day{std::chrono::sys_days{std::chrono::year(2027) / 3 / 7} +
                                    std::chrono::days(launch * 7 / 24)};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:00:00", int(day.year()), unsigned(day.month()), unsigned(day.day()),
                       8 + launch * 7 % 24 / 2);
}

class MonkeyTest : public ::testing::TestWithParam<MonkeyCase> {
protected:
    void SetUp() override
    {
        m_dir = TestFolder(std::string("monkey-") + GetParam().name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The pictures and the cloud stay in the test's own folder.
        std::string device = fmt::format(R"({{"folders": {{"pictures": "{}", "cloud": "{}"}})",
                                         (m_dir / "pictures").string(), (m_dir / "cloud").string());
        if (GetParam().switches)
            device += R"(, "ads": {"interstitial": true, "banner": true},)"
                      R"( "testSwitches": {"": true, "test": true, "DebuggerLog": true})";
        File::WriteAtomic(m_dir / "device.json", device + "}");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // One launch in a process of its own: up to `inputs` random inputs, then the ending; the
    // debug panel's crash button ends a launch early. The exit status is 0 when all went well;
    // what went wrong is on standard error. `done` hears how many inputs the launch surely made.
    int Launch(uint64_t seed, int launch, int inputs, Ending ending, int* done = nullptr)
    {
        auto* made = static_cast<std::atomic<int>*>(
            mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (made == MAP_FAILED) return 4;
        new (made) std::atomic<int>(0);
        int status = test::RunInChild(
            [&] {
                drive::DriverOptions o = test::GameOptions(m_dir);
                o.app.devicePath = (m_dir / "device.json").string();
                o.date = LaunchDate(launch);
                o.seed = seed * 100 + static_cast<uint64_t>(launch);
                drive::Driver d(o);
                if (launch == 0 && GetParam().advanced) Advance(d);
                // With the test switches on, the debug panel's crash button raises an exception on
                // purpose; the random play goes on after it.
                for (int done = 0; done < inputs && !d.Finished(); done += kInputsAChunk) {
                    try {
                        d.Execute(fmt::format("monkey {}", std::min(kInputsAChunk, inputs - done)));
                    } catch (const drive::Failure& e) {
                        if (!GetParam().switches || std::string(e.what()).find(kDebugCrash) == std::string::npos) throw;
                        // The crash reporter quits once its delay has run: waited for here, so that
                        // a crash in the last chunk does not quit the game inside the ending.
                        d.RunSeconds(CrashReporter::GetCrashExitDelay() + kCrashQuitMargin);
                    }
                    // A chunk the game quit in is not counted: the count is of inputs surely made.
                    if (!d.Finished()) *made = std::min(done + kInputsAChunk, inputs);
                }
                if (!d.Finished()) {
                    if (ending == Ending::Kill) d.Execute("kill");
                    if (ending == Ending::Home) d.Execute("home");
                    d.Execute("quit");
                }
            },
            fmt::format("seed {}, launch {}", seed, launch));
        if (done) *done = made->load();
        munmap(made, sizeof(std::atomic<int>));
        return status;
    }

    // A player some way into the game: past the tutorial, with coins, a picture begun and left.
    static void Advance(drive::Driver& d)
    {
        d.Execute("past-tutorial");
        d.Execute("until UIMainForm 30");
        Tessary2::GameEntry::DataManager->SetCoinCount(kAdvancedCoins);
        d.Execute("start animals-friends 36");
        d.Execute("solve 8");
        d.Execute("home");
    }

    std::filesystem::path m_dir;
};

TEST_P(MonkeyTest, RandomPlayOverLaunchesKillsAndRestartsLeavesTheMainPageReachable)
{
    int inputs = EnvNumber("TESSARY_MONKEY_INPUTS", kDefaultInputs);
    uint64_t seed = static_cast<uint64_t>(EnvNumber("TESSARY_MONKEY_SEED", 1) + GetParam().seedOffset);
    int launches = std::clamp(inputs / kInputsALaunch, 1, kMostLaunches);
    int share = inputs / launches;
    // A launch that a quit or the crash button ended early leaves its inputs to more launches, so
    // that every run makes all its inputs; a long run quits many times. Only launches that keep
    // ending before a single chunk of inputs is made are a fault.
    int made = 0, launch = 0, idle = 0;
    for (; made < inputs; ++launch) {
        ASSERT_LT(idle, kMostIdleLaunches) << "seed " << seed << ": " << idle << " launches in a row made no input ("
                                           << made << " of " << inputs << " in " << launch << " launches)";
        int these = std::min(share, inputs - made);
        bool last = made + these >= inputs;
        Ending ending = last ? Ending::Home : (seed + launch) % 2 ? Ending::Kill : Ending::Quit;
        int done = 0;
        ASSERT_EQ(Launch(seed, launch, these, ending, &done), 0) << "seed " << seed << ", launch " << launch;
        made += done;
        idle = done > 0 ? 0 : idle + 1;
    }
    // The data the random play left behind starts again, to the main page.
    ASSERT_EQ(Launch(seed, launch, 0, Ending::Home), 0) << "seed " << seed << ", the launch after";
    std::printf("seed %llu: %d inputs in %d launches, then the main page again\n",
                static_cast<unsigned long long>(seed), made, launch);
}

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MonkeyCase>& info) { return info.param.name; });

}  // namespace
