/*
 * Holds one sorted hook list per phase, plus a list of modules. FrameModule's constructor only
 * records an install function; InstallModules calls it later, and Run then goes through a phase's
 * list from front to back.
 */
#include "engine/core/FrameHooks.h"

#include <algorithm>
#include <vector>

namespace ef {
namespace {

struct HookEntry {
    int order;
    int seq;
    std::function<void()> fn;
};

struct Registry {
    std::vector<HookEntry> hooks[static_cast<int>(Phase::Count)];
    int seq = 0;
};
Registry& R() {
    static Registry registry;
    return registry;
}

struct ModuleEntry {
    const char* name;
    std::function<void()> install;
};
// Built on first use, so static FrameModule objects in other source files can register whatever
// the order of static initialization.
std::vector<ModuleEntry>& Modules() {
    static std::vector<ModuleEntry> modules;
    return modules;
}

} // namespace

void FrameHooks::Add(Phase phase, int order, std::function<void()> hook) {
    Registry& r = R();
    auto& list = r.hooks[static_cast<int>(phase)];
    list.push_back({order, r.seq++, std::move(hook)});
    // Stable, so equal orders keep their insertion order: 5, 0, 5 runs as 0, the first 5, the
    // second 5.
    std::stable_sort(list.begin(), list.end(), [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; });
}

void FrameHooks::Run(Phase phase) {
    auto& list = R().hooks[static_cast<int>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) list[i].fn();
}

void FrameHooks::Clear() {
    for (auto& list : R().hooks) list.clear();
}

void FrameHooks::InstallModules() {
    for (auto& m : Modules()) m.install();
}

FrameModule::FrameModule(const char* name, std::function<void()> install) { Modules().push_back({name, std::move(install)}); }

} // namespace ef
