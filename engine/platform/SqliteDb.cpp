/*
 * Wraps SQLite connections, statements and transactions in owning C++ objects that turn error
 * codes into SqliteError. A SqliteDb opens and configures the connection; statements prepared on
 * it are bound, stepped and reset, and report failures through its Fail. OpenOrRecover adds a
 * second attempt: a file judged corrupt, by SQLite or by CheckLayout in the setup callback, is
 * renamed and replaced with a new one. A statement keeps a pointer to its SqliteDb object, so that
 * object must stay in place while the statement is in use.
 */
#include "engine/platform/SqliteDb.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

namespace ef {
namespace fs = std::filesystem;

namespace {
std::string Describe(const fs::path& file, std::string_view what, int code, std::string_view detail) {
    std::string text = "SQLite database " + file.string() + ": " + std::string(what) + " failed: ";
    // Without a message from the connection, the generic text for the code is used.
    text += detail.empty() ? std::string_view(sqlite3_errstr(code)) : detail;
    text += " (code " + std::to_string(code) + ")";
    return text;
}

// "20240131-235959" in UTC: names the copy of a damaged file that is kept aside.
std::string FileStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
// "file:<path>?immutable=1", with the characters a URI gives meaning to escaped.
std::string ImmutableUri(const fs::path& path) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    // The bytes must be unsigned: as a signed char, a UTF-8 byte would be negative and the shift
    // would index outside hex. For '?' (0x3F) the digits are 3 and 15, giving "%3F". The slashes
    // stay as they are.
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    // With immutable=1 SQLite takes the file as unchanging: it uses no locks and does not look at
    // a WAL file.
    return uri + "?immutable=1";
}
} // namespace

SqliteError::SqliteError(const fs::path& file, std::string_view what, int code, std::string_view detail)
    : std::runtime_error(Describe(file, what, code, detail)), code_(code) {}

bool SqliteError::IsCorrupt() const {
    // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    int primary = code_ & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// ---- SqliteStatement ----

SqliteStatement::SqliteStatement(SqliteDb& db, std::string_view sql) : db_(&db) {
    int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run for an object whose constructor throws, so cleanup happens
        // here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.Fail(rc, "preparing \"" + std::string(sql) + "\"");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void SqliteStatement::Check(int rc, std::string_view what) const {
    if (rc != SQLITE_OK) db_->Fail(rc, what);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value), "binding a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value), "binding a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // A non-null pointer even for empty text, so "" stays text instead of becoming NULL.
    const char* data = value.data() ? value.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
    // before Step. Parameter indexes start at 1, while column indexes start at 0.
    Check(sqlite3_bind_text64(stmt_, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "binding a parameter");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(stmt_, index), "binding a parameter");
    return *this;
}

// True means a row is ready for the Column calls, false that the statement has finished. Fail
// always throws, so the error path never reaches the end of the function.
bool SqliteStatement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string what = std::string("running \"") + sqlite3_sql(stmt_) + "\"";
    sqlite3_reset(stmt_);
    db_->Fail(rc, what);
}

// Needed before a statement is bound and run again, as SQLite refuses to bind one that is still
// active. A plain reset would keep the old parameters; clearing makes them NULL, so each run must
// bind all it needs.
void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

SqliteStatement::Type SqliteStatement::ColumnType(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::ColumnText(int column) const {
    // The text is fetched before the size because fetching may convert the value and change its
    // byte count. NULL comes back as an empty string; ColumnType tells the two apart.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

// ---- SqliteDb ----

SqliteDb::SqliteDb(const fs::path& path, const SqliteOptions& options) : path_(path) {
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (options.access) {
    case SqliteOptions::Access::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case SqliteOptions::Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case SqliteOptions::Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message has to be read
        // from it before Close releases it.
        std::string detail = db_ ? sqlite3_errmsg(db_) : "";
        Close();
        throw SqliteError(path_, "opening", rc, detail);
    }
    if (options.access == SqliteOptions::Access::ReadOnly) {
        // A WAL database in a folder that cannot be written has no room for its shared-memory
        // file; read the file itself then (what a clean close left there).
        if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Close();
            rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &db_, SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) {
                std::string detail = db_ ? sqlite3_errmsg(db_) : "";
                Close();
                throw SqliteError(path_, "opening read-only", rc, detail);
            }
        }
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        if (options.access != SqliteOptions::Access::ReadOnly) {
            // Reading the journal mode is also the first read of the header, so a file that is not
            // a database fails here rather than at some later query.
            bool wal = options.journal == SqliteOptions::Journal::Wal;
            Exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
            if (wal && JournalMode() != "wal") Exec("PRAGMA journal_mode=DELETE");
            Exec(options.sync == SqliteOptions::Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        } else {
            Exec("SELECT count(*) FROM sqlite_master");
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        Close();
        throw;
    }
}

SqliteDb::~SqliteDb() { Close(); }

SqliteDb::SqliteDb(SqliteDb&& other) noexcept
    : path_(std::move(other.path_)), db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// Safe to repeat: the handle is null after the first call, as it is in a moved-from object.
void SqliteDb::Close() noexcept {
    // close_v2 defers the real close until any statement still alive is finalised.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The setup callback may run twice, first on the existing file and then on its replacement, so it
// must be able to start from an empty database.
SqliteDb SqliteDb::OpenOrRecover(const fs::path& path, const SqliteOptions& options,
                                 const std::function<void(SqliteDb&)>& setup) {
    try {
        SqliteDb db(path, options);
        if (setup) setup(db);
        return db;
    } catch (const SqliteError& e) {
        // Other errors, such as a locked file or denied access, say nothing about the content, so
        // the file stays where it is.
        if (!e.IsCorrupt()) throw;
        std::string aside = path.string() + ".corrupt-" + FileStamp();
        Log::Error(std::string(e.what()) + "; the damaged file is kept as " + aside + " and a fresh one is made");
        std::error_code ec;
        // The connection from the try block is already closed by stack unwinding, so nothing here
        // still holds the file open.
        fs::rename(path, aside, ec);
        if (ec) throw SqliteError(path, "moving the damaged file aside", SQLITE_CANTOPEN, ec.message());
        // The journal files belong to the damaged database, not to the fresh one.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path extra = path.string() + suffix;
            // SQLite finds a journal by the database name plus a suffix, so adding the same suffix
            // to the new name keeps the set together: "prefs.db-wal" becomes
            // "prefs.db.corrupt-20240131-235959-wal".
            if (fs::exists(extra, ec)) fs::rename(extra, aside + suffix, ec);
        }
        SqliteDb db(path, options);
        if (setup) setup(db);
        return db;
    }
}

void SqliteDb::Fail(int rc, std::string_view what) const {
    throw SqliteError(path_, what, rc, db_ ? sqlite3_errmsg(db_) : "");
}

void SqliteDb::Exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied before being freed.
        std::string detail = message ? message : "";
        sqlite3_free(message);
        throw SqliteError(path_, "running \"" + text + "\"", rc, detail);
    }
}

bool SqliteDb::ReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

// Refuses unknown tables and differing columns, but not missing tables, so a new empty database
// passes. The errors carry SQLITE_CORRUPT, which makes OpenOrRecover set the file aside.
void SqliteDb::CheckLayout(const Layout& expected) {
    std::vector<std::string> tables;
    {
        SqliteStatement st = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (st.Step()) tables.push_back(st.ColumnText(0));
    }
    for (const std::string& table : tables) {
        auto it = expected.find(table);
        if (it == expected.end()) throw SqliteError(path_, "checking the table layout", SQLITE_CORRUPT, "unexpected table \"" + table + "\"");
        std::vector<std::string> columns;
        SqliteStatement st = Prepare("SELECT name FROM pragma_table_info(?1)");
        st.Bind(1, table);
        while (st.Step()) columns.push_back(st.ColumnText(0));
        // Names and order must both match. With {"key", "kind", "value"} expected, a table holding
        // only key and value is reported as "(key, value)".
        if (columns != it->second) {
            std::string have;
            for (const auto& c : columns) have += (have.empty() ? "" : ", ") + c;
            throw SqliteError(path_, "checking the table layout", SQLITE_CORRUPT, "table \"" + table + "\" has the columns (" + have + ")");
        }
    }
}

std::int64_t SqliteDb::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDb::Changes() const { return sqlite3_changes(db_); }

std::string SqliteDb::JournalMode() {
    SqliteStatement st(*this, "PRAGMA journal_mode");
    return st.Step() ? st.ColumnText(0) : std::string();
}

// ---- Transaction ----

SqliteDb::Transaction::Transaction(SqliteDb& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

// Undoes whatever was not committed, including after a failed COMMIT. It calls sqlite3_exec
// directly and ignores the result, because Exec could throw out of a destructor.
SqliteDb::Transaction::~Transaction() {
    if (!done_ && db_.IsOpen()) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDb::Transaction::Commit() {
    db_.Exec("COMMIT");
    // Set only after COMMIT succeeds; if Exec throws, the destructor still rolls back.
    done_ = true;
}

} // namespace ef
