/*
 * Puts the decoration back in the pickup pool under its ObjectID, or destroys it when there is no
 * live pool to take it.
 */
#include "stage/DecoProp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "stage/PropManager.h"

namespace {
ef::Register<DecoProp> reg("DecoProp", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

void DecoProp::ReturnObject() {
    PropManager* props = PropManager::TryGetInstance();
    if (props && props->PoolAlive()) props->ReturnProp(gameObject(), ObjectID);
    else ef::Destroy(gameObject());
}
