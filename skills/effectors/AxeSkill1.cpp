#include "skills/effectors/AxeSkill1.h"

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"

namespace {
ef::Register<AxeSkill1> reg("AxeSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("addForceUp", &AxeSkill1::addForceUp);
    r.Field("offsetAddForceX", &AxeSkill1::offsetAddForceX);
    r.Field("holdingTime", &AxeSkill1::holdingTime);
});
} // namespace

void AxeSkill1::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    returned_ = false;
    if (!ScalesEveryFrame()) ApplySkillRange();
    const ef::Vector3 P = hero->transform()->position();
    if (rigid) rigid->set_velocity(ef::Vector2{0, 0});
    myTrans->set_position(P);
    const float x = ef::Random::Range(-offsetAddForceX, offsetAddForceX);
    // One push: an impulse, so the template figures are the launch velocity of a body of mass 1.
    if (rigid) rigid->AddForce(ef::Vector2{x, addForceUp}, ef::ForceMode2D::Impulse);
    // Registered once for the object's life and idle while pooled (see FireballSkill1::RegisterUpdate).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void AxeSkill1::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    if (ScalesEveryFrame()) ApplySkillRange();
    if (holdingTime <= addTime) {
        addTime = 0;
        returned_ = true;
        ReturnObject();
        return;
    }
    if (rigid) {
        const ef::Vector2 v = rigid->velocity();
        TurnTowards(myTrans, ef::Vector3{v.x, v.y, 0});
    }
    addTime += deltaTime;
}

void AxeSkill1::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void AxeSkill1::OnDisable() {
    // A pooled axe keeps no motion for its next throw.
    if (rigid) rigid->set_velocity(ef::Vector2{0, 0});
}
