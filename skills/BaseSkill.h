#pragma once
// One skill of the hero during a run: identity, level, the bonuses stacked on it by level-ups,
// traits and passives, and the cooldown clock. Effectors read their figures from it live.
//
// Skills are shared: the skill manager's offer list and the hero's lists hold the same object
// (std::shared_ptr<BaseSkill>). The object is an ef::Object so that delayed launches scheduled by a
// skill that has since been dropped (evolution) are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/SkillInfo.h"
#include "data/SkillStatInfo.h"
#include "engine/core/Object.h"

class SkillEffector;
class PassiveSkill;

// The stacked bonuses are the SkillBonus fields (Damage, CoolTime, Count, ...).
class BaseSkill : public ef::Object, public SkillBonus, public std::enable_shared_from_this<BaseSkill> {
public:
    static constexpr const char* PREFEB_PATH = "Prefab/Skill/";

    BaseSkill() = default;
    ~BaseSkill() override = default;

    float criticalMultiplier = 1.5f;
    int level = -1;
    bool isCanUpgrade = false;
    bool IsEquipSkill = false;
    std::string SkillID;      // set through SetSkillID / Init
    float runTime = 0;        // seconds left until the next launch
    std::string PrefabName;   // effector template name = its pool key
    int BaseCount = 0;
    BasicInfo basicInfo;
    std::vector<std::string> affectList;
    // Live effectors by SUID. A flat list: registering and removing allocate nothing once grown.
    std::vector<std::pair<std::uint64_t, SkillEffector*>> effector;
    bool isNonCoolTime = false;
    bool isCreated = false;
    bool isShieldEquip = false;
    bool isShieldSkill = false;
    bool bCritical = false;
    bool isFireball4SkillEnable = false;
    bool isFireball4Skill = false;
    ef::Handle<SkillEffector> nonCoolTimeEffector;

    // Levels: CurrentLevel is what the player sees.
    int CurrentLevel() const { return level + 1; }
    int NextLevel() const { return level + 2; }
    int Level() const { return level; }
    // "Prefab/Skill/" + PrefabName (kept, so launches build no strings).
    const std::string& SkillPrefabPath() const;

    void SetSkillID(const std::string& _id);
    void SetCount(int _count) { Count = _count; }
    void SetLevel(int _level) { level = _level; }

    virtual void Init(const SkillInfo& InSkillInfo);
    // Convenience for table lookups; a missing record logs and leaves the skill as it is.
    void Init(const std::shared_ptr<const SkillInfo>& InSkillInfo);
    virtual void OnAction();
    virtual float CalculateAttackFigure();
    virtual void UpdateSkill();

    float CalculateCoolTime() const;
    float CalculateSkillRangeFigure() const;
    float CalculateBulletSpeedFigure() const;
    float CalculateHoldingTime() const;
    // basicInfo.Rotaion with the rotation bonus (animation playback speed of orbiting effects).
    float CalculateRotationSpeedFigure() const;
    bool Critical();
    bool IsCritical() const { return bCritical; }

    // Share of the cooldown still to run: 1 right after a launch, 0 at launch time.
    float CoolTimeAmount() const;
    std::shared_ptr<const SkillInfo> CurrnetSkillInfo() const;
    // The stat record of the next level step, or null past the end of the list.
    std::shared_ptr<const SkillStatInfo> CurrentSkillStatInfo() const;

    void AddTime(float deltaTime);
    bool IsAffactable();
    void ResetTime();

    void ApplyStat(const SkillStatInfo& skillStat);
    void ApplyStat(const std::shared_ptr<const SkillStatInfo>& skillStat) { if (skillStat) ApplyStat(*skillStat); }
    void UnApplyStat(const SkillStatInfo& _skillStatInfo);
    void UnApplyStat(const std::shared_ptr<const SkillStatInfo>& s) { if (s) UnApplyStat(*s); }
    void ApplyStat(const PassiveSkill& _passiveSkill);
    int Additional(int _originValue, int _applyValue) const { return _originValue + _applyValue; }

    void RegisterEffector(SkillEffector* InEffector);
    void UnRegisterEffector(SkillEffector* InEffector);
    void NonCoolTimeSkillEvolusionEvent();

    // Trait_Change_Level of this skill's table row (0 when the row is missing).
    int TraitChangeLevel() const;
    // The owning shared pointer, or a non-owning one for a skill that is not shared (tests).
    std::shared_ptr<BaseSkill> SharedSelf();

protected:
    mutable std::string prefabPathName_, prefabPath_;
    // Takes one effector from the skill manager and starts it (one element of a launch).
    void LaunchEffector(const std::string& path);
};
