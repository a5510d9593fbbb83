#pragma once
// A treasure box left by an elite or a boss. Touched by the hero it goes back to its pool and opens the
// box popup with its tier.
#include "app/UpdateInterfaces.h"
#include "data/DataEnums.h"
#include "engine/core/Component.h"

namespace ef {
class Collider2D;
struct Collision2D;
}

class DropBox : public ef::Behaviour, public ITriggerEnter, public IObjectable {
public:
    BoxTier boxTier = BoxTier::None;
    bool isOpen = false;

    void TriggerEvent() override;

    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void OnCollisionEnter2D(const ef::Collision2D& collision) override;

protected:
    void OnDisable() override;

private:
    void TouchedBy(ef::Collider2D* other);
};
