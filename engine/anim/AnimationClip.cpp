/*
 * Turns clip JSON into an AnimationClip and samples its curves. LoadFile parses the file and
 * passes the tree to FromJson, which reads curves and events through ReadCurve and ReadEvent and
 * gives up at the first error with a message naming the key. Keys and events leave here sorted by
 * time, which sampling, the length calculation and the animator's event walk rely on. Sprite keys
 * hold just names at first, so ResolveSprites has to run before EvaluateSprite can return a
 * picture.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <fstream>

#include "engine/anim/AnimatorBindings.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace ef {
namespace {

// Needs keys sorted by time and at least one of them; both callers return early on an empty list.
// With keys at 0, 0.3 and 0.6, t = 0.3 finds the key at 0.6 as the first later one and steps back
// to index 1.
template <class Key>
std::size_t KeyAt(const std::vector<Key>& keys, float t) {
    // The last key at or before t (the first key before the start).
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// Returns false so that a reader can report and leave in one statement; a null error pointer drops
// the message.
bool Fail(std::string* error, const std::string& source, const std::string& key, const std::string& what) {
    if (error) *error = source + ": " + key + ": " + what;
    return false;
}

// On failure out may be half filled, so the caller has to discard it.
bool ReadCurve(const nlohmann::json& c, const std::string& key, AnimationCurve& out, const std::string& source, std::string* error) {
    if (!c.is_object()) return Fail(error, source, key, "expected an object");
    if (c.contains("path") && !c["path"].is_string()) return Fail(error, source, key + ".path", "expected a string");
    out.path = c.value("path", std::string());
    if (out.path == ".") out.path.clear();
    if (!c.contains("property") || !c["property"].is_string()) return Fail(error, source, key + ".property", "missing (a property name)");
    const std::string property = c["property"].get<std::string>();
    if (c.contains("component")) {
        if (!c["component"].is_string()) return Fail(error, source, key + ".component", "expected a string");
        const std::string component = c["component"].get<std::string>();
        out.binder = AnimatorBindings::Find(component, property);
        if (!out.binder) return Fail(error, source, key + ".property", "'" + component + "' has no animatable property '" + property + "'");
    } else {
        out.binder = AnimatorBindings::FindDefault(property);
        if (!out.binder) return Fail(error, source, key + ".property", "unknown property '" + property + "' (name its \"component\")");
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return Fail(error, source, key + ".keys", "expected a non-empty array of [time, value]");
    // The property's kind decides which of the two key lists is filled; the other stays empty.
    const bool sprite = out.binder->kind == PropertyKind::Sprite;
    for (std::size_t i = 0; i < c["keys"].size(); ++i) {
        const auto& k = c["keys"][i];
        const std::string where = key + ".keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return Fail(error, source, where, "expected [time, value]");
        const float time = k[0].get<float>();
        if (time < 0) return Fail(error, source, where, "negative time");
        if (sprite) {
            if (!k[1].is_string() && !k[1].is_null()) return Fail(error, source, where, "expected a sprite name or null");
            // A null sprite becomes an empty name, which ResolveSprites skips, so the key shows no
            // sprite.
            out.spriteKeys.push_back({time, k[1].is_string() ? k[1].get<std::string>() : std::string(), nullptr});
        } else {
            float v = 0;
            // Booleans become 1 or 0 so that on/off properties share the float keys.
            if (k[1].is_boolean()) v = k[1].get<bool>() ? 1.f : 0.f;
            else if (k[1].is_number()) v = k[1].get<float>();
            else return Fail(error, source, where, "expected a number or true/false");
            out.keys.push_back({time, v});
        }
    }
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // A stable sort keeps file order among equal times. With [0.3, 0] then [0.3, 1], KeyAt picks
    // the later one, so the value jumps to 1 at 0.3.
    std::stable_sort(out.keys.begin(), out.keys.end(), byTime);
    std::stable_sort(out.spriteKeys.begin(), out.spriteKeys.end(), byTime);
    return true;
}

bool ReadEvent(const nlohmann::json& e, const std::string& key, AnimationEvent& out, const std::string& source, std::string* error) {
    if (!e.is_object()) return Fail(error, source, key, "expected an object");
    if (!e.contains("time") || !e["time"].is_number()) return Fail(error, source, key + ".time", "missing (seconds)");
    if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
        return Fail(error, source, key + ".function", "missing (a method name)");
    out.time = e["time"].get<float>();
    if (out.time < 0) return Fail(error, source, key + ".time", "negative time");
    out.functionName = e["function"].get<std::string>();
    // One argument at most: int wins over float, and float over string. With none of them arg
    // keeps its default.
    if (e.contains("int")) {
        if (!e["int"].is_number_integer()) return Fail(error, source, key + ".int", "expected an integer");
        out.arg = MethodArg::Int(e["int"].get<int>());
    } else if (e.contains("float")) {
        if (!e["float"].is_number()) return Fail(error, source, key + ".float", "expected a number");
        out.arg = MethodArg::Float(e["float"].get<float>());
    } else if (e.contains("string")) {
        if (!e["string"].is_string()) return Fail(error, source, key + ".string", "expected a string");
        out.arg = MethodArg::String(e["string"].get<std::string>());
    }
    return true;
}

} // namespace

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    const std::size_t i = KeyAt(keys, t);
    const AnimationKey& a = keys[i];
    // Properties that aren't plain floats hold each key's value until the next key; half of an
    // on/off switch would mean nothing.
    if (binder && binder->kind != PropertyKind::Float) return a.value;
    // Before the first key and from the last one on, the value is held.
    if (t <= a.time || i + 1 >= keys.size()) return a.value;
    const AnimationKey& b = keys[i + 1];
    const float span = b.time - a.time;
    // Keys (0, 0) and (0.3, 0.12) give 0.06 at t = 0.15. The span test keeps equal times from
    // dividing by zero.
    return span <= 0 ? b.value : a.value + (b.value - a.value) * ((t - a.time) / span);
}

const Sprite* AnimationCurve::EvaluateSprite(float t) const {
    if (spriteKeys.empty()) return nullptr;
    return spriteKeys[KeyAt(spriteKeys, t)].sprite;
}

// Const so that it can run on the const clips an animator holds; the found pointers go into
// mutable members. The flag is set first and stays set, so a name that gave no sprite isn't looked
// up again.
void AnimationCurve::ResolveSprites() const {
    if (spritesResolved) return;
    spritesResolved = true;
    for (const auto& k : spriteKeys)
        if (!k.name.empty()) k.sprite = SpriteCache::Get(k.name);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& source, std::string* error) {
    auto clip = std::make_shared<AnimationClip>();
    clip->path = source;
    // The comma expression reports the error and then yields null as the result.
    if (!j.is_object()) return Fail(error, source, "(root)", "expected an object"), nullptr;
    if (j.contains("loop") && !j["loop"].is_boolean()) return Fail(error, source, "loop", "expected true or false"), nullptr;
    clip->loop = j.value("loop", false);
    float lastTime = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return Fail(error, source, "curves", "expected an array"), nullptr;
        for (std::size_t i = 0; i < j["curves"].size(); ++i) {
            AnimationCurve curve;
            if (!ReadCurve(j["curves"][i], "curves[" + std::to_string(i) + "]", curve, source, error)) return nullptr;
            // The list is sorted by now, so its last key is also its latest.
            if (!curve.keys.empty()) lastTime = std::max(lastTime, curve.keys.back().time);
            if (!curve.spriteKeys.empty()) lastTime = std::max(lastTime, curve.spriteKeys.back().time);
            clip->curves.push_back(std::move(curve));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return Fail(error, source, "events", "expected an array"), nullptr;
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            AnimationEvent ev;
            if (!ReadEvent(j["events"][i], "events[" + std::to_string(i) + "]", ev, source, error)) return nullptr;
            lastTime = std::max(lastTime, ev.time);
            clip->events.push_back(std::move(ev));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0) return Fail(error, source, "length", "expected seconds (0 or more)"), nullptr;
        clip->length = j["length"].get<float>();
        // Checked only against a given length, with a hair of tolerance for rounding; keys may lie
        // beyond it. A length taken from lastTime covers every event by itself.
        for (std::size_t i = 0; i < clip->events.size(); ++i)
            if (clip->events[i].time > clip->length + 1e-5f)
                return Fail(error, source, "events", "event '" + clip->events[i].functionName + "' at " + std::to_string(clip->events[i].time) +
                                                         " s lies beyond the clip length"), nullptr;
    } else {
        clip->length = lastTime;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::filesystem::path& file, const std::string& resourcePath) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("AnimationClip: cannot read " + file.string());
        return nullptr;
    }
    nlohmann::json j;
    try {
        in >> j;
    } catch (const std::exception& e) {
        Log::Error("AnimationClip: " + file.string() + ": broken JSON: " + e.what());
        return nullptr;
    }
    std::string error;
    // The clip's path is the resource path, while the log line adds the real file.
    auto clip = FromJson(j, resourcePath, &error);
    if (!clip) Log::Error("AnimationClip: " + error + " (" + file.string() + ")");
    return clip;
}

} // namespace ef
