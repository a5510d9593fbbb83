#pragma once
// Development log. The console (stderr) gets warnings and errors only; log.txt in the data folder,
// once opened, gets every line with its level ("debug: ", "info: ", "warning: ", "error: ").
// log.txt rotates: past MAX_FILE_BYTES it becomes log.txt.1 (replacing the older one) and a new
// log.txt starts, so the two files never hold much more than twice that.
#include <cstdint>
#include <string>
#include <string_view>

namespace ef {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1024 * 1024;

    // Chatter for whoever reads log.txt: state dumps, per-shot lines, "page shown".
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Opens (appending) the log file; before this call lines go to stderr only (warnings and errors).
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Kept for callers that silence the console's info lines; the console shows none any more.
    static void SetQuiet(bool quiet);
};

} // namespace ef
