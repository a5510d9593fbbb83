#pragma once
// Physics layers 0..31 by name, and layer masks (bit n set = layer n included).
// Names and the collision matrix come from assets/Settings/Physics.json (see PhysicsSettings.h).
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ef {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {} // NOLINT: masks read like ints
    constexpr operator int() const { return value; } // NOLINT

    static constexpr int kLayerCount = 32;
    static constexpr int kEverything = ~0;

    // Mask of the named layers; a name that is not a layer is reported in the log and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names&&... names) { return GetMask({std::string_view(names)...}); }
    // Layer number of a name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" for an unnamed or out-of-range one.
    static std::string LayerToName(int layer);
};

// Template form of a mask: a number (64), a layer name ("Monster") or a list of names and numbers
// (["Monster", "Default"]; a number in a list is a layer number). An unknown name throws.
void from_json(const nlohmann::json& j, LayerMask& mask);

} // namespace ef
