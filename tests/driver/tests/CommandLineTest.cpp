/*
 * Checks the way from command words to options: the default data folder, the parsed options or
 * exit code, and the folder made from them. Parse stands in for a real argv, so the option cases
 * can be written as plain word lists. The folder cases work on the process environment and on the
 * disk, and so set up the state they need first.
 */
#include "app/CommandLine.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tess;

namespace {

ParsedCommandLine Parse(std::vector<std::string> words)
{
    // Argument 0 is the program's name, so the words under test start at index 1, as they do in a
    // real argv.
    words.insert(words.begin(), "tessary");
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not change or go away before the
    // parse is done.
    for (auto& w : words) argv.push_back(w.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, DataLivesUnderXdgDataHome)
{
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(DefaultDataDir(), "/data/xdg/tessary");
    // A relative or empty XDG_DATA_HOME is to be ignored.
    for (const char* ignored : {"relative/dir", ""}) {
        setenv("XDG_DATA_HOME", ignored, 1);
        EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/tessary") << ignored;
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/tessary");
}

TEST(CommandLine, OptionsAndTheirErrors)
{
    auto dir = TestFolder("command-line");
    std::filesystem::create_directories(dir);
    auto parsed = Parse({"--data-dir", dir.string(), "--package", dir.string()});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->dataDir, dir.string());
    EXPECT_EQ(parsed.options->packageDir, dir.string());
    EXPECT_TRUE(parsed.options->configFile.empty());

    // Both end the run without options yet with exit code 0, which tells them from a mistake.
    for (auto words : std::vector<std::vector<std::string>>{{"--version"}, {"--help"}}) {
        auto p = Parse(words);
        EXPECT_FALSE(p.options);
        EXPECT_EQ(p.exitCode, 0);
    }
    // In turn: an unknown option, a config file that isn't there, an option without its value, and
    // a word that belongs to no option. Each gives exit code 2.
    for (auto words : std::vector<std::vector<std::string>>{
             {"--frobnicate"}, {"--config", (dir / "none.json").string()}, {"--device"}, {"stray"}}) {
        auto p = Parse(words);
        EXPECT_FALSE(p.options) << words[0];
        EXPECT_EQ(p.exitCode, 2) << words[0];
    }
}

TEST(CommandLine, TheDataFolderIsMadeForItsOwnerAlone)
{
    auto dir = TestFolder("command-line-made") / "tessary";
    // With the parent gone too, PrepareAppOptions has to make the whole path, and the permissions
    // checked are not those of an earlier run.
    std::filesystem::remove_all(dir.parent_path());
    AppOptions options;
    options.dataDir = dir.string();
    PrepareAppOptions(options);
    // The comparison is exact: one bit for the group or for others would fail it.
    EXPECT_EQ(std::filesystem::status(dir).permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(options.packageDir.empty());
}

}  // namespace
