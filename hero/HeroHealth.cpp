/*
 * Runs two protections that may overlap, and shows both through one shader value, _GhostBlend.
 * Each raises its flag, starts a stopwatch that is created on first use and reused, and lowers the
 * flag in the stopwatch's callback. The renderer list is held by reference, so it must outlive
 * this object.
 */
#include "hero/HeroHealth.h"

#include "app/MyStopWatch.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISlider.h"

HeroHealth::HeroHealth(const std::vector<ef::SpriteRenderer*>& ghostRenders) : ghostRenders_(ghostRenders) {}
HeroHealth::~HeroHealth() = default;

void HeroHealth::InvincibilityTimer(float duration) {
    isInvincibilityTimerOn = true;
    if (!hitInvisibleTimer_) {
        hitInvisibleTimer_ = std::make_unique<MyStopWatch>(duration, [this] {
            isInvincibilityTimerOn = false;
            // Falls back to the look of the longer protection: the blend returns to 0.5 if
            // invincibility still runs, otherwise to 0.
            GhostEffect(isInvincibility);
        });
    }
    hitInvisibleTimer_->TimerStart();
    // The hit flash: a brighter overlay while the hit protection runs.
    for (ef::SpriteRenderer* r : ghostRenders_) {
        if (!ef::IsValid(r)) continue;
        // One block serves all renderers in turn, so it is loaded from each before the change.
        r->GetPropertyBlock(ghostShader);
        ghostShader.SetFloat("_GhostBlend", QXPrefs::GetBool(PrefKeys::ReduceFlashes, false) ? HIT_FLASH_BLEND_REDUCED : HIT_FLASH_BLEND);
        r->SetPropertyBlock(ghostShader);
    }
}

void HeroHealth::SetInvincibility(float duration) {
    isInvincibility = true;
    GhostEffect(true);
    if (!invisibleTimer_) {
        invisibleTimer_ = std::make_unique<MyStopWatch>(duration, [this] {
            GhostEffect(false);
            isInvincibility = false;
        });
    }
    if (invisibleTimer_->EndTime() != duration) invisibleTimer_->ChangeTime(duration);
    invisibleTimer_->TimerStart();
}

void HeroHealth::GhostEffect(bool on) {
    for (ef::SpriteRenderer* r : ghostRenders_) {
        if (!ef::IsValid(r)) continue;
        r->GetPropertyBlock(ghostShader);
        ghostShader.SetFloat("_GhostBlend", on ? GHOST_BLEND_ON : 0.f);
        ghostShader.SetTexture("_MainTex", r->sprite ? r->sprite->Texture() : nullptr);
        r->SetPropertyBlock(ghostShader);
    }
}

void HeroHealth::UpdateHpBar(float currentHp, float maxHp) {
    // 30 of 120 health gives 0.25; a maximum of zero or less shows an empty bar instead of
    // dividing.
    if (ef::IsValid(hpSlider)) hpSlider->set_value(maxHp > 0 ? currentHp / maxHp : 0);
}
