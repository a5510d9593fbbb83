#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace ef {
namespace {
std::mutex logMutex;
FILE* logFile = nullptr;
bool quiet = false;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(logMutex);
    if (!quiet || level != LogLevel::Info) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
    if (logFile) {
        std::fprintf(logFile, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
        std::fflush(logFile);
    }
}

void Log::OpenFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

void Log::SetQuiet(bool q) { quiet = q; }

} // namespace ef
