/*
 * Forwards the engine's frame and physics ticks to two static callback lists, and does so only
 * after Init has run.
 */
#include "app/SubUpdateManager.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<SubUpdateManager> reg("SubUpdateManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

void SubUpdateManager::Update() {
    if (isInit && !OnUpdate.Empty()) OnUpdate.Invoke();
}

void SubUpdateManager::FixedUpdate() {
    if (isInit && !OnFixedUpdate.Empty()) OnFixedUpdate.Invoke();
}
