#pragma once
// The hero as the field sees it: what monsters, boss shots, traps, pickups, the tiles and the camera
// ask of it. The hero (hero/Player) implements it and enters the field when its run starts, so the
// field never includes the hero's own code. Without a hero on the field Current() is null and the
// field's calls find no one.
#include "stage/Character.h"

namespace ef {
class CircleCollider2D;
}

class FieldHero : public Character {
public:
    // Experience from a gem that reached the hero (before the hero's own bonus).
    virtual void GetExp(float _exp) = 0;
    // Health from a potion.
    virtual void Healing(float _heal) = 0;
    // The gold a coin of `_gold` is worth to this hero.
    virtual float CalculateGold(float _gold) const = 0;
    // A boss's shot reached the hero; true when it landed.
    virtual bool OnBossShotHit(float _damage) = 0;
    // The circle within which gems start flying to the hero (null while it has none).
    virtual const ef::CircleCollider2D* PickupCircle() const = 0;
    // The fraction the hero's bonuses add to a monster's health when it spawns.
    virtual float MonsterHealthBonus() const = 0;

    // The hero on the field now, or null.
    static FieldHero* Current() { return current_; }

protected:
    // The hero's run has started: it is the one the field sees.
    void EnterField() { current_ = this; }
    // The hero goes; the field has no hero unless another has entered since.
    void LeaveField() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline FieldHero* current_ = nullptr;
};
