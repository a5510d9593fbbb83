#pragma once
// Monsters do not collide with one another in the physics world (the pair search of a crowd of
// thousands costs more than all the rest of a frame); this keeps them apart instead. Once per fixed
// step, after every monster has asked for its chase move, each living monster's move is extended by
// the push that takes it out of its neighbours, so the physics step still carries it (and still
// stops it at the hero, the blockers and the props).
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/SeparationGrid.h"

class Enemy;

class CrowdSeparation {
public:
    // Share of an overlap removed per pass, and passes per step: enough for the pressure of a packed
    // crowd to travel through it, as the physics solver's iterations did.
    static constexpr float STIFFNESS = 1.f;
    static constexpr int ITERATIONS = 4;
    static constexpr float CELL_SIZE = 1.f;

    void Step(const std::vector<Enemy*>& monsters, float stepTime);

    const ef::SeparationGrid& grid() const { return grid_; }
    int agentCount() const { return static_cast<int>(agents_.size()); }

private:
    ef::SeparationGrid grid_{CELL_SIZE};
    std::vector<Enemy*> agents_;
    std::vector<ef::Vector2> pos_;
    std::vector<float> radius_;
    std::vector<ef::Vector2> push_;
};
