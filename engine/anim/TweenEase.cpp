/*
 * Turns a progress from 0 to 1 into an eased one, and reads eases and curves out of JSON.
 * EaseValue computes the named shapes by formula, while TweenCurve::Evaluate interpolates between
 * keys. The two meet in the curve reader, which accepts an ease name and samples EaseValue into
 * keys, so the result is evaluated like a hand-written curve. Evaluate relies on keys in time
 * order, which the reader provides by sorting.
 */
#include "engine/anim/TweenEase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ef {
namespace {

// An ease added to the enum needs a row here too: without one ParseEase rejects its name and
// EaseName answers "Linear" for it.
constexpr std::pair<const char*, Ease> kEaseNames[] = {
    {"Linear", Ease::Linear},       {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"OutBounce", Ease::OutBounce},
};

constexpr float kBack = 1.70158f;

// Four parabolas of one steepness, each meeting the next at 1. The first reaches 1 at t = 1/2.75,
// the second dips to 0.75 at 1.5/2.75, and the last ends at 0.015625 + 0.984375 = 1 for t = 1.
float Bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace

float EaseValue(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float halfPi = Mathf::PI * 0.5f;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * halfPi);
    case Ease::OutSine: return std::sin(t * halfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { const float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
        const float s = kBack * 1.525f;
        float u = t * 2;
        if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
        u -= 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::OutBounce: return Bounce(t);
    }
    return t;
}

bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& [n, e] : kEaseNames)
        if (name == n) { out = e; return true; }
    return false;
}

const char* EaseName(Ease e) {
    for (const auto& [n, v] : kEaseNames)
        if (v == e) return n;
    return "Linear";
}

float TweenCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The segment holding `time` (keys are few; a linear walk is fine).
    std::size_t i = 1;
    while (i < keys.size() - 1 && keys[i].time < time) ++i;
    // With sorted keys a.time < time <= b.time holds here, so dt is positive; the check on dt
    // covers keys put into the public list out of order.
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // An infinite tangent would turn the sum below into infinity or NaN, so a held step is handled
    // apart.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt, t2 = t * t, t3 = t2 * t;
    // Tangents are per unit of time but t runs 0..1, hence the factor dt: Linear(0, 0, 2, 4) has
    // slope 2, and at time 1 gives 0.125*2*2 + 0.5*4 - 0.125*2*2 = 2.
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

TweenCurve TweenCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return TweenCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

TweenCurve TweenCurve::EaseInOut(float t0, float v0, float t1, float v1) { return TweenCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}}; }

void FieldReader<TweenCurve>::Read(const Json& j, TweenCurve& out, FieldContext& ctx) {
    out.keys.clear();
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Comes before the ease names because "Linear" is both; the preset needs two keys, not 17.
        if (s == "Linear") { out = TweenCurve::Linear(0, 0, 1, 1); return; }
        if (s == "EaseInOut") { out = TweenCurve::EaseInOut(0, 0, 1, 1); return; }
        // Any named ease, sampled into a curve.
        Ease e;
        if (!ParseEase(s, e)) { ctx.Error("curve '" + s + "' is not a preset (Linear, EaseInOut) or an ease name"); return; }
        constexpr int n = 16;
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / n, h = 1e-3f;
            // Slope from a sample on either side of t. At 0 and 1 one side is clamped, so the
            // divisor is the real width, h instead of 2h.
            const float slope = (EaseValue(e, std::min(1.f, t + h)) - EaseValue(e, std::max(0.f, t - h))) / (std::min(1.f, t + h) - std::max(0.f, t - h));
            out.keys.push_back({t, EaseValue(e, t), slope, slope});
        }
        return;
    }
    const Json& list = j.is_object() ? j.value("keys", Json::array()) : j;
    if (!list.is_array() || list.empty()) { ctx.Error("a curve needs \"keys\": [{\"time\", \"value\", \"inTangent\", \"outTangent\"}, ...]"); return; }
    for (const Json& k : list) {
        Keyframe key;
        if (k.is_array()) {
            if (k.size() < 2) { ctx.Error("a curve key as an array is [time, value, inTangent, outTangent]"); return; }
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() > 2) key.inTangent = k[2].get<float>();
            if (k.size() > 3) key.outTangent = k[3].get<float>();
        } else if (k.is_object()) {
            key.time = k.value("time", 0.f);
            key.value = k.value("value", 0.f);
            key.inTangent = k.value("inTangent", 0.f);
            key.outTangent = k.value("outTangent", 0.f);
        } else {
            ctx.Error("a curve key is an object or an array");
            return;
        }
        out.keys.push_back(key);
    }
    // Stable, so keys sharing a time keep their written order and make a jump: inside the curve
    // that time gives the first one's value, later times start from the last one's.
    std::stable_sort(out.keys.begin(), out.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void FieldReader<Ease>::Read(const Json& j, Ease& out, FieldContext& ctx) {
    if (!j.is_string() || !ParseEase(j.get<std::string>(), out)) {
        std::string names;
        for (const auto& [n, e] : kEaseNames) names += (names.empty() ? "" : ", ") + std::string(n);
        ctx.Error("'" + j.dump() + "' is not an ease (" + names + ")");
    }
}

} // namespace ef
