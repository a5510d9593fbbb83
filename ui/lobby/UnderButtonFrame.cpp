/*
 * Turns taps on the bottom bar into screen changes: three handlers go through LobbyShowPopup,
 * while Home calls UIManager directly.
 */
#include "ui/lobby/UnderButtonFrame.h"

#include "engine/core/Registry.h"
#include "ui/UIManager.h"
#include "ui/lobby/LobbyFlow.h"

namespace {
ef::Register<UnderButtonFrame> reg("UnderButtonFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Method("OnClickHeroes", &UnderButtonFrame::OnClickHeroes);
    r.Method("OnClickHome", &UnderButtonFrame::OnClickHome);
    r.Method("OnClickAbility", &UnderButtonFrame::OnClickAbility);
    r.Method("OnClickSetting", &UnderButtonFrame::OnClickSetting);
});
} // namespace

void UnderButtonFrame::OnClickHeroes() { LobbyShowPopup(ScreenNames::HEROES_POPUP, true); }

// Home is a page, so it passes false for both flags, and it hands over no data record.
void UnderButtonFrame::OnClickHome() { UIManager::Instance()->Show(ScreenNames::LOBBY_PAGE_V2, nullptr, false, false); }

void UnderButtonFrame::OnClickAbility() { LobbyShowPopup(ScreenNames::TRAITS_POPUP, true); }

void UnderButtonFrame::OnClickSetting() { LobbyShowPopup(ScreenNames::LOBBY_SETTING_POPUP, true); }
