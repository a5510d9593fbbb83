/*
 * Gives launched skill objects their common life: BaseInit ties a pooled object to its skill, the
 * virtual hooks let a derived class act and strike, and ReturnObject hands it back. Contacts are
 * resolved to an Enemy by tag and filtered through hitList, so a listed monster is not struck
 * again by the base rule until the list is cleared. Damage, range and rotation figures are taken
 * from baseSkill at the moment of use.
 */
#include "skills/SkillEffector.h"

#include <cmath>

#include "app/GameAudio.h"
#include "app/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "skills/SkillManager.h"
#include "stage/StageController.h"
#include "stage/Enemy.h"

namespace {
ef::Register<SkillEffector> reg("SkillEffector", [](auto& r) {
    r.template Base<ef::Behaviour>();
    // Both methods are virtual, so a call through these base pointers reaches the override of the
    // actual effector class.
    r.Method("AttackAnimOnEvent", &SkillEffector::AttackAnimOnEvent);
    r.Method("AttackAnimOffEvent", &SkillEffector::AttackAnimOffEvent);
});
} // namespace

// Room for a pass through a packed crowd of thousands, so that hitting them allocates nothing.
SkillEffector::SkillEffector() { hitList.reserve(256); }

void SkillEffector::Awake() {
    anim = GetComponent<ef::Animator>();
    rigid = GetComponent<ef::Rigidbody2D>();
    myTrans = transform();
    // Only `this` is captured, so the callbacks allocate nothing; they dispatch to the most derived class.
    enemyHitAction = [this](Enemy* e) { EnemyHitAction(e); };
    animEndCallBack = [this] { OnAnimEndedCallBack(); };
}

void SkillEffector::BaseInit(const std::shared_ptr<BaseSkill>& skill, std::uint64_t InSUID) {
    if (!myTrans) Awake(); // taken before its first activation ran
    baseSkill = skill;
    SUID = InSUID;
    hitList.clear();
}

void SkillEffector::Action(const nlohmann::json*) {}
void SkillEffector::EnemyHitAction(Enemy*) {}
void SkillEffector::OnAnimEndedCallBack() {}
void SkillEffector::AttackAnimOnEvent() {}
void SkillEffector::AttackAnimOffEvent() {}

void SkillEffector::ReturnObject() {
    SkillManager* manager = SkillManager::TryGetInstance();
    if (!manager) {
        gameObject()->SetActive(false);
        return;
    }
    // The pool is told which template the object belongs to: the skill's PrefabName, or a name
    // derived from the object's own when no skill was bound.
    if (baseSkill) manager->ReturnSkillObject(gameObject(), baseSkill->PrefabName);
    else manager->ReturnSkillObject(gameObject(), GetRemoveCloneString(name()));
}

void SkillEffector::Register() {
    if (baseSkill) baseSkill->RegisterEffector(this);
}

void SkillEffector::UnRegister() {
    if (baseSkill) baseSkill->UnRegisterEffector(this);
}

Enemy* SkillEffector::EnemyOf(ef::Collider2D* other) {
    if (!other || !other->CompareTag(ENEMY_TAG)) return nullptr;
    ef::GameObject* go = other->gameObject();
    // The collider's own object is tried first, then its parents, so a hit box on a child still
    // finds its monster.
    if (Enemy* e = go->GetComponent<Enemy>()) return e;
    return go->GetComponentInParent<Enemy>();
}

// Works per collider, not per monster: a monster with two colliders in the circle is visited
// twice, and the answer also counts colliders that were skipped or not reached.
int SkillEffector::ForEachEnemyInCircleImpl(ef::Vector2 centre, float radius, int layerMask, void* ctx,
                                            bool (*visit)(void*, Enemy*)) {
    // One buffer per nesting depth (a hit may set off another area hit); each keeps its capacity.
    static std::vector<std::unique_ptr<std::vector<ef::Collider2D*>>> buffers;
    // The number of walks in progress. The outer walk uses buffer 0; a walk started from inside
    // its visit uses buffer 1, so it does not overwrite the hits still being read.
    static std::size_t depth = 0;
    if (buffers.size() <= depth) {
        buffers.push_back(std::make_unique<std::vector<ef::Collider2D*>>());
        buffers.back()->reserve(64);
    }
    // The buffers are held by pointer, so a nested walk that grows the outer list moves only
    // pointers and this reference stays valid.
    std::vector<ef::Collider2D*>& hits = *buffers[depth];
    ++depth;
    // Lowers the depth on every way out, an exception from a visit included; otherwise later walks
    // would take ever deeper buffers.
    struct Leave {
        std::size_t& d;
        ~Leave() { --d; }
    } leave{depth};
    ef::Physics2D::OverlapCircleAll(centre, radius, layerMask, hits);
    const std::size_t n = hits.size();
    for (std::size_t i = 0; i < n && i < hits.size(); ++i) {
        ef::Collider2D* c = hits[i];
        // An earlier visit may have destroyed this collider.
        if (!ef::IsValid(c)) continue;
        Enemy* enemy = c->GetComponent<Enemy>();
        if (!enemy) enemy = c->gameObject()->GetComponentInParent<Enemy>();
        if (enemy && !visit(ctx, enemy)) break;
    }
    return static_cast<int>(n);
}

bool SkillEffector::IsInHitList(const Enemy* _enemy) const {
    for (const Enemy* e : hitList) if (e == _enemy) return true;
    return false;
}

void SkillEffector::BaseContactRule(ef::Collider2D* other) {
    Enemy* enemy = EnemyOf(other);
    if (!enemy || IsInHitList(enemy)) return;
    if (enemyHitAction) enemyHitAction(enemy);
    hitList.push_back(enemy);
}

void SkillEffector::OnTriggerEnter2D(ef::Collider2D* other) { BaseContactRule(other); }

bool SkillEffector::StandardHit(Enemy* _enemy) {
    if (!_enemy || !baseSkill) return false;
    // Computed before the call below, because this call also makes the roll that bCritical
    // reports. As two arguments of one call their order would be unspecified.
    const float damage = baseSkill->CalculateAttackFigure();
    return _enemy->OnPlayerHit(damage, baseSkill->bCritical);
}

void SkillEffector::AnimationEndEvent(std::string_view _animName) {
    if (!anim) return;
    const ef::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    // The name check keeps the state that is still current just after a trigger from ending the
    // swing. The condition can hold on several updates in a row, so the callback has to stand
    // being called again.
    if (info.IsName(_animName) && info.normalizedTime >= 1.0f && animEndCallBack) animEndCallBack();
}

void SkillEffector::ApplySkillRange() { ApplySkillRange(myTrans ? myTrans : transform()); }

void SkillEffector::ApplySkillRange(ef::Transform* _targetTrans) {
    if (!_targetTrans || !baseSkill) return;
    const float r = baseSkill->CalculateSkillRangeFigure();
    // The figure replaces the template's scale in x and y; it does not multiply it.
    _targetTrans->set_localScale(ef::Vector3{r, r, 0});
}

void SkillEffector::ApplyRotationSpeed(ef::Animator* _anim) {
    if (!_anim || !baseSkill) return;
    // RotationSpeed is a share added to the base: Rotaion 2 with RotationSpeed 0.5 gives 2 + 2 *
    // 0.5 = 3.
    _anim->speed = baseSkill->basicInfo.Rotaion + baseSkill->basicInfo.Rotaion * baseSkill->RotationSpeed;
}

Player* SkillEffector::CurrentPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage ? stage->player : nullptr;
}

void SkillEffector::TurnTowards(ef::Transform* t, ef::Vector3 d) {
    if (!t) return;
    if (d.x == 0 && d.y == 0) return;
    // The angle is measured from the up axis, counter-clockwise: (0, 1) gives 0, (-1, 0) gives 90
    // and (1, 0) gives -90 degrees. A direction with no x or y part has no angle and left the
    // rotation unchanged above.
    const float deg = std::atan2(-d.x, d.y) * 57.29578f;
    t->set_eulerAngles(ef::Vector3{0, 0, deg});
}

ef::Vector3 SkillEffector::Normalize3(ef::Vector3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len <= 1e-5f) return ef::Vector3{0, 0, 0};
    return ef::Vector3{v.x / len, v.y / len, v.z / len};
}

ef::Vector2 SkillEffector::Normalize2(ef::Vector2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= 1e-5f) return ef::Vector2{0, 0};
    return ef::Vector2{v.x / len, v.y / len};
}

void SkillEffector::PlaySkillSound(Sounds _sound) {
    GameAudio::PlaySound(SoundName(_sound));
}
