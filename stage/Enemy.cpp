/*
 * Runs a monster from spawn to death. ApplyStat loads its figures, Init prepares it for the fight,
 * and MoveStep then advances it step by step through freeze, boss attack, stiffness or chase.
 * Death has two stages: CurrentHp at zero sets isHpZero and starts the animation, and MoveStep
 * calls EnemyDie once that animation has finished. EnemyDie leaves the drops, returns the monster
 * to its pool and notifies the listeners.
 */
#include "stage/Enemy.h"

#include <cmath>

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/MyStopWatch.h"
#include "app/ObjectPoolManager.h"
#include "data/MonsterInfo.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/BossAttack.h"
#include "stage/DropBox.h"
#include "stage/Exp.h"
#include "stage/FieldHero.h"
#include "stage/FloatingText.h"
#include "stage/HitEffector.h"
#include "stage/MonsterManager.h"
#include "stage/ObjectAnimation.h"
#include "stage/PropManager.h"
#include "stage/RunScreens.h"
#include "stage/StageController.h"

namespace {
constexpr const char* WEB_APPLY_EFFECT_ID = "WebApplyEffect";
} // namespace

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

void Enemy::Awake() {
    tr = transform();
    rigid = GetComponent<ef::Rigidbody2D>();
    if (!actionAnim || !anim) {
        std::vector<ef::Animator*> animators;
        GetComponentsInChildren<ef::Animator>(animators, true);
        // Used when the two animators were not both assigned: the first one found becomes
        // actionAnim and the second anim, replacing even one that was set. A single animator only
        // fills an empty actionAnim.
        if (animators.size() >= 2) {
            actionAnim = animators[0];
            anim = animators[1];
        } else if (animators.size() == 1 && !actionAnim) {
            actionAnim = animators[0];
        }
    }
    if (!hitCollider) hitCollider = GetComponent<ef::Collider2D>();
    bossAttack = GetComponent<BossAttack>();
    // Ends the stiffness that OnPlayerHit starts, after 0.1 seconds.
    hitStiffStopWatch = std::make_unique<MyStopWatch>(0.1f, [this] { isStiffed = false; });
}

void Enemy::OnEnable() {
    Character::OnEnable();
    isDie = false;
    isHpZero = false;
    if (!tr) tr = transform();
    ClearDebuffs();
}

void Enemy::ClearDebuffs() {
    isDebuffed = false;
    // A mark still attached from before is not returned here; the next MoveStep sees None and
    // gives it back.
    debuffType = DebuffType::None;
    WeekFigure_Atk = 0;
    eMoveSpeed = 0;
    applyMoveSpeed = moveSpeed;
    isKnockBack = false;
    addTime = 0;
    isStiffed = false;
    targeting = false;
    biteCooldown = 0;
}

void Enemy::OnDisable() { Character::OnDisable(); }

void Enemy::ApplyStat(const MonsterListInfo& _info) {
    auto record = TableManager::Instance()->GetMonsterInfo(_info.MonsterID);
    // An unknown monster id leaves the present figures untouched.
    if (!record) return;
    // The table's figures with the changes this run's scenarios made.
    const StageController* stage = StageController::TryGetInstance();
    const MonsterFigures figures = stage ? stage->monsterChanges.FiguresOf(*record) : MonsterFigures{record->HP, record->Speed, record->Damage};
    maxHP = figures.HP;
    moveSpeed = figures.Speed;
    damage = figures.Damage;
    MonsterRank = record->Rank;
    applyMoveSpeed = figures.Speed;
}

void Enemy::Init() {
    StageController* stage = StageController::TryGetInstance();
    FieldHero* hero = FieldHero::Current();
    // The target is shared, so each Init points all monsters at the current hero.
    target = hero ? hero->transform() : nullptr;
    ClearDebuffs();
    if (!targetPlayer) targetPlayer = hero;
    // Scales the value in place, so ApplyStat must reload maxHP before each Init. With 100 HP and
    // a bonus of 0.2 the result is 120; a second Init without a reload would make it 144.
    if (targetPlayer) maxHP = maxHP * (1 + targetPlayer->MonsterHealthBonus());
    // Reaching zero HP switched the collider off, and a reused monster needs it back to be hit.
    if (hitCollider) hitCollider->set_enabled(true);
    // Depends on MonsterRank, another reason for ApplyStat to come first.
    isUnstoppable = MonsterRank == MonsterInfo::RANK_BOSS && stage && stage->IsTutorialRun();
    if (bossAttack) bossAttack->Restart();
    CurrentHp(maxHP);
}

void Enemy::CurrentHp(float v) {
    CurrHP = v;
    if (v <= 0) {
        CurrHP = 0;
        if (!isDie && actionAnim) actionAnim->SetTrigger(ENEMY_DIE_ID);
        if (hitCollider) hitCollider->set_enabled(false);
        // isDie stays false here: the monster is dying but still on the field until EnemyDie runs.
        // A hit of 8 on 5 HP stores 0, not -3.
        isHpZero = true;
    } else {
        isDie = false;
        isHpZero = false;
    }
}

bool Enemy::OnPlayerHit(float _damage, bool _isCritical) {
    if (isDie) {
        if (actionAnim && actionAnim->speed < 1) actionAnim->speed = 1;
        return false;
    }
    CurrentHp(CurrentHp() - _damage);
    if (PropManager* props = PropManager::TryGetInstance()) {
        const ef::Vector3 p = tr ? tr->position() : transform()->position();
        if (FloatingText* text = props->GetParts<FloatingText>(FLOATINGTEXT_ID)) {
            text->Init(_damage, _isCritical, false, false);
            text->transform()->set_position({p.x, p.y + 1, 0});
        }
        if (HitEffector* hit = props->GetParts<HitEffector>(HITEFFECT_ID)) hit->Init(tr ? tr : transform());
    }
    // An unstoppable monster has taken the damage above and skips only the stiffness.
    if (isUnstoppable) return true;
    isStiffed = true;
    hitStiffStopWatch->TimerStart();
    return true;
}

void Enemy::KillEnemy() { CurrentHp(0); }

void Enemy::KnockBack(ef::Vector2 _dir, float _power) {
    if (isUnstoppable) return;
    isKnockBack = true;
    // MoveStep leaves this velocity alone while isKnockBack is set and clears it when the
    // knock-back ends.
    if (rigid) rigid->set_velocity(_dir * _power);
}

void Enemy::StartSlowDown(float _figure) {
    if (isUnstoppable) return;
    debuffType = DebuffType::SlowDown;
    eMoveSpeed += _figure;
    // Computed from moveSpeed, not from the present speed, so repeated slows do not compound:
    // speed 2 with a figure of -0.3 gives 1.4 each time.
    applyMoveSpeed = moveSpeed * (1 + _figure);
}

void Enemy::StartSlowDown(DebuffType _debuffType, float _figure, float _debuffFigure) {
    if (isUnstoppable) return;
    isDebuffed = true;
    // Only Week_Atk changes debuffType and so brings up the mark; with other types this overload
    // just changes the speed.
    if (_debuffType == DebuffType::Week_Atk) {
        WeekFigure_Atk = _debuffFigure;
        debuffType = DebuffType::Week_Atk;
    }
    applyMoveSpeed = moveSpeed * (1 + _figure);
}

void Enemy::StartSlowDown() {
    if (isUnstoppable) return;
    isDebuffed = true;
    // A hold: at zero speed MoveStep requests no move and turns the run animation off.
    applyMoveSpeed = 0;
}

void Enemy::EndSlowDown() {
    isDebuffed = false;
    debuffType = DebuffType::None;
    WeekFigure_Atk = 0;
    applyMoveSpeed = moveSpeed;
}

void Enemy::MainUpdate(float deltaTime) { MoveStep(deltaTime); }

// Both entry points run a complete step, so driving a monster through both would move it and count
// its timers twice.
void Enemy::OnFixedUpdate() { MoveStep(ef::Time::fixedDeltaTime()); }

void Enemy::MoveStep(float stepTime) {
    // Counted ahead of the state checks, so the bite interval also runs out while the monster is
    // frozen, stiffened or dying.
    if (biteCooldown > 0) biteCooldown -= stepTime;
    if (!isHpZero && rigid && tr) {
        if (!isKnockBack) rigid->set_velocity({0, 0});
        // The order of these branches is the priority: a freeze also keeps the boss attack from
        // stepping, and a boss attack in progress overrides stiffness.
        if (IsFreeze && !isUnstoppable) {
            if (actionAnim) {
                actionAnim->speed = 0;
                actionAnim->SetBool(ENEMY_RUN_ID, false);
            }
        } else if (bossAttack && target && bossAttack->Step(*this, ef::Vector2(target->position()), stepTime)) {
            // The boss's attack holds or moves it this step; hits do not stop it.
            if (actionAnim) actionAnim->speed = 1;
        } else {
            if (actionAnim && actionAnim->speed <= 0) actionAnim->speed = 1;
            if (isStiffed) {
                if (actionAnim) actionAnim->speed = 0;
            } else {
                if (actionAnim) actionAnim->speed = 1;
                ef::Vector2 dir{};
                if (target) {
                    // With the monster at (1, 1), the hero at (4, 5), speed 2 and a step of 0.02,
                    // dir is (0.6, 0.8) and the move goes to (1.024, 1.032). On the hero's very
                    // spot dir stays zero, which avoids dividing by a zero length.
                    ef::Vector2 to = ef::Vector2(target->position()) - ef::Vector2(tr->position());
                    if (to.magnitude() > 1e-5f) dir = to.normalized();
                }
                if (applyMoveSpeed > 0) rigid->MovePosition(ef::Vector2(tr->position()) + dir * (stepTime * applyMoveSpeed));
                if (actionAnim) actionAnim->SetBool(ENEMY_RUN_ID, applyMoveSpeed > 0);
                if (!isKnockBack && target) {
                    // Only a real turn touches the transform: a write would make the physics re-place the body.
                    const float facing = tr->position().x <= target->position().x ? 180.f : 0.f;
                    if (tr->localEulerAngles().y != facing) tr->set_localEulerAngles({0, facing, 0});
                }
            }
        }
    }
    // Repeated outside the block above because a dying monster skips that block and must be held
    // still too.
    if (!isKnockBack) {
        if (rigid && rigid->velocity().sqrMagnitude() > 0) rigid->set_velocity({0, 0});
    } else {
        // Tested before the step is added: counting from zero with steps of 0.25, four steps reach
        // 1 and the fifth ends the knock-back.
        if (addTime >= 1) {
            isKnockBack = false;
            if (rigid) rigid->set_velocity({0, 0});
            addTime = 0;
        }
        addTime += stepTime;
    }
    if (isHpZero && actionAnim) {
        // Stiffness or a freeze may have left the animator at speed 0, where the death animation
        // would never finish.
        if (actionAnim->speed <= 0) actionAnim->speed = 1;
        const ef::AnimatorStateInfo info = actionAnim->GetCurrentAnimatorStateInfo(0);
        // The tag is needed because the animator can still be in its previous state just after the
        // Die trigger, and that state may also have a normalizedTime of 1 or more.
        if (info.IsTag("OnDie") && info.normalizedTime >= 1) EnemyDie();
    }
    // The debuff mark rides on the monster while a debuff lasts.
    if (debuffType != DebuffType::None) {
        // Started once when it is put on (restarting it every step would freeze it on its first frame).
        bool start = false;
        if (!slowDownEffect) {
            if (PropManager* props = PropManager::TryGetInstance())
                slowDownEffect = props->GetParts<ObjectAnimation>(WEB_APPLY_EFFECT_ID);
            start = slowDownEffect != nullptr;
        } else if (!slowDownEffect->gameObject()->activeSelf()) {
            slowDownEffect->gameObject()->SetActive(true);
            start = true;
        }
        if (start) slowDownEffect->Init(nullptr, tr ? tr : transform(), false);
    } else if (slowDownEffect) {
        ReturnSlowDownEffect();
    }
}

void Enemy::ReturnSlowDownEffect() {
    if (!slowDownEffect) return;
    // When the pool is gone the mark is only forgotten, not returned.
    if (PropManager* props = PropManager::TryGetInstance(); props && props->PoolAlive())
        props->ReturnProp(slowDownEffect->gameObject(), slowDownEffect->ObjectID);
    slowDownEffect = nullptr;
}

void Enemy::EnemyDie() {
    if (isDie) return;
    // EnemyDie is called from inside MoveStep, whose debuff block runs afterwards; with the type
    // still set it would fetch a new mark for a monster already put away.
    debuffType = DebuffType::None;
    ReturnSlowDownEffect();
    if (MonsterManager* monsters = MonsterManager::TryGetInstance()) monsters->RemoveEnemy(this);
    PropManager* props = PropManager::TryGetInstance();
    // Read before the monster goes back to its pool, as the gem and the box both drop here.
    const ef::Vector3 p = tr ? tr->position() : transform()->position();
    if (props)
        if (Exp* gem = props->GetRandomPickExp(MonsterRank)) gem->transform()->set_position({p.x, p.y, 0});
    if (MonsterRank == MonsterInfo::RANK_BOSS) {
        // A negative value means no boss end is recorded yet, so only the first boss death sets
        // the time.
        if (StageController* stage = StageController::TryGetInstance(); stage && stage->summary.bossEndSecond < 0)
            stage->summary.bossEndSecond = stage->ElapsedTime;
        if (RunScreens* screens = RunScreens::Current()) screens->ShowStageClear();
    }
    if (props && (MonsterRank == MonsterInfo::RANK_ELITE || MonsterRank == MonsterInfo::RANK_BOSS))
        if (DropBox* box = props->GetRandomBox()) box->transform()->set_position({p.x, p.y, 0});
    if (MonsterManager* monsters = MonsterManager::TryGetInstance(); monsters && monsters->monsterPool)
        monsters->monsterPool->ReturnParts(gameObject());
    // Listeners run after the drops are placed and the monster has been handed to its pool.
    OnDeadEnemy.Invoke();
    EventManager::Instance()->InvokeEvent(EventNames::EnemyDeadEvent);
    isDie = true;
}

static ef::Register<Enemy> regEnemy("Enemy", [](auto& r) {
    r.template Base<ef::Behaviour>();
    // maxHP, moveSpeed and damage are starting values that ApplyStat overwrites when it finds the
    // record.
    r.Field("maxHP", &Enemy::maxHP);
    r.Field("moveSpeed", &Enemy::moveSpeed);
    r.Field("damage", &Enemy::damage);
    r.Field("actionAnim", &Enemy::actionAnim);
    r.Field("anim", &Enemy::anim);
    r.Field("hitCollider", &Enemy::hitCollider);
    r.Field("biteInterval", &Enemy::biteInterval);
});
