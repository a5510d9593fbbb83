#pragma once
// The hero's protection and what shows it: the short hit protection after each hit (with its
// flash), the longer invincibility (with the ghost effect), and the health bar.
#include <memory>
#include <vector>

#include "engine/render/MaterialPropertyBlock.h"

namespace ef {
class SpriteRenderer;
class UISlider;
} // namespace ef
class MyStopWatch;

class HeroHealth {
public:
    static constexpr float GHOST_BLEND_ON = 0.5f;
    // Hit flash strength while the short hit protection runs.
    static constexpr float HIT_FLASH_BLEND = 0.85f;
    // ... and with "reduce flashes" on: a faint tint that still shows the hit.
    static constexpr float HIT_FLASH_BLEND_REDUCED = 0.25f;

    // `ghostRenders` is the hero's list of renderers that show the effects (kept by the hero,
    // which fills it from its template).
    explicit HeroHealth(const std::vector<ef::SpriteRenderer*>& ghostRenders);
    ~HeroHealth();

    bool isInvincibility = false;
    bool isInvincibilityTimerOn = false;
    ef::MaterialPropertyBlock ghostShader;
    ef::UISlider* hpSlider = nullptr;

    // True while either protection holds: a hit does nothing then.
    bool Protected() const { return isInvincibility || isInvincibilityTimerOn; }
    // Starts the short hit protection of `duration` seconds and flashes the hero.
    void InvincibilityTimer(float duration);
    // Invincibility for `duration` seconds, shown by the ghost effect.
    void SetInvincibility(float duration);
    void GhostEffect(bool on);
    void UpdateHpBar(float currentHp, float maxHp);

private:
    const std::vector<ef::SpriteRenderer*>& ghostRenders_;
    std::unique_ptr<MyStopWatch> hitInvisibleTimer_;
    std::unique_ptr<MyStopWatch> invisibleTimer_;
};
