#pragma once
// A plain icon-and-level pair that other screens fill themselves.
#include "engine/core/Component.h"

namespace ef {
class UILabel;
class UISprite;
}

class DisplaySkillFrame : public ef::Behaviour {
public:
    ef::UISprite* skill_Icon = nullptr;
    ef::UILabel* skill_Level = nullptr;
};
