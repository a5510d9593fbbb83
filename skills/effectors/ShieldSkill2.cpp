#include "skills/effectors/ShieldSkill2.h"

#include "engine/core/Registry.h"
#include "hero/Player.h"

namespace {
ef::Register<ShieldSkill2> reg("ShieldSkill2", [](auto& r) { r.template Base<ShieldSkill1>(); });
} // namespace

void ShieldSkill2::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    // Every shield of the launch goes out; the animator gets no level.
    StartTurning();
}
