#pragma once
// The per-run registry of skills: the catalogue of skills the run can offer (the offer list), the
// tutorial's starting skills, the level-up and box draws, the evolved forms, and the effector pool.
// Lives with the run scene; APP calls Init(isTutorial) at each entry to a stage.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/QXSingleton.h"
#include "data/SkillInfo.h"
#include "engine/core/Template.h"
#include "skills/BaseSkill.h"

class ObjectPoolManager;
class SkillEffector;
namespace ef { class GameObject; }

class SkillManager : public QXSingleton<SkillManager> {
public:
    static constexpr const char* kClassName = "SkillManager";
    static constexpr const char* SKILLPREFAB_PATH = "Prefab/Skill/";
    using SkillList = std::vector<std::shared_ptr<BaseSkill>>;

    std::uint64_t SkillCount = 0;
    SkillList skillList;
    ObjectPoolManager* skillPool = nullptr;
    std::optional<std::vector<std::string>> tutorialSkillList;

    void Init(bool _isTutorial);
    const std::optional<std::vector<std::string>>& GetTutorialSkillIDList() const { return tutorialSkillList; }

    void CreateSkillPool();
    void SkillPoolInit();
    void AddSkillPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount);
    SkillEffector* GetSkillObject(std::string_view _prefabName);
    ef::GameObject* GetSkillGameObject(std::string_view _prefabName);
    void ReturnSkillObject(ef::GameObject* _returnObj);
    void ReturnSkillObject(ef::GameObject* _returnObj, std::string_view _objName);

    void InitializePassiveSkill();
    std::shared_ptr<BaseSkill> GetSkill(const std::string& _Id);
    void AddSkill(const std::shared_ptr<BaseSkill>& _baseSkill);
    bool IsExistSkill(const std::shared_ptr<BaseSkill>& _baseSkill) const;
    bool IsExistSkill(const BaseSkill* _baseSkill) const;
    void RemoveSkill(const BaseSkill* _targetSkill);
    void RemoveSkill(const std::shared_ptr<BaseSkill>& _targetSkill) { RemoveSkill(_targetSkill.get()); }
    bool CheckUpgradebleSkills() const;
    // Level-up offer: up to three distinct entries, or none when nothing can be offered.
    std::optional<SkillList> GetRandomSkills();
    // A box's cards.
    std::optional<SkillList> GetRandomSkills(int _getCount);
    std::shared_ptr<BaseSkill> GetRandomSkill();

    std::shared_ptr<BaseSkill> CreateSkill(const SkillInfo& _skillInfo, bool isInit, int _level);
    std::shared_ptr<BaseSkill> CreateSkill(const std::shared_ptr<const SkillInfo>& _skillInfo, bool isInit, int _level);
    std::shared_ptr<BaseSkill> CreateSkill(const SkillInfo& skillInfo);

    // Takes an effector for a launch and binds it (SUID = ++SkillCount). Null when the template
    // cannot be found (logged).
    SkillEffector* GetSkillEffector(BaseSkill* baseSkill, const std::string& prefabPath);

protected:
    bool IsDontDestroyOnLoad() override { return false; }
    void SubclassOnDestroy() override;

private:
    // Adds an unlearned catalogue entry for a skill id (a missing row is logged and skipped).
    void AddCatalogueEntry(const std::string& id);
    // The hero's active skills (empty when there is no hero yet).
    void HeroActiveSkills(SkillList& out) const;
    // The candidate for slot 0 or 1 of a level-up offer; null when there is none.
    std::shared_ptr<BaseSkill> HeroBiasedCandidate(float threshold);
};
