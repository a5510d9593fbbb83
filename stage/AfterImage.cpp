/*
 * Keeps a particle system's start rotation in step with its emitter while registered for updates.
 * Init finds the particle system and registers; EndParticle, also run on destruction, unregisters
 * and can be called repeatedly.
 */
#include "stage/AfterImage.h"

#include "app/UpdateManager.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace {
ef::Register<AfterImage> reg("AfterImage", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("particle", &AfterImage::particle);
    r.Method("EndParticle", &AfterImage::EndParticle);
});
} // namespace

void AfterImage::Init() {
    if (!particle) particle = GetComponent<ef::ParticleSystem>();
    if (!particle) particle = GetComponentInChildren<ef::ParticleSystem>(true);
    myTf = transform();
    if (!registered_)
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
            updates->AddUpdate(this);
            // Stays false without a manager, so a later Init can still register.
            registered_ = true;
        }
}

void AfterImage::MainUpdate(float) {
    if (!particle || !myTf) return;
    // Particles are born turned like the emitter; the system's rotation turns clockwise.
    ef::MinMaxCurve& rotation = particle->main.startRotation;
    // An emitter at 90 degrees gives about -1.571 radians. Curves in other modes are left
    // untouched, since only a constant holds a single angle.
    if (rotation.mode == ef::ParticleSystemCurveMode::Constant)
        rotation.constant = -(myTf->eulerAngles().z * ef::Mathf::Deg2Rad);
}

void AfterImage::EndParticle() {
    if (!registered_) return;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    registered_ = false;
}

void AfterImage::OnDestroy() { EndParticle(); }
