/*
 * Sends log lines to stderr, the open file or both, with one mutex guarding the file state.
 * OpenLocked and RotateLocked expect the caller to hold that mutex and must not lock it again, as
 * std::mutex is not recursive. logBytes follows the file's size so that Write need not ask the
 * file system for each line.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace ef {
namespace {
std::mutex logMutex;
FILE* logFile = nullptr;
std::string logPath;
std::uintmax_t logBytes = 0;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug: ";
    case LogLevel::Info: return "info: ";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

void OpenLocked() {
    logFile = std::fopen(logPath.c_str(), "a");
    std::error_code ec;
    // The file is opened for appending, so counting starts from what earlier runs left in it.
    logBytes = logFile ? std::filesystem::file_size(logPath, ec) : 0;
    if (ec) logBytes = 0;
}

// log.txt -> log.txt.1 (the older one goes), then a fresh log.txt.
void RotateLocked() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    std::error_code ec;
    std::filesystem::rename(logPath, logPath + ".1", ec);
    OpenLocked();
}
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(logMutex);
    if (level >= LogLevel::Warning) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
    if (logFile) {
        // Tested before the write, so the last line can carry the file slightly past the limit.
        if (logBytes >= MAX_FILE_BYTES) RotateLocked();
        // Rotation reopens the file, and that can fail.
        if (!logFile) return;
        const int written = std::fprintf(logFile, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
        if (written > 0) logBytes += static_cast<std::uintmax_t>(written);
        // Flushed per line, so lines written before a crash still reach the file.
        std::fflush(logFile);
    }
}

void Log::OpenFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logPath = path;
    OpenLocked();
    if (logBytes >= MAX_FILE_BYTES) RotateLocked();
}

void Log::CloseFile() {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

void Log::SetQuiet(bool) {}

} // namespace ef
