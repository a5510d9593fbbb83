#pragma once
// The playable scenes and the names of their scene assets.
#include <cstdint>
#include <string_view>

enum class SceneType : int32_t {
    Lobby = 0,
    Ingame = 1,
    None = 2, // before the first scene change (the start scene)
    Tutorial = 3,
};

// "Lobby", "Ingame", "None", "Tutorial".
constexpr std::string_view SceneTypeName(SceneType scene) {
    switch (scene) {
    case SceneType::Lobby: return "Lobby";
    case SceneType::Ingame: return "Ingame";
    case SceneType::None: return "None";
    case SceneType::Tutorial: return "Tutorial";
    }
    return "None";
}

// The scene asset loaded for a scene type; empty for None.
constexpr std::string_view SceneAssetName(SceneType scene) {
    return scene == SceneType::None ? std::string_view{} : SceneTypeName(scene);
}
