#pragma once
// A small RAII layer over SQLite for the engine's stores (preferences, cloud copy, analytics).
// Values only ever travel as bound parameters; SQL text is always a fixed literal of the caller.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ef {

// Every failure names the database file, what was being done and SQLite's own message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::filesystem::path& file, std::string_view what, int code, std::string_view detail);
    int Code() const { return code_; }  // extended result code
    // The file is not a database or is damaged (as opposed to locked, missing, read-only...).
    bool IsCorrupt() const;

private:
    int code_;
};

struct SqliteOptions {
    enum class Access { ReadWriteCreate, ReadWrite, ReadOnly };
    enum class Journal {
        Wal,     // readers never block the writer; falls back to Delete where WAL is unavailable
        Delete,  // classic rollback journal: works on any file system, including shared folders
    };
    enum class Sync {
        Normal,  // WAL: a power cut may drop the last commits, never corrupts
        Full,    // every commit is on disk before it returns
    };
    // ReadOnly also reads a file whose folder cannot be written (no room for SQLite's side files):
    // it then reads the database file as it stands.
    Access access = Access::ReadWriteCreate;
    Journal journal = Journal::Wal;
    Sync sync = Sync::Full;
    int busyTimeoutMs = 5000;  // how long to wait for another process's lock before failing
};

class SqliteDb;

// A prepared statement. Bind indexes start at 1, column indexes at 0.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteDb& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view value);  // copied by SQLite
    SqliteStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    SqliteStatement& BindNull(int index);

    // Runs one step: true while a row is ready, false once done. Throws SqliteError on failure.
    bool Step();
    // Runs a statement that returns no rows.
    void Run() { while (Step()) {} }
    // Makes the statement ready to run again and drops its bindings.
    void Reset();

    enum class Type { Integer, Real, Text, Blob, Null };
    Type ColumnType(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    bool ColumnIsNull(int column) const { return ColumnType(column) == Type::Null; }

private:
    void Check(int rc, std::string_view what) const;
    SqliteDb* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDb {
public:
    SqliteDb() = default;
    // Opens the file; throws SqliteError naming the file when it cannot be opened or is not a database.
    explicit SqliteDb(const std::filesystem::path& path, const SqliteOptions& options = {});
    ~SqliteDb();
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Opens the file and runs setup (schema creation). When the file turns out to be damaged, it is
    // moved aside as "<name>.corrupt-<time>" (kept for inspection, never deleted), the move is
    // logged, and a fresh database is made in its place. Other failures are thrown.
    static SqliteDb OpenOrRecover(const std::filesystem::path& path, const SqliteOptions& options,
                                  const std::function<void(SqliteDb&)>& setup);

    bool IsOpen() const { return db_ != nullptr; }
    // Open but unable to write (opened read-only, or the file or its folder cannot be written).
    bool ReadOnly() const;
    const std::filesystem::path& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Runs fixed SQL (schema, pragmas) that carries no values; several statements may be given.
    void Exec(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(*this, sql); }
    std::int64_t LastInsertRowId() const;
    int Changes() const;  // rows changed by the last statement

    // Throws a "corrupt" SqliteError when the file holds tables other than these, or one of these
    // with other columns: such a file belongs to something else and is set aside like a damaged
    // one. Tables still missing are fine (setup makes them).
    using Layout = std::map<std::string, std::vector<std::string>>;
    void CheckLayout(const Layout& expected);

    // The journal mode that is really in force ("wal", "delete", ...).
    std::string JournalMode();

    // BEGIN IMMEDIATE on construction (takes the write lock up front, so two writers never deadlock
    // half-way); rolls back on destruction unless Commit() was called.
    class Transaction {
    public:
        explicit Transaction(SqliteDb& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        SqliteDb& db_;
        bool done_ = false;
    };

    [[noreturn]] void Fail(int rc, std::string_view what) const;

private:
    void Close() noexcept;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

} // namespace ef
