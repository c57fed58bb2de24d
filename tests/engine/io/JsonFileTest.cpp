#include "engine/io/JsonFile.h"
#include "IoTestSupport.h"
#include "engine/core/Error.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

Json Value(int n)
{
    Json v = Json::Object();
    v["n"] = Json(n);
    return v;
}

int Stored(const std::filesystem::path& path) { return Json::Parse(File::ReadText(path), "stored")["n"].AsInt(); }

// The writes of one file land in the order they were made: one left to the pool never goes over
// a later one, made on the main thread or left to the pool too, and the copy beside it follows.
TEST(JsonFile, AWriteLeftToThePoolNeverGoesOverALaterOne)
{
    TempDir dir;
    auto path = dir / "settings.json";
    auto failures = std::make_shared<JsonFile::Failures>();
    PausePoolWork(true);
    JsonFile::SaveInBackground(path, Value(1), 1, failures);
    EXPECT_TRUE(JsonFile::WritePending(path));
    JsonFile::Save(path, Value(2));
    JsonFile::SaveInBackground(path, Value(3), 1, failures);
    JsonFile::SaveInBackground(path, Value(4), 1, failures);
    EXPECT_EQ(Stored(path), 2) << "the pool has not run";
    PausePoolWork(false);
    ASSERT_TRUE(WaitForPoolThreads(std::chrono::seconds(30)));
    EXPECT_FALSE(JsonFile::WritePending(path));
    EXPECT_EQ(Stored(path), 4);
    EXPECT_EQ(Stored(JsonFile::BackupPath(path)), 4);
    EXPECT_FALSE(failures->Any());

    // Left to the pool and overtaken by the main thread before it ran: the main thread's stays.
    PausePoolWork(true);
    JsonFile::SaveInBackground(path, Value(5), 1, failures);
    JsonFile::Save(path, Value(6));
    PausePoolWork(false);
    ASSERT_TRUE(WaitForPoolThreads(std::chrono::seconds(30)));
    EXPECT_EQ(Stored(path), 6);
    EXPECT_EQ(Stored(JsonFile::BackupPath(path)), 6);
}

// A write the pool cannot make is handed back to its owner, and what stood there stays: here the
// name is taken by a folder, which no file replaces.
TEST(JsonFile, AFailedWriteLeftToThePoolIsToldAndLeavesWhatStoodThere)
{
    TempDir dir;
    auto path = dir / "settings.json";
    std::filesystem::create_directories(path);
    auto failures = std::make_shared<JsonFile::Failures>();
    JsonFile::SaveInBackground(path, Value(1), 1, failures);
    ASSERT_TRUE(WaitForPoolThreads(std::chrono::seconds(30)));
    auto failure = failures->Take();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Error);
    EXPECT_FALSE(failures->Any()) << "taken once";
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_FALSE(std::filesystem::exists(JsonFile::BackupPath(path)));
    EXPECT_TRUE(JsonFile::WritePending(path)) << "what it held is on no disk";
    std::filesystem::remove(path);
    JsonFile::Save(path, Value(2));
    EXPECT_FALSE(JsonFile::WritePending(path));
}

}  // namespace
}  // namespace tess
