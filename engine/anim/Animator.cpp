/*
 * Plays a controller's states on a game object. Once a frame AnimatorSystem steps the enabled
 * animators: Step spends the frame's time in stretches, checking transitions, moving the state
 * time on and firing the events passed, before ApplyPose writes the sampled curves to the bound
 * objects. Bindings remember the value each property had, which WriteDefaults puts back when a
 * clip that doesn't drive it takes over. Event handlers may change state, controller or even the
 * object in the middle of all this, so stateSerial_, life tokens and repeated bounds checks watch
 * over the walks.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorBindings.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace ef {

// The running animators, in enable order. Leaving nulls the slot; the list closes up between frames,
// so animators enabled or disabled by events during the walk are safe.
class AnimatorSystem {
public:
    static std::vector<Animator*>& List() {
        // Never destroyed: animators may leave it while the world is torn down at exit.
        static auto* list = new std::vector<Animator*>();
        return *list;
    }
    // systemIndex_ is the animator's slot, or -1 when it isn't listed, so adding twice does
    // nothing.
    static void Add(Animator* a) {
        if (a->systemIndex_ >= 0) return;
        auto& list = List();
        if (list.capacity() == list.size()) list.reserve(list.size() * 2 + 64);
        a->systemIndex_ = static_cast<int>(list.size());
        list.push_back(a);
    }
    // Only empties the slot, since Tick may be walking the list by index. The slot is compared
    // with a first, and a second call finds -1 and returns.
    static void Remove(Animator* a) {
        const int i = a->systemIndex_;
        if (i < 0) return;
        auto& list = List();
        if (i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)] == a) list[static_cast<std::size_t>(i)] = nullptr;
        a->systemIndex_ = -1;
        holes_ = true;
    }
    // Closes the gaps in place and keeps the order. The write position never passes the read
    // position, so no entry is overwritten before it is read. Each animator kept learns its new
    // slot, which Remove depends on.
    static void Compact() {
        if (!holes_) return;
        auto& list = List();
        std::size_t out = 0;
        for (Animator* a : list)
            if (a) {
                a->systemIndex_ = static_cast<int>(out);
                list[out++] = a;
            }
        list.resize(out);
        holes_ = false;
    }
    static void Tick() {
        Compact();
        auto& list = List();
        const std::size_t n = list.size(); // animators enabled during the walk start next frame
        // By index, because an event handler that enables an animator can make the vector
        // reallocate. One switched off and on again gets a new slot at the end, past n, so it
        // isn't stepped twice.
        for (std::size_t i = 0; i < n; ++i) {
            // A crowd's animators are scattered through memory and each one's step is short: ask for
            // the next ones' data while this one works, a stage further along for each one ahead.
            if (i + 4 < n && list[i + 4]) list[i + 4]->Prefetch(0);
            if (i + 3 < n && list[i + 3]) list[i + 3]->Prefetch(1);
            if (i + 2 < n && list[i + 2]) list[i + 2]->Prefetch(2);
            Animator* a = list[i];
            if (!a) continue;
            a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        }
        Compact();
    }

private:
    static inline bool holes_ = false;
};

namespace {

// Slack on normalized time, so that a state stopped at an exit time counts as having reached it
// despite rounding.
constexpr double kEps = 1e-5;
constexpr double kEventTol = 1e-6;
constexpr int kMaxStepsPerFrame = 32; // transitions and exit-time stops in one frame

FrameModule animatorModule("animator", [] { FrameHooks::Add(Phase::Animation, 0, [] { Animator::UpdateAll(); }); });

Register<Animator> regAnimator("Animator", [](auto& r) {
    r.template Base<Behaviour>();
    r.Setter("controller", [](Animator& a, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            a.set_runtimeAnimatorController(nullptr);
            return;
        }
        if (!j.is_string()) {
            ctx.Error("controller: expected a resource path such as \"Anim/Monster/Slime\"");
            return;
        }
        auto c = Resources::Load<AnimatorController>(j.get<std::string>());
        if (!c) ctx.Error("controller: no animator controller '" + j.get<std::string>() + "' (a .controller.json under assets/)");
        a.set_runtimeAnimatorController(std::move(c));
    });
    r.Field("speed", &Animator::speed);
    r.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    r.Setter("updateMode", [](Animator& a, const Json& j, FieldContext& ctx) {
        const std::string mode = j.is_string() ? j.get<std::string>() : std::string();
        if (mode == "Normal") a.updateMode = AnimatorUpdateMode::Normal;
        else if (mode == "UnscaledTime") a.updateMode = AnimatorUpdateMode::UnscaledTime;
        else ctx.Error("updateMode: expected \"Normal\" or \"UnscaledTime\"");
    });
});

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
    case AnimatorControllerParameterType::Float: return "float";
    case AnimatorControllerParameterType::Int: return "int";
    case AnimatorControllerParameterType::Bool: return "bool";
    case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}

// (controller, parameter id) pairs already reported; finding one allocates nothing.
std::set<std::pair<const AnimatorController*, int>>& WarnedParameters() {
    static std::set<std::pair<const AnimatorController*, int>> warned;
    return warned;
}

} // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (!state) return false;
    // Accepts the name with or without the layer prefix: "Base Layer.Run" and "Run" both match the
    // state Run.
    constexpr std::string_view kLayer = "Base Layer.";
    if (name.substr(0, kLayer.size()) == kLayer) name.remove_prefix(kLayer.size());
    return state->name == name;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return state && state->tag == tag; }

Animator::Animator() = default;

Animator::~Animator() { AnimatorSystem::Remove(this); }

void Animator::UpdateAll() { AnimatorSystem::Tick(); }

// The first enable starts the default state unless setting the controller has already done so. A
// later one resets parameters and state, unless keepAnimatorStateOnDisable lets playback go on
// where it stopped.
void Animator::OnEnable() {
    AnimatorSystem::Add(this);
    if (wasEnabled_ && !keepAnimatorStateOnDisable) ResetToDefaults();
    else if (state_ < 0) InitState();
    wasEnabled_ = true;
}

// The pose stays as it is while disabled; defaults come back in OnEnable, if at all.
void Animator::OnDisable() { AnimatorSystem::Remove(this); }

void Animator::set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    if (controller == controller_) return;
    // The order matters. Defaults go back while the bindings that remember them exist, and Unbind
    // drops the pose slots before the controller whose curves they point to may be released.
    // ReserveBindingRoom follows because Unbind threw the old room away.
    if (bound_) WriteDefaults(-1);
    Unbind();
    controller_ = std::move(controller);
    ReserveBindingRoom();
    state_ = -1;
    InitState();
}

// Room for every binding the controller can ask for, made when the controller is set (a pooled copy
// gets it when it is made), so that binding on the first step after the copy is first used allocates
// nothing.
void Animator::ReserveBindingRoom() {
    if (!controller_) return;
    const std::size_t clips = controller_->clips.size();
    std::size_t curves = 0;
    clipBindings_.resize(clips);
    eventReceivers_.resize(clips);
    for (std::size_t ci = 0; ci < clips; ++ci) {
        const AnimationClip& clip = *controller_->clips[ci];
        curves += clip.curves.size();
        clipBindings_[ci].reserve(clip.curves.size());
        eventReceivers_[ci].reserve(clip.events.size());
    }
    bindings_.reserve(curves);
    poseSlots_.reserve(curves);
    clipSlots_.reserve(clips);
    scratch_.reserve(curves);
}

// ---- parameters ----

int Animator::Lookup(int id, AnimatorControllerParameterType type, std::string_view name) const {
    // Returns the index into params_, or -1, which setters ignore and getters answer with false or
    // 0. A missing controller is reported once per animator, a missing parameter once per
    // controller and id.
    if (!controller_) {
        if (!warnedNoController_) {
            warnedNoController_ = true;
            Log::Warning("Animator on '" + gameObject()->name + "' has no controller");
        }
        return -1;
    }
    const int index = controller_->FindParameter(id);
    // A parameter of another type counts as missing: a trigger can't be set through SetBool.
    if (index >= 0 && controller_->parameters[static_cast<std::size_t>(index)].type == type) return index;
    auto& warned = WarnedParameters();
    if (!warned.count({controller_.get(), id})) {
        warned.insert({controller_.get(), id});
        const std::string label = name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'";
        Log::Warning("Animator on '" + gameObject()->name + "': controller '" + controller_->path + "' has no " + TypeName(type) +
                     " parameter " + label);
    }
    return -1;
}

// A trigger is a flag that stays up until Take uses it for a transition, ResetTrigger lowers it or
// InitState restores the defaults.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Trigger, name); i >= 0) params_[static_cast<std::size_t>(i)].b = true;
}
void Animator::SetTrigger(int id) {
    if (int i = Lookup(id, AnimatorControllerParameterType::Trigger, {}); i >= 0) params_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Trigger, name); i >= 0) params_[static_cast<std::size_t>(i)].b = false;
}
void Animator::ResetTrigger(int id) {
    if (int i = Lookup(id, AnimatorControllerParameterType::Trigger, {}); i >= 0) params_[static_cast<std::size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Bool, name); i >= 0) params_[static_cast<std::size_t>(i)].b = value;
}
void Animator::SetBool(int id, bool value) {
    if (int i = Lookup(id, AnimatorControllerParameterType::Bool, {}); i >= 0) params_[static_cast<std::size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Bool, name);
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
bool Animator::GetBool(int id) const {
    const int i = Lookup(id, AnimatorControllerParameterType::Bool, {});
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Int, name); i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}
void Animator::SetInteger(int id, int value) {
    if (int i = Lookup(id, AnimatorControllerParameterType::Int, {}); i >= 0) params_[static_cast<std::size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Int, name);
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
int Animator::GetInteger(int id) const {
    const int i = Lookup(id, AnimatorControllerParameterType::Int, {});
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Float, name); i >= 0) params_[static_cast<std::size_t>(i)].f = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = Lookup(id, AnimatorControllerParameterType::Float, {}); i >= 0) params_[static_cast<std::size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Lookup(AnimatorHash(name), AnimatorControllerParameterType::Float, name);
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.f;
}
float Animator::GetFloat(int id) const {
    const int i = Lookup(id, AnimatorControllerParameterType::Float, {});
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.f;
}

// ---- state ----

void Animator::InitState() {
    // Puts the parameters back to their defaults and enters the default state. It leaves animated
    // properties alone, so ResetToDefaults and Rebind call WriteDefaults first.
    if (!controller_ || controller_->states.empty()) return;
    params_.resize(controller_->parameters.size());
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const auto& p = controller_->parameters[i];
        params_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    // With no current state, EnterState doesn't write defaults a second time.
    state_ = -1;
    EnterState(controller_->defaultState, 0);
}

void Animator::ResetToDefaults() {
    if (bound_) WriteDefaults(-1);
    InitState();
}

// Restoring before unbinding matters: EnsureBound records the current values as the new defaults,
// and would otherwise record the middle of an animation.
void Animator::Rebind() {
    if (bound_) WriteDefaults(-1);
    Unbind();
    InitState();
    EnsureBound();
}

// Switches at once, even when the state is already playing, which restarts it. The pose follows
// when Step next applies it.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator on '" + gameObject()->name + "': controller '" + controller_->path + "' has no state '" + std::string(stateName) + "'");
        return;
    }
    if (layer > 0) Log::Warning("Animator: only layer 0 exists; playing '" + std::string(stateName) + "' there");
    EnterState(s, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->FindStateByHash(stateNameHash);
    if (s < 0) {
        Log::Warning("Animator on '" + gameObject()->name + "': controller '" + controller_->path + "' has no state #" + std::to_string(stateNameHash));
        return;
    }
    EnterState(s, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || state_ < 0) return info;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    info.state = &s;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    // Counts whole turns too: 1.5 s into a looping clip of 0.6 s gives 2.5.
    info.normalizedTime = static_cast<float>(Normalized());
    info.length = ClipLength();
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

float Animator::ClipLength() const {
    if (!controller_ || state_ < 0) return 0;
    const auto& clip = controller_->states[static_cast<std::size_t>(state_)].clip;
    return clip ? clip->length : 0.f;
}

double Animator::Normalized() const {
    const float len = ClipLength();
    // A state without length has nothing left to play.
    return len > 0 ? stateTime_ / len : 1.0;
}

void Animator::EnterState(int state, float normalizedOffset) {
    const auto& states = controller_->states;
    if (state < 0 || state >= static_cast<int>(states.size())) return;
    const int clip = states[static_cast<std::size_t>(state)].clipIndex;
    // Puts back every property the new clip doesn't drive, or the old clip's last values would
    // stick. States sharing a clip need none of it.
    if (bound_ && state_ >= 0 && states[static_cast<std::size_t>(state_)].clipIndex != clip) WriteDefaults(clip);
    state_ = state;
    // state_ has to be set before this, since ClipLength and Normalized read it. An offset of 0.5
    // on a 0.6 s clip starts at 0.3 s; a negative one starts at 0.
    stateTime_ = static_cast<double>(std::max(0.f, normalizedOffset)) * ClipLength();
    eventsFromStart_ = true;
    // Slightly before the start, so that on a looping state an exit time equal to the start offset
    // counts as crossed: for 0 the floors in Ready are 0 and -1.
    lastCheckNorm_ = Normalized() - 1e-4;
    // Tells FireEvents that a state was entered anew, even when it is the same one.
    ++stateSerial_;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[static_cast<std::size_t>(c.parameter)];
        const bool isInt = controller_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorControllerParameterType::Int;
        const float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v.b; break;
        case AnimatorConditionMode::IfNot: ok = !v.b; break;
        case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
        case AnimatorConditionMode::Less: ok = x < c.threshold; break;
        // Ints are compared as ints with the threshold rounded: 2.6 matches 3. Going through float
        // would merge neighbours above 16777216.
        case AnimatorConditionMode::Equals: ok = isInt ? v.i == static_cast<int>(std::lround(c.threshold)) : x == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = isInt ? v.i != static_cast<int>(std::lround(c.threshold)) : x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// An exit time below 1 on a looping state comes round every loop; otherwise it holds from that time on.
bool Animator::Ready(const AnimatorStateTransition& t, double norm) const {
    if (!ConditionsHold(t)) return false;
    if (!t.hasExitTime) return true;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    // Ready when a turn's exit point lies between the last check and now. Exit time 0.75, last
    // check 1.6, now 1.8: floor(1.05) = 1 exceeds floor(0.85) = 0, so it opens. At 1.9 with a last
    // check of 1.8 both are 1, and it waits for 2.75.
    if (s.loop && ClipLength() > 0 && t.exitTime < 1)
        return std::floor(norm + kEps - t.exitTime) > std::floor(lastCheckNorm_ + kEps - t.exitTime);
    return norm + kEps >= t.exitTime;
}

// The next normalized time at which Step has to stop and look. Conditions aren't considered, so it
// also stops at exits that turn out closed; infinity means there is nothing to stop for.
double Animator::NextExitPoint(double norm) const {
    double next = std::numeric_limits<double>::infinity();
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    auto consider = [&](const AnimatorStateTransition& t) {
        if (!t.hasExitTime) return;
        // Exit time 0.75 at 1.2 gives 1.75. Standing on 1.75 gives 2.75, so Step moves on instead
        // of stopping there again.
        if (s.loop && t.exitTime < 1) next = std::min(next, t.exitTime + std::floor(norm + kEps - t.exitTime) + 1);
        else if (t.exitTime > norm + kEps) next = std::min(next, static_cast<double>(t.exitTime));
    };
    for (const auto& t : controller_->anyStateTransitions) consider(t);
    for (const auto& t : s.transitions) consider(t);
    return next;
}

void Animator::Take(const AnimatorStateTransition& t) {
    // Only the triggers this transition asks for are used up; others stay raised for later checks.
    // They have to go down now, or the next check in the same frame could use them again.
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
    EnterState(t.destination, t.offset);
}

// Any-state transitions go before the state's own, and within a list the first that is ready wins.
// One is taken per call; Step calls again for chains.
bool Animator::TryTransitions() {
    const double norm = Normalized();
    for (const auto& t : controller_->anyStateTransitions) {
        // Without this a standing condition could re-enter the state on every check, and it would
        // never get past its start.
        if (!t.canTransitionToSelf && t.destination == state_) continue;
        if (Ready(t, norm)) {
            Take(t);
            return true;
        }
    }
    for (const auto& t : controller_->states[static_cast<std::size_t>(state_)].transitions)
        if (Ready(t, norm)) {
            Take(t);
            return true;
        }
    // Only after a failed check: when a transition is taken, EnterState has already set this for
    // the new state.
    lastCheckNorm_ = norm;
    return false;
}

// Hints for the processor, which change no results. Each stage reads what the one before fetched:
// the object itself, then the slots that don't fit in it, then the tokens and targets the slots
// point to.
void Animator::Prefetch(int stage) const {
    switch (stage) {
    case 0: {
        const char* self = reinterpret_cast<const char*>(this);
        for (std::size_t at = 0; at < sizeof(Animator); at += 64) __builtin_prefetch(self + at);
        break;
    }
    case 1:
        // Unbind leaves poseBegin_ and poseEnd_ as they were, so they are checked against the list
        // before use.
        if (poseEnd_ > poseBegin_ + nearCount_ && poseEnd_ <= poseSlots_.size()) {
            const char* begin = reinterpret_cast<const char*>(poseSlots_.data() + poseBegin_ + nearCount_);
            const char* end = reinterpret_cast<const char*>(poseSlots_.data() + poseEnd_);
            for (const char* at = begin; at < end; at += 64) __builtin_prefetch(at);
            __builtin_prefetch(end - 1);
        }
        break;
    default:
        for (std::uint32_t k = 0; k < nearCount_; ++k) {
            __builtin_prefetch(nearSlots_[k].token);
            __builtin_prefetch(nearSlots_[k].target);
        }
        if (poseEnd_ <= poseSlots_.size())
            for (std::uint32_t i = poseBegin_ + nearCount_; i < poseEnd_; ++i) {
                __builtin_prefetch(poseSlots_[i].token);
                __builtin_prefetch(poseSlots_[i].target);
            }
        break;
    }
}

bool Animator::HasExitTimeTransitions() const {
    for (const auto& t : controller_->anyStateTransitions)
        if (t.hasExitTime) return true;
    for (const auto& t : controller_->states[static_cast<std::size_t>(state_)].transitions)
        if (t.hasExitTime) return true;
    return false;
}

void Animator::Step(float deltaSeconds) {
    if (!controller_ || controller_->states.empty()) return;
    // Binding here, not on enable, records as defaults the values found at the first step.
    if (!bound_) EnsureBound();
    if (state_ < 0) InitState();
    // The state's own speed comes in further down. Negative deltas and speeds count as 0, so
    // nothing plays backwards.
    double remaining = static_cast<double>(std::max(0.f, deltaSeconds)) * std::max(0.f, speed);
    // An infinite or undefined amount of time would spoil stateTime_ for good.
    if (!std::isfinite(remaining)) remaining = 0;

    bool checked = false; // the transitions were just checked and nothing they read has changed since
    // Each pass takes one transition or plays one stretch. The cap ends the frame when states with
    // open conditions keep leading to each other; the rest of the time is dropped.
    for (int guard = 0; guard < kMaxStepsPerFrame; ++guard) {
        if (checked) {
            // Without exit times, conditions decide alone, and only an event handler could have
            // changed them: the check that just failed would fail again.
            lastCheckNorm_ = Normalized();
        } else if (TryTransitions()) {
            continue;
        }
        const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
        const double rate = std::max(0.f, s.speed);
        // Comes after the check, so transitions work even with no time left or a speed of 0.
        if (remaining <= 0 || rate <= 0) break;
        // Advance to the end of the frame, or to the next exit time on the way so that the following
        // state gets the rest of the frame.
        const double len = ClipLength();
        double advance = remaining * rate;
        double target = stateTime_ + advance;
        bool stopped = false;
        if (len > 0) {
            const double next = NextExitPoint(Normalized());
            if (next * len < target) {
                // Rounding may put the product a little before stateTime_; time mustn't run back.
                target = std::max(stateTime_, next * len);
                advance = target - stateTime_;
                stopped = true;
            }
        }
        const double from = stateTime_;
        stateTime_ = target;
        // Stopping gives back unused frame time, measured before the state's speed. With 0.1 s
        // left, rate 2 and an exit 0.1 s ahead in the clip, 0.05 s is used and 0.05 s is left.
        remaining = stopped ? std::max(0.0, remaining - advance / rate) : 0;
        const unsigned dispatched = eventsDispatched_;
        if (!FireEvents(from, target)) return; // an event turned this animator off
        // Another check can be skipped only when time ran to the frame's end, no handler ran that
        // could have set parameters, and no exit time may have been reached.
        checked = !stopped && remaining <= 0 && dispatched == eventsDispatched_ && !HasExitTimeTransitions();
    }
    ApplyPose();
}

// ---- events ----

bool Animator::FireEvents(double from, double to) {
    // The first window of a state includes its start, otherwise an event at time 0 would not fire
    // on entry. Later windows leave their start out, since the one before has fired it. Returns
    // false when the animator must not be touched any more this frame.
    const bool inclusive = eventsFromStart_;
    eventsFromStart_ = false;
    {
        const AnimationClip* clip = controller_->states[static_cast<std::size_t>(state_)].clip.get();
        if (!clip || clip->events.empty()) return true;
    }
    const std::shared_ptr<const AnimatorController> keep = controller_; // a handler may swap the controller
    const AnimatorState& s = keep->states[static_cast<std::size_t>(state_)];
    const AnimationClip* clip = s.clip.get();
    const unsigned serial = stateSerial_;
    const double len = clip->length;
    const bool loop = s.loop && len > 0;

    long long k0 = 0, k1 = 0;
    // The turns the window touches. With length 0.6, from 0.5 to 1.4 covers turns 0 to 2, and an
    // event at 0.1 fires at 0.7 and 1.3. Without looping only turn 0 is used, so events don't
    // repeat once time runs past the end.
    if (loop) {
        k0 = static_cast<long long>(std::floor(from / len));
        k1 = static_cast<long long>(std::floor(to / len));
        if (k1 - k0 > 64) k0 = k1 - 64; // a frame that long only needs the last turns
    }
    for (long long k = k0; k <= k1; ++k) {
        const double base = static_cast<double>(k) * len;
        for (std::size_t i = 0; i < clip->events.size(); ++i) {
            const AnimationEvent& e = clip->events[i];
            const double at = base + e.time;
            // Windows (from, to] shifted by a hair, so that an event placed exactly on an exit time
            // still belongs to the stretch that ends there, and consecutive windows never overlap.
            if (at > to + kEventTol) break; // events are in time order
            if (inclusive ? at < from - kEventTol : at <= from + kEventTol) continue;
            // Copies of the life tokens: a handler may deactivate or even destroy this object.
            const std::shared_ptr<LifeToken> self = Token();
            GameObject* go = gameObject();
            const MethodArg* arg = e.arg.kind == MethodArg::Kind::None ? nullptr : &e.arg;
            ++eventsDispatched_;
            if (!Dispatch(s.clipIndex, i, arg) && self->alive && !e.warnedNoReceiver) {
                // Warned once per event of the clip, not per animator, because the flag lives in
                // the clip.
                e.warnedNoReceiver = true;
                Log::Warning("Animator: event '" + e.functionName + "' of clip '" + clip->path + "' has no receiver on '" + go->name + "'");
            }
            // The token is tested first: on a destroyed object isActiveAndEnabled must not be
            // called.
            if (!self->alive || !isActiveAndEnabled()) return false;
            if (stateSerial_ != serial) return true; // the handler changed state: the old clip's events stop here
        }
    }
    return true;
}

// What GameObject::SendMessage does, with the method lookups kept from one call to the next.
bool Animator::Dispatch(int clip, std::size_t event, const MethodArg* arg) {
    GameObject* go = gameObject();
    const auto clipIndex = static_cast<std::size_t>(clip);
    // The cached receivers are tied to the component count. When it changes, found is cleared on
    // all events, and each is searched again when it next fires.
    if (go->components().size() != receiverComponentCount_) {
        receiverComponentCount_ = go->components().size();
        for (auto& perClip : eventReceivers_)
            for (auto& r : perClip) r.found = false;
    }
    if (clipIndex >= eventReceivers_.size() || event >= eventReceivers_[clipIndex].size()) return false;
    EventReceivers& receivers = eventReceivers_[clipIndex][event];
    if (!receivers.found) {
        // Set even when the search finds nothing, so an event without a receiver isn't searched
        // for each time.
        receivers.found = true;
        receivers.targets.clear();
        const std::string& name = controller_->clips[clipIndex]->events[event].functionName;
        for (const auto& c : go->components())
            if (c->IsAlive() && c->typeInfo)
                if (const MethodInfo* m = c->typeInfo->FindMethod(name)) receivers.targets.push_back({Handle<Component>(c.get()), m});
    }
    const std::shared_ptr<LifeToken> self = Token();
    bool any = false;
    // By index and looked up each time: a handler may rebind this animator or change its controller.
    for (std::size_t i = 0;; ++i) {
        // After a handler has run, this object or these lists may be gone; the token comes first
        // because the lists belong to the object.
        if (!self->alive || clipIndex >= eventReceivers_.size() || event >= eventReceivers_[clipIndex].size()) break;
        const auto& targets = eventReceivers_[clipIndex][event].targets;
        if (i >= targets.size()) break;
        Component* c = targets[i].component.get();
        if (!c) continue;
        any = true;
        targets[i].method->call(c, arg);
    }
    return any;
}

// ---- bindings and pose ----

void Animator::Unbind() {
    bindings_.clear();
    clipBindings_.clear();
    poseSlots_.clear();
    clipSlots_.clear();
    poseClip_ = -1;
    nearCount_ = 0;
    eventReceivers_.clear();
    bound_ = false;
}

// First finds an object for each curve and records defaults, then lays the bound curves out clip
// by clip for ApplyPose. Does nothing while bound, so Unbind has to come first to search again.
void Animator::EnsureBound() {
    if (bound_ || !controller_) return;
    bound_ = true;
    bindings_.clear();
    // Resized rather than assigned: the per-clip lists keep the room ReserveBindingRoom made.
    clipBindings_.resize(controller_->clips.size());
    for (auto& map : clipBindings_) map.clear();
    for (std::size_t ci = 0; ci < controller_->clips.size(); ++ci) {
        const AnimationClip& clip = *controller_->clips[ci];
        auto& map = clipBindings_[ci];
        // -1 marks a curve without a target; it stays that way until the next rebind, and the
        // other curves still play.
        map.assign(clip.curves.size(), -1);
        for (std::size_t k = 0; k < clip.curves.size(); ++k) {
            const AnimationCurve& curve = clip.curves[k];
            GameObject* target = gameObject();
            if (!curve.path.empty()) {
                Transform* t = transform()->Find(curve.path);
                target = t ? t->gameObject() : nullptr;
            }
            Object* obj = target && curve.binder && curve.binder->find ? curve.binder->find(target) : nullptr;
            if (!obj) {
                if (!curve.warnedMissing) {
                    curve.warnedMissing = true;
                    Log::Warning("Animator on '" + gameObject()->name + "': clip '" + clip.path + "' animates " + curve.binder->component + "." +
                                 curve.binder->property + " of '" + (curve.path.empty() ? std::string(".") : curve.path) +
                                 (target ? "', which has no such component" : "', which is not a child path of the object"));
                }
                continue;
            }
            if (curve.binder->kind == PropertyKind::Sprite) curve.ResolveSprites();
            int index = -1;
            // Clips that drive the same property of the same object share one binding, so there is
            // one default to restore and WriteDefaults can tell that the next clip still drives
            // it.
            for (std::size_t b = 0; b < bindings_.size(); ++b)
                if (bindings_[b].target == obj && bindings_[b].binder == curve.binder) index = static_cast<int>(b);
            if (index < 0) {
                Binding b;
                b.target = obj;
                // The binding shares ownership of the token, so alive can still be read after the
                // target is destroyed.
                b.token = obj->Token();
                b.binder = curve.binder;
                if (curve.binder->getFloat) b.defaultFloat = curve.binder->getFloat(obj);
                if (curve.binder->getSprite) b.defaultSprite = curve.binder->getSprite(obj);
                index = static_cast<int>(bindings_.size());
                bindings_.push_back(std::move(b));
            }
            map[k] = index;
        }
    }
    poseSlots_.clear();
    nearCount_ = 0;
    clipSlots_.assign(clipBindings_.size(), {0, 0});
    for (std::size_t ci = 0; ci < clipBindings_.size(); ++ci) {
        const AnimationClip& clip = *controller_->clips[ci];
        // A range of poseSlots_ per clip, end excluded: clips with 3 and 2 bound curves get 0 to 3
        // and 3 to 5.
        clipSlots_[ci].first = static_cast<std::uint32_t>(poseSlots_.size());
        for (std::size_t k = 0; k < clipBindings_[ci].size(); ++k) {
            const int bi = clipBindings_[ci][k];
            if (bi < 0) continue;
            const Binding& b = bindings_[static_cast<std::size_t>(bi)];
            // Raw pointers: the token is kept by bindings_ and the curve by the controller's clip,
            // so slots must not outlive either.
            poseSlots_.push_back({&clip.curves[k], b.binder, b.target, b.token.get()});
        }
        clipSlots_[ci].second = static_cast<std::uint32_t>(poseSlots_.size());
    }
    poseClip_ = -1;
    scratch_.assign(bindings_.size(), 0);
    eventReceivers_.resize(controller_->clips.size());
    for (std::size_t ci = 0; ci < controller_->clips.size(); ++ci) {
        eventReceivers_[ci].clear();
        eventReceivers_[ci].resize(controller_->clips[ci]->events.size());
    }
    receiverComponentCount_ = gameObject()->components().size();
}

// Writes back the recorded values except for those keepClip drives; -1 keeps none.
void Animator::WriteDefaults(int keepClip) {
    if (!bound_) return;
    std::fill(scratch_.begin(), scratch_.end(), 0);
    if (keepClip >= 0 && keepClip < static_cast<int>(clipBindings_.size()))
        for (int b : clipBindings_[static_cast<std::size_t>(keepClip)])
            if (b >= 0) scratch_[static_cast<std::size_t>(b)] = 1;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (scratch_[i] || !b.token->alive) continue;
        if (b.binder->kind == PropertyKind::Sprite) {
            if (b.binder->getSprite(b.target) != b.defaultSprite) b.binder->setSprite(b.target, b.defaultSprite);
        } else if (b.binder->getFloat(b.target) != b.defaultFloat) {
            b.binder->setFloat(b.target, b.defaultFloat);
        }
    }
}

void Animator::ApplyPose() {
    if (state_ < 0) return;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
    if (!s.clip || s.clipIndex < 0) return;
    if (s.clipIndex != poseClip_) {
        const auto ci = static_cast<std::size_t>(s.clipIndex);
        if (ci >= clipSlots_.size()) return;
        poseClip_ = s.clipIndex;
        poseBegin_ = clipSlots_[ci].first;
        poseEnd_ = clipSlots_[ci].second;
        // The first few slots are copied into the animator itself, where Prefetch stage 0 fetches
        // them along with it; the rest are read from poseSlots_.
        nearCount_ = std::min(poseEnd_ - poseBegin_, kNearSlots);
        std::copy_n(poseSlots_.begin() + poseBegin_, nearCount_, nearSlots_.begin());
    }
    const AnimationClip& clip = *s.clip;
    const double len = clip.length;
    // Looping wraps and others hold the end: at 1.5 s a 0.6 s clip is sampled at 0.3 when looping
    // and at 0.6 otherwise.
    const float t = len <= 0 ? 0.f : static_cast<float>(s.loop ? std::fmod(stateTime_, len) : std::min(stateTime_, len));
    // By index and bounded each time: a setter (an object switched off, say) may rebind this animator.
    for (std::uint32_t i = poseBegin_; i < poseEnd_ && i < poseSlots_.size(); ++i) {
        const PoseSlot& slot = i - poseBegin_ < nearCount_ ? nearSlots_[i - poseBegin_] : poseSlots_[i];
        if (!slot.token->alive) continue;
        // Write only what changed: transforms count every write as a move.
        if (slot.binder->kind == PropertyKind::Sprite) {
            const Sprite* v = slot.curve->EvaluateSprite(t);
            if (slot.binder->getSprite(slot.target) != v) slot.binder->setSprite(slot.target, v);
        } else {
            const float v = slot.curve->Evaluate(t);
            if (slot.binder->getFloat(slot.target) != v) slot.binder->setFloat(slot.target, v);
        }
    }
}

} // namespace ef
