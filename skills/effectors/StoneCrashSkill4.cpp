#include "skills/effectors/StoneCrashSkill4.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/effectors/StoneCrashSkill1.h"

namespace {
ef::Register<StoneCrashSkill4> reg("StoneCrashSkill4", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("myCol", &StoneCrashSkill4::myCol);
});
} // namespace

void StoneCrashSkill4::Awake() {
    SkillEffector::Awake();
    if (!layoutTf_ && transform()->childCount() > 0) layoutTf_ = transform()->GetChild(0);
}

void StoneCrashSkill4::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    ApplySkillRange();
    StoneCrashSkill1::PlaceRoot(myTrans, CREATE_RADIUS);
    // The whole stone is scaled, its layout below the root with it: undo that for the offset of the
    // impact, which must stay 4 left of and 14 below the root at any size.
    const float r = baseSkill->CalculateSkillRangeFigure();
    if (layoutTf_ && r > 0)
        layoutTf_->set_localPosition(ef::Vector3{-StoneCrashSkill1::ROOT_OFFSET_X / r, -StoneCrashSkill1::ROOT_OFFSET_Y / r, 0});
}

void StoneCrashSkill4::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
}

void StoneCrashSkill4::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    ReturnObject();
}

void StoneCrashSkill4::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void StoneCrashSkill4::OnDisable() {
    if (myCol) myCol->set_enabled(false);
}
