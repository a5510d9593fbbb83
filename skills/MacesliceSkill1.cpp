#include "skills/MacesliceSkill1.h"

#include "app/QXLog.h"
#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "skills/ExtentionMethod.h"
#include "stage/JoyStick_Orvix.h"

namespace {
ef::Register<MacesliceSkill1> reg("MacesliceSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("offsetY", &MacesliceSkill1::offsetY);
    r.Method("EventTest", &MacesliceSkill1::EventTest);
});

// The hero's last drag direction; zero before the first drag of the run.
ef::Vector3 RecentDirectionOf(const Player* hero) {
    return hero && hero->joystick ? hero->joystick->RecentDirection : ef::Vector3{};
}
} // namespace

MacesliceSkill1::MacesliceSkill1()
    : SKILL1_ID(ef::Animator::StringToHash("Skill1")), SKILL2_ID(ef::Animator::StringToHash("Skill2")) {
    // Room for either state name, so launches do not allocate.
    targetAnimName.reserve(32);
}

const std::string& MacesliceSkill1::SwingStateName(int _animNum) {
    // MACE_ANIM_NAME with 1 or 2 in place of {0}.
    static const std::string first = "Skill_Maceslice01_01";
    static const std::string second = "Skill_Maceslice01_02";
    return _animNum == 2 ? second : first;
}

void MacesliceSkill1::Awake() {
    SkillEffector::Awake();
    myTf = transform();
    if (!myCol) myCol = GetComponentInChildren<ef::BoxCollider2D>(true);
}

void MacesliceSkill1::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    const float r = baseSkill->CalculateSkillRangeFigure();
    myTf->set_localScale(ef::Vector3{r, r, r});
    playerPos = hero->transform();
    hitList.clear();
    const int n = baseSkill->CurrentLevel() > SECOND_SWING_AFTER_LEVEL ? 2 : 1;
    currnetAnimNum = n;
    targetAnimName = SwingStateName(n);
    if (anim) anim->SetTrigger(n == 2 ? SKILL2_ID : SKILL1_ID);
    DirectionSetting();
    running_ = true;
    // Registered once for the object's life and idle while pooled: additions and removals within one
    // frame would otherwise lose the registration of a copy reused at once.
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void MacesliceSkill1::DirectionSetting() {
    const ef::Vector3 recent = RecentDirectionOf(CurrentPlayer());
    finalDir = recent.x >= 0 ? ef::Vector3{1, 0, 0} : ef::Vector3{-1, 0, 0};
    const ef::Vector3 hp = playerPos ? playerPos->position() : ef::Vector3{};
    finalPosition = hp + finalDir + ef::Vector3{0, offsetY, 0};
    myTf->set_position(finalPosition);
    ExtentionMethod::FaceDirection(myTf, finalDir);
}

void MacesliceSkill1::MainUpdate(float) {
    if (!running_ || !isActiveAndEnabled()) return;
    // The swing follows the hero and keeps its side.
    if (ef::IsValid(playerPos)) {
        finalPosition = playerPos->position() + finalDir + ef::Vector3{0, offsetY, 0};
        myTf->set_position(finalPosition);
    }
    if (currnetAnimNum != 1 && currnetAnimNum != 2) return;
    if (!anim) {
        End(); // nothing to wait for
        return;
    }
    const ef::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    if (info.IsName(targetAnimName) && info.normalizedTime >= 1.0f) End();
}

void MacesliceSkill1::End() {
    running_ = false;
    hitList.clear();
    ReturnObject();
}

void MacesliceSkill1::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    StandardHit(enemy);
    hitList.push_back(enemy);
}

void MacesliceSkill1::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
}

void MacesliceSkill1::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    // The next window hits every monster again.
    hitList.clear();
}

void MacesliceSkill1::EventTest() { QXLog::DevLog("EventIn"); }

void MacesliceSkill1::OnDisable() {
    running_ = false;
    if (myCol) myCol->set_enabled(false);
}
