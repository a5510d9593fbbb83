/*
 * Turns each report into one row of a SQLite table, stamped with the time of the insert. The Log
 * methods build the row's text first and then go through Impl::Insert, which picks a statement
 * prepared at construction; the CountRows overloads prepare theirs on each call. One mutex covers
 * the connection and its statements, so rows from several threads go in one at a time. When the
 * database cannot be opened or set up, the connection stays closed, inserts return at once and
 * counts give -1.
 */
#include "engine/platform/AnalyticsDatabase.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/SqliteDb.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <system_error>

namespace ef {
namespace fs = std::filesystem;

namespace {
// "values" is quoted here and in the insert because VALUES is an SQL keyword.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS product_events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, params TEXT NOT NULL, time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS event_reports(id INTEGER PRIMARY KEY, name TEXT NOT NULL, json TEXT NOT NULL, time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS attributions(id INTEGER PRIMARY KEY, name TEXT NOT NULL, \"values\" TEXT NOT NULL, time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS crash_reports(id INTEGER PRIMARY KEY, message TEXT NOT NULL, time INTEGER NOT NULL);";

const SqliteDb::Layout kLayout = {
    {"product_events", {"id", "name", "params", "time"}},
    {"event_reports", {"id", "name", "json", "time"}},
    {"attributions", {"id", "name", "values", "time"}},
    {"crash_reports", {"id", "message", "time"}},
};

// Table names cannot be bound as parameters, so each table has its own fixed statements.
struct TableSql {
    const char* insert;
    const char* countNamed;
    const char* countAll;
};
// Rows are picked by casting AnalyticsTable to int, so they must stand in the order of the enum:
// EventReports is 1 and gets the second row. A table added to the enum also needs a row here, a
// larger `insert` array and a higher loop bound in the constructor.
const TableSql kTables[] = {
    {"INSERT INTO product_events(name, params, time) VALUES(?1, ?2, ?3)",
     "SELECT count(*) FROM product_events WHERE name = ?1", "SELECT count(*) FROM product_events"},
    {"INSERT INTO event_reports(name, json, time) VALUES(?1, ?2, ?3)",
     "SELECT count(*) FROM event_reports WHERE name = ?1", "SELECT count(*) FROM event_reports"},
    {"INSERT INTO attributions(name, \"values\", time) VALUES(?1, ?2, ?3)",
     "SELECT count(*) FROM attributions WHERE name = ?1", "SELECT count(*) FROM attributions"},
    {"INSERT INTO crash_reports(message, time) VALUES(?1, ?2)",
     "SELECT count(*) FROM crash_reports WHERE message = ?1", "SELECT count(*) FROM crash_reports"},
};

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Dump(const nlohmann::ordered_json& j) {
    // Replace invalid UTF-8 instead of throwing: a report is never worth an exception.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

struct AnalyticsDatabase::Impl {
    fs::path path;
    mutable std::mutex mutex;
    SqliteDb db;  // closed when the file could not be opened: reports are then dropped
    // Declared after db so that they are destroyed first: SQLite statements are to be finalized
    // before their connection closes.
    SqliteStatement insert[4];

    // A null `text` is for crash_reports, whose insert has only two parameters: the message takes
    // the place of the name and the time goes to ?2 instead of ?3.
    void Insert(AnalyticsTable table, std::string_view name, const std::string* text) {
        std::lock_guard lock(mutex);
        if (!db.IsOpen()) return;
        SqliteStatement& st = insert[static_cast<int>(table)];
        try {
            st.Bind(1, name);
            if (text) {
                st.Bind(2, std::string_view(*text)).Bind(3, NowMs());
            } else {
                st.Bind(2, NowMs());
            }
            st.Run();
            st.Reset();
        } catch (const SqliteError& e) {
            // Without the reset the statement could not be bound again, and the next report to
            // this table would fail too.
            st.Reset();
            Log::Warning(std::string(e.what()) + "; analytics report \"" + std::string(name) + "\" dropped");
        }
    }
};

AnalyticsDatabase::AnalyticsDatabase(fs::path path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path.empty() ? Paths::DataDir() / "analytics.db" : std::move(path);
    std::error_code ec;
    // A folder that cannot be created is not reported here; opening the file then fails and the
    // catch below deals with it.
    if (impl_->path.has_parent_path()) fs::create_directories(impl_->path.parent_path(), ec);
    try {
        SqliteOptions options;
        options.sync = SqliteOptions::Sync::Normal;  // a power cut may drop the latest reports, nothing more
        impl_->db = SqliteDb::OpenOrRecover(impl_->path, options, [](SqliteDb& db) {
            // Another program's database under our name is set aside, never written into.
            db.CheckLayout(kLayout);
            db.Exec(kSchema);
        });
        // Prepared only after the setup callback has run, since SQLite refuses a statement on a
        // table that does not exist.
        for (int i = 0; i < 4; ++i) impl_->insert[i] = impl_->db.Prepare(kTables[i].insert);
    } catch (const SqliteError& e) {
        // Statements go before their connection. All four are cleared even if only one failed to
        // prepare, so the database is either fully usable or closed.
        for (auto& st : impl_->insert) st = SqliteStatement();
        impl_->db = SqliteDb();
        Log::Error(std::string(e.what()) + "; analytics reports are dropped for this session");
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
AnalyticsDatabase::~AnalyticsDatabase() = default;

void AnalyticsDatabase::LogProductEvent(std::string_view name, const Params& params) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& param : params) {
        // A named reference: capturing a structured binding needs a newer clang than 14.
        const std::string& key = param.first;
        // Each alternative keeps its own JSON type: the integer 3 is stored as 3, the text as "3".
        // A key given twice keeps its first place and takes the later value.
        std::visit([&j, &key](const auto& v) { j[key] = v; }, param.second);
    }
    std::string text = Dump(j);
    impl_->Insert(AnalyticsTable::ProductEvents, name, &text);
}

void AnalyticsDatabase::LogEventReport(std::string_view name, std::string_view jsonText) {
    std::string text(jsonText);
    // The text is stored unparsed. An empty one still gives a non-null pointer, so the json column
    // is filled.
    impl_->Insert(AnalyticsTable::EventReports, name, &text);
}

void AnalyticsDatabase::LogAttribution(std::string_view name, const std::map<std::string, std::string>& values) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) j[key] = value;
    std::string text = Dump(j);
    impl_->Insert(AnalyticsTable::Attributions, name, &text);
}

void AnalyticsDatabase::LogCrash(std::string_view message) {
    impl_->Insert(AnalyticsTable::CrashReports, message, nullptr);
}

std::int64_t AnalyticsDatabase::CountRows(AnalyticsTable table, std::string_view name) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db.IsOpen()) return -1;
    try {
        SqliteStatement st = impl_->db.Prepare(kTables[static_cast<int>(table)].countNamed);
        st.Bind(1, name);
        return st.Step() ? st.ColumnInt(0) : 0;
    } catch (const SqliteError& e) {
        Log::Warning(e.what());
        return -1;
    }
}

std::int64_t AnalyticsDatabase::CountRows(AnalyticsTable table) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db.IsOpen()) return -1;
    try {
        SqliteStatement st = impl_->db.Prepare(kTables[static_cast<int>(table)].countAll);
        return st.Step() ? st.ColumnInt(0) : 0;
    } catch (const SqliteError& e) {
        Log::Warning(e.what());
        return -1;
    }
}

const fs::path& AnalyticsDatabase::Path() const { return impl_->path; }

} // namespace ef
