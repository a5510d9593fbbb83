#include "skills/effectors/SpiritSkill2.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace {
ef::Register<SpiritSkill2> reg("SpiritSkill2", [](auto& r) {
    r.template Base<SpirtSkill1>();
    r.Field("aimTransforms", &SpiritSkill2::aimTransforms);
    r.Field("createPositions", &SpiritSkill2::createPositions);
});
} // namespace

void SpiritSkill2::Action(const nlohmann::json*) {
    // Unlike the first spirit, the clock is not reset here: it was when the object was last
    // deactivated.
    StartFollowing();
}

void SpiritSkill2::Fire() {
    for (std::size_t i = 0; i < createPositions.size(); ++i)
        FireBullet(createPositions[i], i < aimTransforms.size() ? aimTransforms[i] : nullptr);
}
