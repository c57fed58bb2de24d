// The app monitor: open pages, level switch points, attempt counts, module timings, platform
// warnings and the frame-rate batches, as they reach the event-analytics SDK.
#include "game/analytics/AppMonitor.h"
#include "AnalyticsFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Memory.h"
#include "engine/scene/Scene.h"
#include "game/platform/NBNimboMessenger.h"

using tess::Json;
using VL::AppMonitor;

// Adds a running application with an empty scene to the analytics fixture. Its frames drive the
// sampling and its pause state stands for going to the background.
class AppMonitorTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        app = std::make_unique<tess::Application>();
        app->SetSceneFactory([](tess::Application&) { return std::make_unique<tess::Scene>("Test"); });
        // The first frame runs here, so each test starts with the application already under way.
        app->RunFrame(false);
    }
    void TearDown() override
    {
        // The monitor is reset while the application and the device still exist. S() may give
        // null, hence the check.
        if (auto* m = AppMonitor::S()) m->Reset();
        app.reset();
        AnalyticsTest::TearDown();
    }
    AppMonitor& Monitor() { return *AppMonitor::S(); }
    // The track call carries the event's name first and its properties as JSON text second, which
    // is why the tests parse args[1].
    std::vector<NativeCall> Tracked(const std::string& event)
    {
        std::vector<NativeCall> out;
        for (auto& c : bridge->Calls("track"))
            if (c.args[0].AsText() == event) out.push_back(c);
        return out;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) app->RunFrame(false);
    }
    std::unique_ptr<tess::Application> app;
};

TEST_F(AppMonitorTest, OpenPagesArePublishedAsTheyChange)
{
    AppMonitor::OpenUI("UIMainForm");
    AppMonitor::OpenUI("UIExitForm");
    AppMonitor::OpenUI("UIMainForm");
    AppMonitor::OpenUI("");
    AppMonitor::CloseUI("UIMainForm");
    AppMonitor::CloseUI("UINotOpen");
    auto sent = bridge->Calls("setSuperProperties");
    // Three opens and one close are published. The empty name and the page that is not open change
    // nothing and send nothing.
    ASSERT_EQ(sent.size(), 4u);
    // The list keeps duplicates in the order of opening. From Main, Exit, Main the close takes out
    // the first Main, which leaves Exit, Main.
    EXPECT_EQ(sent.back().args[0].AsText(), R"({"open_page_list":["UIExitForm","UIMainForm"]})");
    EXPECT_EQ(AppMonitor::OpenPages(), (std::vector<std::string>{"UIExitForm", "UIMainForm"}));
}

TEST_F(AppMonitorTest, GoingToTheBackgroundTellsWhereTheLevelStood)
{
    // No level has been entered, so these two leave no switch point behind.
    Monitor().InGame();
    Monitor().CompleteGame();
    EXPECT_EQ(Monitor().CurrentSwitchPoint(), AppMonitor::SwitchPointId::None);
    app->SetPaused(true);
    app->SetPaused(false);
    // Going to the background sends the event and coming back does not. Without a level it goes
    // out with empty properties.
    ASSERT_EQ(Tracked("switch_backend").size(), 1u);
    EXPECT_EQ(Tracked("switch_backend")[0].args[1].AsText(), "");

    Monitor().EnterGame("Cat_01", "17", "64");
    // Leaving does not forget the attempt: entering the same level again makes challenge_times 2,
    // which is also what the preferences hold at the end as Cat_01:2.
    Monitor().ExitGame();
    Monitor().EnterGame("Cat_01", "17", "64");
    Monitor().InGame();
    EXPECT_TRUE(Monitor().FpsMonitorEnabled());
    app->SetPaused(true);
    auto point = Json::Parse(Tracked("switch_backend").at(1).args[1].AsText())["ingame_switch_point"];
    EXPECT_EQ(point.Dump(),
              R"({"level_id":"Cat_01","level_ai_id":"17","vic_tag":"64","switch_point_id":2,"challenge_times":2})");
    Monitor().ExitGame();
    EXPECT_FALSE(Monitor().FpsMonitorEnabled());
    EXPECT_EQ(tess::Preferences::GetString(AppMonitor::PrefKey), "Cat_01:2");
}

TEST_F(AppMonitorTest, OnlyWellFormedAttemptCountsAreRead)
{
    // Entries are id:count, parted by semicolons. The empty one is skipped, b has no number, c has
    // a colon too many and e is beyond a 32-bit int. Each is dropped alone, so d after them is
    // still read.
    tess::Preferences::SetString(AppMonitor::PrefKey, "a:1;;b:x;c:1:2;d:3;e:99999999999");
    Monitor().LoadAttempts();
    EXPECT_EQ(Monitor().GetAttemptCount("a"), 1);
    EXPECT_EQ(Monitor().GetAttemptCount("b"), 0);
    EXPECT_EQ(Monitor().GetAttemptCount("c"), 0);
    EXPECT_EQ(Monitor().GetAttemptCount("d"), 3);
    EXPECT_EQ(Monitor().GetAttemptCount("e"), 0);
    Monitor().AddAttemptCount("a");
    // Saving writes back what was read, so the malformed entries disappear from the store with the
    // first new attempt.
    EXPECT_EQ(tess::Preferences::GetString(AppMonitor::PrefKey), "a:2;d:3");
}

TEST_F(AppMonitorTest, ModulesWarningsAndBatches)
{
    Monitor().TrackSdk();
    auto timings = Tracked("sdk_initialize");
    // Each module sends two events, and timings[1] is the second one of the first module, the
    // response.
    ASSERT_EQ(timings.size(), 2 * AppMonitor::SdkJavaClassPaths().size());
    auto result = Json::Parse(timings[1].args[1].AsText());
    EXPECT_EQ(result.GetString("sdk_name"), "KT");
    EXPECT_EQ(result.GetString("initialize_state"), "response");
    EXPECT_TRUE(result.GetBool("initialize_result"));
    EXPECT_FALSE(result.Contains("error_code"));

    // Whatever the memory switch says.
    tess::Memory::LowMemory()();
    NBNimboMessenger::eventOnTrimMemory(std::string("moderate"));
    EXPECT_EQ(Tracked("low_memory").size(), 1u);
    auto trim = Json::Parse(Tracked("trim_memory").at(0).args[1].AsText());
    // The level arrives as text and is sent as a number. Since 0 is a valid level, the default of
    // -1 tells it from a missing field.
    EXPECT_EQ(trim.GetInt("tension_level", -1), 0);
    EXPECT_TRUE(trim.Contains("memory_use"));

    // A sample every half second while a level is played: one batch after about 30 seconds. The
    // samples come in the frames that run: a still game runs none for them.
    Monitor().EnterGame("Cat_01", "1", "36");
    EXPECT_TRUE(app->GetScene()->ComponentsDue(tess::Time::RealTime() + 60).empty());
    // 29 seconds at 60 frames each give about 58 samples, short of the 60 that make a batch. Two
    // seconds more pass that mark once.
    Frames(60 * 29);
    EXPECT_TRUE(Tracked("monitor_fps").empty());
    Frames(60 * 2);
    ASSERT_EQ(Tracked("monitor_fps").size(), 1u);
    auto stats = Json::Parse(Tracked("monitor_fps")[0].args[1].AsText())["framestats"];
    // At a steady 60 frames a second, rounding can put a sample on either side of the boundary, so
    // the two ranges are added. Their sum is the size of the batch.
    EXPECT_EQ(stats.GetInt("f45_60") + stats.GetInt("f60_"), 60);
    // The first memory sample is taken on the first frame; twelve make a report.
    EXPECT_EQ(Tracked("monitor_storage").size(), 0u);
    // With these, 121 seconds have been played; the twelfth memory sample falls somewhere after
    // the first 31.
    Frames(60 * 90);
    EXPECT_EQ(Tracked("monitor_storage").size(), 1u);
}

TEST_F(AppMonitorTest, ADisabledAnalyticsUserTakesNoFrameSamples)
{
    // Set before the level is entered, so that monitoring never begins.
    bridge->Returns("isUserEnabled", tess::NativeValue(false));
    Monitor().EnterGame("Cat_01", "1", "36");
    EXPECT_FALSE(Monitor().FpsMonitorEnabled());
    EXPECT_FALSE(Monitor().MemMonitorEnabled());
    // Longer than the 30 seconds in which an enabled user would have filled a frame-rate batch.
    Frames(60 * 40);
    EXPECT_TRUE(Tracked("monitor_fps").empty());
    EXPECT_TRUE(Tracked("monitor_storage").empty());
}
