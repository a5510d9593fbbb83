/*
 * Turns layer names into back-to-front positions, reading the settings file on the first lookup
 * and keeping the list in one shared state. Lookups go through layers(), which triggers that load.
 * "Default" is added when the file lacks it, so ValueOrDefault has a position to fall back on.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace ef {
namespace {

struct LayerState {
    bool loaded = false;
    std::vector<std::string> layers;
    std::set<std::string, std::less<>> reported;
};
LayerState& State() {
    static LayerState s;
    return s;
}

void Load() {
    LayerState& s = State();
    // Set before reading, so a missing or broken file is not opened again on each lookup.
    s.loaded = true;
    s.layers.clear();
    const auto file = Paths::AssetsDir() / "Settings" / "SortingLayers.json";
    std::ifstream in(file);
    if (in) {
        try {
            auto j = nlohmann::json::parse(in);
            for (const auto& name : j.at("layers")) s.layers.push_back(name.get<std::string>());
        } catch (const std::exception& e) {
            Log::Error(file.string() + ": \"layers\" must be a list of layer names (" + e.what() + ")");
            // Drops names read before the failure: ["Back", 3] leaves only the "Default" added
            // below.
            s.layers.clear();
        }
    } else {
        Log::Warning(file.string() + " not found; only the \"Default\" sorting layer exists");
    }
    // Appended last, so ["Ground", "Units"] puts "Default" at 2, in front of both.
    if (std::find(s.layers.begin(), s.layers.end(), "Default") == s.layers.end()) s.layers.push_back("Default");
}

} // namespace

const std::vector<std::string>& SortingLayer::layers() {
    if (!State().loaded) Load();
    return State().layers;
}

int SortingLayer::NameToValue(std::string_view name) {
    const auto& list = layers();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int SortingLayer::ValueOrDefault(std::string_view name) {
    int v = NameToValue(name);
    if (v >= 0) return v;
    // insert().second is true only for a name not yet in the set, so each name warns once until
    // Reload.
    if (State().reported.insert(std::string(name)).second)
        Log::Warning("sorting layer '" + std::string(name) + "' is not in Settings/SortingLayers.json; using \"Default\"");
    return NameToValue("Default");
}

void SortingLayer::Reload() {
    State().reported.clear();
    Load();
}

} // namespace ef
