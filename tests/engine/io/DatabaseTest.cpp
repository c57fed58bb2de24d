/*
 * Runs the database wrapper on real files in a fresh folder: records mapped to rows, bound values,
 * writes grouped by frame, failed commits, and files damaged or left by a crash. A write leaves a
 * transaction open until EndOfFrame, Commit, Close, CopyTo or the destructor ends it, so a second
 * connection is used to see what is committed. The crash tests fill a file, capture its bytes and
 * its journal's in the middle of a transaction, write them back once the connection is gone, and
 * open the result.
 */
#include "engine/io/Database.h"
#include "IoTestSupport.h"
#include "engine/core/Error.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

struct LevelRow {
    int id = 0;
    std::string name;
    double progress = 0;
    bool finished = false;
    int64_t entered = 0;
    std::optional<std::string> note;
    Bytes pieces;

    // Pairs column names with members. The SQL conditions in the tests use the column names, so
    // `finished` is IsFinished there; renaming a column here means changing those strings too.
    static TableSpec<LevelRow> DescribeTable()
    {
        return {"LevelProgress",
                {Column("ID", &LevelRow::id).PrimaryKey().AutoIncrement(),
                 Column("LevelName", &LevelRow::name).NotNull().Unique(), Column("Progress", &LevelRow::progress),
                 Column("IsFinished", &LevelRow::finished), Column("Entered", &LevelRow::entered),
                 Column("Note", &LevelRow::note), Column("Pieces", &LevelRow::pieces)}};
    }
};

// Its key is text given by the caller, so two records with the same key collide, which the
// insert-or-replace check relies on.
struct Setting {
    std::string key;
    float value = 0;
    static TableSpec<Setting> DescribeTable()
    {
        return {"Setting", {Column("Key", &Setting::key).PrimaryKey(), Column("Value", &Setting::value)}};
    }
};

// Leaves id at 0 for Insert to fill in, and note unset, which is stored as NULL.
LevelRow Level(std::string name, double progress)
{
    LevelRow r;
    r.name = std::move(name);
    r.progress = progress;
    return r;
}

// What another connection sees: only committed rows.
int64_t CommittedCount(const std::filesystem::path& file)
{
    // A connection of its own, because the writing one also sees its uncommitted rows. It is
    // closed again on return, so it holds no lock when the writer commits.
    Database other(file);
    return other.Count<LevelRow>();
}

// Fifty levels of a kilobyte of pieces each: more than a tiny cache holds.
void WriteFiftyLevels(const std::filesystem::path& file)
{
    // Nothing here ends the frame or closes the database: the destructor commits, and the tests
    // that call this count on finding the fifty rows in the file.
    Database db(file);
    db.CreateTable<LevelRow>();
    for (int i = 0; i < 50; ++i) {
        LevelRow r = Level("level-" + std::to_string(i), 0);
        r.pieces = Bytes(1024, 1);
        db.Insert(r);
    }
}

// A frame's writes too many for the cache spill into the file before their commit, and the
// journal is what rolls them back: the bytes of the file and of its journal as a crash in that
// frame leaves them.
std::pair<std::string, std::string> CrashAmidAFrame(const std::filesystem::path& file)
{
    Database db(file);
    // A positive cache_size counts pages. Two pages cannot hold fifty rows of 1024 bytes, so the
    // second UPDATE forces changed pages out to the file.
    db.Execute("PRAGMA cache_size=2");
    db.Execute("UPDATE LevelProgress SET Progress = 1");
    db.Execute("UPDATE LevelProgress SET Pieces = ?", {Bytes(1024, 2)});
    auto journal = file;
    journal += "-journal";
    // Both files are read while db is still open, so the texts show the unfinished transaction.
    // The destructor then ends it on disk, which is why callers must write the bytes back
    // themselves. An empty second text means that no journal was found, and callers assert against
    // that.
    if (!File::Exists(journal)) return {File::ReadText(file), ""};
    return {File::ReadText(file), File::ReadText(journal)};
}

}  // namespace

TEST(Database, MapsRecordsToRows)
{
    TempDir dir;
    Database db(dir / "progress.db");
    db.CreateTable<LevelRow>();
    db.CreateTable<LevelRow>();  // harmless when it exists

    LevelRow a = Level("home-1", 0.25);
    a.note = "";
    a.pieces = {1, 2, 0, 3};
    LevelRow b = Level("home-2", 0.5);
    // Insert takes the record by reference and writes the generated key into its id; Update and
    // Delete below depend on that.
    db.Insert(a);
    db.Insert(b);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);

    auto all = db.All<LevelRow>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "home-1");
    EXPECT_EQ(all[0].pieces, (Bytes{1, 2, 0, 3}));
    EXPECT_EQ(all[0].note, std::optional<std::string>(""));  // empty text stays empty
    EXPECT_EQ(all[1].note, std::nullopt);                    // and NULL stays NULL

    b.progress = 0.75;
    b.finished = true;
    // 2^40 does not fit in 32 bits, so a column cut to int would show up here.
    b.entered = int64_t{1} << 40;
    // The row is found by its primary key and the number of changed rows is returned: 1 for b, and
    // 0, not an error or a new row, for the ghost with id 99.
    EXPECT_EQ(db.Update(b), 1);
    auto found = db.First<LevelRow>("LevelName = ?", {std::string("home-2")});
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->progress, 0.75);
    EXPECT_TRUE(found->finished);
    EXPECT_EQ(found->entered, int64_t{1} << 40);
    LevelRow ghost = Level("ghost", 0);
    ghost.id = 99;
    EXPECT_EQ(db.Update(ghost), 0);

    // The rows now hold 0.25 and 0.75, so one passes.
    EXPECT_EQ(db.Where<LevelRow>("Progress > ?", {0.3}).size(), 1u);
    // A bool is stored as an integer, hence the bound 1.
    EXPECT_EQ(db.Count<LevelRow>("IsFinished = ?", {int64_t{1}}), 1);
    EXPECT_EQ(db.Delete(a), 1);
    EXPECT_FALSE(db.First<LevelRow>("ID = ?", {int64_t{1}}));

    // A unique column refuses a second row; the error is the caller's to handle.
    LevelRow twin = Level("home-2", 0);
    try {
        db.Insert(twin);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Database);
    }
    // Insert-or-replace takes the row's place.
    db.CreateTable<Setting>();
    Setting s{"volume", 0.5f};
    db.InsertOrReplace(s);
    // Same key, new value: the second call must leave one row holding 0.25, not two rows or an
    // error.
    s.value = 0.25f;
    db.InsertOrReplace(s);
    auto settings = db.All<Setting>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_FLOAT_EQ(settings[0].value, 0.25f);
    EXPECT_EQ(db.DeleteWhere<Setting>("Key = ?", {std::string("volume")}), 1);
}

TEST(Database, ValuesAreBoundNeverSpliced)
{
    TempDir dir;
    Database db(dir / "progress.db");
    db.CreateTable<LevelRow>();
    LevelRow evil = Level("x'); DROP TABLE LevelProgress; --", 0);
    db.Insert(evil);
    EXPECT_EQ(db.First<LevelRow>("LevelName = ?", {evil.name})->name, evil.name);
    // Spliced into the SQL, this would make the condition true for the stored row; bound, it is
    // just a name that no row has.
    EXPECT_FALSE(db.First<LevelRow>("LevelName = ?", {std::string("x' OR '1'='1")}));
    EXPECT_EQ(db.Execute("UPDATE LevelProgress SET Progress = ? WHERE LevelName = ?", {0.5, evil.name}), 1);
    auto rows = db.Query("SELECT LevelName, Progress FROM LevelProgress WHERE ID = ?", {int64_t{evil.id}});
    ASSERT_EQ(rows.size(), 1u);
    // std::get throws when the variant holds another type, so these lines check the type of the
    // stored value as well as its content.
    EXPECT_EQ(std::get<std::string>(rows[0][0]), evil.name);
    EXPECT_EQ(std::get<double>(rows[0][1]), 0.5);
    // Names of tables and columns cannot be bound like values, so they are quoted, with an inner
    // double quote doubled.
    EXPECT_EQ(Database::Quote("a\"b"), "\"a\"\"b\"");
    EXPECT_THROW(db.Execute("SELEKT nonsense"), Error);
}

TEST(Database, GroupsAFramesWritesAndSurvivesReopen)
{
    TempDir dir;
    auto file = dir / "progress.db";
    Database db(file);
    // In this mode the journal is deleted at commit, so a committed database is a single file; the
    // copying below relies on it.
    EXPECT_EQ(std::get<std::string>(db.Scalar("PRAGMA journal_mode")), "delete");
    db.CreateTable<LevelRow>();
    // Commits the empty table, so that the second connection finds it and counts 0 rows instead of
    // failing.
    db.EndOfFrame();
    for (int i = 0; i < 5; ++i) {
        LevelRow r = Level("level-" + std::to_string(i), i / 10.0);
        db.Insert(r);
    }
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(db.Count<LevelRow>(), 5);  // this connection sees its own writes
    EXPECT_EQ(CommittedCount(file), 0);  // nothing is committed mid-frame
    db.EndOfFrame();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(CommittedCount(file), 5);

    // Close commits; a closed database is one plain file that can be copied.
    LevelRow late = Level("late", 1);
    db.Insert(late);
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(File::Exists(dir / "progress.db-journal"));
    File::Copy(file, dir / "archive.dat");
    // A closed database throws; it does not reopen itself.
    EXPECT_THROW(db.All<LevelRow>(), Error);
    // The same object can open another path after Close. The copy holds the five rows and the late
    // one.
    db.Open(dir / "archive.dat");
    EXPECT_EQ(db.Count<LevelRow>(), 6);
    db.Close();

    db.Open(file);
    LevelRow copied = Level("copied", 1);
    db.Insert(copied);
    db.CopyTo(dir / "copy.db");  // commits first
    Database copy(dir / "copy.db");
    EXPECT_EQ(copy.Count<LevelRow>(), 7);
}

TEST(Database, AFailedCommitIsRolledBackAndTold)
{
    TempDir dir;
    Database db(dir / "progress.db");
    db.Execute("PRAGMA foreign_keys = ON");
    db.Execute("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)");
    db.Execute(
        "CREATE TABLE Child (ID INTEGER PRIMARY KEY, ParentID INTEGER REFERENCES Parent(ID) DEFERRABLE INITIALLY "
        "DEFERRED)");
    // Commits the tables on their own, so that the rollback below takes back rows and not the
    // tables.
    db.EndOfFrame();
    std::vector<std::string> told;
    db.CommitFailed.Add([&](const Error& e) { told.push_back(e.Message()); });

    // The deferred check fails only at commit.
    db.Execute("INSERT INTO Parent (ID) VALUES (?)", {int64_t{1}});
    // There is no parent 42, but a deferred constraint lets the INSERT through.
    db.Execute("INSERT INTO Child (ParentID) VALUES (?)", {int64_t{42}});
    // EndOfFrame reports the failure through CommitFailed and does not throw, so a frame loop goes
    // on.
    EXPECT_NO_THROW(db.EndOfFrame());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("rolled back"), std::string::npos);
    EXPECT_FALSE(db.InTransaction());
    // The row with ID 1 was valid, yet it goes too: the frame's writes are one transaction and
    // stand or fall together.
    EXPECT_EQ(std::get<int64_t>(db.Scalar("SELECT COUNT(*) FROM Parent")), 0);

    // The next frame works normally.
    db.Execute("INSERT INTO Parent (ID) VALUES (?)", {int64_t{2}});
    db.EndOfFrame();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(std::get<int64_t>(db.Scalar("SELECT COUNT(*) FROM Parent")), 1);

    // Commit, for callers that must know (before a copy or restart), throws after telling.
    db.Execute("INSERT INTO Child (ParentID) VALUES (?)", {int64_t{7}});
    EXPECT_THROW(db.Commit(), Error);
    EXPECT_EQ(told.size(), 2u);
    Database::CommitAll();  // nothing pending: harmless
}

TEST(Database, AFileThatIsNoDatabaseOrCutShortIsSetAsideAndANewOneBegun)
{
    TempDir dir;
    auto file = dir / "progress.db";
    {
        // The inner scope closes the database, so the bytes read after it are a complete,
        // committed file.
        Database db(file);
        db.CreateTable<LevelRow>();
        // 200 rows of 512 bytes make over 100 KB, so half of the file loses many whole pages while
        // its header stays intact.
        for (int i = 0; i < 200; ++i) {
            LevelRow r = Level("level-" + std::to_string(i), i / 200.0);
            r.pieces = Bytes(512, static_cast<uint8_t>(i));
            db.Insert(r);
        }
    }
    std::string whole = File::ReadText(file);
    const std::pair<const char*, std::string> damages[] = {
        {"garbage", std::string(4096, '\x5a')},
        {"cut short", whole.substr(0, whole.size() / 2)},
    };
    for (auto& [how, damaged] : damages) {
        SCOPED_TRACE(how);
        // The check on the folder below expects exactly two names, so what the previous case left
        // must go first.
        for (auto& name : File::ListDirectory(dir.Path())) File::Delete(dir / name);
        File::WriteAtomic(file, damaged);
        Database db(file);
        db.CreateTable<LevelRow>();
        EXPECT_EQ(db.Count<LevelRow>(), 0);
        LevelRow r = Level("new", 0.5);
        db.Insert(r);
        db.Close();
        auto names = File::ListDirectory(dir.Path());
        ASSERT_EQ(names.size(), 2u);  // the new file and the damaged one, set aside
        EXPECT_EQ(names[0], "progress.db");
        EXPECT_EQ(names[1].rfind("progress.db.unreadable-", 0), 0u);
        EXPECT_EQ(File::ReadText(dir / names[1]), damaged);
        // Opening the new file again must find its row and not set it aside in turn.
        Database reopened(file);
        EXPECT_EQ(reopened.Count<LevelRow>(), 1);
    }

    // An empty file is an empty database: nothing to set aside.
    for (auto& name : File::ListDirectory(dir.Path())) File::Delete(dir / name);
    File::WriteAtomic(file, "");
    Database empty(file);
    empty.CreateTable<LevelRow>();
    empty.Close();
    EXPECT_EQ(File::ListDirectory(dir.Path()), std::vector<std::string>{"progress.db"});
}

TEST(Database, ADamagedFileWithAJournalLeftByACrashIsSetAsideAsFound)
{
    TempDir dir;
    auto file = dir / "progress.db";
    auto journal = dir / "progress.db-journal";
    WriteFiftyLevels(file);
    std::string garbage(40000, '\0');
    // A fixed pattern starting 7, 138, 18, so the bytes are no SQLite header and are the same on
    // each run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    // Just the journal is kept; the database half of the pair gives way to the garbage.
    std::string hotJournal = CrashAmidAFrame(file).second;
    ASSERT_FALSE(hotJournal.empty());
    File::WriteAtomic(file, garbage);
    File::WriteAtomic(journal, hotJournal);

    Database db(file);
    db.CreateTable<LevelRow>();
    EXPECT_EQ(db.Count<LevelRow>(), 0);
    db.Close();
    std::vector<std::string> names = File::ListDirectory(dir.Path());
    ASSERT_EQ(names.size(), 3u) << "the new file, and the damaged one and its journal set aside, and no copy left";
    EXPECT_EQ(names[0], "progress.db");
    // '-' sorts before '.', so the journal's name comes ahead of the database's.
    ASSERT_EQ(names[1].rfind("progress.db-journal.unreadable-", 0), 0u);
    ASSERT_EQ(names[2].rfind("progress.db.unreadable-", 0), 0u);
    // SQLite plays such a journal back into the file when it first reads it, which would change
    // these bytes, so they have to be preserved from before that. Comparing inside EXPECT_TRUE
    // keeps 40000 bytes of garbage out of a failure message.
    EXPECT_TRUE(File::ReadText(dir / names[2]) == garbage) << "the damaged bytes as they were found";
    EXPECT_TRUE(File::ReadText(dir / names[1]) == hotJournal);
}

TEST(Database, AWholeFileWithAJournalLeftByACrashRollsBackAndKeepsNoCopy)
{
    TempDir dir;
    auto file = dir / "progress.db";
    auto journal = dir / "progress.db-journal";
    WriteFiftyLevels(file);
    auto [halfWritten, hotJournal] = CrashAmidAFrame(file);
    ASSERT_FALSE(hotJournal.empty());
    File::WriteAtomic(file, halfWritten);
    File::WriteAtomic(journal, hotJournal);
    Database db(file);
    EXPECT_EQ(db.Count<LevelRow>(), 50);
    // The interrupted frame had set Progress to 1 throughout, so a single such row would mean that
    // the rollback was incomplete.
    EXPECT_EQ(std::get<int64_t>(db.Scalar("SELECT COUNT(*) FROM LevelProgress WHERE Progress = 1")), 0);
    db.Close();
    EXPECT_EQ(File::ListDirectory(dir.Path()), std::vector<std::string>{"progress.db"});
}
