#pragma once
// The three analytics services the game reports to, as local clients that write to analytics.db:
//  - product analytics: an event name with typed parameters (product_events);
//  - event report: an event name with a JSON text (event_reports);
//  - attribution: an event name with a string table (attributions).
// Reports are fire-and-forget: nothing is returned and a failed write is logged and dropped.
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/AnalyticsDatabase.h"

class ProductAnalytics {
public:
    using Parameters = ef::AnalyticsDatabase::Params;
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
    static void LogEvent(std::string_view name, const Parameters& parameters);
};

class EventReportService {
public:
    static void ReportEvent(std::string_view name, std::string_view jsonText);
};

class AttributionService {
public:
    static void SendEvent(std::string_view name, const std::map<std::string, std::string>& values);
};
