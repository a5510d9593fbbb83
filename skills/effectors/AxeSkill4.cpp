/*
 * Registers AxeSkill4 by name with AxeSkill1 as its base.
 */
#include "skills/effectors/AxeSkill4.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<AxeSkill4> reg("AxeSkill4", [](auto& r) { r.template Base<AxeSkill1>(); });
} // namespace
