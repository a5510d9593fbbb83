// PostgreSQL behind the service, through libpq: every statement goes through PQexecParams with its
// parameters as text, so no value ever becomes part of the SQL. Several service processes may share
// one database; the document and code rules rely on single-statement conditional updates, which
// PostgreSQL runs atomically at its default isolation.
#include "server/SyncDatabase.h"

#include <libpq-fe.h>

namespace efsync {
namespace {

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& conninfo) : pg_(PQconnectdb(conninfo.c_str())) {
        if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
            std::string message = pg_ ? PQerrorMessage(pg_) : "out of memory";
            PQfinish(pg_);
            pg_ = nullptr;
            throw DatabaseError("postgres: cannot connect: " + message);
        }
        Query("SET client_min_messages TO warning", {});
    }
    ~PostgresConnection() override { PQfinish(pg_); }

    std::vector<Row> Query(const std::string& sql, const std::vector<Param>& params) override {
        std::vector<const char*> values;
        for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
        PGresult* res = PQexecParams(pg_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{res};
        ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DatabaseError(std::string("postgres: ") + PQresultErrorMessage(res));
        std::vector<Row> rows;
        for (int r = 0, n = PQntuples(res); r < n; ++r) {
            Row row;
            for (int c = 0, m = PQnfields(res); c < m; ++c) {
                if (PQgetisnull(res, r, c)) row.emplace_back();
                else row.emplace_back(std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void Begin() override { Query("BEGIN", {}); }
    void Commit() override { Query("COMMIT", {}); }
    void Rollback() override { Query("ROLLBACK", {}); }

private:
    PGconn* pg_;
};

} // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo) { return std::make_unique<PostgresConnection>(conninfo); }

} // namespace efsync
