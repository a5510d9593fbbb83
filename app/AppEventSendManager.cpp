/*
 * Registers the manager with the engine's class registry, with ef::Behaviour as base.
 */
#include "app/AppEventSendManager.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<AppEventSendManager> reg("AppEventSendManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace
