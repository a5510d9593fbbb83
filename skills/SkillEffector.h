#pragma once
// The visible, colliding object a skill puts into the world at each launch. A copy of the template
// named by the skill's PrefabName, taken from the skill manager's pool; one effector class per
// family and tier derives from this. It keeps a reference to its skill and reads figures live.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Sounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "skills/BaseSkill.h"

class Enemy;
class Player;
namespace ef {
class Animator;
class Collider2D;
class Rigidbody2D;
class Transform;
} // namespace ef

class SkillEffector : public ef::Behaviour {
public:
    // Monster colliders sit on this layer (mask 64).
    static constexpr int ENEMY_LAYER = 6;
    static constexpr int ENEMY_LAYER_MASK = 1 << ENEMY_LAYER;
    static constexpr const char* ENEMY_TAG = "Enemy";

    std::uint64_t SUID = 0;
    std::shared_ptr<BaseSkill> baseSkill;
    ef::Animator* anim = nullptr;
    ef::Rigidbody2D* rigid = nullptr;
    std::vector<Enemy*> hitList;
    ef::Transform* myTrans = nullptr;
    std::function<void()> animEndCallBack;
    std::function<void(Enemy*)> enemyHitAction;

    SkillEffector();

    // Creation: takes the root's animator and rigid body, binds the two callbacks.
    void Awake() override;
    virtual void BaseInit(const std::shared_ptr<BaseSkill>& skill, std::uint64_t InSUID);
    // Launches pass null; no effector reads the parameter.
    virtual void Action(const nlohmann::json* param = nullptr);
    // The base contact rule: each "Enemy" is hit once per hit window.
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    virtual void EnemyHitAction(Enemy* _enemy);
    virtual void OnAnimEndedCallBack();
    virtual void AttackAnimOnEvent();
    virtual void AttackAnimOffEvent();
    virtual void ReturnObject();

    void Register();
    void UnRegister();
    void AnimationEndEvent(std::string_view _animName);
    void ApplySkillRange();
    void ApplySkillRange(ef::Transform* _targetTrans);
    void ApplyRotationSpeed(ef::Animator* _anim);

    // The standard hit: the skill's attack figure with a fresh critical roll, passed to the
    // monster with that roll's flag. Answers what OnPlayerHit answered (false: it was dead).
    bool StandardHit(Enemy* _enemy);
    bool IsInHitList(const Enemy* _enemy) const;
    // The Enemy of a collider tagged "Enemy", or null.
    static Enemy* EnemyOf(ef::Collider2D* other);

    // The hero of the run, or null outside a run.
    static Player* CurrentPlayer();
    // Rotates `t` about the view axis so that its local up axis points along `d`.
    static void TurnTowards(ef::Transform* t, ef::Vector3 d);
    // 3D normalisation; a vector of length 1e-5 or less gives the zero vector.
    static ef::Vector3 Normalize3(ef::Vector3 v);
    static ef::Vector2 Normalize2(ef::Vector2 v);
    static void PlaySkillSound(Sounds _sound);

    // Calls `visit(Enemy*)` for the monster of every collider in the circle on `layerMask`, in the
    // query's stable order; a visit answering false ends the walk (a void visit never does). Hits may
    // kill and return monsters while the walk runs, so it walks the count the query answered.
    // Answers that count. Reuses a scratch buffer per nesting depth: nothing is allocated once warm.
    template <class Visit>
    static int ForEachEnemyInCircle(ef::Vector2 centre, float radius, int layerMask, Visit&& visit) {
        using V = std::remove_reference_t<Visit>;
        return ForEachEnemyInCircleImpl(centre, radius, layerMask, &visit, [](void* ctx, Enemy* e) {
            if constexpr (std::is_void_v<decltype((*static_cast<V*>(ctx))(e))>) {
                (*static_cast<V*>(ctx))(e);
                return true;
            } else {
                return static_cast<bool>((*static_cast<V*>(ctx))(e));
            }
        });
    }

protected:
    static int ForEachEnemyInCircleImpl(ef::Vector2 centre, float radius, int layerMask, void* ctx,
                                        bool (*visit)(void*, Enemy*));
    // The base contact rule, for families that use it on other callbacks too (contact continues).
    void BaseContactRule(ef::Collider2D* other);
};
