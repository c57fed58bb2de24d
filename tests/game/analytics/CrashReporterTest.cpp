// Exceptions in the log become crash reports and a delayed quit; storage failures and the JSON
// reader's do not.
#include "game/analytics/CrashReporter.h"
#include "AnalyticsFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <limits>

using tess::Json;

// Runs the reporter as a component of a real scene, so that logged exceptions reach it and its
// delayed quit passes through the application's frames.
class CrashReporterTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        app = std::make_unique<tess::Application>();
        app->SetSceneFactory([this](tess::Application&) {
            auto scene = std::make_unique<tess::Scene>("Test");
            // The scene owns the reporter and this is a plain pointer, valid until the application
            // is reset.
            reporter = scene->Root().CreateChild("Crash")->AddComponent<CrashReporter>();
            return scene;
        });
        app->RunFrame(false);
    }
    void TearDown() override
    {
        // The application goes first, and the reporter with it, while the bridge and the device it
        // reports to are still there.
        app.reset();
        AnalyticsTest::TearDown();
    }

    // Logs an error as the loop does when it catches one.
    static void LogError(tess::ErrorKind kind, const std::string& origin, const std::string& text = "broken")
    {
        // The error's origin becomes the first line of the trace and the place that caught it the
        // second.
        tess::Log::Exception(tess::Error(kind, origin, text), "Loop.Update");
    }
    // A report's arguments are the crash id, a second number, and JSON text with the message and
    // the trace.
    std::vector<NativeCall> Reports() { return bridge->Calls("onEvent"); }
    // Counts simulated time at 60 frames a second, plus one frame for rounding, and stops early
    // once the application has finished. The frames add up over several calls: 0.7 and then 0.2
    // seconds run 43 + 13 = 56 frames, about 0.93 seconds in all.
    bool QuitsWithin(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1 && !app->Finished(); ++i) app->RunFrame(false);
        return app->Finished();
    }

    std::unique_ptr<tess::Application> app;
    CrashReporter* reporter = nullptr;
};

TEST_F(CrashReporterTest, AnExceptionIsReportedAndQuitsAfterTheDelay)
{
    LogError(tess::ErrorKind::InvalidOperation, "UIGameForm.OnUpdate", "no board");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args[0].AsInt(), 1000);
    EXPECT_EQ(reports[0].args[1].AsInt(), -1);
    auto extra = Json::Parse(reports[0].args[2].AsText());
    // The message is made of the kind's exception name and the error's text.
    EXPECT_EQ(extra.GetString("msg"), "InvalidOperationException: no board");
    EXPECT_EQ(extra.GetString("trace"), "  at UIGameForm.OnUpdate\n  at Loop.Update\n");
    // Not at once: the quit falls between about 0.7 and 0.93 seconds after the error.
    EXPECT_FALSE(QuitsWithin(0.7f));
    EXPECT_TRUE(QuitsWithin(0.2f));
}

TEST_F(CrashReporterTest, StorageFailuresAndTheJsonReaderAreSurvived)
{
    int told = 0;
    tess::Connection listener = CrashReporter::OnIOExceptionEvent.Connect([&] { ++told; });
    LogError(tess::ErrorKind::FileNotFound, "File.Read");
    LogError(tess::ErrorKind::IO, "File.Write");
    LogError(tess::ErrorKind::DirectoryNotFound, "File.List");
    // Missing file, failed read or write and missing folder each raise the event once.
    EXPECT_EQ(told, 3);
    LogError(tess::ErrorKind::Access, "File.Write");
    EXPECT_EQ(told, 3);  // not a storage kind: nothing at all
    listener.Disconnect();

    // Malformed messages parsed by the JSON reader, as they reach the loop, whoever parsed them.
    for (const char* origin : {"Json", "VLAd.ParseAdMessage"}) {
        try {
            // The text breaks off after the colon, so the parse throws; the second argument
            // becomes the error's origin. With two different origins, the exemption cannot rest on
            // the name "Json".
            Json::Parse("{\"token\":", origin);
        } catch (const tess::Error& e) {
            tess::Log::Exception(e, "NBNimboMessenger.onRewardedVideoCompleted");
        }
    }
    EXPECT_TRUE(Reports().empty());
    // More than twice the delay seen in the test above, so a quit that was merely pending would
    // show.
    EXPECT_FALSE(QuitsWithin(2));
}

TEST_F(CrashReporterTest, RepeatsAreReportedOnceAndStacksAreCut)
{
    std::string stack;
    for (int i = 0; i < 20; ++i) stack += "  at Frame" + std::to_string(i) + "\n";
    reporter->HandleLog("ArgumentException: a", stack, tess::LogLevel::Exception);
    // The same exception straight after itself is not sent again.
    reporter->HandleLog("ArgumentException: a", stack, tess::LogLevel::Exception);
    ASSERT_EQ(Reports().size(), 1u);
    auto trace = Json::Parse(Reports()[0].args[2].AsText()).GetString("trace");
    // Nine of the twenty lines are kept, and the line break after the last one is cut off with the
    // rest.
    EXPECT_EQ(trace, "  at Frame0\n  at Frame1\n  at Frame2\n  at Frame3\n  at Frame4\n  at Frame5\n"
                     "  at Frame6\n  at Frame7\n  at Frame8");
    reporter->HandleLog("ArgumentException: b", "  at B\n", tess::LogLevel::Exception);
    reporter->HandleLog("ArgumentException: a", stack, tess::LogLevel::Exception);
    // Only the last exception is remembered: a, b, a makes three reports, because b came between
    // the two.
    EXPECT_EQ(Reports().size(), 3u);
    EXPECT_EQ(Json::Parse(Reports()[1].args[2].AsText()).GetString("trace"), "  at B\n");  // short: whole

    // 0 lines means no cut, not an empty trace.
    Config().remoteSettings["CrashLines"] = 0;
    reporter->HandleLog("ArgumentException: c", stack, tess::LogLevel::Exception);
    EXPECT_EQ(Json::Parse(Reports()[3].args[2].AsText()).GetString("trace"), stack);

    // Only exceptions with a stack count.
    reporter->HandleLog("ArgumentException: d", "", tess::LogLevel::Exception);
    reporter->HandleLog("plain error", "  at X\n", tess::LogLevel::Error);
    EXPECT_EQ(Reports().size(), 4u);

    // Remote values beyond an int's range read as the largest int: the whole stack, under the
    // largest id.
    Config().remoteSettings["CrashLines"] = 1e20;
    // Converting 1e20 straight to an int is undefined in C++, so the value has to be limited
    // before the conversion. The largest int, 2147483647, comes out.
    Config().remoteSettings["CrashId"] = 1e20;
    reporter->HandleLog("ArgumentException: e", stack, tess::LogLevel::Exception);
    ASSERT_EQ(Reports().size(), 5u);
    EXPECT_EQ(Reports()[4].args[0].AsInt(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Json::Parse(Reports()[4].args[2].AsText()).GetString("trace"), stack);
}

TEST_F(CrashReporterTest, RemoteSettingsSteerIt)
{
    // This switch sends a copy of each handled exception as test data. It does not depend on
    // CrashReportOn, so the copy arrives while the report and the quit are off.
    Config().testSwitches["DebuggerLog"] = true;
    Config().remoteSettings["CrashReportOn"] = false;
    LogError(tess::ErrorKind::Format, "Utils.Parse");
    auto copies = bridge->Calls("logTestData");
    ASSERT_EQ(copies.size(), 1u);
    auto copy = Json::Parse(copies[0].args[0].AsText());
    EXPECT_EQ(copy.GetString("folder"), "crash");
    EXPECT_FALSE(copy.Contains("appId"));  // the statistics service has not started
    EXPECT_EQ(copy["data"].GetString("msg"), "FormatException: broken");
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(QuitsWithin(1));

    // Discarded: not reported, not remembered, and still the end of the run.
    Config().remoteSettings["CrashReportOn"] = true;
    Config().remoteSettings["CrashDiscards"] = "Shader, Render";
    Config().remoteSettings["CrashDelay"] = 0.1;
    // The fraction is cut off and not rounded: 2000.9 gives 2000.
    Config().remoteSettings["CrashId"] = 2000.9;
    LogError(tess::ErrorKind::Render, "Render.Draw");  // " Render" has a blank: only "Shader" matches
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].args[0].AsInt(), 2000);
    LogError(tess::ErrorKind::Render, "Shader.Compile");
    LogError(tess::ErrorKind::Render, "Shader.Compile");
    EXPECT_EQ(Reports().size(), 1u);
    // One copy from the first error, one from Render.Draw and two from Shader.Compile. The repeat
    // is handled again because a discarded exception is not remembered; a reported one would have
    // been dropped the second time.
    EXPECT_EQ(bridge->Calls("logTestData").size(), 4u);  // a discarded one is handled every time
    EXPECT_TRUE(QuitsWithin(0.2f));
}

TEST(CrashReporterStartsWith, MatchesUntrimmedEntries)
{
    // The empty entry between the commas is skipped and B still matches. Every text starts with
    // the empty string, so an empty entry that counted would discard every exception; the lone
    // comma below checks the same.
    EXPECT_TRUE(CrashReporter::StartsWith("A,,B", "Beta"));
    // Entries keep their blanks, so " B" is not the start of "Beta".
    EXPECT_FALSE(CrashReporter::StartsWith("A, B", "Beta"));
    EXPECT_FALSE(CrashReporter::StartsWith(std::nullopt, "A"));
    EXPECT_FALSE(CrashReporter::StartsWith("A", ""));
    EXPECT_FALSE(CrashReporter::StartsWith(",", "A"));
}
