/*
 * Presents the hero passed in a HeroesUIData and leads the tutorial on from there. OnOpen fills
 * the screen and, while HEROES_GET is not clear, registers for updates; MainUpdate shows that
 * chapter once the animator reaches a state tagged "Open". OnClose then moves on to HEROES_EQUIP.
 * opened_ and updating_ carry what happened in OnOpen to the later calls.
 */
#include "ui/lobby/GetCharacterPopup.h"

#include "app/GameAudio.h"
#include "app/ScreenNames.h"
#include "app/UpdateManager.h"
#include "data/Sounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {
ef::Register<GetCharacterPopup> reg("GetCharacterPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("charImg_sprite", &GetCharacterPopup::charImg_sprite);
    r.Field("charName_label", &GetCharacterPopup::charName_label);
    r.Field("charList", &GetCharacterPopup::charList);
    r.Field("anim", &GetCharacterPopup::anim);
    r.Method("OnClickClose", &GetCharacterPopup::OnClickClose);
});
} // namespace

void GetCharacterPopup::Awake() {
    if (UIName.empty()) UIName = ScreenNames::GET_CHARACTER_POPUP;
    if (!anim) anim = gameObject()->GetComponent<ef::Animator>();
}

void GetCharacterPopup::OnDisable() { StopUpdates(); }

void GetCharacterPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    auto data = std::dynamic_pointer_cast<HeroesUIData>(InUIData);
    getCharInfo = data ? data->charInfo : nullptr;
    if (!getCharInfo) {
        ClosePopup();
        return;
    }
    // Set only once a hero is present, so a popup that closes itself for lack of data does not
    // start HEROES_EQUIP in OnClose.
    opened_ = true;
    GameAudio::PlaySound(SoundName(Sounds::GetHeroSound));
    LocalizeLabel::Show(charName_label, getCharInfo->Char_Name);
    if (charImg_sprite) charImg_sprite->set_spriteName(PortraitSpritePath(getCharInfo->Char_IMG));
    for (ef::GameObject* figure : charList) {
        if (!figure) continue;
        const bool mine = figure->name == getCharInfo->Char_PrefabName;
        // Switches on the figure named after the hero's prefab and switches off others that are
        // active; those already inactive are left untouched. If no name matches, no figure stays
        // visible.
        if (mine || figure->activeSelf()) figure->SetActive(mine);
    }
    if (!TutorialChapters::IsClear(TutorialChapters::HEROES_GET)) {
        UpdateManager::Instance()->AddUpdate(this);
        updating_ = true;
    }
}

void GetCharacterPopup::StopUpdates() {
    if (!updating_) return;
    updating_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}

void GetCharacterPopup::MainUpdate(float) {
    // When tutorial mode is off there is no chapter to wait for, so polling ends without showing
    // one.
    if (!TutorialChapters::IsTutorialMode()) {
        StopUpdates();
        return;
    }
    if (anim && !anim->GetCurrentAnimatorStateInfo().IsTag("Open")) return;
    // Unregistering before Show means the chapter is requested once, not again on each update.
    StopUpdates();
    TutorialChapters::Show(TutorialChapters::HEROES_GET);
}

void GetCharacterPopup::OnClose() {
    // Closing before the animation reaches "Open" must end the polling, or HEROES_GET could still
    // appear after HEROES_EQUIP.
    StopUpdates();
    if (opened_ && !TutorialChapters::IsClear(TutorialChapters::HEROES_EQUIP)) TutorialChapters::Show(TutorialChapters::HEROES_EQUIP);
}

void GetCharacterPopup::OnClickClose() { ClosePopup(); }
