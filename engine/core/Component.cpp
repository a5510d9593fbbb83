/*
 * Runs a behaviour's lifecycle from three inputs: its enabled flag, its object's activity and
 * destruction. Changes to the first two end in Refresh, which compares the wanted state with
 * running_ and acts only on a difference, keeping the world's running list, the start queue and
 * the routines in step with the callbacks.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/World.h"

namespace ef {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    StructureVersion::Bump();
    // During construction only the flag is stored.
    if (World::Get().constructing || destroyed_) return;
    Refresh(gameObject()->activeInHierarchy() && !gameObject()->destroyRequested());
}

void Behaviour::OnActiveChanged(bool activeInHierarchy) { Refresh(activeInHierarchy); }

void Behaviour::Refresh(bool objectActive) {
    if (destroyed_) return;
    if (objectActive && !awoken_) {
        // Set before the call, so that an Awake which toggles enabled and re-enters Refresh isn't
        // run twice. Awake needs only an active object, even with the behaviour disabled.
        awoken_ = true;
        Awake();
        // Awake may have turned the object off.
        objectActive = gameObject()->activeInHierarchy();
    }
    const bool shouldRun = enabled_ && objectActive && !destroyed_;
    if (shouldRun == running_) return;
    running_ = shouldRun;
    if (running_) {
        World::Get().AddRunning(this);
        if (!started_) World::Get().QueueStart(this);
        OnEnable();
    } else {
        World::Get().RemoveRunning(this);
        RoutineRunner::Get().StopOwnedBy(this);
        OnDisable();
    }
}

void Behaviour::OnBeforeDestroy() {
    if (destroyed_) return;
    if (running_) {
        running_ = false;
        World::Get().RemoveRunning(this);
        OnDisable();
    }
    RoutineRunner::Get().StopOwnedBy(this);
    // From here Refresh does nothing, so OnDestroy can't switch the behaviour back on.
    destroyed_ = true;
    if (awoken_) OnDestroy();
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
    if (!running_) return 0; // an inactive owner cannot run routines
    return RoutineRunner::Get().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) { RoutineRunner::Get().Stop(id); }
void Behaviour::StopAllCoroutines() { RoutineRunner::Get().StopOwnedBy(this); }

} // namespace ef
