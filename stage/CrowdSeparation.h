#pragma once
// Monsters do not collide with one another in the physics world (the pair search of a crowd of
// thousands costs more than all the rest of a frame); this keeps them apart instead. Once per fixed
// step, after every monster has asked for its chase move, each living monster's move is extended by
// the push that takes it out of its neighbours, so the physics step still carries it (and still
// stops it at the hero, the blockers and the props).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/SeparationGrid.h"

class Enemy;

class CrowdSeparation {
public:
    // Share of an overlap removed per pass, and passes per step: enough for the pressure of a packed
    // crowd to travel through it, as the physics solver's iterations did.
    static constexpr float STIFFNESS = 1.f;
    static constexpr int ITERATIONS = 5;
    static constexpr float CELL_SIZE = 1.f;

    void Step(const std::vector<Enemy*>& monsters, float stepTime);

    // Whether a monster of radius `r` put at `p` would stand on another: one of the last step's
    // crowd, or one placed since.
    bool Occupied(ef::Vector2 p, float r) const;
    // A monster placed at `p` before the next step.
    void NotePlaced(ef::Vector2 p, float r);
    // The radius of a monster's body in the world.
    static float RadiusOf(const Enemy& e);

    const ef::SeparationGrid& grid() const { return grid_; }
    int agentCount() const { return static_cast<int>(agents_.size()); }

private:
    ef::SeparationGrid grid_{CELL_SIZE};
    std::vector<Enemy*> agents_;
    std::vector<ef::Vector2> pos_;
    std::vector<float> radius_;
    std::vector<ef::Vector2> push_;
    struct Placed {
        ef::Vector2 at;
        float radius;
    };
    // The monsters placed since the last step, hashed by cell: a ring wave places a thousand or more
    // at once, and each newcomer looks only at the few cells it could touch.
    static constexpr std::uint32_t PLACED_BUCKETS = 1024;  // a power of two
    std::uint32_t PlacedBucket(std::int32_t cx, std::int32_t cy) const;
    void ClearPlaced();
    std::vector<Placed> placed_;
    std::vector<int> placedNext_;   // the next placed monster in the same bucket, or -1
    std::vector<int> placedHead_;   // per bucket: the last placed monster in it, or -1
    std::vector<std::uint32_t> placedBuckets_;  // the buckets in use, cleared at the step
    float placedMaxRadius_ = 0;
};
