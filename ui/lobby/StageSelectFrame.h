#pragma once
// The sliding stage carousel of "LobbyPage_V2": one panel per stage, STAGE_MOVE_DISTANCE_X apart;
// the arrows slide the row and show the stage in the middle. Only the open stages can be started: a
// locked one shows the lock objects instead of the start buttons (and the start refuses it).
#include <string>
#include <vector>

#include "engine/anim/TweenEase.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class GameObject;
class UILabel;
}

class StageSelectFrame : public ef::Behaviour {
public:
    static constexpr float STAGE_MOVE_DISTANCE_X = 740;
    static inline const ef::Vector3 DEFAULT_ROOT_POSITION{0, 0, 0};

    ef::UILabel* stageName_label = nullptr;
    ef::UILabel* stageDesc_label = nullptr;
    ef::UILabel* goldPercent_label = nullptr;
    // The slide: seconds and curve.
    float duration = 0.3f;
    ef::Ease moveEase = ef::Ease::OutSine;

    // One panel per stage is made from this template, STAGE_MOVE_DISTANCE_X apart ("" = none).
    std::string stagePanelTemplate = "Prefab/UI/LobbyStagePanel";

    // Shown while the stage in the middle is open (the start buttons) or locked (the seal notice).
    std::vector<ef::GameObject*> unlockObjects;
    std::vector<ef::GameObject*> lockObjects;
    // What opens a locked stage; optional.
    ef::UILabel* lockHint_label = nullptr;

    std::vector<std::string> stageIDList;
    int maxCount = 0;
    std::string SelectedStageInfoID;

    int CurrentIndex() const { return currentIndex; }
    // Clamped to 0..maxCount.
    void CurrentIndex(int value);

    void Init();
    void OnClickRightArrow();
    void OnClickLeftArrow();
    int GetCurrentStageNumber() const { return currentIndex + 1; }
    void SettingSelectedStage(const std::string& _id);
    void SettingSelectedStage();
    bool IsSelectedStageUnlocked() const;

private:
    void Slide();
    void BuildPanels();
    std::vector<ef::Handle<ef::GameObject>> panels_;
    int currentIndex = 0;
};
