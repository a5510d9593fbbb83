#pragma once
// Plays an AnimatorController on its object: parameters drive transitions between states, each state
// plays a clip on the object and its children, and clip events call registered methods by name on the
// object (GameObject::SendMessage). One layer; transitions are instant.
//
// Template: {"type": "Animator", "controller": "Anim/Monster/Slime", "speed": 1,
//            "updateMode": "Normal" | "UnscaledTime", "keepAnimatorStateOnDisable": false}
//
// Every active animator advances once per frame in the animation phase (after Update and routines).
// A frame first takes any transition whose conditions hold, then advances the state; a state left at an
// exit time hands the rest of the frame to the next one. Events fire once each time the clip time crosses
// them (every turn of a loop, in time order, however long the frame); an event whose handler turns the
// object off ends the animator's frame there.
// Like the engines we know, an animator whose object is deactivated and activated again (a pooled copy)
// starts over: default state, parameter defaults, and the properties its clips animate put back to the
// values they had when it first bound them. On entering a state, animated properties that the state's
// clip does not animate go back to those values too.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace ef {

struct PropertyBinder;
struct AnimationCurve;
struct Sprite;
struct MethodInfo;
struct MethodArg;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// A snapshot of the playing state (layer 0).
struct AnimatorStateInfo {
    const AnimatorState* state = nullptr;
    int shortNameHash = 0;
    int tagHash = 0;
    // Time in the state over the clip length; keeps growing past 1 (loops count whole turns).
    float normalizedTime = 0;
    float length = 0; // clip length in seconds
    float speed = 1;
    bool loop = false;

    bool IsName(std::string_view name) const;  // "Base Layer.X" names X as well
    bool IsTag(std::string_view tag) const;
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts over with the new controller (bindings are made again on the next frame).
    void set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Parameters by name or by StringToHash id. Unknown names and wrong types log one warning per
    // controller and parameter and are otherwise ignored (getters answer false / 0).
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;

    // Back to the default state and parameter defaults; animated properties get their bind-time values
    // back, and child paths are looked up again (the hierarchy may have changed).
    void Rebind();
    // Switches to a state at once, `normalizedTime` into it; a name the controller lacks logs a warning.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    void Play(int stateNameHash, int layer = 0, float normalizedTime = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return false; } // transitions are instant
    int layerCount() const { return 1; }

    // Advances `deltaSeconds` of this animator's time (before `speed`): transitions, events, then the pose.
    // The animation phase calls it with the frame's scaled or unscaled delta.
    void Step(float deltaSeconds);
    // Every running animator, in the order they were enabled (the animation phase walks it).
    static void UpdateAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue { float f = 0; int i = 0; bool b = false; };
    // Parameter values kept inside the animator while a controller has few of them: the transition
    // checks read them every frame, and a separate block per animator costs a cache miss each in a crowd.
    class ParamStore {
    public:
        void resize(std::size_t n) {
            size_ = n;
            if (n > local_.size()) heap_.resize(n);
        }
        std::size_t size() const { return size_; }
        ParamValue& operator[](std::size_t i) { return size_ > local_.size() ? heap_[i] : local_[i]; }
        const ParamValue& operator[](std::size_t i) const { return size_ > local_.size() ? heap_[i] : local_[i]; }

    private:
        std::array<ParamValue, 8> local_{};
        std::vector<ParamValue> heap_;
        std::size_t size_ = 0;
    };
    struct Binding {
        Object* target = nullptr;
        std::shared_ptr<LifeToken> token;
        const PropertyBinder* binder = nullptr;
        float defaultFloat = 0;
        const Sprite* defaultSprite = nullptr;
    };

    // Index of the parameter `id` of `type`, or -1 (with a warning once).
    int Lookup(int id, AnimatorControllerParameterType type, std::string_view name) const;
    void InitState();
    void ResetToDefaults();
    void EnsureBound();
    void ReserveBindingRoom();
    void Unbind();
    void WriteDefaults(int keepClip);
    void EnterState(int state, float normalizedOffset);
    bool TryTransitions();
    bool HasExitTimeTransitions() const;
    // Asks the memory for what the next step reads: 0 this animator, 1 its pose slots, 2 their targets.
    void Prefetch(int stage) const;
    void Take(const AnimatorStateTransition& t);
    bool Ready(const AnimatorStateTransition& t, double norm) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    double NextExitPoint(double norm) const;
    double Normalized() const;
    float ClipLength() const;
    bool FireEvents(double from, double to);
    bool Dispatch(int clip, std::size_t event, const MethodArg* arg);
    void ApplyPose();

    std::shared_ptr<const AnimatorController> controller_;
    ParamStore params_;
    int state_ = -1;
    double stateTime_ = 0;      // seconds of clip time since entering, unwrapped
    bool eventsFromStart_ = true;
    double lastCheckNorm_ = 0;  // normalised time at the last transition check (exit-time crossings)
    unsigned stateSerial_ = 0;  // bumps on every state change (an event may change state)
    unsigned eventsDispatched_ = 0; // bumps on every event sent (its handler may change parameters)
    bool bound_ = false;
    bool wasEnabled_ = false;
    mutable bool warnedNoController_ = false;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> clipBindings_; // per controller clip: curve -> binding index, or -1
    // What a pose writes, clip after clip in one block: the bound curves of each clip with their targets,
    // so that applying a pose walks one array. The slots of the clip last posed are kept at hand.
    struct PoseSlot {
        const AnimationCurve* curve = nullptr;
        const PropertyBinder* binder = nullptr;
        Object* target = nullptr;
        const LifeToken* token = nullptr; // owned by the binding of the same target
    };
    std::vector<PoseSlot> poseSlots_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clipSlots_; // per controller clip: [begin, end) in poseSlots_
    int poseClip_ = -1;
    std::uint32_t poseBegin_ = 0, poseEnd_ = 0;
    // The first slots of the clip last posed, copied in here: a crowd's animators are each a few cache
    // misses apart, and slots read from the animator itself spare one of them (and a step of prefetching).
    // Emptied whenever the slots are made again, so a pose that rebinds reads the new ones.
    static constexpr std::uint32_t kNearSlots = 4;
    std::array<PoseSlot, kNearSlots> nearSlots_{};
    std::uint32_t nearCount_ = 0;
    std::vector<char> scratch_;
    // The receivers of each clip event, found on first use: a name lookup per event would allocate.
    // Looked up again when the object's components change.
    struct EventTarget { Handle<Component> component; const MethodInfo* method = nullptr; };
    struct EventReceivers { bool found = false; std::vector<EventTarget> targets; };
    std::vector<std::vector<EventReceivers>> eventReceivers_; // per controller clip, per event
    std::size_t receiverComponentCount_ = 0;
    int systemIndex_ = -1;
    friend class AnimatorSystem;
};

} // namespace ef
