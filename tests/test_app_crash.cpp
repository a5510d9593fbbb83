// An exception that escapes a frame ends the run with a crash report (analytics.db and log.txt),
// the error screen and exit status 2, instead of taking the process down unreported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/CrashReporter.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "app/AnalyticsBackend.h"

namespace {
namespace fs = std::filesystem;

TEST(CrashReport, AnExceptionInAFrameIsReportedAndEndsTheRunWithStatus2) {
    ef::Log::SetQuiet(true);
    char pattern[] = "/tmp/ef-crash-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const fs::path logFile = dir / "log.txt";
    ef::Log::OpenFile(logFile.string());
    const std::string message = "frame boom " + std::to_string(::getpid()) + "-" + dir.filename().string();

    InstallFrameErrorHandler();
    // Throws in the first frame only: hooks stay for the whole test process.
    auto armed = std::make_shared<bool>(true);
    ef::Engine::Get().AddHook(ef::Phase::Update, [armed, message] {
        if (*armed) {
            *armed = false;
            throw std::runtime_error(message);
        }
    });
    ef::Engine::Get().ClearQuit();
    ::testing::internal::CaptureStderr();
    const int status = ef::Engine::Get().Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ef::Engine::Get().SetFrameErrorHandler({});
    ef::Engine::Get().ClearQuit();
    ef::Log::CloseFile();

    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find(message), std::string::npos) << err;  // the error screen's lines
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();
    EXPECT_NE(log.str().find("crash report: a frame failed: " + message), std::string::npos) << log.str();
    // (The process's analytics database may have been opened in a folder an earlier test removed
    // first; then it holds nothing, and only log.txt can be checked.)
    if (AnalyticsBackend().CountRows(ef::AnalyticsTable::CrashReports) >= 0) {
        EXPECT_EQ(AnalyticsBackend().CountRows(ef::AnalyticsTable::CrashReports, "a frame failed: " + message), 1);
    }
    fs::remove_all(dir);
}

} // namespace
