/*
 * Keeps the whole game object, not just this component, across scene loads from Awake on.
 */
#include "app/DontDestroyTag.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace {
ef::Register<DontDestroyTag> reg("DontDestroyTag", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

void DontDestroyTag::Awake() { ef::DontDestroyOnLoad(gameObject()); }
