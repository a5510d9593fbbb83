#include "skills/effectors/BlessSkill3.h"

#include "engine/core/Registry.h"
#include "hero/Player.h"

namespace {
ef::Register<BlessSkill3> reg("BlessSkill3", [](auto& r) { r.template Base<BlessSkill1>(); });
} // namespace

void BlessSkill3::Action(const nlohmann::json*) {
    if (!AttachBarrier()) return;
    // The hero applies the record to every active skill, and to skills learned while it is active.
    if (ef::IsValid(targetPlayer)) targetPlayer->AddApplyStatName(APPLYSKILLNAME);
}

void BlessSkill3::EndEvent() {
    if (returned_) return;
    if (ef::IsValid(targetPlayer)) targetPlayer->RemoveApplyStatName(APPLYSKILLNAME);
    BlessSkill1::EndEvent();
}
