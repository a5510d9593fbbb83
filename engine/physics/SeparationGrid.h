#pragma once
// Keeps a crowd of circles apart without the physics engine's pair search: a hashed uniform grid is
// rebuilt on every Solve, and every overlapping pair is pushed apart along the line between centres,
// the smaller circle taking the larger share. Circles too large for a cell are tested against all.
// The storage grows to the largest crowd seen and is kept, so a steady crowd allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace ef {

class SeparationGrid {
public:
    // `cellSize` should be at least twice the radius of the usual circle.
    explicit SeparationGrid(float cellSize = 1.f) : cell_(cellSize) {}

    // push[i] = how far circle i must move to leave its neighbours: `iterations` passes over the
    // pairs, each moving a pair apart by `stiffness` (0..1) of its overlap, shared by the pair (so a
    // packed crowd passes the pressure on as a physics solver would). At most `maxPushRate` x its
    // radius per call, so a crowd that was spawned on top of itself eases out.
    void Solve(const Vector2* pos, const float* radius, int n, float stiffness, Vector2* push,
               float maxPushRate = 0.5f, int iterations = 1);

    // Whether a circle of radius `r` at `p` would overlap one of the circles of the last Solve, where
    // its passes left them (`r` at most half a cell).
    bool Occupied(Vector2 p, float r) const;

    float cellSize() const { return cell_; }
    // Figures of the last Solve (for the frame readout).
    int pairsTested() const { return tested_; }
    int overlaps() const { return overlaps_; }

private:
    std::uint32_t Bucket(std::int32_t cx, std::int32_t cy) const;
    [[gnu::always_inline]] inline void Resolve(int i, int j, float stiffness);

    float cell_;
    std::uint32_t mask_ = 0;
    std::vector<int> start_;   // bucket -> first slot in order_ (size buckets + 1)
    std::vector<int> order_;   // circle indices sorted by bucket
    // The first pass's walk, per bucket: the first slot in order_ above the circle being walked, and
    // one past the bucket's last slot.
    struct Span { int after, end; };
    std::vector<Span> span_;
    std::vector<std::uint32_t> bucketOf_;
    std::vector<std::int32_t> cellX_, cellY_;
    std::vector<int> big_;
    struct Pair { int i, j; };
    std::vector<Pair> pairs_;  // the small pairs of the first pass, in the order it met them
    // Each circle's position as the passes move it, and its radius (the last Solve's).
    struct Circle { float x, y, r, unused; };
    std::vector<Circle> body_;
    int count_ = 0;             // circles in the last Solve
    int tested_ = 0;
    int overlaps_ = 0;
};

} // namespace ef
