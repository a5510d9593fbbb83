/*
 * Keeps one process-wide list of pending callbacks, which After fills and Tick counts down and
 * fires. Kill and a dead owner only flag an entry; flagged entries leave the list in one sweep at
 * the end of Tick, so Count still includes a killed call until then.
 */
#include "engine/core/DelayedCall.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ef {
namespace {
struct Pending {
    DelayedCall::Id id;
    float remaining;
    bool unscaled;
    bool hasOwner;
    std::shared_ptr<LifeToken> owner;
    std::function<void()> callback;
    bool dead = false;
};
std::vector<Pending>& Calls() {
    static std::vector<Pending> calls;
    return calls;
}
DelayedCall::Id nextId = 1;
} // namespace

DelayedCall::Id DelayedCall::After(float seconds, std::function<void()> callback, bool unscaled, const Object* owner) {
    Id id = nextId++;
    Calls().push_back(Pending{id, seconds, unscaled, owner != nullptr, owner ? owner->Token() : nullptr, std::move(callback)});
    return id;
}

void DelayedCall::Kill(Id id) {
    for (auto& p : Calls()) if (p.id == id) p.dead = true;
}

void DelayedCall::Tick() {
    auto& calls = Calls();
    // The count is taken before the loop, so a call scheduled by a callback starts counting down
    // on the next Tick, even with a delay of 0.
    const std::size_t n = calls.size();
    for (std::size_t i = 0; i < n; ++i) {
        Pending& p = calls[i];
        if (p.dead) continue;
        if (p.hasOwner && !p.owner->alive) { p.dead = true; continue; }
        p.remaining -= p.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (p.remaining > 0) continue;
        // Flagged before the callback runs, because a push_back in there can move the vector's
        // storage and leave p dangling.
        p.dead = true;
        auto cb = std::move(p.callback); // the callback may schedule more calls
        if (cb) cb();
    }
    std::erase_if(calls, [](const Pending& p) { return p.dead; });
}

void DelayedCall::Clear() { Calls().clear(); }

std::size_t DelayedCall::Count() { return Calls().size(); }

} // namespace ef
