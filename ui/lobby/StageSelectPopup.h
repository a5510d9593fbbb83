#pragma once
// "StageSelectPopup": the stage selection. Always opens on "Stage01"; the arrows step through the
// stage list, the first UNLOCK_STAGE_COUNT stages offer the start buttons (normal, or five levels
// ahead after an advertisement) and the others show a lock.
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
