#pragma once
// "StageSelectPopup": the stage selection. Always opens on "Stage01"; the arrows step through the
// stage list. The open stages offer the start buttons (normal, or five levels ahead after an
// advertisement): the first UNLOCK_STAGE_COUNT, and every one after a stage the player has cleared.
// A locked stage shows a lock and which stage's clear opens it.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBase.h"

namespace ef {
class GameObject;
class UILabel;
class UISprite;
}

class StageSelectPopup : public UIBase {
public:
    // Around the localised "Gold +{0}%".
    static constexpr const char* GOLD_TAMPLATE = "[FFCB3E]{0}[-]";
    static constexpr int UNLOCK_STAGE_COUNT = 3;
    static constexpr const char* FIRST_STAGE_ID = "Stage01";
    // "Clear {0} to open this stage." on a locked stage.
    static constexpr int LOCK_HINT_TEXT = 70141;

    ef::UILabel* stageName_label = nullptr;
    ef::UILabel* stageDesc_label = nullptr;
    ef::UILabel* bestScore_Label = nullptr;
    ef::UILabel* goldPercent_label = nullptr;
    ef::UISprite* stageImg_sprite = nullptr;
    ef::UISprite* bestScore_Sprite = nullptr;
    ef::GameObject* stageUnlock_obj = nullptr;
    ef::GameObject* lockFrame = nullptr;
    ef::GameObject* lockBtn = nullptr;
    ef::GameObject* unlockBtn = nullptr;
    // "Stage n / N" under the picture; optional.
    ef::UILabel* stageNumber_label = nullptr;
    // What opens a locked stage; optional.
    ef::UILabel* lockHint_label = nullptr;

    std::vector<std::string> stageIdList;
    std::string SelectedStageInfoID;
    bool isUnlockedStage = false;

    int SelectedStageIndex() const { return selectedStageNum; }
    // Clamped to the list, then the stage at that index is shown with its lock state.
    void SelectedStageIndex(int value);

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void SettingSelectedStage(const std::string& _id);
    void SettingSelectedStage();
    void SetUnlockAndLockObject(bool _isStageUnlock);
    // Whether the stage at this index of the list is open to the player.
    static bool IsStageOpen(int index);
    // Shows on `label` which stage's clear opens the locked stage at this index of the list.
    static void ShowLockHint(ef::UILabel* label, int index);
    void CheckUnlockStage();
    void ArrowRight();
    void ArrowLeft();
    void OnClickHeroesChange();
    void OnClickTraitsChange();
    void OnClickInGame();
    void OnClickInGameWithAD();

private:
    int selectedStageNum = 0;
};
