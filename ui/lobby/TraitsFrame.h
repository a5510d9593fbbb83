#pragma once
// One ability on the traits screen: icon, name, the current level ("Lv. 3", "Lv. 0" before the first) and the
// bonus that level gives. The screen re-initialises every frame from the player data after each
// change, so a frame never keeps levels of its own.
#include <optional>
#include <string>

#include "data/AbilityInfo.h"
#include "engine/core/Component.h"

namespace ef {
class UILabel;
class UISprite;
}

class TraitsFrame : public ef::Behaviour {
public:
    static constexpr const char* FRAME_SELECTED_SPRITE = "UI/Button";
    static constexpr const char* FRAME_SPRITE = "UI/PanelLight";

    std::optional<AbilityInfo> CurrentAbilityInfo;
    ef::UISprite* traitImg = nullptr;
    ef::UISprite* traitFrame = nullptr;
    ef::UILabel* traitName = nullptr;
    ef::UILabel* currentTraitLevel_txt = nullptr;
    bool IsMaxLevel = false;

    // Fails with the messages the screen's set-up expects when the ability or the player's record
    // of it is missing.
    void Init(const std::string& _ability_ID);
    int CurrentTraitLevel() const { return currentTraitLevel; }
    void CurrentTraitLevel(int value);
    void SetSelectFrame(bool isSelectedFrame);
    // The bonus of a stat record: the sum of its figures (each ability's records set one of them).
    float GetApplyTraitFigure(const std::string& skillStat) const;
    // The bonus as shown: a percentage, except for the start-level ability, which counts levels.
    float ApplyTraitFigure() const;
    bool IsInsideIndex() const;
    const std::string& AbilityID() const;

    // The selection button of the frame: asks the traits screen to show this frame.
    void OnClickFrame();

private:
    int currentTraitLevel = 0;
    float applyTraitFigure = 0;
};
