#pragma once
// The base of every actor on the field: the hero and the monsters share health, speed and contact
// damage, and join the physics-step list while they are enabled.
#include <memory>
#include <string>

#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"

struct CharacterInfo;
struct PlayableCharInfo;

class Character : public ef::Behaviour, public IUpdateable, public IInitialization {
public:
    float maxHP = 100;
    float moveSpeed = 0;
    float damage = 0;  // contact damage
    float CurrHP = 100;

    float MaxHp() const { return maxHP; }
    virtual float CurrentHp() const { return CurrHP; }
    virtual void CurrentHp(float value) { CurrHP = value; }

    // Hit by the player's skill; false when the hit did not count.
    virtual bool OnPlayerHit(float _damage, bool _isCritical) { return false; }
    // Hit by a monster (contact) or by a trap.
    virtual bool OnMonsterHit(Character* _char, float _damage) { return false; }
    virtual bool OnMonsterHit(float _damage) { return false; }
    void Init() override {}
    // Hero set-up from its record (the tutorial variant when _isTutorial).
    virtual void Init(std::shared_ptr<const CharacterInfo> _info, bool _isTutorial) {}
    void MainUpdate(float deltaTime) override {}
    virtual void OnFixedUpdate() {}

    // Enabled actors run OnFixedUpdate once per physics step through SubUpdateManager.
    void OnEnable() override;
    void OnDisable() override;
};
