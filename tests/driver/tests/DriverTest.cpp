/*
 * Runs the driver without a player: a test builds a Driver from Options(), feeds it a script
 * through Run or single lines through Execute, then checks the frames, events, clock or error text
 * that result. The options' scene factory builds a small fixture scene and leaves its Probe in the
 * test class, so a test can count frames or make one fail. The data folder is named after the
 * running test, so two drivers alive in one test compete for the same folder.
 */
#include "driver/Driver.h"
#include "device/Device.h"
#include "driver/DriverCommands.h"
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Native.h"
#include "engine/ui/Text.h"
#include "support/TestFolder.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tess;
using namespace tess::drive;

namespace {

// Counts its frames and quits; throws once when asked to.
struct Probe : Component {
    int updates = 0;
    int quits = 0;
    bool throwNext = false;
    void OnUpdate(float) override
    {
        ++updates;
        // The flag is cleared before the throw, so a single frame fails and later ones run
        // normally.
        if (throwNext) {
            throwNext = false;
            Throw(ErrorKind::Format, "Probe", "bad frame");
        }
    }
    void OnQuit() override { ++quits; }
    bool WantsUpdate() const override { return true; }
};

class DriverTest : public ::testing::Test {
protected:
    // The factory runs while the Driver is constructed, which is why tests may use probe right
    // after that. The scene owns the component, so the pointer belongs to the latest Driver and
    // must not outlive it. A test that replaces the factory leaves probe null.
    DriverOptions Options()
    {
        DriverOptions o;
        // One folder a test: tests run in parallel, and a data folder takes one process.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        o.app.dataDir = TestFolder("driver-" + test).string();
        o.scene = [this](Application&) {
            auto scene = std::make_unique<Scene>("Fixture");
            Node* panel = scene->Root().CreateChild("Panel");
            // Centred on the 1080 x 1920 canvas, this size gives the rectangle the tree test
            // expects: x = 540 - 100 = 440 and y = 960 - 50 = 910.
            panel->EditRect().sizeDelta = {200, 100};
            panel->CreateChild("Label")->AddComponent<Text>()->SetText("Hello");
            Node* hidden = panel->CreateChild("Hidden");
            hidden->SetActive(false);
            probe = scene->Root().AddComponent<Probe>();
            return scene;
        };
        return o;
    }
    // Returns the script's exit code, 0 for success and 1 for a failed line. The error text is
    // emptied first, so it holds the messages of this run alone.
    int Run(Driver& d, const std::string& script)
    {
        std::istringstream in(script);
        errors.str("");
        return d.RunScript(in, "test.drive", errors);
    }

    Probe* probe = nullptr;
    std::ostringstream errors;
};

TEST_F(DriverTest, WaitRunsSixtyFramesASecondAndTheEndQuits)
{
    Driver d(Options());
    EXPECT_EQ(Run(d, "wait 2\nwait 0.5 # half a second\n"), 0) << errors.str();
    // 2 s and 0.5 s at 60 frames a second make 120 + 30 = 150 updates.
    EXPECT_EQ(probe->updates, 150 + 1);  // and the frame that quits
    EXPECT_EQ(probe->quits, 1);
    EXPECT_TRUE(d.Finished());
}

TEST_F(DriverTest, FailuresNameTheScriptLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\n\nfrobnicate\n", "test.drive:3: frobnicate: unknown command\n"},
        {"tap 1 2 3\n", "test.drive:1: tap: usage: tap X Y | tap PATH\n"},
        {"wait soon\n", "test.drive:1: wait: S must be a number, not \"soon\"\n"},
        {"tap Nowhere\n", "test.drive:1: tap: no node Nowhere\n"},
        {"tap Canvas/Panel/Hidden\n", "test.drive:1: tap: the node Canvas/Panel/Hidden is not visible\n"},
        {"shot ../out\n", "test.drive:1: shot: a shot's name is a plain file name, not \"../out\"\n"},
        {"release\n", "test.drive:1: release: no pointer is held: press first\n"},
        {"press 10 10\ntap 20 20\n", "test.drive:2: tap: the pointer is held: release it first\n"},
        {"press 10 10\ndrag 1 1 9 9\n", "test.drive:2: drag: the pointer is held: release it first\n"},
    };
    for (const auto& c : cases) {
        // A new Driver for each case, because some scripts end with the pointer still held and
        // that state must not reach the next one.
        Driver d(Options());
        EXPECT_EQ(Run(d, c.script), 1) << c.script;
        EXPECT_EQ(errors.str(), c.error);
    }
}

TEST_F(DriverTest, AnExceptionOrAMissingAssetFailsTheRun)
{
    {
        Driver d(Options());
        probe->throwNext = true;
        EXPECT_EQ(Run(d, "wait 1\nwait 1\n"), 1);
        EXPECT_NE(errors.str().find("test.drive:1: wait: the game raised FormatException: bad frame\n  at Probe\n"),
                  std::string::npos)
            << errors.str();
    }
    // The first Driver has to be gone by now, hence the block around it: both use this test's data
    // folder, which a second live Driver cannot take.
    Driver again(Options());
    CommandTable::Main().Add(
        {"lose", "lose", 0, 0, [](Driver&, const ScriptLine&) { Log::Missing("text key", "Hello"); }});
    // The command itself throws nothing. Logging a missing asset is enough to fail the line that
    // was running, and the good line before it does not change that.
    EXPECT_EQ(Run(again, "wait 1\nlose\n"), 1);
    EXPECT_EQ(errors.str(), "test.drive:2: lose: Missing text key: Hello\n");
}

TEST_F(DriverTest, CommandsAreAddedByName)
{
    Driver d(Options());
    std::vector<std::string> seen;
    CommandTable::Main().Add(
        {"note", "note TEXT", 1, -1, [&](Driver&, const ScriptLine& l) { seen.push_back(l.rest); }});
    // The command takes at least one argument, and the -1 lets two words through as well. The
    // handler reads the raw rest, so the quotes around "three" are still there.
    EXPECT_EQ(Run(d, "note one two\nnote \"three\"\n"), 0) << errors.str();
    EXPECT_EQ(seen, (std::vector<std::string>{"one two", "\"three\""}));
}

TEST_F(DriverTest, UntilRunsOutOrHolds)
{
    Driver d(Options());
    int64_t start = Time::FrameCount();
    d.RunUntil([&] { return Time::FrameCount() - start >= 30; }, 1, "half a second");
    // The condition first holds after 30 frames, and the run stops there instead of using up the
    // full second it was allowed.
    EXPECT_EQ(Time::FrameCount() - start, 30);
    // A condition that does not come true within its time is a Failure, not a quiet return.
    EXPECT_THROW(d.RunUntil([] { return false; }, 0.5, "never"), Failure);
}

// Minimised, the game loses the focus and pauses; with only the focus gone it runs on unpaused.
TEST_F(DriverTest, AwayPausesGameTimeAndABlurOnlyTakesTheFocus)
{
    struct Case {
        const char* line;
        const char* events;
        // The wait is 5 s, or 300 frames. Blurred, game time runs through all of them and one
        // more, 301; away, it stands still but for a single frame.
        int gameFrames;  // game time passed, in frames
    };
    for (const Case& c : {Case{"away 5", "focus off, pause on, pause off, focus on, ", 1},
                          Case{"blur 5", "focus off, focus on, ", 301}}) {
        SCOPED_TRACE(c.line);
        Driver d(Options());
        std::string events;
        d.App().OnFocus.Add([&](bool on) { events += std::string("focus ") + (on ? "on, " : "off, "); });
        d.App().OnPause.Add([&](bool on) { events += std::string("pause ") + (on ? "on, " : "off, "); });
        d.RunFrames(1);
        // Measured after one plain frame, so the difference covers the command alone.
        double game = Time::GameTime();
        d.Execute(c.line);
        EXPECT_EQ(events, c.events);
        // Game time is a sum of many frame lengths, so it is compared with a tolerance.
        EXPECT_NEAR(Time::GameTime() - game, c.gameFrames * Time::kFrameSeconds, 1e-6);
        EXPECT_FALSE(Time::Paused());
    }
}

TEST_F(DriverTest, TreeListsVisibleNodesWithRectangles)
{
    Driver d(Options());
    std::ostringstream out;
    d.SetOutput(out);
    d.Execute("tree");
    // Hidden is inactive and therefore missing from the list. Label keeps its 100 x 100 size in
    // the panel's middle: 540 - 50 = 490 and 960 - 50 = 910.
    EXPECT_EQ(out.str(), "Canvas [0 0 1080 1920]\n  Panel [440 910 200 100]\n    Label [490 910 100 100] \"Hello\"\n");
}

TEST_F(DriverTest, TheWallClockFollowsTheFramesFromTheSetDate)
{
    auto options = Options();
    options.date = "2027-03-07T10:00:00";
    Driver d(std::move(options));
    EXPECT_EQ(WallClock::UtcNow().ToString(), "2027-03-07 10:00:00");
    d.Execute("wait 90");
    // No zone was given, and local time is expected to equal UTC. The 90 s are frames, not real
    // waiting, so the clock reads exactly 10:01:30.
    EXPECT_EQ(WallClock::Now().ToString(), "2027-03-07 10:01:30");
    d.Execute("clock 2027-12-31T23:59:59");
    d.Execute("wait 2");
    // Two seconds from 23:59:59 on the last day of 2027 carry through to the next year.
    EXPECT_EQ(WallClock::UtcNow().ToString(), "2028-01-01 00:00:01");
    EXPECT_THROW(d.Execute("clock yesterday"), Failure);
}

TEST_F(DriverTest, TheGameRunsOnTheDeviceFilesScreenAndLogsNativeCalls)
{
    auto options = Options();
    options.scene = nullptr;  // the game's own wiring, on the baked package beside the driver
    // SDL hands over a string that the caller must free. On null the package folder keeps its
    // default.
    if (char* base = SDL_GetBasePath()) {
        options.app.packageDir = (std::filesystem::path(base) / ".." / "package").string();
        SDL_free(base);
    }
    auto device = TestFolder("driver-device.json");
    {
        std::ofstream out(device);
        out << R"({"screen": {"width": 720, "height": 1280}})";
    }
    options.app.devicePath = device.string();
    // Copied before the options are moved into the Driver, since the path is needed for the last
    // check.
    std::string dataDir = options.app.dataDir;
    Driver d(std::move(options));
    std::ostringstream out;
    d.SetOutput(out);
    d.Execute("tree");
    // The screen of the file, with the canvas laid out for 1080 x 1920 scaled to it.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "Canvas [0 0 1080 1920]");
    // 720 / 1080 and 1280 / 1920 are both 2/3, so the canvas fits this screen with one scale and
    // keeps its own size in the tree.
    EXPECT_EQ(d.GetScene().ScreenSize(), glm::vec2(720, 1280));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "device" / "calls.jsonl"));
}

TEST_F(DriverTest, AMessageReachesTheGamesReceiverInTheNextFrame)
{
    Driver d(Options());
    std::vector<std::string> heard;
    int id =
        Native::AddReceiver(device::DesktopDevice::kReceiver, [&](const std::string& method, const std::string& arg) {
            heard.push_back(method + "|" + arg);
        });
    d.Execute("message OnRewarded {\"placement\": \"hint\"}");
    d.Execute("message OnPaused \"1\"");
    // Both messages have arrived by the time Execute returns. Unquoted JSON passes with its inner
    // quotes intact, while an argument quoted as a whole loses the outer pair, so "1" arrives as
    // 1.
    EXPECT_EQ(heard, (std::vector<std::string>{"OnRewarded|{\"placement\": \"hint\"}", "OnPaused|1"}));
    EXPECT_THROW(d.Execute("message OnlyAName"), Failure);
    // The handler refers to the local list, so it must be removed before that list goes out of
    // scope.
    Native::RemoveReceiver(id);
}

// A run that cannot start leaves the process as it found it: a second run on the folder of a first
// does not take the first one's clock, and a bad zone or date leaves no zone behind.
TEST_F(DriverTest, ASecondRunOnOneDataFolderIsRefused)
{
    auto first = Options();
    first.date = "2027-03-07T10:00:00";
    Driver d(std::move(first));
    // Called from the same test, Options() names the same data folder again, which is what makes
    // the second Driver fail.
    auto second = Options();
    second.date = "2031-01-01T00:00:00";
    EXPECT_THROW(Driver{std::move(second)}, Error);
    d.Execute("wait 1");
    // One second after the first run's date: the refused Driver did not set the clock to its own
    // 2031 date.
    EXPECT_EQ(WallClock::UtcNow().ToString(), "2027-03-07 10:00:01");
}

TEST_F(DriverTest, AZoneIsAnOffsetOrAZoneOfTheSystem)
{
    struct Case {
        const char* zone;
        const char* local;  // at 10:00 UTC; null: refused
    };
    const Case cases[] = {
        {"+09:00", "2027-03-07 19:00:00"},
        {"-5", "2027-03-07 05:00:00"},
        {"+05:30", "2027-03-07 15:30:00"},
        {"Asia/Tokyo", "2027-03-07 19:00:00"},
        {"UTC", "2027-03-07 10:00:00"},
        {"+9:", nullptr},
        {"+14:30", nullptr},
        {"+0900", nullptr},
        {"Asia", nullptr},
        {"/etc/passwd", nullptr},
        {"Nowhere/City", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        auto o = Options();
        o.date = "2027-03-07T10:00:00";
        o.zone = c.zone;
        if (!c.local) {
            // A bad zone is reported as std::invalid_argument, whereas the unreadable date below
            // is a Failure.
            EXPECT_THROW(Driver{std::move(o)}, std::invalid_argument);
            continue;
        }
        Driver d(std::move(o));
        EXPECT_EQ(WallClock::Now().ToString(), c.local);
    }
    // A date that cannot be read does not leave the zone given with it.
    const char* tz = std::getenv("TZ");
    // Kept as a string because the pointer from getenv may go stale once the environment changes.
    // A variable that is not set is recorded too, so a zone left behind shows up in either case.
    std::string before = tz ? tz : "(none)";
    auto o = Options();
    o.zone = "Asia/Tokyo";
    o.date = "yesterday";
    EXPECT_THROW(Driver{std::move(o)}, Failure);
    tz = std::getenv("TZ");
    EXPECT_EQ(tz ? tz : "(none)", before);
}

}  // namespace
