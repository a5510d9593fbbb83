#pragma once
// The pause screen of a run (ScreenNames::IN_GAME_SETTING_POPUP), opened by the HUD's pause button.
// Holds the run paused while open, shows the run's summary (level, kills, gold, the hero's skills)
// and the switches of SettingPopupBase, and offers going home or continuing.
#include <memory>
#include <string>
#include <vector>

#include "ui/SettingPopupBase.h"

namespace ef {
class GameObject;
class UILabel;
}
class BaseSkill;
class InGamePopupSettingSkillFrame;

class InGameSettingPopup : public SettingPopupBase {
public:
    ef::UILabel* playerLevel_label = nullptr;
    ef::UILabel* enemyDeadCount_label = nullptr;
    ef::UILabel* getGold_label = nullptr;
    ef::GameObject* activeSkillFrameParent = nullptr;
    ef::GameObject* passiveSkillFrameParent = nullptr;
    // The icon template copied when a row has too few icons ("" = SkillFrameRows::DEFAULT_TEMPLATE).
    std::string skillFrameTemplate;
    std::vector<InGamePopupSettingSkillFrame*> activeFrameList;
    std::vector<InGamePopupSettingSkillFrame*> passiveFrameList;

    InGameSettingPopup();
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void SkillFrameInitialize();
    InGamePopupSettingSkillFrame* CreateNewActiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    InGamePopupSettingSkillFrame* CreateNewPassiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    void CheckEmptySkillFrameList();
    void UiInit();
    void OnClickHome();
};
