// SQLite behind the service: "$N" parameters become SQLite's "?N"; WAL with synchronous=FULL so a
// commit has reached the disk before the answer goes out (a killed service loses nothing it
// acknowledged); a busy timeout so the pool's connections wait for each other's write lock.
#include "server/SyncDatabase.h"

#include <sqlite3.h>

namespace efsync {
namespace {

// Owns one SQLite handle from constructor to destructor. The handle is opened with NOMUTEX, so
// SQLite does not serialise calls on it and one thread at a time may use it.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails. The message belongs to
            // that handle, so it is copied before the close.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError(path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        Query("PRAGMA journal_mode=WAL", {});
        Query("PRAGMA synchronous=FULL", {});
        Query("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    std::vector<Row> Query(const std::string& sql, const std::vector<Param>& params) override {
        std::string text = sql;
        // Turns "$2" into "?2", which keeps its number, so a parameter may appear twice or out of
        // order. Each dollar sign is replaced, even inside a quoted literal, so the SQL must not
        // use one for anything else.
        for (char& c : text)
            if (c == '$') c = '?';
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, text.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail("preparing");
        // Finalizes the statement on every way out, including the throw in Fail, which has read
        // the error message by then.
        struct Finalize {
            sqlite3_stmt* st;
            ~Finalize() { sqlite3_finalize(st); }
        } finalize{st};
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, hence i + 1. An empty string is bound as empty
            // text; only nullopt becomes NULL.
            int rc = params[i] ? sqlite3_bind_text(st, int(i) + 1, params[i]->data(), int(params[i]->size()), SQLITE_TRANSIENT)
                               : sqlite3_bind_null(st, int(i) + 1);
            if (rc != SQLITE_OK) Fail("binding");
        }
        std::vector<Row> rows;
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail("running");
            Row row;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                // The type is asked for first because sqlite3_column_text may convert the value,
                // after which the reported type is undefined.
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    // The byte count is taken after the conversion to text, so it measures that
                    // text, and a NUL inside the value does not cut it short.
                    row.emplace_back(std::string(p, sqlite3_column_bytes(st, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void Begin() override { Query("BEGIN IMMEDIATE", {}); }
    void Commit() override { Query("COMMIT", {}); }
    void Rollback() override { Query("ROLLBACK", {}); }

private:
    [[noreturn]] void Fail(const char* what) {
        throw DatabaseError(path_ + ": " + what + " a statement: " + sqlite3_errmsg(db_));
    }
    std::string path_;
    sqlite3* db_ = nullptr;
};

} // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

} // namespace efsync
