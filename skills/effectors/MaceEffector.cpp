/*
 * Carries a launch from start to pool: a subclass's Action calls BeginLaunch, places the mace and
 * calls StartRunning, and its MainUpdate ends the launch through EndWithState or EndLaunch. The
 * flag running_ gates the contacts, the end callback and, through IsRunning, the subclasses'
 * updates, so a pooled copy that is still registered does nothing. The hit list is emptied at both
 * ends of a launch, so an earlier launch exempts no monster.
 */
#include "skills/effectors/MaceEffector.h"

#include "app/UpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "hero/Player.h"
#include "stage/JoyStick_Orvix.h"

namespace {
ef::Register<MaceEffector> reg("MaceEffector", [](auto& r) { r.template Base<SkillEffector>(); });
ef::Register<MaceSwingEffector> regSwing("MaceSwingEffector", [](auto& r) { r.template Base<MaceEffector>(); });
} // namespace

MaceEffector::MaceEffector() : SKILL1_ID(ef::Animator::StringToHash(SKILL1_TRIGGER)) {}

void MaceEffector::Awake() {
    SkillEffector::Awake();
    myTf = transform();
}

Player* MaceEffector::BeginLaunch() {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return nullptr;
    }
    hitList.clear();
    return hero;
}

void MaceEffector::StartRunning() {
    running_ = true;
    // Without an update manager registered_ stays false, so the next launch tries again.
    if (registered_) return;
    if (UpdateManager* um = UpdateManager::TryGetInstance()) {
        um->AddUpdate(this);
        registered_ = true;
    }
}

void MaceEffector::EndLaunch() {
    // Cleared first, so that an end callback arriving during the return cannot return the object
    // twice.
    running_ = false;
    hitList.clear();
    ReturnObject();
}

void MaceEffector::EndWithState(std::string_view state) {
    if (!anim) {
        OnAnimEndedCallBack();
        return;
    }
    AnimationEndEvent(state);
}

void MaceEffector::OnAnimEndedCallBack() {
    if (running_) EndLaunch();
}

void MaceEffector::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!running_) return;
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    StandardHit(enemy);
    hitList.push_back(enemy);
}

void MaceEffector::OnDisable() { running_ = false; }

ef::Vector3 MaceEffector::RecentDirectionOf(const Player* hero) {
    return hero && hero->joystick ? hero->joystick->RecentDirection : ef::Vector3{};
}

ef::Vector3 MaceEffector::SideOf(ef::Vector3 recentDirection) {
    // A zero x counts as right: (0, -1) gives (1, 0, 0), while (-0.2, 0.9) gives (-1, 0, 0).
    return recentDirection.x >= 0 ? ef::Vector3{1, 0, 0} : ef::Vector3{-1, 0, 0};
}

void MaceSwingEffector::Awake() {
    MaceEffector::Awake();
    if (!myCol) myCol = GetComponentInChildren<ef::BoxCollider2D>(true);
}

void MaceSwingEffector::AttackAnimOnEvent() {
    if (myCol) myCol->set_enabled(true);
}

void MaceSwingEffector::AttackAnimOffEvent() {
    if (myCol) myCol->set_enabled(false);
    hitList.clear();
}

void MaceSwingEffector::OnDisable() {
    MaceEffector::OnDisable();
    // A mace pooled in mid-swing may miss its closing event; the next launch must not start with
    // the window open.
    if (myCol) myCol->set_enabled(false);
}
