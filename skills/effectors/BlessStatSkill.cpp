#include "skills/effectors/BlessStatSkill.h"

#include "engine/core/Registry.h"
#include "hero/Player.h"

namespace {
ef::Register<BlessSkill3> reg3("BlessSkill3", [](auto& r) { r.template Base<BlessSkill1>(); });
ef::Register<BlessSkill4> reg4("BlessSkill4", [](auto& r) { r.template Base<BlessSkill1>(); });
} // namespace

void BlessStatSkill::Action(const nlohmann::json*) {
    if (!AttachBarrier()) return;
    // The hero applies the record to every active skill, and to skills learned while it is active.
    if (ef::IsValid(targetPlayer)) targetPlayer->AddApplyStatName(applyStatName_);
}

void BlessStatSkill::EndEvent() {
    if (returned_) return;
    if (ef::IsValid(targetPlayer)) targetPlayer->RemoveApplyStatName(applyStatName_);
    BlessSkill1::EndEvent();
}
