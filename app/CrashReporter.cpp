/*
 * Writes an error to the log and then to the analytics database, and puts the same path behind the
 * engine's frame error handler.
 */
#include "app/CrashReporter.h"

#include <string>

#include "app/AnalyticsBackend.h"
#include "app/ErrorScreen.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"

void ReportCrash(std::string_view message) {
    ef::Log::Error(std::string("crash report: ") + std::string(message));
    AnalyticsBackend().LogCrash(std::string(message));
}

void InstallFrameErrorHandler() {
    ef::Engine::Get().SetFrameErrorHandler([](const std::string& message) {
        // The report comes first because the error window can hold up this handler until the
        // player closes it.
        ReportCrash("a frame failed: " + message);
        ShowErrorScreen("the game stopped after an error",
                        {message, "A crash report is kept in " + (ef::Paths::DataDir() / "analytics.db").string() + " and " +
                                      (ef::Paths::DataDir() / "log.txt").string() + "."});
        ef::Engine::Get().Quit(2);
    });
}
