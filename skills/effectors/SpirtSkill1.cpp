/*
 * Follows the hero and fires bullets from a timer until the skill's holding time has run out.
 * Action launches through StartFollowing, after which MainUpdate moves, times and returns the
 * object. Fire is the step a subclass replaces, and FireBullet turns one start and end pair into a
 * pooled bullet whose curve SetPoints leaves in the shared points array.
 */
#include "skills/effectors/SpirtSkill1.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"
#include "skills/SkillManager.h"
#include "skills/effectors/SpiritBullet.h"

namespace {
ef::Register<SpirtSkill1> reg("SpirtSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("aimTf", &SpirtSkill1::aimTf);
    r.Field("createTime", &SpirtSkill1::createTime);
    r.Field("posA", &SpirtSkill1::posA);
    r.Field("posB", &SpirtSkill1::posB);
    r.Field("radiusOffset", &SpirtSkill1::radiusOffset);
    r.Field("createPos", &SpirtSkill1::createPos);
});
constexpr float DEG_TO_RAD = 0.017453292f;
} // namespace

void SpirtSkill1::Action(const nlohmann::json*) {
    if (StartFollowing()) addTime = 0;
}

bool SpirtSkill1::StartFollowing() {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return false;
    }
    playerTf = hero->transform();
    returned_ = false;
    // Registered once for the object's life and idle while pooled (see FireballSkill1::RegisterUpdate).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            // Set only once AddUpdate has run, so a launch without an UpdateManager leaves it
            // false and the next launch tries again.
            registered_ = true;
        }
    return true;
}

void SpirtSkill1::OnDisable() { addTime = 0; }

void SpirtSkill1::MainUpdate(float deltaTime) {
    if (!isActiveAndEnabled() || returned_ || !baseSkill) return;
    if (ef::IsValid(playerTf)) myTrans->set_position(playerTf->position());
    if (addTime > baseSkill->CalculateHoldingTime()) {
        // Set before the return so that further ticks stop at the guard above until StartFollowing
        // clears it.
        returned_ = true;
        ReturnObject();
        return;
    }
    // Both clocks are tested before they advance: with createTime 0.5 and ticks of 0.2 s the tests
    // see 0, 0.2, 0.4 and 0.6, so the fourth tick fires.
    if (bulletAddTime > createTime) {
        Fire();
        bulletAddTime = 0;
    }
    addTime += deltaTime;
    bulletAddTime += deltaTime;
}

void SpirtSkill1::Fire() { FireBullet(createPos, aimTf); }

void SpirtSkill1::FireBullet(ef::Transform* start, ef::Transform* end) {
    if (!start || !end) return; // the template lacks its firing point or aim marker
    SkillManager* manager = SkillManager::TryGetInstance();
    ef::GameObject* go = manager ? manager->GetSkillGameObject(BULLET_NAME) : nullptr;
    if (!go) return;
    auto* bullet = go->GetComponent<SpiritBullet>();
    if (!bullet) {
        ef::Log::Error(std::string("SpirtSkill1 : template '") + SkillManager::SKILLPREFAB_PATH + BULLET_NAME +
                     "' carries no SpiritBullet");
        manager->ReturnSkillObject(go, BULLET_NAME);
        return;
    }
    const ef::Vector3 p = start->position();
    // The bullet must be placed first, since SetPoints reads the curve's start from its transform.
    go->transform()->set_position(ef::Vector3{p.x, p.y, 0});
    SetPoints(go->transform(), end);
    bullet->Init(points, baseSkill.get());
}

void SpirtSkill1::SetPoints(ef::Transform* _startTf) { SetPoints(_startTf, aimTf); }

void SpirtSkill1::SetPoints(ef::Transform* _startTf, ef::Transform* _endTf) {
    if (!_startTf || !_endTf) return;
    const ef::Vector2 p0 = _startTf->position();
    const ef::Vector2 p1 = PointSetting(p0);
    const ef::Vector2 spread = ef::Random::insideUnitCircle() * radiusOffset;
    const ef::Vector2 e = ef::Vector2(_endTf->position()) + spread;
    // Drawn around the already shifted end point, so this control point follows the spread.
    const ef::Vector2 p2 = PointSetting(e);
    points = {p0, p1, p2, e};
}

ef::Vector2 SpirtSkill1::PointSetting(ef::Vector2 _origin) const {
    // Separate angles let the offset reach a whole rectangle, not just an ellipse: posA 2, posB 1,
    // a 0 and b 90 give (2, 1), its corner.
    const int a = ef::Random::Range(0, 360);
    const int b = ef::Random::Range(0, 360);
    return _origin + ef::Vector2{posA * std::cos(static_cast<float>(a) * DEG_TO_RAD),
                                 posB * std::sin(static_cast<float>(b) * DEG_TO_RAD)};
}
