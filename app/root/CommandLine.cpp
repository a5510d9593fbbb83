/*
 * Turns argv into LaunchOptions in a single pass from left to right, stopping at the first mistake
 * with its text in error. Flags that take a value fetch it through a local lambda, which also
 * steps the loop index past it. Numbers then go through strict parsers, and most paths are checked
 * against the file system before they are stored. Rules that join several flags run after the
 * loop, because flags may come in any order.
 */
#include "app/root/CommandLine.h"
#include "engine/render/FrameStats.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

// Plain decimal only ("1.5", "2e3"): no hexadecimal, no sign prefix '+', no spaces, nothing after.
bool ParseDouble(const std::string& s, double& out) {
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5 and is caught
    // only by comparing ptr with the end. It also accepts "inf" and "nan", which isfinite turns
    // away; a value too large for a double, such as "1e999", sets ec.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);  // general format by default
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// Flags that may be given more than once; any other flag given twice is a mistake worth naming.
bool Repeatable(const std::string& flag) { return flag == "--screenshot"; }

template <class Int>
bool ParseInt(const std::string& s, Int& out) {
    // Base 10, with the range of Int enforced through ec. For an unsigned Int a minus sign does
    // not parse, so "--seed -5" is refused, while a signed Int takes it and the caller has to
    // check the range.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

} // namespace

// Adjacent literals join into one static string, so the pointer stays valid for the whole run. The
// text is not generated from the parser: a new flag has to be added in both places.
const char* UsageText() {
    return "usage: emberfield [options]\n"
           "  --headless              run without a window (software rendering, fixed frame time)\n"
           "  --seed N                seed of the random generator\n"
           "  --fixed-dt S            fixed frame time in seconds\n"
           "  --seconds S             quit after S seconds of game time (unscaled)\n"
           "  --frames N              quit after N frames\n"
           "  --scene NAME            start in a development scene (EngineDemo, WidgetGallery)\n"
           "  --autoplay              a bot plays: steers, collects, picks cards, presses through popups\n"
           "  --stage ID              start straight into a stage (e.g. Stage01)\n"
           "  --script FILE           drive the UI with a script (wait, click, tap, drag, key)\n"
           "  --screenshot FILE@S     write a PNG of the frame at S seconds (repeatable)\n"
           "  --dump-state FILE       write the game state as JSON when the program quits\n"
           "  --data-dir DIR          user data folder (default $XDG_DATA_HOME/emberfield)\n"
           "  --transfer-code         print a new cloud save transfer code (last line) and quit\n"
           "  --sign-in CODE          move this data folder to the cloud account of a transfer code\n"
           "  --check-data [DIR]      check every table and cross-reference, then exit\n"
           "  --strict                with --check-data: missing templates are errors\n"
           "  --help                  this text\n";
}

std::optional<LaunchOptions> ParseCommandLine(int argc, char** argv, std::string& error) {
    LaunchOptions o;
    std::set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Rewritten before the duplicate check, so that "-h --help" counts as the same flag given
        // twice.
        if (arg == "-h") arg = "--help";
        // Only flags reach this set, since values are skipped by the index. A scene called "Start"
        // given as a value can therefore never clash with anything here.
        if (!Repeatable(arg) && !seen.insert(arg).second) {
            error = arg + " is given twice";
            return std::nullopt;
        }
        // Captures i by reference: returning a value consumes that argument, so call it once per
        // flag. A next argument starting with "--" counts as a missing value, which makes "--scene
        // --headless" an error instead of a scene named "--headless". A single dash passes, so
        // "-5" reaches the number checks.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--headless") o.headless = true;
        else if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--strict") o.strict = true;
        else if (arg == "--stats") ef::FrameStats::SetPrinting(true);  // frame-time readout every few seconds (F3 on screen)
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--seed") {
            auto v = value("a number");
            unsigned long long n = 0;
            if (!v) return std::nullopt;
            if (!ParseInt(*v, n)) { error = "--seed: '" + *v + "' is not a whole number"; return std::nullopt; }
            o.seed = n;
        } else if (arg == "--fixed-dt") {
            auto v = value("a time in seconds");
            double d = 0;
            if (!v) return std::nullopt;
            // Exactly 1 is allowed, 0 is not: a fixedDt of 0 is the default and means that no
            // fixed time was given.
            if (!ParseDouble(*v, d) || d <= 0 || d > 1) { error = "--fixed-dt: '" + *v + "' is not a time between 0 and 1 second"; return std::nullopt; }
            o.fixedDt = static_cast<float>(d);
        } else if (arg == "--seconds") {
            auto v = value("a time in seconds");
            double d = 0;
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, d) || d <= 0) { error = "--seconds: '" + *v + "' is not a time in seconds above 0"; return std::nullopt; }
            o.seconds = d;
        } else if (arg == "--frames") {
            auto v = value("a number of frames");
            long long n = 0;
            if (!v) return std::nullopt;
            if (!ParseInt(*v, n) || n <= 0) { error = "--frames: '" + *v + "' is not a number of frames above 0"; return std::nullopt; }
            o.frames = n;
        } else if (arg == "--scene") {
            auto v = value("a scene name");
            if (!v) return std::nullopt;
            if (v->empty()) { error = "--scene: the scene name is empty"; return std::nullopt; }
            o.scene = *v;
        } else if (arg == "--stage") {
            auto v = value("a stage id");
            if (!v) return std::nullopt;
            if (v->empty()) { error = "--stage: the stage id is empty"; return std::nullopt; }
            o.stage = *v;
        } else if (arg == "--script") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            // The error_code overload keeps file system failures from throwing; they come back as
            // false and end in the same message.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(*v, ec)) { error = "--script: '" + *v + "' is not a file"; return std::nullopt; }
            o.script = *v;
        } else if (arg == "--screenshot") {
            auto v = value("FILE@SECONDS");
            if (!v) return std::nullopt;
            auto at = v->rfind('@');
            double d = 0;
            if (at == std::string::npos || at == 0 || !ParseDouble(v->substr(at + 1), d) || d < 0) {
                error = "--screenshot: '" + *v + "' is not FILE@SECONDS";
                return std::nullopt;
            }
            o.screenshots.push_back({v->substr(0, at), d, false});
        } else if (arg == "--dump-state") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            std::error_code ec;
            if (v->empty() || std::filesystem::is_directory(*v, ec)) {
                error = "--dump-state: '" + *v + "' is not a file name";
                return std::nullopt;
            }
            // "state.json" has an empty parent and means the current folder, so only a named
            // folder has to exist. Checking now reports a bad path before the run, not when the
            // dump is written at its end.
            const std::filesystem::path parent = std::filesystem::path(*v).parent_path();
            if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
                error = "--dump-state: the folder '" + parent.string() + "' does not exist";
                return std::nullopt;
            }
            o.dumpState = *v;
        } else if (arg == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            std::error_code ec;
            // A folder that does not exist yet is accepted, as RunProgram creates it; only an
            // existing path of another kind is refused.
            if (v->empty() || (std::filesystem::exists(*v, ec) && !std::filesystem::is_directory(*v, ec))) {
                error = "--data-dir: '" + *v + "' is not a folder";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (arg == "--transfer-code") {
            o.transferCode = true;
        } else if (arg == "--sign-in") {
            auto v = value("a transfer code");
            if (!v) return std::nullopt;
            o.signIn = *v;
        } else if (arg == "--check-data") {
            o.checkData = true;
            // The folder is optional, so this does not use value(), which would report an error
            // when nothing follows. Any next argument without a leading "--" is taken as the
            // folder.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.checkDataDir = argv[++i];
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (!o.scene.empty() && !o.stage.empty()) {
        error = "--scene and --stage cannot be used together (a development scene has no stages)";
        return std::nullopt;
    }
    // A screenshot timed after the run's end would never be taken.
    double end = o.seconds;
    const double frameTime = o.fixedDt > 0 ? o.fixedDt : (o.headless ? 1.0 / 60.0 : 0.0);
    if (o.frames >= 0 && frameTime > 0 && (end < 0 || o.frames * frameTime < end)) end = o.frames * frameTime;
    for (const auto& shot : o.screenshots) {
        // The small margin lets a screenshot at the very end pass despite rounding in the product
        // of frames and frame time.
        if (end >= 0 && shot.seconds > end + 1e-6) {
            error = "--screenshot: '" + shot.file + "' at " + std::to_string(shot.seconds) + " s is after the run ends at " +
                    std::to_string(end) + " s";
            return std::nullopt;
        }
    }
    return o;
}
