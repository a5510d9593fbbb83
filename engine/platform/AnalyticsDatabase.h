#pragma once
// The local analytics backend: analytics.db in the user data folder, one table per service, so a
// developer can query what players did, e.g.
//   SELECT name, json_extract(params, '$.StageID'), datetime(time / 1000, 'unixepoch') FROM product_events;
// Tables (time is milliseconds since 1970, UTC):
//   product_events(name, params, time)  params: JSON object of the typed parameters, in order
//   event_reports(name, json, time)     json: the reported JSON text as given
//   attributions(name, values, time)    values: JSON object of the string table
//   crash_reports(message, time)
// Reports are fire-and-forget: a failure is logged and the report dropped, never thrown.
// Safe to call from any thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ef {

enum class AnalyticsTable { ProductEvents, EventReports, Attributions, CrashReports };

class AnalyticsDatabase {
public:
    using ParamValue = std::variant<std::string, std::int64_t, double>;
    using Params = std::vector<std::pair<std::string, ParamValue>>;

    // Empty path: DataDir()/analytics.db.
    explicit AnalyticsDatabase(std::filesystem::path path = {});
    ~AnalyticsDatabase();
    AnalyticsDatabase(const AnalyticsDatabase&) = delete;
    AnalyticsDatabase& operator=(const AnalyticsDatabase&) = delete;

    void LogProductEvent(std::string_view name, const Params& params = {});
    void LogEventReport(std::string_view name, std::string_view jsonText);
    void LogAttribution(std::string_view name, const std::map<std::string, std::string>& values);
    void LogCrash(std::string_view message);

    // Rows of a table whose name (for crash reports: message) equals the given one; all rows
    // without it. For tests and tools; -1 when the database is not available.
    std::int64_t CountRows(AnalyticsTable table, std::string_view name) const;
    std::int64_t CountRows(AnalyticsTable table) const;

    const std::filesystem::path& Path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ef
