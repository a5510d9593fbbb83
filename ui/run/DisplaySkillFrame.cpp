/*
 * Registers the frame's two widget pointers by name; it adds no behaviour, and both pointers are
 * null until something fills them.
 */
#include "ui/run/DisplaySkillFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace {
ef::Register<DisplaySkillFrame> reg("DisplaySkillFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("skill_Icon", &DisplaySkillFrame::skill_Icon);
    r.Field("skill_Level", &DisplaySkillFrame::skill_Level);
});
} // namespace
