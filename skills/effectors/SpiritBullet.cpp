/*
 * Flies a bullet along a cubic Bezier curve and damages the monsters around the point where it
 * ends. Init supplies the four control points and the skill's figures and sets isInit; MainUpdate,
 * subscribed while the object is enabled, then moves it until Explode deals the damage and gives
 * the object back.
 */
#include "skills/effectors/SpiritBullet.h"


#include "app/SubUpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "skills/BaseSkill.h"
#include "skills/SkillEffector.h"
#include "skills/SkillManager.h"
#include "stage/Enemy.h"

namespace {
ef::Register<SpiritBullet> reg("SpiritBullet", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("enemyLayerMask", &SpiritBullet::enemyLayerMask);
});

} // namespace

void SpiritBullet::Awake() { myTrans = transform(); }

void SpiritBullet::OnEnable() {
    if (listening_) return;
    SubUpdateManager::OnUpdate.Add(this, &SpiritBullet::MainUpdate);
    listening_ = true;
}

void SpiritBullet::OnDisable() {
    // A reused bullet stays still until its next Init.
    isInit = false;
    if (!listening_) return;
    SubUpdateManager::OnUpdate.Remove(this, &SpiritBullet::MainUpdate);
    listening_ = false;
}

void SpiritBullet::Init(const std::array<ef::Vector2, 4>& _points, BaseSkill* _baseSkill) {
    if (!_baseSkill) return;
    if (!myTrans) myTrans = transform();
    // Range, damage and the critical flag are copied here, so a change to the skill in mid-flight
    // does not reach this bullet.
    skillRange = _baseSkill->CalculateSkillRangeFigure();
    playerDamage = _baseSkill->CalculateAttackFigure();
    isCritical = _baseSkill->bCritical;
    points = _points;
    addTime = 0;
    isInit = true;
}

void SpiritBullet::MainUpdate() {
    if (!isInit) return;
    if (addTime > FLIGHT_TIME) {
        Explode();
        return;
    }
    // The elapsed time is the curve parameter itself: the bullet starts at points[0] and would
    // stand at points[3] when addTime is 1.
    DrawTrajectory(addTime, points);
    addTime += ef::Time::deltaTime();
}

ef::Vector2 SpiritBullet::Bezier(float t, const std::array<ef::Vector2, 4>& p) {
    // At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125; they add up to 1 for any t.
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

void SpiritBullet::DrawTrajectory(float t, const std::array<ef::Vector2, 4>& _points) {
    const ef::Vector2 p = Bezier(t, _points);
    myTrans->set_position(ef::Vector3{p.x, p.y, 0});
}

void SpiritBullet::Explode() {
    const ef::Vector3 c = myTrans->position();
    SkillEffector::ForEachEnemyInCircle(ef::Vector2{c.x, c.y}, skillRange, enemyLayerMask,
                                        [this](Enemy* enemy) { enemy->OnPlayerHit(playerDamage, isCritical); });
    isInit = false;
    addTime = 0;
    if (SkillManager* manager = SkillManager::TryGetInstance()) manager->ReturnSkillObject(gameObject(), POOL_NAME);
    else gameObject()->SetActive(false);
}
