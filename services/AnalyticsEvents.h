#pragma once
// What the game reports to analytics: events fanned out to all three services, and the direct
// reports to the event report service.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class ServiceApp;

// An event's parameters: text pairs in the order sent. Numbers go as decimal text, flags as
// "TRUE"/"FALSE" (see AnalyticsFlag).
using AnalyticsEventSet = std::vector<std::pair<std::string, std::string>>;

// One event to all three analytics services: the pairs become one JSON object of strings, in
// order; the attribution service gets {eventKey: that object as compact text}, the event report
// service the compact text, and - only while serviceApp is set - the product analytics service the
// event with one text parameter per pair (none for no pairs).
void SendAnalyticsEvent(std::string_view eventKey, const AnalyticsEventSet& eventSet, const ServiceApp* serviceApp);
// The same with the handle of the start-up dependency check (none before it succeeded): how the
// screens and the run send their events.
void SendAnalyticsEvent(std::string_view eventKey, const AnalyticsEventSet& eventSet = {});

// A direct report to the event report service: the name with the object as compact JSON text.
void ReportAnalyticsJson(std::string_view eventKey, const nlohmann::ordered_json& payload);

// The compact JSON text SendAnalyticsEvent builds from the pairs.
std::string AnalyticsEventJson(const AnalyticsEventSet& eventSet);
inline const char* AnalyticsFlag(bool value) { return value ? "TRUE" : "FALSE"; }
