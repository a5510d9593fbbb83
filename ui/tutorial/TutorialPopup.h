#pragma once
// "TutorialPopup": plays one tutorial chapter, step by step. Each step shows a localised text in a
// bar, optionally darkens the screen around a hole (the mask) over a button, a field object or the
// experience bar, and points at it. A tap anywhere moves on; a step naming an event method waits
// for a tap on the highlighted button instead, which calls that method by name. The chapter is
// recorded as complete (device preference under its id) on the tap that leaves its last step.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UIEvent.h"
#include "ui/UIBase.h"
#include "ui/UIData.h"

namespace ef {
class GameObject;
class UIAnchor;
class UIButton;
class UILabel;
class UIWidget;
}
#include "app/EventParam.h"

class TutorialPopup : public UIBase {
public:
    // The mask's hole at scale 1 (design units; the template's dim pieces leave it open), and how
    // much larger than the hole its outline is drawn.
    static constexpr float MASK_HOLE_SIZE = 100;
    static constexpr float MASK_RING_MARGIN = 16;

    ef::GameObject* tutorialFrame = nullptr;   // the text bar
    ef::UILabel* bottomTutorial_label = nullptr;
    ef::UIAnchor* panelAnchor = nullptr;       // places the bar on the screen
    ef::UIAnchor* tutorialAnchor = nullptr;
    ef::UIButton* tutorialMaskButton = nullptr; // over the mask hole
    ef::GameObject* alphaMask = nullptr;
    // The outline around the mask hole: sized to the hole, never scaled with it, so it frames the
    // target without covering it.
    ef::UIWidget* maskRing = nullptr;
    ef::GameObject* clickFinger = nullptr;      // shown on button steps
    ef::GameObject* nonClickFinger = nullptr;   // shown on tap-anywhere steps
    ef::Vector3 fingerPosOffset;

    TutorialInfo currentTutorialInfo;
    int textIndex = 0;

    // The call bound to the mask button and the call made when the popup goes away; both aimed at
    // this popup, naming one of its event methods (or nothing).
    ef::EventDelegate tutorialMaskBtnEvent;
    ef::EventDelegate tutorialCloseEvent;

    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void InitTutorialPopup(const TutorialPopupData& _data);
    void ShowTutorialText(const TutorialTextInfo& _textInfo);
    void TutorialBarPositioning(PivotType _pivotType);
    // Moves the mask in so that its frame (`scale` times the hole, with the ring) stays on screen.
    void KeepMaskOnScreen(ef::Vector2 scale);
    void TutorialMaskPositioning(const TutorialTextInfo& _textInfo, bool _isClickEvent);
    ef::Vector3 GetConvertWorldToUiScreenPos(ef::Vector3 _targetPos) const;
    void MoveToNextTutorial();
    void MoveToNextTutorial_DontBlock();
    void ButtonEventSetting(const std::string& _methodName);
    void CloseEventSetting(const std::string& _mathodName);
    // True while the last step of the chapter is shown.
    bool IsTutorialClear() const;
    void NextTutorialEvent(const EventParam* param);

    // Event methods, named by the tutorial table's steps.
    void OpenHeroesPopup();
    void OpenAbilityPopup();
    void OpenSelectStage();
    void TraitOkeyBtnClick();
    void StartGame();
    void LevelUpClick();
    void OnClickCharBuy();
    void OnClickGetCharBuy();
    void OnClickGetCharClose();
    void OnClickCharUse();
    void OnClickCharClose();
    void OnInGameTutorialDeadEvent();
    void OnClickTutorialButton();

    // True when `name` is one of the event methods above.
    static bool IsEventMethod(const std::string& name);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HideSelf();
    void RecordClear();
    void ShowStep(int index);
    bool opened_ = false;
    bool isNeedPause_ = false;
    bool closed_ = false;
    // The step shown when the current press went down: a press that began on an earlier step
    // (whose tap advanced to this one) must not also click this step's button on release.
    int pressStep_ = -1;
};
