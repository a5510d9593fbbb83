/*
 * Turns resource paths into files under the assets folder, lists folders and reads text files. The
 * templates in the header call Locate and LoadFile on a cache miss, then store the result in the
 * map kept here for the requested type.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace ef {
namespace fs = std::filesystem;

namespace {
std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<void>>>& AllCaches() {
    static std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<void>>> caches;
    return caches;
}
} // namespace

// The outer key is the C++ type, which is what makes the cast from void in Load valid. One path
// may be cached under several types.
std::unordered_map<std::string, std::shared_ptr<void>>& Resources::Cache(std::type_index type) {
    return AllCaches()[type];
}

// Misses are cached as null too, so a file added later is found only after this call. Assets still
// held elsewhere stay alive.
void Resources::ClearCache() { AllCaches().clear(); }

std::optional<fs::path> Resources::Locate(const std::string& path, const std::vector<std::string>& extensions) {
    // Resource paths never climb out of the assets folder.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
    const fs::path base = Paths::AssetsDir() / path;
    std::error_code ec;
    // The order of the extensions decides which file wins when several share a name.
    for (const std::string& ext : extensions) {
        fs::path candidate = base;
        // Appending keeps dots in the name: "a.b" with ".json" becomes "a.b.json".
        candidate += ext;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder, const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    std::string f(folder);
    if (f.find("..") != std::string::npos) return out;
    const fs::path dir = Paths::AssetsDir() / f;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), entry.path().extension().string()) != extensions.end())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    std::string prefix = f.empty() || f.back() == '/' ? f : f + "/";
    for (const auto& p : files) {
        std::string name = prefix + p.stem().string();
        // "a.json" and "a.txt" both give "a", which is listed once.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

std::shared_ptr<TextAsset> TextAsset::LoadFile(const fs::path& file, const std::string& resourcePath) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    auto asset = std::make_shared<TextAsset>();
    asset->text = ss.str();
    asset->path = resourcePath;
    return asset;
}

} // namespace ef
