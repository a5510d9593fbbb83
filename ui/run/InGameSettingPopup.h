#pragma once
// The pause screen of a run (ScreenNames::IN_GAME_SETTING_POPUP), opened by the HUD's pause button.
// Holds the run paused while open, shows the run's summary (level, kills, gold, the hero's skills)
// with its SkillFrameRows and the switches of SettingPopupBase, and offers going home or continuing.
#include <memory>

#include "ui/SettingPopupBase.h"
#include "ui/run/SkillFrameRows.h"

namespace ef {
class UILabel;
}

class InGameSettingPopup : public SettingPopupBase, public SkillFrameRows {
public:
    ef::UILabel* playerLevel_label = nullptr;
    ef::UILabel* enemyDeadCount_label = nullptr;
    ef::UILabel* getGold_label = nullptr;

    InGameSettingPopup();
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void UiInit();
    void OnClickHome();

private:
    // The Continue button's place beside Home (it moves to the middle in the tutorial run).
    float continueX_ = 0;
    bool continueXKnown_ = false;
    void ShowHomeOutsideTutorial();
};
