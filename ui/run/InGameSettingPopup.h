#pragma once
// "InGameSettingPopup": the pause screen of a run, opened by the HUD's pause button. Holds the run
// paused while open, shows the run's summary (level, kills, gold, the hero's skills) and the sound,
// music and vibration switches, and offers going home or continuing.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBase.h"

namespace ef {
class GameObject;
class UILabel;
}
class BaseSkill;
class InGamePopupSettingSkillFrame;

class InGameSettingPopup : public UIBase {
public:
    static constexpr const char* UI_NAME = "InGameSettingPopup";

    ef::GameObject* musicOn_Obj = nullptr;
    ef::GameObject* musicOff_Obj = nullptr;
    ef::GameObject* soundOn_Obj = nullptr;
    ef::GameObject* soundOff_Obj = nullptr;
    ef::GameObject* vibrationOn_Obj = nullptr;
    ef::GameObject* vibratitonOff_Obj = nullptr;

    ef::UILabel* playerLevel_label = nullptr;
    ef::UILabel* enemyDeadCount_label = nullptr;
    ef::UILabel* getGold_label = nullptr;
    ef::GameObject* activeSkillFrameParent = nullptr;
    ef::GameObject* passiveSkillFrameParent = nullptr;
    static constexpr const char* SKILL_FRAME_TEMPLATE = "Prefab/UI/ResultSkillFrame";
    // The icon template copied when a row has too few icons (SKILL_FRAME_TEMPLATE when empty).
    std::string skillFrameTemplate;
    std::vector<InGamePopupSettingSkillFrame*> activeFrameList;
    std::vector<InGamePopupSettingSkillFrame*> passiveFrameList;

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void InitializeButton();
    void SoundInit();
    void MusicInit();
    void VibrationModeInit();
    void OnClickSound();
    void OnClickMusic();
    void OnClickVibrationMode();
    void SkillFrameInitialize();
    InGamePopupSettingSkillFrame* CreateNewActiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    InGamePopupSettingSkillFrame* CreateNewPassiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    void CheckEmptySkillFrameList();
    void UiInit();
    void OnClickHome();

private:
    InGamePopupSettingSkillFrame* CreateFrame(const std::shared_ptr<BaseSkill>& skill, ef::GameObject* parent,
                                              std::vector<InGamePopupSettingSkillFrame*>& list);
};
