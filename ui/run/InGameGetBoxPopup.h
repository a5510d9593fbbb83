#pragma once
// "InGameGetBoxPopup": the hero picked up a treasure box. The box waits for a tap, opens to one, two
// or three skill cards (bronze, silver, gold) which the hero all receives on the next tap; before
// it is opened an advertisement can upgrade it to one card more. Holds the run paused while open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/UpdateInterfaces.h"
#include "data/DataEnums.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class GameObject;
class UISprite;
}
class LevelUpSkillFrame;

class InGameGetBoxPopup : public UIBase, public IUpdateable {
public:
    // The box animator: states tagged "Open" (closed box waiting for a tap) and "Close" (the
    // opened box showing its cards).
    ef::Animator* anim = nullptr;
    std::vector<LevelUpSkillFrame*> getSkillFrames;
    ef::GameObject* adBtn = nullptr;
    // The box picture and its sprite per tier (Bronze, Silver, Gold); optional.
    ef::UISprite* boxSprite = nullptr;
    std::vector<std::string> boxSpriteNames;
    BoxTier currentBoxTier = BoxTier::None;
    bool isOpening = false;
    bool isPlayAD = false;

    InGameGetBoxPopup();
    ~InGameGetBoxPopup() override;

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;
    void MainUpdate(float deltaTime) override;

    void OnClickOpen();
    void OnClickUpgradeBox();
    void OnClickAd();
    void Close();
    void UpgradeSkill();
    static int GetSkillCount(BoxTier _tier);
    void Open() {}

    // Trigger ids, computed from their names.
    const int openTrigger;
    const int closeTrigger;
    const int bronzeStartTrigger;
    const int silverStartTrigger;
    const int goldStartTrigger;
    const int adTrigger;

private:
    // Puts skill i on card i (cards beyond keep no skill).
    void DealCards(int count);
    void StopUpdates();
    void ShowBoxSprite(int tier);
    bool updating_ = false;
    bool closing_ = false;
};
