#pragma once
// The hero inside a run. It turns the chosen hero's record and every bonus the player has earned into
// running totals, moves with the virtual joystick, owns the equipped skills and fires each active
// skill when its cool time runs out, collects experience and levels up (handing each level-up to the
// skill choice), takes damage from monsters and traps, and reports its death to the stage controller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EventParam.h"
#include "data/CharacterInfo.h"
#include "data/SkillStatInfo.h"
#include "hero/HeroHealth.h"
#include "hero/HeroSkillSlots.h"
#include "hero/HeroStats.h"
#include "engine/anim/AnimatorController.h"
#include "stage/FieldHero.h"

namespace ef {
class Animator;
class CircleCollider2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
class UISlider;
class UISprite;
struct Collision2D;
}
class BaseSkill;
class PassiveSkill;
class Enemy;
class JoyStick_Orvix;
class LevelUpEffector;
class MyTimer;

class Player : public FieldHero, public HeroSkillSlots::Owner {
public:
    static constexpr const char* EXP_TAG = "Exp";
    static constexpr const char* GOLD_TAG = "Gold";
    static constexpr const char* EATOBJECT_TAG = "EatObject";
    static constexpr const char* BOX_TAG = "Box";
    static constexpr const char* ENEMY_TAG = "Enemy";
    static constexpr int ISRUN_ID = ef::AnimatorHash("IsRun");
    // Monsters are on physics layer 6.
    static constexpr int ENEMY_LAYER_MASK = 1 << 6;
    static constexpr const char* LEVELUP_EFFECT_PATH = "Prefab/Effect/LevelUpEffect";
    static constexpr float GHOST_BLEND_ON = HeroHealth::GHOST_BLEND_ON;
    static constexpr float RESURRECT_INVINCIBILITY = 3.0f;

    Player();
    ~Player() override;

    // --- Set up by Init ---
    JoyStick_Orvix* joystick = nullptr;
    float enemySearchRadius = 4;
    // Equipped skills, passives, bought traits and named bonuses (the lists live in the slots).
    HeroSkillSlots slots{*this};
    std::vector<std::shared_ptr<BaseSkill>>& skillList = slots.skillList;
    std::vector<std::shared_ptr<PassiveSkill>>& passiveSkillList = slots.passiveSkillList;
    std::vector<std::shared_ptr<const SkillStatInfo>>& buyTraitsList = slots.buyTraitsList;
    std::vector<std::string>& applyStatList = slots.applyStatList;
    // The hero's sprite renderers that show the ghost effect (filled from the template's children).
    std::vector<ef::SpriteRenderer*> ghostRenders;
    // Protection, its effects and the health bar.
    HeroHealth health{ghostRenders};
    ef::MaterialPropertyBlock& ghostShader = health.ghostShader;
    ef::UISlider*& hpSlider = health.hpSlider;
    ef::UISprite* expSlider = nullptr;
    ef::Animator* animator = nullptr;

    // --- Experience ---
    int32_t currentLevel = 0;
    float maxExp = 100;
    float currExp = 0;
    float remainExp = 0;
    float levelupAfterRemainExp = 0;
    // True while the skill choice screen is open (set and cleared by that screen).
    bool isLevelUp = false;

    // --- Protection ---
    bool& isInvincibility = health.isInvincibility;
    bool& isInvincibilityTimerOn = health.isInvincibilityTimerOn;
    float hitInterval = 0.1f;

    // --- Bonus totals and formulas (fractions unless said otherwise) ---
    HeroStats stats;
    SkillBonus& ability = stats.ability;
    int32_t startGetExp = 0;

    ef::CircleCollider2D* expCollider = nullptr;
    ef::Rigidbody2D* playerRigid = nullptr;
    LevelUpEffector* levelupAnimation = nullptr;
    bool isCompleteLevelEffectorSet = false;

    // --- Properties ---
    int32_t CurrentLevel() const { return currentLevel + 1; }
    float CurrentExp() const { return currExp; }
    void CurrentExp(float value);
    float CurrentHp() const override;
    void CurrentHp(float value) override;
    const std::vector<std::shared_ptr<BaseSkill>>& CurrentSkillList() const { return skillList; }
    const std::vector<std::shared_ptr<PassiveSkill>>& CurrentPassiveSkillList() const { return passiveSkillList; }
    const std::shared_ptr<const CharacterInfo>& SelectedCharInfo() const { return selectedCharInfo_; }
    const std::shared_ptr<BaseSkill>& LevelUpTargetBaseSkill() const { return levelUpTargetBaseSkill_; }
    void LevelUpTargetBaseSkill(std::shared_ptr<BaseSkill> _skill) { levelUpTargetBaseSkill_ = std::move(_skill); }

    // --- Character ---
    void Init(std::shared_ptr<const CharacterInfo> _info, bool _isTutorial) override;
    bool OnMonsterHit(Character* _char, float _damage) override;
    bool OnMonsterHit(float _damage) override;
    // A boss's shot: the rules of a monster's hit (protection, damage taken) at the shot's own damage,
    // counted as the boss's. True when it landed.
    bool OnBossShotHit(float _damage) override;
    void MainUpdate(float deltaTime) override;
    void OnFixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Formulas ---
    float CalculateMaxHp() const;
    float CalculateMoveSpeed() const;
    float CalculateSearchRange() const;
    float CalculateRecoveryHp() const;
    float CalculateGold(float _gold) const override;
    float CalculateDamageReceived(float _damage) const;
    int32_t CalculateGetExp(float _exp) const;

    // --- The field's view ---
    const ef::CircleCollider2D* PickupCircle() const override { return expCollider; }
    float MonsterHealthBonus() const override { return ability.EHP; }

    // --- Experience and levels ---
    void GetExp(float _exp) override;
    void CheckExp();
    void StartLevelSetting();
    void LevelUpEffectSetting();

    // --- Skills ---
    void UpdateSkill(const std::shared_ptr<BaseSkill>& _skill);
    bool AcquireSkill(const std::shared_ptr<BaseSkill>& _skill);
    void PassiveSkillEquip(const std::shared_ptr<BaseSkill>& _skill);
    void ActiveSkillEquip(const std::shared_ptr<BaseSkill>& _skill);
    void UpdatePassiveSkill(const std::shared_ptr<PassiveSkill>& _skill);
    void UpdateActiveSkill(const std::shared_ptr<BaseSkill>& _skill);
    void CheckSkill(float _deltaTime);
    std::vector<std::shared_ptr<BaseSkill>> GetActiveSkill() const;
    // None when no passive skill is equipped.
    std::optional<std::vector<std::shared_ptr<PassiveSkill>>> GetPassiveSkill() const;

    // --- Stats ---
    void ApplyStat(const SkillStatInfo& _info);
    void ApplyStat(const std::shared_ptr<const SkillStatInfo>& _info);
    void ApplyStat(const PassiveSkill& _passive) override;
    void AddApplyStatName(const std::string& _id);
    void RemoveApplyStatName(const std::string& _id);
    void ApplyStageBonus();
    void AbilityStatApply();
    void TryHpRecoveryTimerStart();
    // Carries the bonus totals into what they drive: maximum health, pickup radius, speed, regeneration.
    void ApplyBonusTotals();

    // --- Health and protection ---
    void Healing(float _heal) override;
    void Resurrect();
    void SetInvincibility(float _duration);
    void InvincibilityTimer(float _duration);
    void GhostEffect(bool _on);
    void SettingSpriteRenderer();

    // The unit vector the hero looks along: right when turned half about the vertical axis, else left.
    ef::Vector3 FacingDirection() const;

    // --- Targets (monsters on layer 6 within enemySearchRadius) ---
    Enemy* GetCloseEnemy();
    Enemy* GetRandomEnemy();

    void SetPlayerStatusUi(ef::UISlider* _hpSlider, ef::UISprite* _expSlider);

    // Bus: "ENTER_INGAME_AFTER" - start levels and full health.
    void EnterIngameAfterEvent(const EventParam* _param);

    // --- Physics callbacks ---
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void OnCollisionStay2D(const ef::Collision2D& collision) override;

private:
    void MoveStep(float dt);
    void UpdateHpBar();
    void UpdateExpBar(float fill);
    void ShowFloatingText(float amount, bool isHeal);
    void ContactEnemy(ef::Collider2D* other);

    std::shared_ptr<const CharacterInfo> selectedCharInfo_;
    std::shared_ptr<BaseSkill> levelUpTargetBaseSkill_;
    std::unique_ptr<MyTimer> hpRecoveryTimer;
    bool isTutorial_ = false;
    bool subscribed_ = false;
    std::vector<ef::Collider2D*> queryScratch_;
};
