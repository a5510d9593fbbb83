/*
 * Forwards each report straight to the shared database of AnalyticsBackend; the three clients hold
 * no state, so their calls need no set-up here.
 */
#include "services/AnalyticsServices.h"

#include "app/AnalyticsBackend.h"

void ProductAnalytics::LogEvent(std::string_view name) { AnalyticsBackend().LogProductEvent(name); }

void ProductAnalytics::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    // Builds a one-entry parameter list, so the single-parameter form ends in the same backend
    // call as the list form.
    AnalyticsBackend().LogProductEvent(name, {{std::string(parameter), std::string(value)}});
}

void ProductAnalytics::LogEvent(std::string_view name, const Parameters& parameters) {
    AnalyticsBackend().LogProductEvent(name, parameters);
}

void EventReportService::ReportEvent(std::string_view name, std::string_view jsonText) {
    AnalyticsBackend().LogEventReport(name, jsonText);
}

void AttributionService::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
    AnalyticsBackend().LogAttribution(name, values);
}
