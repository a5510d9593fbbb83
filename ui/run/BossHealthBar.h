#pragma once
// The boss's name and health over the field while the boss lives (a part of the HUD page). It looks
// at the monster manager's boss every frame: shown from the boss's spawn to its death, hidden
// otherwise; the name comes from the boss template's BossAttack in the current language, on a plate so
// that the crowd's damage numbers never show through it.
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"

namespace ef {
class GameObject;
class UILabel;
class UISprite;
}
class Enemy;

class BossHealthBar : public ef::Behaviour, public IUpdateable {
public:
    static constexpr float NAME_PLATE_MARGIN = 48.f;  // design units beyond the printed name
    static constexpr float NAME_PLATE_MAX = 572.f;    // the bar's own width
    ef::GameObject* frame = nullptr;   // shown while the boss lives
    ef::UISprite* fill = nullptr;      // its fill amount is the boss's share of health
    ef::UILabel* nameLabel = nullptr;
    ef::UISprite* nameBack = nullptr;  // a dark plate behind the name, as wide as the name's text

    bool Shown() const;
    void MainUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool on);
    const Enemy* named_ = nullptr;  // the boss whose name is on the label
};
