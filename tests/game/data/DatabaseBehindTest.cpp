// A level played while the local database refuses its changes: another program holds the
// database's write lock through a whole launch, so the level's rows stay as they were before it,
// and only the stored copy in the settings keeps what was played. Once the lock is gone, the next
// launch continues the level as it was left, not as the old rows had it.
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "game/support/ChildRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace Tessary2::test {
namespace {

constexpr const char* kPicture = "animals-friends";

// Plays `lines` in a launch of its own at `date` and keeps what the `tray` line among them printed
// in `folder`/seen.txt.
void Launch(const std::filesystem::path& folder, const char* date, const std::vector<std::string>& lines)
{
    int status = tess::test::RunInChild(
        [&] {
            tess::drive::Driver d(tess::test::GameOptions(folder, date));
            std::ostringstream seen;
            d.SetOutput(seen);
            for (const std::string& line : lines) d.Execute(line);
            tess::File::WriteAtomic(folder / "seen.txt", seen.str());
            d.Execute("quit");
        },
        date);
    ASSERT_EQ(status, 0) << date;
}

// The entry time the database's row of the level holds.
std::string RowEntry(const std::filesystem::path& folder)
{
    sqlite3* db = nullptr;
    std::string entry;
    if (sqlite3_open_v2((folder / "data" / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT EnterDateTimeSerialized FROM LevelProgress WHERE LevelName = ?", -1, &row,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(row, 1, kPicture, -1, SQLITE_STATIC);
            if (sqlite3_step(row) == SQLITE_ROW) entry = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        }
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return entry;
}

TEST(DatabaseBehind, ALevelPlayedWhileTheDatabaseRefusedItsChangesContinuesAsItWasLeft)
{
    const std::filesystem::path folder = tess::test::TestFolder("database-behind");
    std::filesystem::remove_all(folder);
    const std::string start = std::string("start ") + kPicture + " 36";
    ASSERT_NO_FATAL_FAILURE(Launch(folder, "2027-03-07T10:00:00",
                                   {"past-tutorial", "home", start, "place 14", "place 15", "wait 1", "home"}));
    const std::string firstEntry = RowEntry(folder);
    ASSERT_FALSE(firstEntry.empty()) << "the level's row";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder / "data" / "progress.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Launch(
        folder, "2027-03-08T10:00:00",
        {"until UIMainForm 40", "home", start, "place 20", "place 21", "place 22", "wait 1", "tray", "home", "wait 1"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (HasFatalFailure()) return;
    const std::string left = tess::File::ReadText(folder / "seen.txt");
    std::istringstream tray(left);
    for (int id = 0; tray >> id;)
        ASSERT_TRUE(id != 14 && id != 15 && id != 20 && id != 21 && id != 22) << "placed, yet in the tray: " << left;

    ASSERT_NO_FATAL_FAILURE(
        Launch(folder, "2027-03-08T12:00:00", {"until UIMainForm 40", "home", start, "wait 1", "tray"}));
    EXPECT_EQ(tess::File::ReadText(folder / "seen.txt"), left) << "the tray as the level was left";
    // The copy took the row's place, so the row keeps the changes from here on.
    EXPECT_NE(RowEntry(folder), firstEntry) << "the row of the level is written again";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Tessary2::test
