// Analytics: one event fanned out to the three services, the direct reports, the service check
// at start-up and the push-message log lines.
#include <gtest/gtest.h>

#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/platform/SqliteDb.h"
#include "app/AnalyticsBackend.h"
#include "services/AnalyticsEvents.h"
#include "services/PushMessageHandlers.h"
#include "test_progress_fixture.h"

namespace {

// The newest stored row for an event, with found telling a missing row from one whose text is
// empty. The tests send events and then read them back from the analytics database through the
// three helpers below, one for each service's table.
struct Row {
    std::string text;
    bool found = false;
};

// The newest row of a table for an event name.
Row Newest(const char* sql, std::string_view name) {
    // Reads through a connection of its own, so only written rows count. The name is bound as a
    // parameter, and a query without a result leaves found false.
    ef::SqliteDb db(AnalyticsBackend().Path());
    auto st = db.Prepare(sql);
    st.Bind(1, name);
    Row r;
    if (st.Step()) r = {st.ColumnText(0), true};
    return r;
}
Row Attribution(std::string_view n) { return Newest("SELECT \"values\" FROM attributions WHERE name = ?1 ORDER BY id DESC LIMIT 1", n); }
Row Report(std::string_view n) { return Newest("SELECT json FROM event_reports WHERE name = ?1 ORDER BY id DESC LIMIT 1", n); }
Row Product(std::string_view n) { return Newest("SELECT params FROM product_events WHERE name = ?1 ORDER BY id DESC LIMIT 1", n); }

// Fixture that resets the analytics service and the simulated result of its check before and after
// each test. Both outlive a test, so a failed check left in place would switch product analytics
// off in the next one.
class ServicesAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        progress_test::UseTestDataDir();
        ef::Time::Reset();
        ef::DelayedCall::Clear();
        ResetAnalyticsService();
        ServiceApp::SetLocalCheckResult(DependencyStatus::Available);
    }
    void TearDown() override {
        ResetAnalyticsService();
        ServiceApp::SetLocalCheckResult(DependencyStatus::Available);
    }
};

TEST_F(ServicesAnalyticsTest, OneEventReachesEveryServiceWithItsPairsInOrder) {
    struct Case {
        const char* name;
        // The pairs are kept in the order given, which the comparisons of the JSON text rely on.
        AnalyticsEventSet pairs;
        const char* json;
    };
    const Case cases[] = {
        {"ZTRQV_Lobby_Loading_T", {}, "{}"},
        {"CHANGE_ABILITY_DOWN_EVENT_T", {{"AbilityID", "HP"}}, R"({"AbilityID":"HP"})"},
        {"ZTRQV_Ingame_PlayTime_Check_T", {{"StageID", "Stage01"}, {"PlayTime", "0"}, {"IsClear", AnalyticsFlag(true)}},
         R"({"StageID":"Stage01","PlayTime":"0","IsClear":"TRUE"})"},
    };
    for (const bool serviceReady : {false, true}) {
        for (const Case& c : cases) {
            // The suffix gives each pass its own event names, so a row from the ready pass cannot
            // be mistaken for one of the unready pass, which must have no product row.
            const std::string name = std::string(c.name) + (serviceReady ? "_ready" : "_unready");
            SCOPED_TRACE(name);
            // With a null service app the event still has to reach the other two services.
            SendAnalyticsEvent(name, c.pairs, serviceReady ? ServiceApp::DefaultInstance() : nullptr);
            // Compared as text and not as parsed JSON, because parsing would hide a change in the
            // order of the pairs.
            EXPECT_EQ(Report(name).text, c.json);
            // The attribution row wraps the pairs once more: the event name is the key, and the
            // value is the JSON text as a string, not as a nested object.
            EXPECT_EQ(nlohmann::json::parse(Attribution(name).text), (nlohmann::json{{name, c.json}}));
            const Row product = Product(name);
            ASSERT_EQ(product.found, serviceReady);
            // The product service keeps the parameters in the order sent.
            if (serviceReady) {
                EXPECT_EQ(product.text, c.json);
            }
        }
    }
}

TEST_F(ServicesAnalyticsTest, TheServiceCheckEnablesProductAnalyticsOnlyWhenAvailable) {
    ServiceApp* stored = nullptr;
    // The callback writes to a local variable, so the frame that completes the check has to run
    // inside this test.
    StartAnalyticsServiceCheck([&](ServiceApp* app) { stored = app; });
    EXPECT_EQ(stored, nullptr) << "the check completes later";
    ef::Engine::Get().Frame(0.02f);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(ReadyServiceApp(), stored);
    // No service app is passed here, so the event goes by the state that the check left behind.
    SendAnalyticsEvent("ServiceCheck_T", {});
    EXPECT_TRUE(Product("ServiceCheck_T").found);

    // Without this reset the app from the successful check would still be ready, and the second
    // event would reach the product table.
    ResetAnalyticsService();
    ServiceApp::SetLocalCheckResult(DependencyStatus::UnavailableMissing);
    stored = nullptr;
    StartAnalyticsServiceCheck([&](ServiceApp* app) { stored = app; });
    ef::Engine::Get().Frame(0.02f);
    // Null both when the callback is not called and when it is handed a null app.
    EXPECT_EQ(stored, nullptr);
    SendAnalyticsEvent("ServiceCheckFailed_T", {});
    EXPECT_FALSE(Product("ServiceCheckFailed_T").found);
    // A failed check takes away only product analytics; the event report is still written.
    EXPECT_TRUE(Report("ServiceCheckFailed_T").found);
}

TEST_F(ServicesAnalyticsTest, DirectReportsCarryTypedMembersInOrder) {
    ReportAnalyticsJson("AbilityUp_T", {{"QXID", "ABCDEFGHIJ"}, {"AbilityID", "HP"}, {"Level", 2}, {"BuyGold", 250}});
    // Numbers stay numbers: Level is 2 here and not "2", unlike the pairs of an ordinary event,
    // which are all text.
    EXPECT_EQ(Report("AbilityUp_T").text, R"({"QXID":"ABCDEFGHIJ","AbilityID":"HP","Level":2,"BuyGold":250})");
    // A direct report goes to the event reports without an attribution row.
    EXPECT_FALSE(Attribution("AbilityUp_T").found);
}

TEST(ServicesPushMessageLog, EveryPartOfAMessageHasItsLine) {
    PushMessage full;
    full.from = "sender-1";
    full.link = "https://example.invalid/x";
    full.notification = PushNotification{"Title", "Body", PushAndroidNotificationParams{"ember"}};
    full.data = {{"k1", "v1"}, {"k2", "v2"}};
    // The order of the lines is fixed, and the data pairs are indented under their own heading.
    EXPECT_EQ(PushMessageLogLines(full),
              (std::vector<std::string>{"Received a new message", "title: Title", "body: Body", "android channel_id: ember",
                                        "from: sender-1", "link: https://example.invalid/x", "data:", "  k1: v1", "  k2: v2"}));
    // Parts that are not set leave no line, not even an empty heading for the data.
    EXPECT_EQ(PushMessageLogLines(PushMessage{}), (std::vector<std::string>{"Received a new message"}));
}

} // namespace
