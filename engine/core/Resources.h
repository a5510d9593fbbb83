#pragma once
// Packaged resources in the assets folder, addressed by path without extension ("Prefab/Monster/Slime"),
// loaded once and cached by path. A miss logs one line and answers null.
//
// A loadable type T provides:
//   static std::vector<std::string> Extensions();                       // e.g. {".json"}
//   static std::shared_ptr<T> LoadFile(const std::filesystem::path& file, const std::string& resourcePath);
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace ef {

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        auto& cache = Cache(typeid(T));
        std::string key(path);
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> loaded;
        if (auto file = Locate(key, T::Extensions())) loaded = T::LoadFile(*file, key);
        if (!loaded) Log::Warning("Resources: no resource at '" + key + "'");
        cache[key] = loaded;
        return loaded;
    }

    // Every resource of type T directly in `folder`, in file-name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : List(folder, T::Extensions()))
            if (auto r = Load<T>(path)) out.push_back(std::move(r));
        return out;
    }

    static bool Exists(std::string_view path, const std::vector<std::string>& extensions) {
        return Locate(std::string(path), extensions).has_value();
    }
    // Resource paths (without extension) of the files in `folder` with one of `extensions`, sorted.
    static std::vector<std::string> List(std::string_view folder, const std::vector<std::string>& extensions);
    static std::optional<std::filesystem::path> Locate(const std::string& path, const std::vector<std::string>& extensions);
    static void ClearCache();

private:
    static std::unordered_map<std::string, std::shared_ptr<void>>& Cache(std::type_index type);
};

// Plain text or JSON files.
struct TextAsset {
    std::string text;
    std::string path;
    static std::vector<std::string> Extensions() { return {".json", ".txt"}; }
    static std::shared_ptr<TextAsset> LoadFile(const std::filesystem::path& file, const std::string& resourcePath);
};

} // namespace ef
