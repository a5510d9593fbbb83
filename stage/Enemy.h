#pragma once
// A monster: takes its stats from its monster record, chases the hero every physics step, takes
// hits with a short stiffness, can be slowed, held, weakened, knocked back and globally frozen,
// plays its death, drops a gem (and a box for elites and bosses) and returns to its pool.
#include <memory>
#include <string>

#include "app/Notifications.h"
#include "data/DataEnums.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "stage/Character.h"

namespace ef {
class Animator;
class Collider2D;
class Rigidbody2D;
class Transform;
}
struct MonsterListInfo;
class BossAttack;
class MyStopWatch;
class ObjectAnimation;
class FieldHero;

class Enemy : public Character {
public:
    static constexpr const char* FLOATINGTEXT_ID = "FloatingText";
    static constexpr const char* HITEFFECT_ID = "HitEffect";
    static inline const int ENEMY_RUN_ID = ef::AnimatorHash("Run");
    static inline const int ENEMY_ONHIT_ID = ef::AnimatorHash("OnHit");
    static inline const int ENEMY_DIE_ID = ef::AnimatorHash("Die");
    static inline const int ISFREEZE_ID = ef::AnimatorHash("isFreeze");

    // Shared by every monster.
    // The hero. Held by handle: a monster left over from a finished run reads a destroyed hero as none.
    static inline ef::Handle<ef::Transform> target;
    static inline bool IsFreeze = false;            // global freeze: every monster stands still
    static inline OnDeadEnemyEvent OnDeadEnemy;     // raised on every monster death

    Enemy();
    ~Enemy() override;

    std::string MonsterRank;
    ef::Transform* tr = nullptr;
    bool isDie = false;
    bool isHpZero = false;
    bool isDebuffed = false;
    DebuffType debuffType = DebuffType::None;
    ef::Rigidbody2D* rigid = nullptr;
    ef::Animator* anim = nullptr;
    ef::Animator* actionAnim = nullptr;
    float WeekFigure_Atk = 0;
    float applyMoveSpeed = 0;
    bool isKnockBack = false;
    float addTime = 0;
    float eMoveSpeed = 0;
    ef::Collider2D* hitCollider = nullptr;
    std::unique_ptr<MyStopWatch> hitStiffStopWatch;
    bool isStiffed = false;
    ObjectAnimation* slowDownEffect = nullptr;
    ef::Handle<FieldHero> targetPlayer;
    // Set by the straight dagger that aims at this monster; nothing reads it.
    bool targeting = false;
    // The tutorial run's boss: hits neither stiffen nor push it, and no slow, hold, weakening or
    // freeze holds it back, so it always reaches the hero and its touch always hurts.
    bool isUnstoppable = false;

    // Seconds between two bites of one monster that stays in contact with the hero. The hero's short
    // hit protection spaces out all hits together; without this, one monster leaning on the hero bit
    // again the moment it ended, eight times a second.
    float biteInterval = 1.0f;
    // The boss's own attack, when its template has one.
    BossAttack* bossAttack = nullptr;
    float biteCooldown = 0;
    bool ReadyToBite() const { return biteCooldown <= 0; }
    void Bit() { biteCooldown = biteInterval; }

    // Read by the hero's contact damage.
    float BaseAttack() const { return damage; }
    DebuffType CurrentDebuffType() const { return debuffType; }
    bool IsDebuffed() const { return isDebuffed; }

    // Character
    void CurrentHp(float value) override;
    float CurrentHp() const override { return CurrHP; }
    bool OnPlayerHit(float _damage, bool _isCritical) override;
    void Init() override;
    void MainUpdate(float deltaTime) override;
    void OnFixedUpdate() override;

    void ApplyStat(const MonsterListInfo& _info);
    void KillEnemy();
    void KnockBack(ef::Vector2 _dir, float _power);
    void StartSlowDown(float _figure);
    void StartSlowDown(DebuffType _debuffType, float _figure, float _debuffFigure);
    void StartSlowDown();
    void EndSlowDown();
    void EnemyDie();

protected:
    // The creation callback.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void MoveStep(float stepTime);
    // The debuff mark goes back to the pickup pool.
    void ReturnSlowDownEffect();
    // A monster taken again from its pool starts without the debuffs, knock-back and stiffness of its
    // previous life.
    void ClearDebuffs();
};
