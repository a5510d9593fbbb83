/*
 * Presents one hero as a grid cell that HeroesPopup creates and drives. Init binds the hero's data
 * and portrait, SetSelect marks the hero in use, and SetClickFrame marks the one in focus, so the
 * two marks can sit on different cells. A tap changes nothing here: it goes out as an event, and
 * the popup decides what to show.
 */
#include "ui/lobby/HeroesFrame.h"

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<HeroesFrame> reg("HeroesFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("frame_Img", &HeroesFrame::frame_Img);
    r.Field("frame_CharImg", &HeroesFrame::frame_CharImg);
    r.Field("frame_charName", &HeroesFrame::frame_charName);
    r.Field("frame_charUsed", &HeroesFrame::frame_charUsed);
    r.Field("anim", &HeroesFrame::anim);
    r.Method("OnClickFrame", &HeroesFrame::OnClickFrame);
});
} // namespace

void HeroesFrame::Init(std::shared_ptr<const CharacterInfo> _charInfo, bool _isOwnChar) {
    // The pointer arrives by value, so HeroesPopup::ReflushFrame can hand a frame its own CharInfo
    // to redraw it after a purchase.
    CharInfo = std::move(_charInfo);
    if (!CharInfo) return;
    LocalizeLabel::Show(frame_charName, CharInfo->Char_Name);
    if (frame_CharImg) frame_CharImg->set_spriteName(PortraitSpritePath(_isOwnChar ? CharInfo->Char_IMG : CharInfo->Char_IMG + "_lock"));
    IsInitialize = true;
}

void HeroesFrame::SetSelect(bool bSelect) {
    // Rebind comes first, while currentState still holds the old value, and is skipped when
    // deselecting.
    if (bSelect && anim) anim->Rebind();
    currentState = bSelect ? FrameSelectState::Selected : FrameSelectState::UnSelected;
    if (frame_charUsed) frame_charUsed->SetActive(bSelect);
    if (anim) anim->set_enabled(bSelect);
}

void HeroesFrame::SetClickFrame(bool bSelect) {
    if (frame_Img) frame_Img->set_spriteName(bSelect ? FRAME_FOCUSED_SPRITE : FRAME_SPRITE);
}

void HeroesFrame::OnClickFrame() {
    if (!CharInfo) return;
    const EventParam param{{EventNames::KEY_CharID, CharInfo->Char_ID}};
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_HERO_FRAME, &param);
}
