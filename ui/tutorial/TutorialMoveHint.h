#pragma once
// The first lesson of the tutorial run: a short hint that teaches moving ("drag anywhere, or
// WASD/arrows") with a finger showing the drag. It appears over the HUD as the tutorial run starts
// and goes away as soon as the hero has moved. It takes no taps: everything under it still works.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TutorialMoveHint : public ef::Behaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefab/UI/TutorialMoveHint";
    // World units the hero must have moved for the lesson to count as learnt.
    static constexpr float MOVED_DISTANCE = 0.05f;

    // The hint shown over the current page, or null (no tutorial run, or gone already).
    static TutorialMoveHint* Current();

protected:
    void Update() override;

private:
    bool hasStart_ = false;
    ef::Vector3 start_;
};
