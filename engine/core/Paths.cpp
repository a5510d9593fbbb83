/*
 * Works out the assets and data folders on first use and remembers them. An empty path means "not
 * chosen yet", so the setters override the search, and setting an empty path starts it again.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <system_error>

namespace ef {
namespace fs = std::filesystem;
namespace {
fs::path assetsDir;
fs::path dataDir;

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "emberfield";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/emberfield";
    return fs::current_path() / "emberfield-data";
}
} // namespace

const fs::path& Paths::AssetsDir() {
    if (assetsDir.empty()) assetsDir = FindDefaultAssetsDir(nullptr);
    return assetsDir;
}

void Paths::SetAssetsDir(const fs::path& dir) { assetsDir = dir; }

const fs::path& Paths::DataDir() {
    if (dataDir.empty()) dataDir = DefaultDataDir();
    // Done on each call, so a folder deleted meanwhile is made again. Errors go into ec and the
    // path is returned regardless.
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    return dataDir;
}

void Paths::SetDataDir(const fs::path& dir) { dataDir = dir; }

fs::path Paths::FindDefaultAssetsDir(const char* argv0) {
    std::error_code ec;
    if (const char* env = std::getenv("EMBERFIELD_ASSETS"); env && *env) return fs::path(env);
    if (fs::is_directory("assets/Data", ec)) return fs::absolute("assets", ec);
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc, argv0 stands in for the executable's path.
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // For /opt/game/bin/app this tries /opt/game/bin, /opt/game and /opt, stopping before the
    // root.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets/Data", ec)) return dir / "assets";
    }
#ifdef EMBERFIELD_SOURCE_ASSETS
    return fs::path(EMBERFIELD_SOURCE_ASSETS);
#else
    return fs::absolute("assets", ec);
#endif
}

} // namespace ef
