#pragma once
// The base of every pickup lying on the field. Taking one starts its eat effect (a short hop away from
// the hero, then a curved flight into it); on arrival the pickup's GetItemEvent says what it gives.
#include "engine/core/Component.h"

class EatEffect;
class FieldHero;

class Prop : public ef::Behaviour {
public:
    EatEffect* effectTarget = nullptr;

    // The hero touched it: fly to the hero, then GetItemEvent.
    virtual void FollowPlayer(FieldHero* _player);
    // Gives the pickup an eat effect (adding one when missing) with the stock flight values.
    virtual void EatEffectSettting();
    // What taking it does.
    virtual void GetItemEvent() {}

protected:
    void Awake() override;
};
