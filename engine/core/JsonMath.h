/*
 * Lets nlohmann::json convert the math types through from_json and to_json overloads. The library
 * finds these by argument-dependent lookup, so they must stay in the namespace of the types.
 * Reading takes arrays or objects through JsonNumberAt, while writing gives arrays.
 */
#pragma once
// JSON forms of the math types: [x, y], [x, y, z], {"x":..,"y":..}; colours as [r,g,b,a] or "#RRGGBB(AA)".
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace ef {

// A missing entry takes the fallback: [3] read as a Vector2 gives (3, 0). JSON that is neither
// array nor object, such as null, gives fallbacks throughout, but a string in a number's place
// makes get<float>() throw.
inline float JsonNumberAt(const nlohmann::json& j, std::size_t i, const char* key, float fallback) {
    if (j.is_array()) return i < j.size() ? j[i].get<float>() : fallback;
    if (j.is_object() && j.contains(key)) return j[key].get<float>();
    return fallback;
}

inline void from_json(const nlohmann::json& j, Vector2& v) {
    v = {JsonNumberAt(j, 0, "x", 0), JsonNumberAt(j, 1, "y", 0)};
}
inline void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }

inline void from_json(const nlohmann::json& j, Vector3& v) {
    v = {JsonNumberAt(j, 0, "x", 0), JsonNumberAt(j, 1, "y", 0), JsonNumberAt(j, 2, "z", 0)};
}
inline void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }

inline void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (!Color::FromHex(s.data(), s.size(), c)) throw nlohmann::json::other_error::create(501, "bad colour '" + s + "'", &j);
        return;
    }
    // Missing channels are 1, so [1, 0, 0] is an opaque red.
    c = {JsonNumberAt(j, 0, "r", 1), JsonNumberAt(j, 1, "g", 1), JsonNumberAt(j, 2, "b", 1), JsonNumberAt(j, 3, "a", 1)};
}
inline void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }

inline void from_json(const nlohmann::json& j, Rect& r) {
    r = {JsonNumberAt(j, 0, "x", 0), JsonNumberAt(j, 1, "y", 0), JsonNumberAt(j, 2, "width", 0), JsonNumberAt(j, 3, "height", 0)};
}
inline void to_json(nlohmann::json& j, const Rect& r) { j = nlohmann::json::array({r.x, r.y, r.width, r.height}); }

} // namespace ef
