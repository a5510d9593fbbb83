#pragma once
// The frame's phases and the functions engine modules hang on them. The frame loop
// (engine/platform/Engine) runs a phase's hooks in ascending `order`, then in the order they were
// added. Modules list themselves with a static FrameModule and add their hooks when the loop starts
// (InstallModules), so neither the loop nor this registry knows any module.
#include <functional>

namespace ef {

enum class Phase {
    Input,        // after SDL events were read (widget hit-testing, scripted input)
    FixedUpdate,  // after every behaviour's FixedUpdate, once per fixed step
    Physics,      // the physics step
    Contacts,     // contact callbacks of that step
    Update,       // after every behaviour's Update
    Animation,    // animators and their events
    Tweens,
    LateUpdate,   // after every behaviour's LateUpdate
    Render,       // draw the world (cameras), sorted by the hook order
    RenderOverlay,// draw the widgets on top
    EndOfFrame,   // after destruction (e.g. state dumps, screenshots are taken before this)
    Shutdown,
    Count
};

class FrameHooks {
public:
    static void Add(Phase phase, int order, std::function<void()> hook);
    static void Add(Phase phase, std::function<void()> hook) { Add(phase, 0, std::move(hook)); }
    static void Run(Phase phase);
    // Drops every hook (the loop's shutdown); the next InstallModules adds the modules' hooks again.
    static void Clear();
    // Calls every module's install function, in the order the modules were listed.
    static void InstallModules();
};

class FrameModule {
public:
    FrameModule(const char* name, std::function<void()> install);
};

} // namespace ef
