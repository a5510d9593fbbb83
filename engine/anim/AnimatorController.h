#pragma once
// An animator controller: parameters, states and the transitions between them. Resource "Anim/<Name>" is
// the file assets/Anim/<Name>.controller.json (clips sit next to it as assets/Anim/<Name>.clip.json):
//
// {
//   "parameters": [ {"name": "Run", "type": "bool", "default": false},
//                   {"name": "Die", "type": "trigger"},
//                   {"name": "CurrentLevel", "type": "int", "default": 1},
//                   {"name": "Blend", "type": "float", "default": 0.5} ],
//   "defaultState": "Idle",                                  omitted: the first state
//   "states": [
//     {"name": "Idle", "clip": "Anim/Slime_Idle",
//      "transitions": [ {"to": "Run", "conditions": [["Run", "If"]]} ]},
//     {"name": "Run", "clip": "Anim/Slime_Run", "speed": 1.2,
//      "transitions": [ {"to": "Idle", "conditions": [["Run", "IfNot"]]} ]},
//     {"name": "Attack", "clip": "Anim/Slime_Attack", "loop": false,
//      "transitions": [ {"to": "Idle", "exitTime": 1} ]},
//     {"name": "Die", "tag": "OnDie", "clip": {"length": 0.5, "curves": []}}      a clip may be written inline
//   ],
//   "anyState": [ {"to": "Die", "conditions": [["Die", "If"]], "canTransitionToSelf": false} ]
// }
//
// Conditions: [name, "If"|"IfNot"] for bools and triggers; [name, "Greater"|"Less"|"Equals"|"NotEqual", n]
// for ints and floats (the object form {"parameter", "mode", "threshold"} works too). A transition with
// "exitTime" waits until the state's normalised time reaches it (on looping states a value below 1 comes
// round every loop). Transitions are instant ("duration" must be 0); "offset" starts the destination at a
// normalised time. Any-state transitions are tried first, then the current state's, in order; a taken
// transition consumes the triggers it tested. An any-state transition may lead to the state already
// playing unless "canTransitionToSelf" is false (with a bool condition it would restart it every frame).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ef {

class AnimationClip;

// The id of a parameter, state or tag name (32-bit FNV-1a), as Animator::StringToHash gives it.
constexpr int AnimatorHash(std::string_view name) {
    unsigned h = 2166136261u;
    for (char c : name) { h ^= static_cast<unsigned char>(c); h *= 16777619u; }
    return static_cast<int>(h);
}

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1; // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1; // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float offset = 0;                 // normalised start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name, tag;
    int nameHash = 0, tagHash = 0;
    std::shared_ptr<const AnimationClip> clip; // may be null: an empty state
    int clipIndex = -1;                        // into AnimatorController::clips
    float speed = 1;
    bool loop = false;
    std::vector<AnimatorStateTransition> transitions;
};

class AnimatorController {
public:
    std::string path;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultState = 0;
    std::vector<std::shared_ptr<const AnimationClip>> clips; // each clip once, for binding

    int FindState(std::string_view name) const;       // -1 when absent; "Base Layer.X" names X
    int FindStateByHash(int nameHash) const;
    int FindParameter(int nameHash) const;

    static std::vector<std::string> Extensions() { return {".controller.json"}; }
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file, const std::string& resourcePath);
    // Null with `error` naming the key at fault.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& source, std::string* error);
};

} // namespace ef
