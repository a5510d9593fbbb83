#pragma once
// The spike trap tile: its animation raises the spikes (OnAction turns the damage collider on) and
// lowers them (OnEndAction); the hero standing on it takes Damage once per activation.
#include "stage/Tile.h"

namespace ef {
class Collider2D;
}

class CastleTile4 : public Tile {
public:
    ef::Collider2D* colider = nullptr;
    float Damage = 5;
    bool isAttacked = false;

    void OnAction() override;
    void OnEndAction() override;

    void OnTriggerEnter2D(ef::Collider2D* other) override;

protected:
    void OnEnable() override;
};
