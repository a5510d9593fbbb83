#pragma once
// One-shot delayed callbacks on scaled or unscaled time, optionally tied to an owner's lifetime.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace ef {

class DelayedCall {
public:
    using Id = std::uint32_t;
    // Calls `callback` after `seconds`; skipped if `owner` has been destroyed by then.
    static Id After(float seconds, std::function<void()> callback, bool unscaled = false, const Object* owner = nullptr);
    static void Kill(Id id);
    static void Tick();   // once per frame
    static void Clear();
    static std::size_t Count();
};

} // namespace ef
