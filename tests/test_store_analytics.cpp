// Analytics database: each service's reports land in its own table, queryable by a developer.
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsDatabase.h"
#include "engine/platform/SqliteDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using ef::AnalyticsDatabase;
using ef::AnalyticsTable;

namespace {
// Writes reports through AnalyticsDatabase into a file in a temporary folder, then checks what
// arrived. CountRows looks at the tables through the class itself, while Newest opens the file
// separately and runs plain SQL. Each test gets its own folder, so no rows carry over between
// tests.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // mkdtemp writes the folder's real name into this text, so it has to be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ef-analytics-XXXXXX";
        dir_ = mkdtemp(pattern);
        file_ = dir_ / "analytics.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The one text column of the newest row, as a developer's query would see it.
    std::string Newest(const char* sql) {
        ef::SqliteDb db(file_);
        auto st = db.Prepare(sql);
        // The first row of the result is used, so the query itself has to narrow the choice. The
        // substitute text keeps a missing row apart from an empty column.
        return st.Step() ? st.ColumnText(0) : "<no row>";
    }
    fs::path dir_, file_;
};

TEST_F(AnalyticsTest, EachServiceWritesItsOwnTable) {
    {
        AnalyticsDatabase db(file_);
        db.LogProductEvent("Player Die", {{"StageID", std::string("Stage_01")}, {"Kills", std::int64_t{12}},
                                          {"PlayTime", 61.5}});
        db.LogProductEvent("ZTRQV_Lobby_Loading");
        db.LogEventReport("EnterLobby", R"({"QXID":"AB12CD34EF"})");
        db.LogAttribution("HeroBuy", {{"HeroBuy", R"({"CharaID":"1002"})"}});
        db.LogCrash("boom");
        // The same crash is logged twice on purpose: reports are not merged, so two rows are
        // expected.
        db.LogCrash("boom");

        struct Case {
            AnalyticsTable table;
            const char* name;
            std::int64_t rows;
        };
        // EnterLobby is looked up in two tables. It must be found once among the event reports and
        // not at all among the product events.
        for (const Case& c : {Case{AnalyticsTable::ProductEvents, "Player Die", 1},
                              Case{AnalyticsTable::ProductEvents, "EnterLobby", 0},
                              Case{AnalyticsTable::EventReports, "EnterLobby", 1},
                              Case{AnalyticsTable::Attributions, "HeroBuy", 1},
                              Case{AnalyticsTable::CrashReports, "boom", 2}}) {
            EXPECT_EQ(db.CountRows(c.table, c.name), c.rows) << c.name;
        }
        // Without a name the whole table is counted: Player Die and the loading event make 2.
        EXPECT_EQ(db.CountRows(AnalyticsTable::ProductEvents), 2);
    }
    // Typed parameters keep their types and order; the tables are plain SQL for a developer.
    EXPECT_EQ(Newest("SELECT params FROM product_events WHERE name = 'Player Die'"),
              R"({"StageID":"Stage_01","Kills":12,"PlayTime":61.5})");
    EXPECT_EQ(Newest("SELECT params FROM product_events WHERE name = 'ZTRQV_Lobby_Loading'"), "{}");
    EXPECT_EQ(Newest("SELECT json FROM event_reports"), R"({"QXID":"AB12CD34EF"})");
    // The column name is quoted because VALUES is an SQL keyword. json_extract returns the inner
    // JSON as plain text, without the escaping it has inside the outer object.
    EXPECT_EQ(Newest("SELECT json_extract(\"values\", '$.HeroBuy') FROM attributions"), R"({"CharaID":"1002"})");
    // A present-day time in milliseconds passes this limit; one in seconds would be about a
    // thousand times too small.
    EXPECT_EQ(Newest("SELECT count(*) FROM crash_reports WHERE time > 1600000000000"), "2");
}

TEST_F(AnalyticsTest, ReportsAreKeptAcrossSessionsAndNamesAreStoredVerbatim) {
    // The name contains a quote and SQL text. Both rows are found under it only if it is handled
    // as data when writing and when counting.
    const std::string hostile = "x'); DROP TABLE event_reports; --";
    // The temporary object is destroyed at the end of this statement, so the first session is
    // closed before the second opens the file.
    AnalyticsDatabase(file_).LogEventReport(hostile, "{}");
    AnalyticsDatabase db(file_);
    db.LogEventReport(hostile, "{}");
    EXPECT_EQ(db.CountRows(AnalyticsTable::EventReports, hostile), 2);
}

TEST_F(AnalyticsTest, AnUnavailableDatabaseDropsReportsQuietly) {
    fs::create_directories(dir_ / "is-a-folder");
    AnalyticsDatabase db(dir_ / "is-a-folder");
    db.LogCrash("lost");  // must neither throw nor crash
    // -1 means that the table could not be read, which differs from the 0 of an empty table.
    EXPECT_EQ(db.CountRows(AnalyticsTable::CrashReports), -1);
}
} // namespace
