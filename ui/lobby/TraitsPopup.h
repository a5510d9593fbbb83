#pragma once
// "TraitsPopup": spends gold on the abilities ("traits"). One frame per ability of the ability
// table, the selected ability's details (name, description, level, the bonus of its level, the price
// of the next level), level up (price), level down (refund), and reset all (full refund). Every
// change goes through PlayerController and comes back as a bus event that re-reads all frames.
// Until the "Ability" chapter is complete, frame taps, lowering, reset and OK are refused.
#include <memory>
#include <string>
#include <vector>

#include "app/EventParam.h"
#include "app/UpdateInterfaces.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class GameObject;
class UILabel;
class UISprite;
}
class TraitsFrame;

class TraitsPopup : public UIBase, public IInitialization {
public:
    static constexpr const char* TRAITSUPANDDOWN_PLAY_ID = "Play";
    static constexpr int RESET_TEXT = 903;
    // The step of the "Ability" chapter that points at the exit button.
    static constexpr int EXIT_TUTORIAL_STEP = 4;

    ef::GameObject* rootTraitsList = nullptr;
    std::vector<TraitsFrame*> traitsFrames;
    TraitsFrame* selectedTraitFrame = nullptr;

    ef::UISprite* trait_img = nullptr;
    ef::UILabel* traitsName_txt = nullptr;
    ef::UILabel* level_txt = nullptr;
    ef::UILabel* cost_txt = nullptr;
    ef::UILabel* myGold_txt = nullptr;
    ef::UILabel* targetFigure_txt = nullptr;
    ef::UILabel* traitsExplain_txt = nullptr;
    ef::UILabel* reset_label = nullptr;
    ef::Animator* traitsUpAnim = nullptr;
    ef::Animator* traitsDownAnim = nullptr;
    ef::Animator* clearPopupAnim = nullptr;

    // The bonus figure put into an ability's effect line: 15 for a bonus of 15 %, 2.5, never negative
    // (a reduction reads as a positive number), to two decimals at most.
    static std::string FigureText(float value);

    void Awake() override;
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void SetSelectTraits(TraitsFrame* _selectedTraitFrame);
    void SetSelectedFrame();
    void UpdateTraitFrames();
    void ClickSkill(TraitsFrame* _traitsFrame);
    void OnClickSkillUP();
    void OnClickSkillDown();
    void OnClickClear();
    void OnClickOkey();
    void OnClickExit();
    bool IsTutorialClear() const;

    void AbilityUpEvent(const EventParam* _param);
    void AbilityDownEvent(const EventParam* _param);
    void AbilityResetEvent(const EventParam* _param);

private:
    void AfterLevelChange(ef::Animator* flash, int levelDelta, bool raised);
    int PlayerLevel(const TraitsFrame& frame) const;
};
