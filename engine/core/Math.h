/*
 * Plain values with no shared state behind them; apart from the compound assignments, the
 * operators return new values. Equality compares members exactly, with no tolerance for rounding.
 * The Lerp functions of the vectors and of Color let t run outside 0 to 1, while Mathf::Lerp
 * clamps it. Colour channels are floats that may leave 0 to 1 and are limited only when turned
 * into bytes.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles and scalar helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ef {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    // Saves the square root when lengths are only compared; the limit must then be squared too.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8). A vector of length 0.00001 or less gives zero
        // instead of a division by almost nothing, so callers must expect a result without
        // direction.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // From (0, 0) to (10, 0), a t of 1.5 gives (15, 0).
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {} // NOLINT: implicit like the engines we know
    // Implicit both ways, so a trip through Vector2 silently drops z: (1, 2, 3) comes back as (1,
    // 2, 0).
    constexpr operator Vector2() const { return {x, y}; } // NOLINT
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    // Includes z; convert both points to Vector2 first for a distance in the plane.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
    // The default is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // "FFCB3E" or "FFCB3E80"; returns false on anything else.
    static bool FromHex(const char* hex, std::size_t len, Color& out);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Adding .5 rounds to the nearest byte: 0.5 becomes 127.5, then 128. A channel of 1 becomes
    // 255.5, which is cut to 255 and still fits.
    std::uint8_t R8() const { return static_cast<std::uint8_t>(std::clamp(r, 0.f, 1.f) * 255.f + .5f); }
    std::uint8_t G8() const { return static_cast<std::uint8_t>(std::clamp(g, 0.f, 1.f) * 255.f + .5f); }
    std::uint8_t B8() const { return static_cast<std::uint8_t>(std::clamp(b, 0.f, 1.f) * 255.f + .5f); }
    std::uint8_t A8() const { return static_cast<std::uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f + .5f); }
};

// Reads exactly len characters, so hex needs no terminating zero. A leading '#' is not accepted;
// the JSON reader strips it first.
inline bool Color::FromHex(const char* hex, std::size_t len, Color& out) {
    if (len != 6 && len != 8) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1, so six digits give an opaque colour.
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < len / 2; ++i) {
        int hi = nibble(hex[i * 2]), lo = nibble(hex[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        // For "CB", hi is 12 and lo is 11: 12 * 16 + 11 = 203, and 203 / 255 is about 0.796.
        v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    // Written only once all digits have parsed, so a failed call leaves out as it was.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    // All four edges count as inside, so a point on the shared edge of two neighbouring rects is
    // in both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// std::clamp requires lo <= hi; swapped limits are undefined behaviour.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Lands on the target instead of stepping over it: from 0 towards 10 by 3 gives 3, 6, 9, 10.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Rounds down for negatives too: -0.5 gives -1, where a plain cast gives 0.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Takes y first, like std::atan2, and answers between -180 and 180: y 1, x 0 gives 90.
inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }
} // namespace Mathf

} // namespace ef
