/*
 * Exercises FileMgr against real files in a scratch folder that SetUp creates and TearDown
 * removes. WriteFile adds one line per call, so the tests build a win file line by line, then
 * read, sort or delete it and look at what is left on disk.
 */
#include "game/foundation/FileMgr.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FileMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = TestFolder("filemgr");
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Dir() const { return m_dir.string(); }

    std::filesystem::path m_dir;
};

TEST_F(FileMgrTest, AppendsReadsAndDeletesLines)
{
    EXPECT_FALSE(FileMgr::ReadFile(Dir(), "wins.txt"));
    FileMgr::WriteFile(Dir(), "wins.txt", "[1,30]");
    FileMgr::WriteFile(Dir(), "wins.txt", "[2,10]");
    EXPECT_EQ(*FileMgr::ReadFile(Dir(), "wins.txt"), (std::vector<std::string>{"[1,30]", "[2,10]"}));
    FileMgr::DeleteFile(Dir(), "wins.txt");
    EXPECT_FALSE(FileMgr::ReadFile(Dir(), "wins.txt"));
    FileMgr::DeleteFile(Dir(), "wins.txt");  // already gone: no error
}

TEST_F(FileMgrTest, SortsByTheLastNumberAndKeepsTheFileOnABadLine)
{
    for (const char* line : {"[\"a\",30]", "[\"b\",10]", "[\"c\",20]"}) FileMgr::WriteFile(Dir(), "wins.txt", line);
    FileMgr::SortWinData(Dir(), "wins.txt");
    EXPECT_EQ(*FileMgr::ReadFile(Dir(), "wins.txt"),
              (std::vector<std::string>{"[\"b\",10]", "[\"c\",20]", "[\"a\",30]"}));
    // The last number decides and the first is ignored: 2 sorts before 3 although 1 is greater
    // than 0, and two lines ending in 3 compare equal.
    EXPECT_LT(FileMgr::SortFunc("[1,2]", "[0,3]"), 0);
    EXPECT_EQ(FileMgr::SortFunc("[1,3]", "[0,3]"), 0);

    // The bad line is appended to sorted data, and the text is captured before the call. Sorting
    // must throw before it rewrites anything, or wins already saved would be lost.
    FileMgr::WriteFile(Dir(), "wins.txt", "not json");
    const auto before = tess::File::ReadText(FileMgr::Join(Dir(), "wins.txt"));
    EXPECT_THROW(FileMgr::SortWinData(Dir(), "wins.txt"), std::exception);
    EXPECT_EQ(tess::File::ReadText(FileMgr::Join(Dir(), "wins.txt")), before);

    FileMgr::SortWinData(Dir(), "missing.txt");  // nothing to sort, nothing made
    EXPECT_FALSE(tess::File::Exists(FileMgr::Join(Dir(), "missing.txt")));
}

}  // namespace
