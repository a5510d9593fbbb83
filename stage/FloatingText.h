#pragma once
// A number that pops up in world space: damage dealt (normal or critical), damage the hero received,
// or a heal. Each digit is a sprite from one of four glyph sets; the number scales in and goes back to
// the pickup pool when its tween ends.
//
// In a crowd the numbers would pile up into an unreadable heap, so two things keep them few: a number
// that appears where one of the same style has just appeared (the same target hit again) is added to
// that one instead of showing on its own, and while many numbers are out each lives shorter.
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

class FloatingText : public ef::Behaviour, public IObjectable, public IUpdateable {
public:
    static constexpr int DIGIT_GLYPHS = 10;
    // A new number this near (world units) to one of its style, younger than MERGE_WINDOW seconds,
    // joins it.
    static constexpr float MERGE_RADIUS = 0.5f;
    static constexpr float MERGE_WINDOW = 0.3f;
    // With more numbers out than this, each one's life is cut in proportion (down to MIN_LIFE_SHARE).
    static constexpr int CROWD = 24;
    static constexpr float MIN_LIFE_SHARE = 0.4f;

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
    // The value shown (with whatever joined it).
    float Value() const { return value_; }
    // Numbers out on the field now.
    static int LiveCount();

    // The first frame after Init, once the caller has placed the number: join a fresh one nearby.
    void MainUpdate(float deltaTime) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Leaves the list of numbers out and the per-frame updates.
    void Unlist();
    void WriteDigits(float value);
    void Pop(float seconds);
    void PutAway();
    void CenterDigits(int shown);
    float value_ = 0;
    float age_ = 0;
    bool joinPending_ = false;
    bool listed_ = false;
    bool updating_ = false;
    FloatingTextStyle lastStyle_ = FloatingTextStyle::Normal;
    float digitSpacing_ = -1;  // the template's distance between digit positions
    float firstDigitX_ = 0;
};
