#pragma once
// An animation clip: keyframed properties of the animated object and its children, and events that call
// a registered method by name on the animated object. Resource "Anim/<Name>" is the file
// assets/Anim/<Name>.clip.json:
//
// {
//   "length": 0.6,                  seconds; omitted: the last key or event time
//   "loop": true,                   the state may override it
//   "curves": [
//     {"path": "Body", "property": "sprite", "keys": [[0, "Monster/Slime_0"], [0.3, "Monster/Slime_1"]]},
//     {"path": "Body", "property": "position.y", "keys": [[0, 0], [0.3, 0.12], [0.6, 0]]},
//     {"path": "Shadow", "property": "active", "keys": [[0, true], [0.5, false]]},
//     {"path": "", "component": "SpriteRenderer", "property": "alpha", "keys": [[0, 1], [0.6, 0]]}
//   ],
//   "events": [{"time": 0.25, "function": "AttackAnimOnEvent"},
//              {"time": 0.5, "function": "SetLevel", "int": 2}]     or "float": 0.5, "string": "x"
// }
// "path" is a child path from the animator's object ("" or "." is the object itself); "component" may be
// left out for the built-in properties (see AnimatorBindings.h). Keys are [time, value] in time order.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h" // Registry.h's object references need the complete type
#include "engine/core/Registry.h"

namespace ef {

struct Sprite;
struct PropertyBinder;

struct AnimationKey {
    float time = 0;
    float value = 0;
};

struct AnimationSpriteKey {
    float time = 0;
    std::string name;
    mutable const Sprite* sprite = nullptr; // looked up on first use
};

// One animated property of one object.
struct AnimationCurve {
    std::string path;
    const PropertyBinder* binder = nullptr;
    std::vector<AnimationKey> keys;             // Float and Discrete properties
    std::vector<AnimationSpriteKey> spriteKeys; // Sprite properties
    mutable bool spritesResolved = false;
    mutable bool warnedMissing = false;         // the target was missing once: said so, stay quiet now

    float Evaluate(float t) const;
    const Sprite* EvaluateSprite(float t) const;
    void ResolveSprites() const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MethodArg arg;                 // kind None when the event carries no argument
    mutable bool warnedNoReceiver = false;
};

class AnimationClip {
public:
    std::string path;
    float length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // in time order

    static std::vector<std::string> Extensions() { return {".clip.json"}; }
    static std::shared_ptr<AnimationClip> LoadFile(const std::filesystem::path& file, const std::string& resourcePath);
    // Builds a clip from JSON in memory (controllers with inline clips, tests). Null with `error` naming the key.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& source, std::string* error);
};

} // namespace ef
