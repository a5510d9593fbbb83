#pragma once
// The service's one way to reach its database: statements with bound parameters ($1, $2, ...)
// answering rows of texts. SQLite (embedded, one file) and PostgreSQL (shared by several service
// processes) implement it, so the account and document rules are written once, in SyncStore.
//
// A Connection is used by one thread at a time; a pool hands them out. Values go in and come out
// as text (NULL as nullopt); both databases convert them to the column's type.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace efsync {

using Param = std::optional<std::string>;
using Row = std::vector<Param>;

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement; answers its rows (RETURNING included). Throws DatabaseError.
    virtual std::vector<Row> Query(const std::string& sql, const std::vector<Param>& params = {}) = 0;
    // Starts a transaction that takes the write lock at once (no upgrade deadlock in SQLite).
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

// Commits on Commit(), rolls back when left without it.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.Begin(); }
    ~Transaction() {
        if (!done_) try { c_.Rollback(); } catch (...) {}
    }
    void Commit() { c_.Commit(); done_ = true; }

private:
    Connection& c_;
    bool done_ = false;
};

class ConnectionPool {
public:
    ConnectionPool(std::function<std::unique_ptr<Connection>()> open, int size);
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Connection* operator->() { return c_.get(); }
        Connection& operator*() { return *c_; }
        // A connection that failed is dropped instead of returned (the next lease opens a new one).
        void Discard() { discard_ = true; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> c_;
        bool discard_ = false;
    };
    Lease Take();

private:
    friend class Lease;
    std::function<std::unique_ptr<Connection>()> open_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int size_, out_ = 0;
};

// path: an SQLite file (made when missing), in WAL mode with full syncs: a commit is on disk
// before the service answers.
std::unique_ptr<Connection> OpenSqlite(const std::string& path);
// conninfo: a libpq connection string ("host=... dbname=... user=... sslmode=require").
std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo);

} // namespace efsync
