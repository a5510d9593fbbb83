/*
 * Shows one trait as a frame with picture, name and level, and works out the figure its level
 * gives. Init has to come first: it loads the ability's info, then passes the player's stored
 * level to CurrentTraitLevel, which clamps it and looks up the figure. The other getters read the
 * state left by these two. A click is handed to the enclosing TraitsPopup, so the frame keeps no
 * selection of its own.
 */
#include "ui/lobby/TraitsFrame.h"

#include <stdexcept>

#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "hero/PlayerController.h"
#include "ui/TextIds.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/TraitsPopup.h"

namespace {
ef::Register<TraitsFrame> reg("TraitsFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("traitImg", &TraitsFrame::traitImg);
    r.Field("traitFrame", &TraitsFrame::traitFrame);
    r.Field("traitName", &TraitsFrame::traitName);
    r.Field("currentTraitLevel_txt", &TraitsFrame::currentTraitLevel_txt);
    r.Method("OnClickFrame", &TraitsFrame::OnClickFrame);
});

constexpr const char* kLevelUpAbility = "LV_UP";
} // namespace

const std::string& TraitsFrame::AbilityID() const {
    // The function returns a reference, so the empty id needs an object that outlives the call.
    static const std::string none;
    return CurrentAbilityInfo ? CurrentAbilityInfo->ability_ID : none;
}

void TraitsFrame::Init(const std::string& _ability_ID) {
    std::optional<AbilityInfo> info = TableManager::Instance()->GetAbilityInfo(_ability_ID);
    if (!info) throw std::runtime_error("Null Exception TraitFrame/Init : abilityInfo is Null");
    // Stored before the level is set, because CurrentTraitLevel takes the level count and the
    // figure's id from it.
    CurrentAbilityInfo = std::move(info);
    if (traitImg) traitImg->set_spriteName(TraitSpritePath(CurrentAbilityInfo->ability_IMG));
    LocalizeLabel::Show(traitName, CurrentAbilityInfo->ability_Name);
    UserAbilityData* record = PlayerController::Instance()->GetUserAbilityData(_ability_ID);
    // An ability without a player record is treated as an error, not as level 0; the picture and
    // name have already been set by then.
    if (!record) throw std::runtime_error("존재 하지 않는 어빌리티 ID");
    CurrentTraitLevel(record->Level);
}

void TraitsFrame::CurrentTraitLevel(int value) {
    if (value < 1) {
        // Not learnt yet: a plain level 0 reads clearer than a dash.
        LocalizeLabel::Show(currentTraitLevel_txt, TextIds::TRAIT_LEVEL, {"0"});
        IsMaxLevel = false;
        applyTraitFigure = 0;
        currentTraitLevel = 0;
        return;
    }
    const int levels = CurrentAbilityInfo ? CurrentAbilityInfo->GetMaxLevel() : 0;
    // With 5 levels, a value of 7 becomes 5 and counts as the maximum, as does 5 itself; 4 does
    // not.
    if (value >= levels) {
        value = levels;
        IsMaxLevel = true;
    } else {
        IsMaxLevel = false;
    }
    currentTraitLevel = value;
    applyTraitFigure = 0;
    // Levels start at 1 and the list at 0, so level 3 reads entry 2. The range check keeps an
    // ability without levels from reading entry -1.
    if (CurrentAbilityInfo && value >= 1 && value <= levels)
        applyTraitFigure = GetApplyTraitFigure(CurrentAbilityInfo->ability_List[static_cast<std::size_t>(value - 1)]->ID);
    LocalizeLabel::Show(currentTraitLevel_txt, TextIds::TRAIT_LEVEL, {std::to_string(value)});
}

void TraitsFrame::SetSelectFrame(bool isSelectedFrame) {
    if (traitFrame) traitFrame->set_spriteName(isSelectedFrame ? FRAME_SELECTED_SPRITE : FRAME_SPRITE);
}

float TraitsFrame::GetApplyTraitFigure(const std::string& skillStat) const { return TableManager::Instance()->GetApplyTraitFigure(skillStat); }

// Figures are stored as fractions and returned as percentages, so 0.15 gives 15; only the ability
// "LV_UP" returns its figure unscaled.
float TraitsFrame::ApplyTraitFigure() const { return AbilityID() == kLevelUpAbility ? applyTraitFigure : applyTraitFigure * 100; }

bool TraitsFrame::IsInsideIndex() const {
    // True for a learnt trait that can still rise: with 5 levels that means 1 to 4, not 0 or 5.
    return currentTraitLevel > 0 && CurrentAbilityInfo && currentTraitLevel < CurrentAbilityInfo->GetMaxLevel();
}

void TraitsFrame::OnClickFrame() {
    // Outside a TraitsPopup the click has no effect.
    if (TraitsPopup* screen = gameObject()->GetComponentInParent<TraitsPopup>()) screen->ClickSkill(this);
}
