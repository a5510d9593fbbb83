#pragma once
// The lobby's bottom button bar: Heroes, Ability and Setting open their popups stacked on what is
// open; Home shows the page "LobbyPage_V2".
#include "engine/core/Component.h"

class UnderButtonFrame : public ef::Behaviour {
public:
    void OnClickHeroes();
    void OnClickHome();
    void OnClickAbility();
    void OnClickSetting();
};
