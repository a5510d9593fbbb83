/*
 * Builds an AnimatorController from JSON and looks up its states and parameters. LoadFile parses
 * the file and passes the result to FromJson, which reads parameters, then state names, then full
 * states, any-state transitions and the default state. That order matters, because conditions and
 * transitions are stored as indices into the parameter and state lists, so the names they mention
 * must be known first. The first error stops the load: its text goes into the caller's error
 * string and the half-built controller is dropped.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace ef {
namespace {

using Json = nlohmann::json;

// Carries where the data came from and where an error goes. Fail returns false so that a reader
// can report and leave in one statement, giving texts such as "Anim/Slime: states[0].name:
// missing". `source` is a reference, so the string must outlive the Reader; `error` may be null,
// and the text is then dropped.
struct Reader {
    const std::string& source;
    std::string* error;
    bool Fail(const std::string& key, const std::string& what) {
        if (error) *error = source + ": " + key + ": " + what;
        return false;
    }
};

// Matches the lower-case names exactly and leaves `out` untouched when it returns false, as
// ParseMode does too.
bool ParseType(const std::string& s, AnimatorControllerParameterType& out) {
    if (s == "float") out = AnimatorControllerParameterType::Float;
    else if (s == "int") out = AnimatorControllerParameterType::Int;
    else if (s == "bool") out = AnimatorControllerParameterType::Bool;
    else if (s == "trigger") out = AnimatorControllerParameterType::Trigger;
    else return false;
    return true;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [name, mode] : kModes)
        if (s == name) { out = mode; return true; }
    return false;
}

// Appends parameters in file order, and a parameter's place in that list is the index that
// conditions keep, so the list must not be reordered after loading.
bool ReadParameters(const Json& j, AnimatorController& c, Reader& r) {
    if (!j.is_array()) return r.Fail("parameters", "expected an array");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string key = "parameters[" + std::to_string(i) + "]";
        const Json& p = j[i];
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) return r.Fail(key + ".name", "missing");
        AnimatorControllerParameter param;
        param.name = p["name"].get<std::string>();
        param.nameHash = AnimatorHash(param.name);
        // Compared by hash, not by text, because lookups go by hash as well: two different names
        // with an equal hash are refused here, since FindParameter could only ever reach the
        // first.
        if (c.FindParameter(param.nameHash) >= 0) return r.Fail(key + ".name", "parameter '" + param.name + "' declared twice");
        if (!p.contains("type") || !p["type"].is_string() || !ParseType(p["type"].get<std::string>(), param.type))
            return r.Fail(key + ".type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
        // A parameter without "default" keeps the initial values of its type. The checks are
        // strict about JSON types: a float accepts 1 or 1.5, but an int refuses 1.0, which the
        // JSON library holds as a floating-point number.
        if (p.contains("default")) {
            const Json& d = p["default"];
            switch (param.type) {
            case AnimatorControllerParameterType::Float:
                if (!d.is_number()) return r.Fail(key + ".default", "expected a number");
                param.defaultFloat = d.get<float>();
                break;
            case AnimatorControllerParameterType::Int:
                if (!d.is_number_integer()) return r.Fail(key + ".default", "expected an integer");
                param.defaultInt = d.get<int>();
                break;
            case AnimatorControllerParameterType::Bool:
                if (!d.is_boolean()) return r.Fail(key + ".default", "expected true or false");
                param.defaultBool = d.get<bool>();
                break;
            case AnimatorControllerParameterType::Trigger:
                // The mere presence of the key is an error, even with the value false.
                return r.Fail(key + ".default", "a trigger has no default");
            }
        }
        c.parameters.push_back(std::move(param));
    }
    return true;
}

// Accepts a short array such as ["speed", "Greater", 0.5] or an object with "parameter", "mode"
// and "threshold". Both forms end in the same checks. The parameter name is resolved to its index
// here, so ReadParameters must have run on `c` before.
bool ReadCondition(const Json& j, const std::string& key, const AnimatorController& c, AnimatorCondition& out, Reader& r) {
    std::string name, mode;
    const Json* threshold = nullptr;
    if (j.is_array() && (j.size() == 2 || j.size() == 3) && j[0].is_string() && j[1].is_string()) {
        name = j[0].get<std::string>();
        mode = j[1].get<std::string>();
        if (j.size() == 3) threshold = &j[2];
    } else if (j.is_object() && j.contains("parameter") && j["parameter"].is_string() && j.contains("mode") && j["mode"].is_string()) {
        name = j["parameter"].get<std::string>();
        mode = j["mode"].get<std::string>();
        if (j.contains("threshold")) threshold = &j["threshold"];
    } else {
        return r.Fail(key, "expected [parameter, mode] or [parameter, mode, threshold]");
    }
    out.parameter = c.FindParameter(AnimatorHash(name));
    if (out.parameter < 0) return r.Fail(key, "no parameter '" + name + "'");
    if (!ParseMode(mode, out.mode)) return r.Fail(key, "unknown mode '" + mode + "'");
    const auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    const bool flag = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
    const bool flagMode = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot;
    // The two flags must agree. A bool with If gives true and true and passes; an int with If
    // gives false and true and is refused, as is a bool with Greater.
    if (flag != flagMode)
        return r.Fail(key, flag ? "'" + name + "' is a bool or trigger: use If or IfNot" : "'" + name + "' is a number: use Greater, Less, Equals or NotEqual");
    // The check above lets this pair through, because a trigger counts as a flag and IfNot as a
    // flag mode.
    if (type == AnimatorControllerParameterType::Trigger && out.mode == AnimatorConditionMode::IfNot)
        return r.Fail(key, "a trigger can only be tested with If");
    // Only number comparisons need a threshold; one given with If or IfNot is ignored without a
    // message.
    if (!flag) {
        if (!threshold || !threshold->is_number()) return r.Fail(key, "missing the number to compare with");
        out.threshold = threshold->get<float>();
    }
    return true;
}

// Fills `out` from one transition object, shared by the per-state and any-state lists. `names`
// holds every state name in file order, which is needed because `c.states` is still being filled
// while the states' own transitions are read.
bool ReadTransition(const Json& j, const std::string& key, const AnimatorController& c, const std::vector<std::string>& names,
                    AnimatorStateTransition& out, Reader& r) {
    if (!j.is_object()) return r.Fail(key, "expected an object");
    if (!j.contains("to") || !j["to"].is_string()) return r.Fail(key + ".to", "missing (a state name)");
    const std::string to = j["to"].get<std::string>();
    auto it = std::find(names.begin(), names.end(), to);
    if (it == names.end()) return r.Fail(key + ".to", "no state '" + to + "'");
    // The position in `names` is also the final state index, as FromJson appends exactly one state
    // per name in the same order. With names Idle, Run, Die, "to": "Die" gives 2. The text must be
    // the bare state name; the "Base Layer." prefix is stripped only in FindState.
    out.destination = static_cast<int>(it - names.begin());
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array()) return r.Fail(key + ".conditions", "expected an array");
        for (std::size_t i = 0; i < j["conditions"].size(); ++i) {
            AnimatorCondition cond;
            if (!ReadCondition(j["conditions"][i], key + ".conditions[" + std::to_string(i) + "]", c, cond, r)) return false;
            out.conditions.push_back(cond);
        }
    }
    if (j.contains("exitTime")) {
        if (!j["exitTime"].is_number() || j["exitTime"].get<float>() < 0) return r.Fail(key + ".exitTime", "expected a normalised time (0 or more)");
        out.hasExitTime = true;
        out.exitTime = j["exitTime"].get<float>();
    }
    // Without either there would be nothing to decide when the transition is taken. An empty
    // "conditions" array counts as none, while an exitTime of 0 does count, since the flag is
    // tested and not the value.
    if (!out.hasExitTime && out.conditions.empty()) return r.Fail(key, "a transition needs conditions or an exitTime");
    if (j.contains("offset")) {
        if (!j["offset"].is_number()) return r.Fail(key + ".offset", "expected a normalised time");
        out.offset = j["offset"].get<float>();
    }
    // A duration of 0 passes silently; any other value, or one that isn't a number, logs a warning
    // and loading goes on.
    if (j.contains("duration") && (!j["duration"].is_number() || j["duration"].get<float>() != 0))
        Log::Warning("AnimatorController: " + r.source + ": " + key + ".duration: transitions are instant; the duration is ignored");
    if (j.contains("canTransitionToSelf")) {
        if (!j["canTransitionToSelf"].is_boolean()) return r.Fail(key + ".canTransitionToSelf", "expected true or false");
        out.canTransitionToSelf = j["canTransitionToSelf"].get<bool>();
    }
    return true;
}

} // namespace

// Strips the layer prefix once, so "Base Layer.Run" and "Run" find the same state. Returns -1 for
// an unknown name.
int AnimatorController::FindState(std::string_view name) const {
    constexpr std::string_view kLayer = "Base Layer.";
    if (name.substr(0, kLayer.size()) == kLayer) name.remove_prefix(kLayer.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Compares with the hash of the bare state name, without the layer prefix, and returns the first
// match in file order or -1.
int AnimatorController::FindStateByHash(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Also used during loading, where -1 means that a name is still free in ReadParameters and that it
// is unknown in ReadCondition.
int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Returns null on failure, with the reason in `error` if the caller passed one. `source` becomes
// the controller's path and starts each message made here.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& source, std::string* error) {
    Reader r{source, error};
    auto c = std::make_shared<AnimatorController>();
    c->path = source;
    // Fail returns a bool, so the comma drops it and makes null the result; the same form is used
    // for the other errors in this function.
    if (!j.is_object()) return r.Fail("(root)", "expected an object"), nullptr;
    if (j.contains("parameters") && !ReadParameters(j["parameters"], *c, r)) return nullptr;
    // Loading therefore never yields a controller without states.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return r.Fail("states", "expected a non-empty array"), nullptr;
    const Json& states = j["states"];

    // Names first: transitions may lead to states listed later.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string key = "states[" + std::to_string(i) + "]";
        if (!states[i].is_object() || !states[i].contains("name") || !states[i]["name"].is_string() || states[i]["name"].get<std::string>().empty())
            return r.Fail(key + ".name", "missing"), nullptr;
        std::string name = states[i]["name"].get<std::string>();
        // Duplicates must be refused because a transition finds its target by name and would
        // always lead to the first of the two.
        if (std::find(names.begin(), names.end(), name) != names.end()) return r.Fail(key + ".name", "state '" + name + "' listed twice"), nullptr;
        names.push_back(std::move(name));
    }

    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string key = "states[" + std::to_string(i) + "]";
        const Json& s = states[i];
        AnimatorState state;
        state.name = names[i];
        state.nameHash = AnimatorHash(state.name);
        if (s.contains("tag")) {
            if (!s["tag"].is_string()) return r.Fail(key + ".tag", "expected a string"), nullptr;
            state.tag = s["tag"].get<std::string>();
        }
        state.tagHash = AnimatorHash(state.tag);
        // A null clip is treated like a missing one: the state is valid, has no clip and adds
        // nothing to the clip list.
        if (s.contains("clip") && !s["clip"].is_null()) {
            const Json& clip = s["clip"];
            if (clip.is_string()) {
                // A string is a resource path, so the clip comes through Resources; an object is
                // read in place as a clip belonging to this state.
                state.clip = Resources::Load<AnimationClip>(clip.get<std::string>());
                if (!state.clip) return r.Fail(key + ".clip", "no clip '" + clip.get<std::string>() + "' (a .clip.json under assets/)"), nullptr;
            } else if (clip.is_object()) {
                // The clip reader gets the same error string, and a source text extended with the
                // state's key, so its failure is passed on without a second message over it.
                state.clip = AnimationClip::FromJson(clip, source + " " + key + ".clip", error);
                if (!state.clip) return nullptr;
            } else {
                return r.Fail(key + ".clip", "expected a clip path or an inline clip"), nullptr;
            }
        }
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) return r.Fail(key + ".speed", "expected a number"), nullptr;
            state.speed = s["speed"].get<float>();
        }
        // The clip decides whether the state loops unless the state has its own "loop", which wins
        // in both directions. This must come after the clip is read.
        state.loop = state.clip && state.clip->loop;
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) return r.Fail(key + ".loop", "expected true or false"), nullptr;
            state.loop = s["loop"].get<bool>();
        }
        if (s.contains("transitions")) {
            if (!s["transitions"].is_array()) return r.Fail(key + ".transitions", "expected an array"), nullptr;
            for (std::size_t t = 0; t < s["transitions"].size(); ++t) {
                AnimatorStateTransition tr;
                if (!ReadTransition(s["transitions"][t], key + ".transitions[" + std::to_string(t) + "]", *c, names, tr, r)) return nullptr;
                state.transitions.push_back(std::move(tr));
            }
        }
        // Builds the list of distinct clips and gives the state its index there. Clips are
        // compared by pointer, so states share an index only when they hold the same clip object.
        // For a new clip, find returns the end, and its distance from the start is the slot that
        // push_back then fills: with two clips listed, the new one gets 2. The index therefore has
        // to be computed before the push, which may invalidate `it`.
        if (state.clip) {
            auto it = std::find(c->clips.begin(), c->clips.end(), state.clip);
            state.clipIndex = static_cast<int>(it - c->clips.begin());
            if (it == c->clips.end()) c->clips.push_back(state.clip);
        }
        c->states.push_back(std::move(state));
    }

    // These are read with the same name list as the states' own transitions, so their destinations
    // are indices into the same states.
    if (j.contains("anyState")) {
        if (!j["anyState"].is_array()) return r.Fail("anyState", "expected an array"), nullptr;
        for (std::size_t t = 0; t < j["anyState"].size(); ++t) {
            AnimatorStateTransition tr;
            if (!ReadTransition(j["anyState"][t], "anyState[" + std::to_string(t) + "]", *c, names, tr, r)) return nullptr;
            c->anyStateTransitions.push_back(std::move(tr));
        }
    }
    // Must follow the loop that fills `c->states`, because FindState searches that list; through
    // it the name may also carry the "Base Layer." prefix. Without this key, defaultState keeps
    // its initial value.
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) return r.Fail("defaultState", "expected a state name"), nullptr;
        c->defaultState = c->FindState(j["defaultState"].get<std::string>());
        if (c->defaultState < 0) return r.Fail("defaultState", "no state '" + j["defaultState"].get<std::string>() + "'"), nullptr;
    }
    return c;
}

// Reads from `file`, but gives `resourcePath` to the controller as its path. Each failure is
// logged and returns null, so callers only need to test the pointer.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file, const std::string& resourcePath) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("AnimatorController: cannot read " + file.string());
        return nullptr;
    }
    // The JSON library reports bad syntax by throwing, and an empty file counts as bad syntax too.
    // Catching it here turns it into a null result like the other failures.
    Json j;
    try {
        in >> j;
    } catch (const std::exception& e) {
        Log::Error("AnimatorController: " + file.string() + ": broken JSON: " + e.what());
        return nullptr;
    }
    // FromJson only fills the string, so the logging is done here, with the file on disk added to
    // the resource path already in the message.
    std::string error;
    auto c = FromJson(j, resourcePath, &error);
    if (!c) Log::Error("AnimatorController: " + error + " (" + file.string() + ")");
    return c;
}

} // namespace ef
