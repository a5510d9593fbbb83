#pragma once
// Development log: every line goes to stderr and, once a data folder is known, to log.txt.
#include <string>
#include <string_view>

namespace ef {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Opens (appending) the log file; before this call lines go to stderr only.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Quiet mode keeps Info lines out of stderr (tests, benchmarks); files still get them.
    static void SetQuiet(bool quiet);
};

} // namespace ef
