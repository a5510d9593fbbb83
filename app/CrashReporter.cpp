#include "app/CrashReporter.h"

#include <string>

#include "engine/core/Log.h"
#include "services/AnalyticsBackend.h"

void ReportCrash(std::string_view message) {
    ef::Log::Error(std::string("crash report: ") + std::string(message));
    AnalyticsBackend().LogCrash(std::string(message));
}
