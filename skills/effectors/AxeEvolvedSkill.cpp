/*
 * Registers both evolved axes by class name, each with AxeSkill1 as its registered base.
 */
#include "skills/effectors/AxeEvolvedSkill.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<AxeSkill3> reg3("AxeSkill3", [](auto& r) { r.template Base<AxeSkill1>(); });
ef::Register<AxeSkill4> reg4("AxeSkill4", [](auto& r) { r.template Base<AxeSkill1>(); });
} // namespace
