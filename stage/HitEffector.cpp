/*
 * Places a flash at a point or on a target, re-reads that target's position at every fixed step
 * while enabled, and gives the object back when ReturnPool is called by name. The target form of
 * Init only arms the following; the subscription made in OnEnable does the moving.
 */
#include "stage/HitEffector.h"

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/PropManager.h"

namespace {
ef::Register<HitEffector> reg("HitEffector", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Method("ReturnPool", &HitEffector::ReturnPool);
});
} // namespace

void HitEffector::Init(ef::Transform* _createPos) {
    targetTf = _createPos;
    // The handle tells when the transform has been destroyed, which the raw pointer can't;
    // OnFixedStep tests it before reading the position.
    targetLife_ = _createPos;
    if (_createPos) transform()->set_position(_createPos->position());
}

void HitEffector::Init(ef::Vector2 _position) { transform()->set_position({_position.x, _position.y, 0}); }

void HitEffector::Awake() { model_ = gameObject()->GetComponentInChildren<ef::SpriteRenderer>(true); }

void HitEffector::OnEnable() {
    if (model_) model_->set_enabled(!QXPrefs::GetBool(PrefKeys::ReduceFlashes, false));
    UpdateManager::OnFixedUpdate.Add(this, &HitEffector::OnFixedStep);
}

void HitEffector::OnDisable() {
    UpdateManager::OnFixedUpdate.Remove(this, &HitEffector::OnFixedStep);
    // The position-only Init leaves targetTf alone, so a reused copy would otherwise ride on its
    // former target.
    targetTf = nullptr;
    targetLife_ = nullptr;
}

void HitEffector::OnFixedStep() {
    if (!targetTf) return;
    if (!targetLife_) {  // the monster is gone
        targetTf = nullptr;
        return;
    }
    transform()->set_position(targetTf->position());
}

void HitEffector::ReturnPool() {
    if (PropManager* props = PropManager::TryGetInstance(); props && props->PoolAlive())
        props->ReturnProp(gameObject(), ObjectID);
    else
        gameObject()->SetActive(false);
}
