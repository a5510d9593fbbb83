#pragma once
// A particle trail whose particles are emitted turned like the emitter (the snake skill's trail).
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"

namespace ef {
class ParticleSystem;
class Transform;
}

class AfterImage : public ef::Behaviour, public IUpdateable {
public:
    ef::ParticleSystem* particle = nullptr;
    ef::Transform* myTf = nullptr;

    void Init();
    void MainUpdate(float deltaTime) override;
    void EndParticle();

protected:
    void OnDestroy() override;

private:
    bool registered_ = false;
};
