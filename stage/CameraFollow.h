#pragma once
// A simpler follow camera for development scenes: closes in on the hero by at most one world unit
// per frame on the per-frame scheduler.
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"

class FieldHero;

class CameraFollow : public ef::Behaviour, public IUpdateable {
public:
    static constexpr float MAX_STEP = 1.0f;

    FieldHero* player = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void MainUpdate(float deltaTime) override;
};
