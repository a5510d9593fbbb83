/*
 * Adds a shot counter to the FireballSkill1 flight, switching the skill between a normal and a
 * boosted phase. Each launch counts one shot through the callback of Aim, and the phase is written
 * into the shared baseSkill.
 */
#include "skills/effectors/FireballSkill4.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace {
ef::Register<FireballSkill4> reg("FireballSkill4", [](auto& r) { r.template Base<FireballSkill1>(); });

// A diagnostic line without building a string.
template <class... A>
void DebugLine(const char* format, A... args) {
    // snprintf cuts longer text to 63 characters plus the terminator, so the buffer cannot
    // overflow.
    char line[64];
    std::snprintf(line, sizeof(line), format, args...);
    ef::Log::Debug(line);
}
} // namespace

void FireballSkill4::Action(const nlohmann::json*) {
    addTime = 0;
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    // The shot is counted after scaling and before the target is chosen.
    StartFlight(Aim(*this, true, [](SkillEffector& e) { static_cast<FireballSkill4&>(e).CountShot(); }));
}

// Needs baseSkill, which Action has checked. If TARGET_ATTACKCOUNT were 5, the fifth normal shot
// would raise Count to 5, and the fifth shot after it would restore BaseCount.
void FireballSkill4::CountShot() {
    if (isOnSkill) {
        skillCount += 1;
        if (skillCount >= TARGET_ATTACKCOUNT) {
            isOnSkill = false;
            baseSkill->Count = baseSkill->BaseCount;
            skillCount = 0;
        }
    } else {
        attackCount += 1;
        if (attackCount >= TARGET_ATTACKCOUNT) {
            baseSkill->Count = TARGET_ATTACKCOUNT;
            attackCount = 0;
            isOnSkill = true;
        }
    }
    DebugLine("AttackCount : %d/%d", attackCount, TARGET_ATTACKCOUNT);
    DebugLine("SkillCount : %d/%d", skillCount, TARGET_ATTACKCOUNT);
    DebugLine("CurrentBaseCount : %d", baseSkill->BaseCount);
    baseSkill->isFireball4SkillEnable = isOnSkill;
}

void FireballSkill4::Clear() {
    isOnSkill = false;
    attackCount = 0;
    skillCount = 0;
}
