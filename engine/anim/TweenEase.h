#pragma once
// Easing for tweens: named eases and keyframe curves. A curve is a list of keys {time, value,
// inTangent, outTangent} joined by cubic Hermite segments (tangents in value per time, an infinite
// tangent holds the value until the next key); outside its keys it holds the first or last value.
// Used as an ease, a curve is read over its own time span, so keys from 0 to 1 are the usual form.
//
// Templates: "Linear", "OutBack", ... (any Ease name), or a curve:
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, {"time": 1, "value": 1}]}
//   [[0, 0, 0, 2], [1, 1, 0, 0]]                       the same keys as arrays
//   "EaseInOut" / "Linear" as curve presets (keys at 0 and 1)
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h" // Registry.h's object references need the complete type
#include "engine/core/Registry.h"

namespace ef {

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack, OutBounce
};

// Eased progress for t in 0..1 (OutBack overshoots above 1 on the way).
float EaseValue(Ease ease, float t);
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class TweenCurve {
public:
    std::vector<Keyframe> keys; // in time order

    TweenCurve() = default;
    TweenCurve(std::initializer_list<Keyframe> k) : keys(k) {}

    float Evaluate(float time) const;
    bool empty() const { return keys.empty(); }
    float startTime() const { return keys.empty() ? 0 : keys.front().time; }
    float endTime() const { return keys.empty() ? 0 : keys.back().time; }

    // Straight line and the smooth start-and-stop shape between two keys.
    static TweenCurve Linear(float t0, float v0, float t1, float v1);
    static TweenCurve EaseInOut(float t0, float v0, float t1, float v1);
};

template <>
struct FieldReader<TweenCurve> {
    static void Read(const Json& j, TweenCurve& out, FieldContext& ctx);
};
template <>
struct FieldReader<Ease> {
    static void Read(const Json& j, Ease& out, FieldContext& ctx);
};

} // namespace ef
