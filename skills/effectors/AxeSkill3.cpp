/*
 * Registers AxeSkill3 by name with AxeSkill1 as its base.
 */
#include "skills/effectors/AxeSkill3.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<AxeSkill3> reg("AxeSkill3", [](auto& r) { r.template Base<AxeSkill1>(); });
} // namespace
