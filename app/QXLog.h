#pragma once
// The game's development log lines (over the engine log: stderr and log.txt in the data folder).
#include <exception>
#include <string_view>

class QXLog {
public:
    static void DevLog(std::string_view text);
    static void Log(std::string_view text);
    // Error lines of pool, resource and lookup misses.
    static void Error(std::string_view text);
    // The exception report hook of the singleton base; the crash reporter already has the error.
    static void LogException(const std::exception&) {}
};
