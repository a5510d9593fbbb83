#pragma once
// The first live component of an object that implements an interface (IInitialization,
// IObjectable, ...); GetComponent needs a Component type.
#include "engine/core/GameObject.h"

template <class I>
I* GetInterface(const ef::GameObject* go) {
    if (!go) return nullptr;
    for (const auto& c : go->components())
        if (c->IsAlive())
            if (auto* found = dynamic_cast<I*>(c.get())) return found;
    return nullptr;
}
