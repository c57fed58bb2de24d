#include "engine/io/Database.h"

#include "engine/core/Log.h"
#include "engine/io/File.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <sqlite3.h>

namespace tess {

namespace fs = std::filesystem;

// -- value conversions --

namespace detail {

namespace {
[[noreturn]] void Mismatch(const char* wanted)
{
    Throw(ErrorKind::Database, "Database", fmt::format("a stored value cannot be read as {}", wanted));
}
}  // namespace

// A real number loses its fraction toward zero (2.9 gives 2, -2.9 gives -2) and NULL reads as 0.
// Text is refused even when it spells a number.
void DbField<int64_t>::Set(int64_t& out, const DbValue& v)
{
    if (auto* i = std::get_if<int64_t>(&v))
        out = *i;
    else if (auto* d = std::get_if<double>(&v))
        out = static_cast<int64_t>(*d);
    else if (std::holds_alternative<std::nullptr_t>(v))
        out = 0;
    else
        Mismatch("an integer");
}

// Integers beyond 2^53 may be rounded, as a double cannot hold each of them.
void DbField<double>::Set(double& out, const DbValue& v)
{
    if (auto* d = std::get_if<double>(&v))
        out = *d;
    else if (auto* i = std::get_if<int64_t>(&v))
        out = static_cast<double>(*i);
    else if (std::holds_alternative<std::nullptr_t>(v))
        out = 0;
    else
        Mismatch("a number");
}

// NULL reads as an empty text and a blob's bytes are taken unchanged; numbers are refused rather
// than formatted.
void DbField<std::string>::Set(std::string& out, const DbValue& v)
{
    if (auto* s = std::get_if<std::string>(&v))
        out = *s;
    else if (std::holds_alternative<std::nullptr_t>(v))
        out.clear();
    else if (auto* b = std::get_if<Bytes>(&v))
        out.assign(b->begin(), b->end());
    else
        Mismatch("text");
}

// Keeps NULL apart from an empty text, which the plain string conversion does not.
void DbField<std::optional<std::string>>::Set(std::optional<std::string>& out, const DbValue& v)
{
    if (std::holds_alternative<std::nullptr_t>(v)) {
        out.reset();
        return;
    }
    // Filled first, so that a mismatch throws with out unchanged.
    std::string text;
    DbField<std::string>::Set(text, v);
    out = std::move(text);
}

void DbField<Bytes>::Set(Bytes& out, const DbValue& v)
{
    if (auto* b = std::get_if<Bytes>(&v))
        out = *b;
    else if (auto* s = std::get_if<std::string>(&v))
        out.assign(s->begin(), s->end());
    else if (std::holds_alternative<std::nullptr_t>(v))
        out.clear();
    else
        Mismatch("bytes");
}

}  // namespace detail

// -- the database --

namespace {
// Holds plain pointers and owns none of them: Open adds a database once it is usable, and Close,
// which the destructor also calls, takes it out before the pointer can dangle.
std::vector<Database*>& OpenDatabases()
{
    static std::vector<Database*> open;
    return open;
}

bool IsPragma(std::string_view sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word == "PRAGMA";
}

void Bind(SQLite::Statement& st, const DbArgs& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        // SQLite numbers its parameters from 1, so args[0] fills the first.
        int index = static_cast<int>(i) + 1;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    st.bind(index);
                else if constexpr (std::is_same_v<T, Bytes>)
                    st.bind(index, v.data(), static_cast<int>(v.size()));
                else
                    st.bind(index, v);
            },
            args[i]);
    }
}

// Whether a statement changes the database, so that it must join the frame's transaction.
bool Writes(SQLite::Database& db, std::string_view sql)
{
    sqlite3_stmt* stmt = nullptr;
    // Only compiles the statement and does not run it. One that cannot be compiled counts as
    // writing.
    if (sqlite3_prepare_v2(db.getHandle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return true;
    // SQLite judges the compiled statement, so an INSERT with a RETURNING clause counts as a write
    // although it yields rows.
    bool writes = !sqlite3_stmt_readonly(stmt);
    sqlite3_finalize(stmt);
    return writes;
}

DbValue Read(const SQLite::Column& c)
{
    switch (c.getType()) {
    case SQLITE_INTEGER: return static_cast<int64_t>(c.getInt64());
    case SQLITE_FLOAT: return c.getDouble();
    case SQLITE_TEXT: return c.getString();
    case SQLITE_BLOB: {
        auto* p = static_cast<const uint8_t*>(c.getBlob());
        // Copied, because SQLite's pointer is good only until the statement moves on.
        return Bytes(p, p + c.getBytes());
    }
    default: return nullptr;
    }
}
}  // namespace

struct Database::Impl {
    fs::path path;
    std::unique_ptr<SQLite::Database> db;
    // True from the BEGIN issued by Execute or Query until Commit has saved or rolled back the
    // changes.
    bool inTransaction = false;

    SQLite::Database& Db(std::string_view sql)
    {
        if (!db) Throw(ErrorKind::Database, "Database", fmt::format("the database is closed (running \"{}\")", sql));
        return *db;
    }
    [[noreturn]] void Fail(const std::exception& e, std::string_view sql)
    {
        Throw(ErrorKind::Database, path.filename().string(), fmt::format("{} (in \"{}\")", e.what(), sql));
    }
};

Database::Database() : m(std::make_unique<Impl>()) {}

// The delegated constructor has finished by the time Open runs, so the destructor still runs if
// Open throws.
Database::Database(const fs::path& file) : Database() { Open(file); }

// Close rethrows a failed commit, and an exception leaving a destructor would end the process; it
// is logged instead.
Database::~Database()
{
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Exception(e, "Database.Close");
    }
}

namespace {

std::unique_ptr<SQLite::Database> OpenFile(const fs::path& file)
{
    auto db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // A rollback journal keeps a committed database in one file that can be copied.
    db->exec("PRAGMA journal_mode=DELETE");
    // A statement waits up to two seconds for another connection's lock before it fails.
    db->setBusyTimeout(2000);
    return db;
}

// The damage a read of the file met, or nothing when it reads whole. Other failures (a locked
// file, no access) are thrown: they are no reason to set the file aside.
std::optional<std::string> Damage(const fs::path& file, std::unique_ptr<SQLite::Database>& db)
{
    try {
        // The connection is left with the caller, so a file that reads whole is not opened a
        // second time.
        if (!db) db = OpenFile(file);
        SQLite::Statement check(*db, "PRAGMA quick_check");
        if (!check.executeStep()) return "no answer to the check";
        std::string verdict = check.getColumn(0).getString();
        if (verdict != "ok") return verdict;
        return std::nullopt;
    } catch (const SQLite::Exception& e) {
        // The low byte is the primary code, the higher bits a detail: SQLITE_CORRUPT_INDEX is 779,
        // and 779 & 0xFF is 11, SQLITE_CORRUPT.
        int code = e.getErrorCode() & 0xFF;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return std::string(e.what());
        throw;
    }
}

}  // namespace

void Database::Open(const fs::path& file)
{
    // Runs before the path changes, since a failed commit names the old file. If it throws, the
    // new file is not opened.
    Close();
    m->path = file;
    try {
        fs::path journal = file;
        journal += "-journal";
        // A journal left by a crash is rolled back into the file as it opens. Should the file be
        // damaged, what is set aside must be the bytes as they were found: a copy of both is kept
        // until the file reads whole.
        std::optional<fs::path> foundFile, foundJournal;
        if (File::Exists(file) && File::Exists(journal) && File::Size(journal) > 0) {
            try {
                foundFile = File::TemporaryBeside(file);
                File::Copy(file, *foundFile);
                foundJournal = File::TemporaryBeside(journal);
                File::Copy(journal, *foundJournal);
            } catch (const std::exception& e) {
                Log::Warn("Database {}: no copy of it and its journal could be kept before the roll back: {}",
                          file.string(), e.what());
                // Copies are used as a pair or not at all. Both are forgotten here, so further
                // down a set foundFile means that foundJournal is set too.
                if (foundFile) File::Delete(*foundFile);
                foundFile.reset();
                foundJournal.reset();
            }
        }
        std::unique_ptr<SQLite::Database> db;
        std::optional<std::string> damage;
        try {
            damage = Damage(file, db);
        } catch (...) {
            if (foundFile) File::Delete(*foundFile);
            if (foundJournal) File::Delete(*foundJournal);
            throw;
        }
        if (damage && foundFile) {
            // Closes the connection before the files are replaced beneath it. The moves then undo
            // the roll back, putting the file and its journal back as they were found.
            db.reset();
            File::Move(*foundFile, file);
            File::Move(*foundJournal, journal);
        } else if (foundFile) {
            File::Delete(*foundFile);
            File::Delete(*foundJournal);
        }
        if (damage) {
            db.reset();
            fs::path aside = File::SetAside(file);
            // A journal left under this name would be taken for the new database's own and rolled
            // back into it.
            if (File::Exists(journal)) File::SetAside(journal);
            Log::Error("Database {} could not be read ({}); it was kept as {} and a new one begun", file.string(),
                       *damage, aside.filename().string());
            db = OpenFile(file);
        }
        // Set only after the check has passed or a new file was begun, so IsOpen never answers
        // true for a damaged file.
        m->db = std::move(db);
    } catch (const std::exception& e) {
        m->db.reset();
        Throw(ErrorKind::Database, "Database::Open", fmt::format("cannot open \"{}\": {}", file.string(), e.what()));
    }
    // Comes last: a failed Open leaves nothing in the list.
    OpenDatabases().push_back(this);
}

void Database::Close()
{
    if (!m->db) return;
    std::exception_ptr failure;
    try {
        Commit();
    } catch (...) {
        failure = std::current_exception();  // rolled back and told; close anyway
    }
    // The connection goes and the list entry with it even when the commit failed; only then is the
    // failure passed on.
    m->db.reset();
    std::erase(OpenDatabases(), this);
    if (failure) std::rethrow_exception(failure);
}

bool Database::IsOpen() const { return m->db != nullptr; }
int Database::Execute(std::string_view sql, const DbArgs& args)
{
    auto& db = m->Db(sql);
    bool pragma = IsPragma(sql);
    if (pragma) Commit();
    try {
        SQLite::Statement st(db, std::string(sql));
        Bind(st, args);
        // Reads alone begin no transaction, so a frame without writes has nothing to commit. Later
        // writes of the frame join the one already open.
        if (!pragma && !m->inTransaction && Writes(db, sql)) {
            db.exec("BEGIN");
            m->inTransaction = true;
        }
        while (st.executeStep()) {
        }
        return db.getChanges();
    } catch (const SQLite::Exception& e) {
        m->Fail(e, sql);
    }
}

std::vector<DbRow> Database::Query(std::string_view sql, const DbArgs& args)
{
    auto& db = m->Db(sql);
    bool pragma = IsPragma(sql);
    if (pragma) Commit();
    std::vector<DbRow> rows;
    try {
        SQLite::Statement st(db, std::string(sql));
        Bind(st, args);
        // The same test as in Execute, because a statement that returns rows may also write.
        if (!pragma && !m->inTransaction && Writes(db, sql)) {
            db.exec("BEGIN");
            m->inTransaction = true;
        }
        while (st.executeStep()) {
            DbRow row;
            int n = st.getColumnCount();
            row.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) row.push_back(Read(st.getColumn(i)));
            rows.push_back(std::move(row));
        }
    } catch (const SQLite::Exception& e) {
        m->Fail(e, sql);
    }
    return rows;
}

DbValue Database::Scalar(std::string_view sql, const DbArgs& args)
{
    auto rows = Query(sql, args);
    // No row at all and a stored NULL both give nullptr. Query has read all rows by now, so a
    // large result costs its full price.
    if (rows.empty() || rows.front().empty()) return nullptr;
    return rows.front().front();
}

int64_t Database::LastInsertId() const { return m->db ? m->db->getLastInsertRowid() : 0; }

bool Database::InTransaction() const { return m->inTransaction; }

void Database::Commit()
{
    if (!m->db || !m->inTransaction) return;
    try {
        m->db->exec("COMMIT");
        m->inTransaction = false;
        return;
    } catch (const std::exception& e) {
        // A failed COMMIT can leave the transaction open; end it so that the next frame starts clean.
        if (!sqlite3_get_autocommit(m->db->getHandle())) {
            try {
                m->db->exec("ROLLBACK");
            } catch (const std::exception& rollback) {
                Log::Error("Database {}: rollback failed: {}", m->path.filename().string(), rollback.what());
            }
        }
        // Cleared before CommitFailed is told, so the next write begins a new transaction.
        m->inTransaction = false;
        Error error(ErrorKind::Database, m->path.filename().string(),
                    fmt::format("the frame's changes could not be saved and were rolled back: {}", e.what()));
        CommitFailed(error);
        throw error;
    }
}

void Database::EndOfFrame()
{
    try {
        // Nothing thrown by a commit gets past here, so CommitAll goes on to the remaining
        // databases after one has failed.
        Commit();
    } catch (const Error&) {
        // Already told to CommitFailed.
    } catch (const std::exception& e) {
        Log::Exception(e, "Database.EndOfFrame");
    }
}

void Database::CopyTo(const fs::path& to)
{
    // The copy is made from the file on disk, so pending changes must reach it first. If the
    // commit fails, nothing is copied.
    Commit();
    File::Copy(m->path, to);
}

void Database::CommitAll()
{
    // Walks a copy, so the loop's iterators stay valid should the list change during a commit.
    auto open = OpenDatabases();
    for (auto* db : open) db->EndOfFrame();
}

void Database::EndOfFrameAll() { CommitAll(); }

std::string Database::Quote(std::string_view identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace tess
