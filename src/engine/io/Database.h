// The table mapper: SQLite tables declared from record types.
//
// A record describes its table once, with a static `DescribeTable()`:
//
//     struct LevelRow {
//         int id = 0;
//         std::string name;
//         static TableSpec<LevelRow> DescribeTable()
//         {
//             return {"Level", {Column("ID", &LevelRow::id).PrimaryKey().AutoIncrement(),
//                               Column("Name", &LevelRow::name).NotNull().Unique()}};
//         }
//     };
//
// Every value is bound, never spliced into the statement. The file uses a rollback journal, so a
// closed database is one plain file that may be copied. A frame's writes are grouped in one
// transaction, committed by `EndOfFrame` and before any close, copy, restart or quit (`Commit`,
// `CommitAll`); a failed commit is rolled back and told to `CommitFailed`, never thrown into the
// loop. Main thread only.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Signal.h"
#include "engine/io/Bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tess {

// One SQLite value: NULL, INTEGER, REAL, TEXT or BLOB.
using DbValue = std::variant<std::nullptr_t, int64_t, double, std::string, Bytes>;
using DbRow = std::vector<DbValue>;
using DbArgs = std::vector<DbValue>;

namespace detail {
template <class M> struct DbField;
template <> struct DbField<int64_t> {
    static constexpr const char* kType = "INTEGER";
    static DbValue Get(int64_t v) { return v; }
    static void Set(int64_t& out, const DbValue& v);
};
template <> struct DbField<int> {
    static constexpr const char* kType = "INTEGER";
    static DbValue Get(int v) { return static_cast<int64_t>(v); }
    static void Set(int& out, const DbValue& v)
    {
        int64_t wide = 0;
        DbField<int64_t>::Set(wide, v);
        out = static_cast<int>(wide);
    }
};
template <> struct DbField<bool> {
    static constexpr const char* kType = "INTEGER";
    static DbValue Get(bool v) { return static_cast<int64_t>(v ? 1 : 0); }
    static void Set(bool& out, const DbValue& v)
    {
        int64_t wide = 0;
        DbField<int64_t>::Set(wide, v);
        out = wide != 0;
    }
};
template <> struct DbField<double> {
    static constexpr const char* kType = "REAL";
    static DbValue Get(double v) { return v; }
    static void Set(double& out, const DbValue& v);
};
template <> struct DbField<float> {
    static constexpr const char* kType = "REAL";
    static DbValue Get(float v) { return static_cast<double>(v); }
    static void Set(float& out, const DbValue& v)
    {
        double wide = 0;
        DbField<double>::Set(wide, v);
        out = static_cast<float>(wide);
    }
};
template <> struct DbField<std::string> {
    static constexpr const char* kType = "TEXT";
    static DbValue Get(const std::string& v) { return v; }
    static void Set(std::string& out, const DbValue& v);  // NULL reads as empty
};
template <> struct DbField<std::optional<std::string>> {
    static constexpr const char* kType = "TEXT";
    static DbValue Get(const std::optional<std::string>& v) { return v ? DbValue(*v) : DbValue(nullptr); }
    static void Set(std::optional<std::string>& out, const DbValue& v);
};
template <> struct DbField<Bytes> {
    static constexpr const char* kType = "BLOB";
    static DbValue Get(const Bytes& v) { return v; }
    static void Set(Bytes& out, const DbValue& v);
};
}  // namespace detail

template <class R> struct ColumnSpec {
    std::string name;
    std::string sqlType;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool notNull = false;
    bool unique = false;
    std::function<DbValue(const R&)> get;
    std::function<void(R&, const DbValue&)> set;

    ColumnSpec& PrimaryKey()
    {
        primaryKey = true;
        return *this;
    }
    // Implies the primary key. An auto-increment key of 0 is left out of inserts and filled in.
    ColumnSpec& AutoIncrement()
    {
        primaryKey = autoIncrement = true;
        return *this;
    }
    ColumnSpec& NotNull()
    {
        notNull = true;
        return *this;
    }
    ColumnSpec& Unique()
    {
        unique = true;
        return *this;
    }
};

// A column bound to a member: int, int64_t, bool, float, double, std::string,
// std::optional<std::string> (NULL-able text) or Bytes.
template <class R, class M> ColumnSpec<R> Column(std::string name, M R::* member)
{
    ColumnSpec<R> c;
    c.name = std::move(name);
    c.sqlType = detail::DbField<M>::kType;
    c.get = [member](const R& r) { return detail::DbField<M>::Get(r.*member); };
    c.set = [member](R& r, const DbValue& v) { detail::DbField<M>::Set(r.*member, v); };
    return c;
}

template <class R> struct TableSpec {
    std::string name;
    std::vector<ColumnSpec<R>> columns;
};

template <class R> const TableSpec<R>& TableOf()
{
    static const TableSpec<R> table = R::DescribeTable();
    return table;
}

class Database {
public:
    Database();
    // Opens at once (see `Open`).
    explicit Database(const std::filesystem::path& file);
    ~Database();  // commits, then closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates the file when missing. A file that is no database or a damaged one is set aside
    // (`File::SetAside`, with its journal) and a new database begun in its place. Throws
    // Error(Database) when the file cannot be opened at all (no access, a locked file).
    void Open(const std::filesystem::path& file);
    // Commits, then closes; harmless when closed.
    void Close();
    bool IsOpen() const;

    // Raw statements with bound values. A write joins the frame's transaction; a PRAGMA commits
    // first and runs outside it. Throw Error(Database).
    int Execute(std::string_view sql, const DbArgs& args = {});  // rows changed
    std::vector<DbRow> Query(std::string_view sql, const DbArgs& args = {});
    // The first column of the first row, or NULL.
    DbValue Scalar(std::string_view sql, const DbArgs& args = {});
    int64_t LastInsertId() const;

    // The mapper. `condition` is an SQL expression with `?` for each of `args`.
    template <class R> void CreateTable() { Execute(CreateTableSql(TableOf<R>())); }
    template <class R> void DropTable() { Execute("DROP TABLE IF EXISTS " + Quote(TableOf<R>().name)); }
    template <class R> void Insert(R& row) { InsertRow(row, false); }
    template <class R> void InsertOrReplace(R& row) { InsertRow(row, true); }
    // By primary key; the number of rows changed (0 when no row has that key).
    template <class R> int Update(const R& row);
    template <class R> int Delete(const R& row);
    template <class R> int DeleteWhere(std::string_view condition, const DbArgs& args = {})
    {
        return Execute("DELETE FROM " + Quote(TableOf<R>().name) + Where(condition), args);
    }
    template <class R> std::vector<R> All() { return Select<R>({}, {}); }
    template <class R> std::vector<R> Where(std::string_view condition, const DbArgs& args = {})
    {
        return Select<R>(condition, args);
    }
    template <class R> std::optional<R> First(std::string_view condition = {}, const DbArgs& args = {})
    {
        auto rows = Select<R>(condition, args, true);
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    template <class R> int64_t Count(std::string_view condition = {}, const DbArgs& args = {});

    // Commits the frame's writes now. On failure rolls back, tells `CommitFailed` and rethrows.
    void Commit();
    // The frame loop's commit: like `Commit`, but never throws.
    void EndOfFrame();
    bool InTransaction() const;
    // Commits, then copies the file (atomically) to `to`.
    void CopyTo(const std::filesystem::path& to);

    // Told of every failed commit, after the rollback.
    Signal<const Error&> CommitFailed;

    // Every open database: before a restart or quit, and once a frame.
    static void CommitAll();
    static void EndOfFrameAll();

    static std::string Quote(std::string_view identifier);

private:
    template <class R> static std::string CreateTableSql(const TableSpec<R>& t);
    template <class R> void InsertRow(R& row, bool replace);
    template <class R> std::vector<R> Select(std::string_view condition, const DbArgs& args, bool firstOnly = false);
    template <class R> static const ColumnSpec<R>& Key(const TableSpec<R>& t);
    static std::string Where(std::string_view condition)
    {
        return condition.empty() ? std::string() : " WHERE " + std::string(condition);
    }

    struct Impl;
    std::unique_ptr<Impl> m;
};

template <class R> std::string Database::CreateTableSql(const TableSpec<R>& t)
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(t.name) + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        auto& c = t.columns[i];
        if (i) sql += ", ";
        sql += Quote(c.name) + " " + c.sqlType;
        if (c.primaryKey) sql += " PRIMARY KEY";
        if (c.autoIncrement) sql += " AUTOINCREMENT";
        if (c.notNull) sql += " NOT NULL";
        if (c.unique) sql += " UNIQUE";
    }
    return sql + ")";
}

template <class R> const ColumnSpec<R>& Database::Key(const TableSpec<R>& t)
{
    for (auto& c : t.columns)
        if (c.primaryKey) return c;
    Throw(ErrorKind::Database, "Database", "table \"" + t.name + "\" has no primary key");
}

template <class R> void Database::InsertRow(R& row, bool replace)
{
    auto& t = TableOf<R>();
    std::string names, marks;
    DbArgs args;
    const ColumnSpec<R>* autoKey = nullptr;
    for (auto& c : t.columns) {
        DbValue v = c.get(row);
        if (c.autoIncrement && std::holds_alternative<int64_t>(v) && std::get<int64_t>(v) == 0) {
            autoKey = &c;
            continue;
        }
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += Quote(c.name);
        marks += "?";
        args.push_back(std::move(v));
    }
    std::string sql = std::string(replace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + Quote(t.name);
    sql += names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
    Execute(sql, args);
    if (autoKey) autoKey->set(row, LastInsertId());
}

template <class R> int Database::Update(const R& row)
{
    auto& t = TableOf<R>();
    auto& key = Key(t);
    std::string sets;
    DbArgs args;
    for (auto& c : t.columns) {
        if (&c == &key) continue;
        if (!sets.empty()) sets += ", ";
        sets += Quote(c.name) + " = ?";
        args.push_back(c.get(row));
    }
    if (sets.empty()) return 0;
    args.push_back(key.get(row));
    return Execute("UPDATE " + Quote(t.name) + " SET " + sets + " WHERE " + Quote(key.name) + " = ?", args);
}

template <class R> int Database::Delete(const R& row)
{
    auto& t = TableOf<R>();
    auto& key = Key(t);
    return Execute("DELETE FROM " + Quote(t.name) + " WHERE " + Quote(key.name) + " = ?", {key.get(row)});
}

template <class R> int64_t Database::Count(std::string_view condition, const DbArgs& args)
{
    DbValue v = Scalar("SELECT COUNT(*) FROM " + Quote(TableOf<R>().name) + Where(condition), args);
    return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0;
}

template <class R> std::vector<R> Database::Select(std::string_view condition, const DbArgs& args, bool firstOnly)
{
    auto& t = TableOf<R>();
    std::string names;
    for (auto& c : t.columns) names += (names.empty() ? "" : ", ") + Quote(c.name);
    std::string sql = "SELECT " + names + " FROM " + Quote(t.name) + Where(condition);
    if (firstOnly) sql += " LIMIT 1";
    std::vector<R> out;
    for (auto& values : Query(sql, args)) {
        R row{};
        for (size_t i = 0; i < t.columns.size(); ++i) t.columns[i].set(row, values[i]);
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace tess
