#pragma once
// A number that pops up in world space: damage dealt (normal or critical), damage the hero received,
// or a heal. Each digit is a sprite from one of four glyph sets; the number scales in and goes back to
// the pickup pool when its tween ends.
#include <vector>

#include "app/UpdateInterfaces.h"
#include "engine/anim/TweenEase.h"
#include "engine/core/Component.h"

namespace ef {
class GameObject;
class SpriteRenderer;
struct Sprite;
}

// Which glyph set a number uses.
enum class FloatingTextStyle { Normal, Critical, Heal, Receive };

class FloatingText : public ef::Behaviour, public IObjectable {
public:
    static constexpr int DIGIT_GLYPHS = 10;

    ef::GameObject* CriticalObj = nullptr;
    ef::TweenCurve scaleEase;
    float duration = 0.5f;
    std::vector<const ef::Sprite*> sprites;         // normal hit, 0 to 9
    std::vector<const ef::Sprite*> CriSprites;      // critical hit
    std::vector<const ef::Sprite*> HealSprites;     // heal on the hero
    std::vector<const ef::Sprite*> ReceiveSprites;  // damage the hero received
    std::vector<ef::SpriteRenderer*> displaySprite; // one per digit position, left to right

    void Init(float _damage, bool IsCritical, bool IsHeal, bool IsTargetMe);

    static FloatingTextStyle StyleFor(bool IsCritical, bool IsHeal, bool IsTargetMe);
    const std::vector<const ef::Sprite*>& GlyphsFor(FloatingTextStyle style) const;
    FloatingTextStyle LastStyle() const { return lastStyle_; }

protected:
    void OnDisable() override;

private:
    void CenterDigits(int shown);
    FloatingTextStyle lastStyle_ = FloatingTextStyle::Normal;
    float digitSpacing_ = -1;  // the template's distance between digit positions
    float firstDigitX_ = 0;
};
