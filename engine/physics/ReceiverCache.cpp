/*
 * Checks cheaply whether an object's cached contact receivers are still current, and rescans its
 * components only when they are not.
 */
#include "engine/physics/ReceiverCache.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace ef::physics_detail {

bool ReceiverCache::Refresh(const GameObject* go) {
    const auto& comps = go->components();
    const Component* last = comps.empty() ? nullptr : comps.back().get();
    // The initial count is the largest size_t, which no list reaches, so a new or cleared cache is
    // rebuilt even for an object without components.
    bool valid = componentCount == comps.size() && lastComponent == last;
    if (valid)
        for (const auto& h : list)
            if (!h) { valid = false; break; }
    if (valid) return !list.empty();
    list.clear();
    for (const auto& c : comps) {
        if (!c->IsAlive()) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // Colliders are behaviours too, but they never answer contacts.
        if (b && !dynamic_cast<Collider2D*>(b)) list.emplace_back(b);
    }
    componentCount = comps.size();
    lastComponent = last;
    ++generation;
    return !list.empty();
}

} // namespace ef::physics_detail
