/*
 * Tests the preference store and the data folder's lock against real files in a temporary folder.
 * The store is static, so each test opens it on its own file and closes it before another can use
 * it. Changes live in memory until a save, a close or enough frames write them out. The full-disk
 * tests swap the function that File writes with, and put it back to see the owed change reach the
 * disk.
 */
#include "engine/io/Preferences.h"
#include "IoTestSupport.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;

namespace {
// Moves the clock and calls the store's end of frame directly, without the scheduler, so only the
// store's own timing is at work.
void Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        Time::BeginFrame(Time::kFrameSeconds);
        Preferences::EndOfFrame();
    }
}
}  // namespace

TEST(Preferences, TypedValuesSurviveReopen)
{
    TempDir dir;
    auto file = dir / "preferences.json";
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
    Preferences::SetInt("coins", 120);
    Preferences::SetFloat("volume", 0.5f);
    Preferences::SetString("lang", "uk");
    Preferences::SetString("empty", "");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // Another type reads as the default.
    EXPECT_EQ(Preferences::GetInt("lang", -1), -1);
    // Not even an int reads as a float: coins holds 120, yet the default comes back.
    EXPECT_EQ(Preferences::GetFloat("coins", -1), -1);
    EXPECT_EQ(Preferences::GetString("coins", "d"), "d");
    Preferences::SetString("gone", "x");
    Preferences::DeleteKey("gone");
    Preferences::Save();
    Preferences::Close();

    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("coins"), 120);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Preferences::GetString("lang"), "uk");
    EXPECT_FALSE(Preferences::HasKey("gone"));
    // Keys come in the order they were first set; sorted, "empty" would be second.
    EXPECT_EQ(Preferences::Keys(), (std::vector<std::string>{"coins", "volume", "lang", "empty"}));
    Preferences::DeleteAll();
    // There is no Save before this, so the empty store found on reopening shows that Close writes
    // what is pending.
    Preferences::Close();
    Preferences::Open(file);
    EXPECT_TRUE(Preferences::Keys().empty());
    Preferences::Close();
}

TEST(Preferences, AChangeReachesTheDiskWithinASecondOfFrames)
{
    Time::Reset();
    TempDir dir;
    auto file = dir / "preferences.json";
    Preferences::Open(file);
    Preferences::SetInt("a", 1);
    Frames(30);
    EXPECT_FALSE(File::Exists(file));
    Preferences::SetInt("b", 2);  // a later change does not push the write back
    // If setting b had restarted the wait, only 30 frames would have passed since, and the file
    // would still be missing, as it was 30 frames after a.
    Frames(30);
    ASSERT_TRUE(File::Exists(file));
    EXPECT_EQ(Json::Parse(File::ReadText(file)).GetInt("b"), 2);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    // Setting the same value again is no change.
    Preferences::SetInt("b", 2);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    // Frozen: changes are dropped.
    Preferences::SetFrozen(true);
    Preferences::SetInt("c", 3);
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("c"));
    EXPECT_TRUE(Preferences::HasKey("a"));
    Preferences::SetFrozen(false);
    Preferences::Close();
}

TEST(Preferences, AnUnreadableStoreIsSetAsideAndTheLastGoodCopyUsed)
{
    TempDir dir;
    auto file = dir / "preferences.json";
    Preferences::Open(file);
    Preferences::SetInt("coins", 5);
    Preferences::Save();
    Preferences::Close();
    // Written after Close, so that the open store cannot replace the damaged text with its own.
    File::WriteAtomic(file, std::string_view("{\"coins\": 5, trunc"));

    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    auto names = File::ListDirectory(dir.Path());
    ASSERT_EQ(names.size(), 2u);  // the backup and the set-aside file; the store itself is gone
    EXPECT_EQ(names[0], "preferences.json.bak");
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(names[1].rfind("preferences.json.unreadable-", 0), 0u);
    EXPECT_EQ(File::ReadText(dir / names[1]), "{\"coins\": 5, trunc");
    Preferences::SetInt("coins", 6);
    Preferences::Save();
    Preferences::Close();
    // Saving after a recovery must leave the set-aside file as it was, since it is the only copy
    // of the damaged text.
    EXPECT_EQ(File::ReadText(dir / names[1]), "{\"coins\": 5, trunc");

    // Neither copy readable: an empty store, both kept.
    File::WriteAtomic(file, std::string_view("[1,2]"));
    File::WriteAtomic(JsonFile::BackupPath(file), std::string_view("\x01\x02"));
    auto loaded = JsonFile::Load(file);
    // The array is valid JSON but not an object, so it counts as unreadable; recovered is true
    // even though neither copy gave any values.
    EXPECT_TRUE(loaded.recovered);
    EXPECT_TRUE(loaded.value.IsObject());
    EXPECT_TRUE(loaded.value.Empty());
    EXPECT_EQ(File::ReadText(loaded.setAside), "[1,2]");
}

// A store that wrote coins 1, holds coins 2 unsaved, and whose writes now fail on a full disk.
class PreferencesOnAFullDisk : public ::testing::Test {
protected:
    // The order matters: coins 1 must be saved while writes still work, and coins 2 set after
    // that, so that disk and memory differ when the writes begin to fail.
    void SetUp() override
    {
        Time::Reset();
        Preferences::Open(file);
        Preferences::SetInt("coins", 1);
        Preferences::Save();
        Preferences::SetInt("coins", 2);
        // Fails the way the system's write does, with -1 and the reason in errno.
        File::SetWriteFunction([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
    }
    // The disk comes back for the tests after, whatever this one did.
    void TearDown() override { File::SetWriteFunction(nullptr); }

    // Must stay above file, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TempDir dir;
    std::filesystem::path file = dir / "preferences.json";
};

TEST_F(PreferencesOnAFullDisk, AFailedSaveKeepsTheFileAndIsRetried)
{
    try {
        Preferences::Save();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::IO);
    }
    // 70 frames outlast the 60 within which a change is written in the test above, so the store
    // tries again by itself while the disk is full.
    Frames(70);  // logged, not thrown
    EXPECT_TRUE(Preferences::HasUnsavedChanges());
    EXPECT_EQ(Json::Parse(File::ReadText(file)).GetInt("coins"), 1);
    File::SetWriteFunction(nullptr);
    Frames(70);
    EXPECT_FALSE(Preferences::HasUnsavedChanges());
    EXPECT_EQ(Json::Parse(File::ReadText(file)).GetInt("coins"), 2);
    Preferences::Close();
}

// A write left to the pool that failed is still owed: the quit in the frame after it, before the
// store has heard of the failure, writes it rather than taking the file for up to date.
TEST_F(PreferencesOnAFullDisk, AFailedWriteLeftToThePoolIsWrittenAtTheQuit)
{
    Preferences::SaveInBackground();
    Preferences::EndOfFrame();
    // The pool must finish while writes still fail. With the write function restored first, the
    // background write could succeed and leave Close nothing to make good.
    ASSERT_TRUE(WaitForPoolThreads(std::chrono::seconds(30)));
    File::SetWriteFunction(nullptr);
    EXPECT_TRUE(Preferences::HasUnsavedChanges());
    EXPECT_EQ(Json::Parse(File::ReadText(file)).GetInt("coins"), 1);
    Preferences::Close();
    EXPECT_EQ(Json::Parse(File::ReadText(file)).GetInt("coins"), 2);
    // The backup holds 2 as well, so a later recovery would not bring back the old coins.
    EXPECT_EQ(Json::Parse(File::ReadText(JsonFile::BackupPath(file))).GetInt("coins"), 2);
}

TEST(DataFolderLock, ASecondHolderIsRefusedClearly)
{
    TempDir dir;
    auto folder = dir / "data";
    {
        DataFolderLock first(folder);
        try {
            DataFolderLock second(folder);
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::IO);
            EXPECT_NE(e.Message().find("in use by another"), std::string::npos);
            EXPECT_NE(e.Message().find(folder.string()), std::string::npos);
        }
        // Another process is refused as well.
        pid_t child = ::fork();
        // The child reports through its exit code, 0 if it got the lock and 3 if refused. It
        // leaves by _exit, which skips destructors and exit handlers, so its copy of first is
        // never destroyed and the test program does not finish twice.
        if (child == 0) {
            try {
                DataFolderLock other(folder);
                ::_exit(0);
            } catch (...) {
                ::_exit(3);
            }
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    DataFolderLock again(folder);  // released with the first
    // Moving hands over the hold on the folder along with its path, with no second attempt to lock
    // it.
    DataFolderLock moved = std::move(again);
    EXPECT_EQ(moved.Folder(), folder);
}
