/*
 * Checks two users of the engine's log: a helper that forwards framework lines with a prefix, and
 * a component that collects log lines, writes them to a file as frames step and keeps recent
 * errors for the screen.
 */
#include "game/foundation/LogHelpers.h"

#include "game/shell/GameEntry.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "framework/Frames.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Tessary2;

namespace {

TEST(LogHelpersTest, FrameworkLinesCarryThePrefixAndAFatalOneIsRaised)
{
    std::vector<std::pair<tess::LogLevel, std::string>> lines;
    tess::Connection listener = tess::Log::Listeners().Connect(
        [&](tess::LogLevel level, const std::string& m, const std::string&) { lines.emplace_back(level, m); });
    CustomLogHelper::Log(FrameworkLogLevel::Warning, "careful");
    CustomLogHelper::Log(FrameworkLogLevel::Error, "broken");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(tess::LogLevel::Warning, std::string("Velmo careful")));
    EXPECT_EQ(lines[1], std::make_pair(tess::LogLevel::Error, std::string("Velmo broken")));
    try {
        CustomLogHelper::Log(FrameworkLogLevel::Fatal, "gone");
        // Reached only if the fatal call returns, which is itself a failure.
        ADD_FAILURE();
    } catch (const tess::Error& e) {
        EXPECT_EQ(e.Message(), "Velmo gone");
    }
    // Still two: the fatal line reaches the caller as an exception and not the listeners.
    EXPECT_EQ(lines.size(), 2u);
    listener.Disconnect();
    EXPECT_EQ(JigsawPuzzleVersionHelper::InternalGameVersion(), 0);  // no built-in data component
}

TEST(LogHelpersTest, DebugLoggerWritesEveryLineAndKeepsTheLastErrorsForTheScreen)
{
    tess::test::Frames frames;
    auto folder = TestFolder("debuglogger");
    std::filesystem::remove_all(folder);
    tess::File::CreateDirectories(folder);
    tess::File::WriteAtomic(folder / "outLog.txt", std::string_view("old run\n"));

    auto* logger = frames.Root().CreateChild("Logger")->AddComponent<DebugLogger>();
    // Set before the first step, because starting already deletes the old file in this folder.
    logger->m_DumpPath = folder.string();
    frames.Step();  // starts: the old file goes
    EXPECT_FALSE(tess::File::Exists(folder / "outLog.txt"));

    tess::Log::Warn("a warning");
    // A warning goes to the file but not to the screen.
    EXPECT_TRUE(DebugLogger::ScreenLines().empty());
    for (int i = 0; i < 30; ++i) tess::Log::Error("error {}", i);
    auto screen = DebugLogger::ScreenLines();
    // The screen list is capped: thirty errors leave 21 lines, the newest at the end, each error's
    // message followed by its stack.
    ASSERT_EQ(screen.size(), 21u);
    EXPECT_EQ(screen.back(), "");  // the stack of the last error
    EXPECT_EQ(screen[screen.size() - 2], "error 29");
    // Waiting lines are written during a frame, so the file is read only after this step and the
    // queue is then empty.
    frames.Step();
    auto text = tess::File::ReadText(folder / "outLog.txt");
    EXPECT_NE(text.find("a warning\nerror 0\n"), std::string::npos);
    EXPECT_EQ(text.find("old run"), std::string::npos);
    EXPECT_NE(text.find("error 29\n"), std::string::npos);
    EXPECT_EQ(DebugLogger::WaitingLines(), 0u);
    EXPECT_FALSE(DebugLogger::DumpStack().empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
