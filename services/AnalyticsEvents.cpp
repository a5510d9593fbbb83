/*
 * Turns an event's text pairs into one compact JSON text and passes it on in a fixed order:
 * attribution, event report, then product analytics, which is skipped without a service handle.
 * The overload without a handle asks ReadyServiceApp on each call, so product analytics joins in
 * once that returns one.
 */
#include "services/AnalyticsEvents.h"

#include "services/AnalyticsServices.h"
#include "services/PushMessageHandlers.h"

std::string AnalyticsEventJson(const AnalyticsEventSet& eventSet) {
    // Repeated keys keep the last value, as a JSON object can hold a key only once.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : eventSet) object[key] = value;
    // An indent of -1 keeps the text on one line. The replace handler turns invalid UTF-8 into
    // U+FFFD; the default handler would throw on it.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SendAnalyticsEvent(std::string_view eventKey, const AnalyticsEventSet& eventSet, const ServiceApp* serviceApp) {
    const std::string json = AnalyticsEventJson(eventSet);
    AttributionService::SendEvent(eventKey, {{std::string(eventKey), json}});
    EventReportService::ReportEvent(eventKey, json);
    if (!serviceApp) return;
    if (eventSet.empty()) {
        ProductAnalytics::LogEvent(eventKey);
    } else if (eventSet.size() == 1) {
        ProductAnalytics::LogEvent(eventKey, eventSet.front().first, eventSet.front().second);
    } else {
        ProductAnalytics::Parameters parameters;
        parameters.reserve(eventSet.size());
        for (const auto& [key, value] : eventSet) parameters.emplace_back(key, value);
        ProductAnalytics::LogEvent(eventKey, parameters);
    }
}

void SendAnalyticsEvent(std::string_view eventKey, const AnalyticsEventSet& eventSet) {
    SendAnalyticsEvent(eventKey, eventSet, ReadyServiceApp());
}

void ReportAnalyticsJson(std::string_view eventKey, const nlohmann::ordered_json& payload) {
    EventReportService::ReportEvent(eventKey, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
