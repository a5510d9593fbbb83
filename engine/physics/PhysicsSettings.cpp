/*
 * Holds the layer names, the collision matrix and the starting gravity, read from the JSON
 * settings file. Get builds the one instance, whose constructor calls Reload; that starts from the
 * defaults and overwrites them section by section. Layers are read before collisions because the
 * collision lists are resolved by name. An error in the contents is logged and returns everything
 * to the defaults, so a half-read file is not kept.
 */
#include "engine/physics/PhysicsSettings.h"

#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace ef {

PhysicsSettings& PhysicsSettings::Get() {
    static PhysicsSettings settings;
    return settings;
}

void PhysicsSettings::Defaults() {
    for (auto& n : names_) n.clear();
    names_[0] = "Default";
    rows_.fill(~0u);
    gravity = {0, 0};
}

const std::string& PhysicsSettings::LayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? names_[layer] : none;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers are stored as empty strings, so without this check an empty name would match
    // the first unnamed slot. If two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[i] == name) return i;
    return -1;
}

// Both rows are written to keep the matrix symmetric; out-of-range numbers are ignored, which also
// avoids an invalid shift.
void PhysicsSettings::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

void PhysicsSettings::Reload() {
    Defaults();
    const auto file = Paths::AssetsDir() / "Settings" / "Physics.json";
    const std::string where = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::Error(where + " not found; only the \"Default\" layer exists and every layer touches every other");
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Log::Error(where + ": not valid JSON (" + e.what() + "); using the default layers");
        return;
    }
    try {
        if (auto g = j.find("gravity"); g != j.end()) {
            if (!g->is_array() || g->size() != 2) throw std::runtime_error("\"gravity\" must be [x, y]");
            gravity = {(*g)[0].get<float>(), (*g)[1].get<float>()};
        }
        if (auto layers = j.find("layers"); layers != j.end()) {
            if (!layers->is_object()) throw std::runtime_error("\"layers\" must map layer numbers to names");
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                int n = -1;
                // A key that does not start with a number makes stoi throw and leaves n at -1, so
                // the range check below reports it.
                try { n = std::stoi(it.key()); } catch (...) {}
                if (n < 0 || n >= 32) throw std::runtime_error("layers." + it.key() + ": the key must be a layer number 0-31");
                if (!it->is_string()) throw std::runtime_error("layers." + it.key() + ": the name must be a string");
                names_[n] = it->get<std::string>();
            }
        }
        if (auto col = j.find("collisions"); col != j.end()) {
            if (!col->is_object()) throw std::runtime_error("\"collisions\" must map layer names to lists of layer names");
            std::array<bool, 32> listed{};
            std::array<std::uint32_t, 32> lists{};
            for (auto it = col->begin(); it != col->end(); ++it) {
                const int a = NameToLayer(it.key());
                if (a < 0) throw std::runtime_error("collisions." + it.key() + ": no layer of that name");
                if (!it->is_array()) throw std::runtime_error("collisions." + it.key() + ": must be a list of layer names");
                listed[a] = true;
                for (const auto& other : *it) {
                    // A non-string entry becomes an empty name, which NameToLayer turns down, so
                    // it ends in the same error as an unknown name.
                    const std::string name = other.is_string() ? other.get<std::string>() : std::string();
                    const int b = NameToLayer(name);
                    if (b < 0) throw std::runtime_error("collisions." + it.key() + ": '" + other.dump() + "' is not a layer name");
                    lists[a] |= 1u << b;
                }
            }
            for (int a = 0; a < 32; ++a) {
                for (int b = 0; b < 32; ++b) {
                    // A layer without a list agrees to everything, and a pair collides only if
                    // both sides agree. If layer 6 lists only layer 0 and layer 8 has no list, 8
                    // accepts 6 but 6 refuses 8, so both passes clear their bit. A layer whose own
                    // list omits it does not touch itself.
                    const bool aSays = !listed[a] || ((lists[a] >> b) & 1u);
                    const bool bSays = !listed[b] || ((lists[b] >> a) & 1u);
                    if (listed[a] && listed[b] && aSays != bSays) {
                        const std::string& yes = aSays ? names_[a] : names_[b];
                        const std::string& no = aSays ? names_[b] : names_[a];
                        throw std::runtime_error("collisions." + yes + " lists '" + no + "' but collisions." + no +
                                                 " does not list '" + yes + "'");
                    }
                    if (!(aSays && bSays)) rows_[a] &= ~(1u << b);
                }
            }
        }
    } catch (const std::exception& e) {
        Log::Error(where + ": " + e.what() + "; using the default layers");
        Defaults();
    }
}

} // namespace ef
