#pragma once
// The in-run HUD page (registry name "InGamePopup"; a page despite its name): run clock, hero level,
// kills, gold, health and experience bars, the rows of active and passive skill slots, and the pause
// button. The clock it shows is the stage run's (StageController::clock).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EventParam.h"
#include "app/UpdateInterfaces.h"
#include "data/DataEnums.h"
#include "engine/core/Math.h"
#include "ui/UIBase.h"

class Player;
class InGamePopupSkillFrame;
namespace ef {
class GameObject;
class Template;
class UIGrid;
class UILabel;
class UISlider;
class UISprite;
}

class InGamePopup : public UIBase, public IInitialization, public IUpdateable {
public:
    // The slot templates used when a row needs more slots than the page has.
    static constexpr const char* SKILL_SLOT_PATH = "Prefab/UI/InGameSkillSlot";
    static constexpr const char* PASSIVE_SKILL_SLOT_PATH = "Prefab/UI/InGamePassiveSkillSlot";
    // The theme that takes over from the stage's music when the boss arrives.
    static constexpr const char* BOSS_MUSIC = "BossBGM";

    // Widgets set by the template.
    ef::GameObject* playerHpUi = nullptr;
    ef::GameObject* expFrame = nullptr;
    ef::UISlider* hpSlider = nullptr;
    ef::UISprite* expSlider = nullptr;
    ef::UILabel* txt_Time = nullptr;
    ef::UILabel* level_label = nullptr;
    ef::UILabel* enemyKillCount_label = nullptr;
    ef::UILabel* getGold_label = nullptr;
    ef::GameObject* activeSkillListParent = nullptr;
    ef::GameObject* passiveSkillListParent = nullptr;
    std::vector<ef::UIGrid*> skillGrid;
    // Paths of the slot templates of the two rows ("" = the defaults above).
    std::string skillSlotTemplate;
    std::string passiveSkillSlotTemplate;
    // The width (UI units) each row may take: a row with more slots than fit at their authored size
    // shrinks its slots so that it stays one line, clear of the play area below.
    float activeRowWidth = 640;
    float passiveRowWidth = 640;

    std::vector<InGamePopupSkillFrame*> activeSkillList;
    std::vector<InGamePopupSkillFrame*> passiveSkillList;

    Player* currentPlayer = nullptr;

    ~InGamePopup() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;
    void OnReflush() override;
    void MainUpdate(float deltaTime) override;

    // World position of the experience bar's frame (the tutorial points at it).
    ef::Vector3 ExpPosotion() const;

    // The pause button: the in-run settings, outside the tutorial run.
    void OnClickPause();
    // Escape, Back, a pad's B or Start: the pause button.
    bool OnBack() override {
        OnClickPause();
        return true;
    }

    void VisualizeSkillList();
    void CheckEmptySkillList();
    void ResetPage();

private:
    // Bus handlers.
    void OnGoIngame(const EventParam* _param);
    void OnSkillLevelUp(const EventParam* _param);
    void OnGetGold(const EventParam* _param);
    void OnBossArrival(const EventParam* _param);
    void OnPlayerCameraMode(const EventParam* _param);
    void OnEnterIngameAfter(const EventParam* _param);
    // Enemy::OnDeadEnemy.
    void OnDeadEnemy();

    void DrawClock();
    void DrawKills();
    void DrawGold();
    void DrawLevel();
    void UnsubscribeInitEvents();
    // Fills one row from a skill list, making slots from the template when the row runs out.
    template <class List>
    void FillRow(const List& skills, std::vector<InGamePopupSkillFrame*>& row, ef::GameObject* parent, SkillType type);
    InGamePopupSkillFrame* CreateSlot(ef::GameObject* parent, SkillType type);
    // Places the shown slots of both rows: one line each, cells shrunk to fit the row's width.
    void LayoutSkillRows();
    void LayoutRow(ef::GameObject* parent, const std::vector<InGamePopupSkillFrame*>& row, float width, float& baseCell);

    float activeBaseCell_ = 0;  // the rows' authored cell widths (0 = not read yet)
    float passiveBaseCell_ = 0;
    bool initSubscribed_ = false;
    bool enableSubscribed_ = false;
    std::string numberScratch_;
};
