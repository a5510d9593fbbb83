#pragma once
// The physics settings file, assets/Settings/Physics.json:
//
// {
//   "gravity": [0, -9.81],
//   "layers": {"0": "Default", "6": "Monster", ...},           layer number -> name
//   "collisions": {"Monster": ["Default", "Monster", ...], ...}  which layers a layer touches
// }
//
// A layer listed under "collisions" touches exactly the layers in its list; the lists must agree
// (if A lists B, B's list - when it has one - must list A). A layer without a list touches every layer
// that does not exclude it. Box2D filters have only 16 category bits, so the matrix is applied by our
// own contact filter.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace ef {

class PhysicsSettings {
public:
    static PhysicsSettings& Get();  // loaded on first use

    // Reads the file again (after the assets folder changed); bodies already built keep their filters
    // until they are refiltered (Physics2D::IgnoreLayerCollision refilters everything).
    void Reload();

    const std::string& LayerName(int layer) const;
    int NameToLayer(std::string_view name) const;
    bool Collides(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((rows_[a] >> b) & 1u);
    }
    void SetCollides(int a, int b, bool collide);
    std::uint32_t CollisionRow(int layer) const { return layer >= 0 && layer < 32 ? rows_[layer] : 0; }
    Vector2 gravity{0, 0};

private:
    PhysicsSettings() { Reload(); }
    void Defaults();
    std::array<std::string, 32> names_;
    std::array<std::uint32_t, 32> rows_{};
};

} // namespace ef
