#pragma once
// Where things live: the packaged assets folder and the user data folder.
#include <filesystem>

namespace ef {

class Paths {
public:
    // The assets folder (resources addressed by path without extension, e.g. "Data/Skill").
    static const std::filesystem::path& AssetsDir();
    static void SetAssetsDir(const std::filesystem::path& dir);

    // $XDG_DATA_HOME/emberfield, ~/.local/share/emberfield, or what --data-dir set. Created on demand.
    static const std::filesystem::path& DataDir();
    static void SetDataDir(const std::filesystem::path& dir);

    // Finds the assets folder: $EMBERFIELD_ASSETS, then ./assets, then next to the executable and above it.
    static std::filesystem::path FindDefaultAssetsDir(const char* argv0);
};

} // namespace ef
