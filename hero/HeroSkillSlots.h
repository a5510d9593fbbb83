#pragma once
// The hero's skill slots: equipping a skill (carrying bought traits, passives and named bonuses onto
// it), levelling it, evolving it into the forms offered on the choice screen, and the cool-down tick
// that launches each active skill when its time comes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/SkillStatInfo.h"

class BaseSkill;
class PassiveSkill;

class HeroSkillSlots {
public:
    // What the slots need from their hero.
    class Owner {
    public:
        virtual ~Owner() = default;
        // A passive's bonus total reaches the hero when the passive is equipped.
        virtual void ApplyStat(const PassiveSkill& passive) = 0;
    };

    explicit HeroSkillSlots(Owner& owner) : owner_(owner) {}

    std::vector<std::shared_ptr<BaseSkill>> skillList;
    // A set in meaning (no repeats), kept in the order the skills were learned.
    std::vector<std::shared_ptr<PassiveSkill>> passiveSkillList;
    std::vector<std::shared_ptr<const SkillStatInfo>> buyTraitsList;
    std::vector<std::string> applyStatList;

    void Clear();
    // Advances every skill's clock and launches the ones whose cool time has run out.
    void Tick(float deltaTime);

    bool Acquire(const std::shared_ptr<BaseSkill>& skill);
    void EquipPassive(const std::shared_ptr<BaseSkill>& skill);
    void EquipActive(const std::shared_ptr<BaseSkill>& skill);
    // A choice from the level-up screen: a new skill is equipped, a known one levels up or evolves.
    void Update(const std::shared_ptr<BaseSkill>& skill);
    void UpdatePassive(const std::shared_ptr<PassiveSkill>& skill);
    void UpdateActive(const std::shared_ptr<BaseSkill>& skill);

    std::vector<std::shared_ptr<BaseSkill>> ActiveSkills() const;
    // None when no passive skill is equipped.
    std::optional<std::vector<std::shared_ptr<PassiveSkill>>> PassiveSkills() const;

    // A named bonus (the bless auras) on every active skill while it lasts; once per name.
    void AddApplyStatName(const std::string& id);
    void RemoveApplyStatName(const std::string& id);

private:
    Owner& owner_;
};
