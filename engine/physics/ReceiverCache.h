#pragma once
// Internal: the behaviours of one object that contact callbacks go to, cached so that a busy step
// does not walk every component of every touching object. Rebuilt when the object's component list
// changes (size, last entry) or one of the cached behaviours has been destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace ef {
class GameObject;
namespace physics_detail {

struct ReceiverCache {
    // Room for the usual few receivers from the start: an object's first contact (a pooled copy that
    // comes out for the first time deep into a run) then allocates nothing.
    ReceiverCache() { list.reserve(4); }

    std::vector<Handle<Behaviour>> list;
    std::size_t componentCount = static_cast<std::size_t>(-1);
    const Component* lastComponent = nullptr;
    std::uint32_t generation = 0;  // bumped on every rebuild (callers iterating it stop then)

    // Brings the cache up to date for `go`; true when it holds at least one behaviour.
    bool Refresh(const GameObject* go);
    void Clear() {
        list.clear();
        componentCount = static_cast<std::size_t>(-1);
        lastComponent = nullptr;
        ++generation;
    }
};

} // namespace physics_detail
} // namespace ef
