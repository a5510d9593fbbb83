/*
 * Shows a value as a row of digit sprites that scales in and is put away when the tween ends. Init
 * writes the digits and starts the pop; the first MainUpdate, by when the caller has placed the
 * object, either folds the value into an older number nearby or lets this one stand. The instances
 * share one list of numbers on display, which serves both the merge search and the crowd count.
 */
#include "stage/FloatingText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/UpdateManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/PropManager.h"

namespace {
ef::Register<FloatingText> reg("FloatingText", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("CriticalObj", &FloatingText::CriticalObj);
    r.Field("scaleEase", &FloatingText::scaleEase);
    r.Field("duration", &FloatingText::duration);
    r.Field("sprites", &FloatingText::sprites);
    r.Field("CriSprites", &FloatingText::CriSprites);
    r.Field("HealSprites", &FloatingText::HealSprites);
    r.Field("ReceiveSprites", &FloatingText::ReceiveSprites);
    r.Field("displaySprite", &FloatingText::displaySprite);
});
} // namespace

// IsHeal counts just for the hero and IsCritical just for other targets, so a critical hit on the
// hero still shows as Receive.
FloatingTextStyle FloatingText::StyleFor(bool IsCritical, bool IsHeal, bool IsTargetMe) {
    if (IsTargetMe) return IsHeal ? FloatingTextStyle::Heal : FloatingTextStyle::Receive;
    return IsCritical ? FloatingTextStyle::Critical : FloatingTextStyle::Normal;
}

const std::vector<const ef::Sprite*>& FloatingText::GlyphsFor(FloatingTextStyle style) const {
    switch (style) {
    case FloatingTextStyle::Critical: return CriSprites;
    case FloatingTextStyle::Heal: return HealSprites;
    case FloatingTextStyle::Receive: return ReceiveSprites;
    case FloatingTextStyle::Normal: break;
    }
    return sprites;
}

namespace {
// The numbers out on the field (capacity kept, so showing one does not allocate).
std::vector<FloatingText*>& LiveNumbers() {
    static std::vector<FloatingText*> live = [] {
        std::vector<FloatingText*> v;
        v.reserve(256);
        return v;
    }();
    return live;
}
} // namespace

int FloatingText::LiveCount() { return static_cast<int>(LiveNumbers().size()); }

void FloatingText::Init(float _damage, bool IsCritical, bool IsHeal, bool IsTargetMe) {
    if (CriticalObj) CriticalObj->SetActive(IsCritical);
    lastStyle_ = StyleFor(IsCritical, IsHeal, IsTargetMe);
    value_ = _damage;
    age_ = 0;
    WriteDigits(value_);

    if (!listed_) {
        LiveNumbers().push_back(this);
        listed_ = true;
    }
    // A crowd of numbers lives shorter, so the heap thins out as fast as it grows.
    const int live = LiveCount();
    // At the default duration of 0.5 s, 48 numbers out give a share of 24/48 = 0.5 and a life of
    // 0.25 s; 100 would give 0.24, which is raised to 0.4, so 0.2 s. The count already includes
    // this number.
    const float share = live > CROWD ? std::max(MIN_LIFE_SHARE, static_cast<float>(CROWD) / static_cast<float>(live)) : 1.f;
    transform()->set_localScale({0, 0, 1});
    Pop(duration * share);
    joinPending_ = true;
    if (!updating_) {
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) {
            updates->AddUpdate(this);
            updating_ = true;
        }
    }
}

void FloatingText::MainUpdate(float deltaTime) {
    age_ += deltaTime;
    if (!joinPending_) return;
    joinPending_ = false;
    const ef::Vector3 me = transform()->position();
    for (FloatingText* other : LiveNumbers()) {
        // A number still waiting for its own first update is passed over, so of two that appear in
        // the same frame the first to update stays and the second joins it. A merge does not reset
        // age_, so the window runs from the older number's Init: after hits at 0 s and 0.1 s, one
        // at 0.4 s stands alone.
        if (other == this || other->joinPending_ || other->lastStyle_ != lastStyle_ || other->age_ > MERGE_WINDOW) continue;
        const ef::Vector3 at = other->transform()->position();
        // Tested per axis, so the area is a square: offsets of 0.4 and 0.4 still join.
        if (std::fabs(at.x - me.x) > MERGE_RADIUS || std::fabs(at.y - me.y) > MERGE_RADIUS) continue;
        // The same target hit again: the older number shows the sum and pops once more.
        other->value_ += value_;
        other->WriteDigits(other->value_);
        other->transform()->set_localScale({0.6f, 0.6f, 1});
        other->Pop(other->duration * 0.6f);
        // Putting this number away ends in Unlist, which changes the list being walked here, so
        // the loop must not go on.
        PutAway();
        return;
    }
}

void FloatingText::WriteDigits(float value) {
    for (ef::SpriteRenderer* digit : displaySprite)
        if (digit) digit->set_enabled(false);

    // The template lays the digit positions out evenly; numbers are centred on the object.
    if (digitSpacing_ < 0) {
        // Measured once, before CenterDigits first moves anything: a one-digit number shifts just
        // the first position, which would spoil a later measurement. Zero means no spacing was
        // found, and centring is then skipped.
        digitSpacing_ = 0;
        if (displaySprite.size() >= 2 && displaySprite[0] && displaySprite[1]) {
            firstDigitX_ = displaySprite[0]->transform()->localPosition().x;
            digitSpacing_ = displaySprite[1]->transform()->localPosition().x - firstDigitX_;
        }
    }

    const std::vector<const ef::Sprite*>& glyphs = GlyphsFor(lastStyle_);
    char text[16];
    const long long n = static_cast<long long>(value);  // cut toward zero
    const auto written = std::to_chars(text, text + sizeof(text), n);
    const int length = static_cast<int>(written.ptr - text);
    int shown = 0;
    for (int i = 0; i < length && i < static_cast<int>(displaySprite.size()); ++i) {
        ef::SpriteRenderer* digit = displaySprite[static_cast<std::size_t>(i)];
        if (!digit) continue;
        digit->set_enabled(true);
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const auto glyph = static_cast<std::size_t>(c - '0');
            digit->sprite = glyph < glyphs.size() ? glyphs[glyph] : nullptr;
        } else {
            // A minus sign has no glyph, but its blank position still counts towards the centring.
            digit->sprite = nullptr;
        }
        ++shown;
    }
    CenterDigits(shown);
}

void FloatingText::Pop(float seconds) {
    ef::Transform* t = transform();
    // The old tween must go first, or its completion would put the number away before the new pop
    // ends.
    ef::DOKill(t);
    ef::Tween pop = ef::DOScale(t, 1, seconds);
    if (!scaleEase.empty()) pop.SetEase(scaleEase);
    else pop.SetEase(ef::Ease::OutBack);
    pop.OnComplete([this] { PutAway(); });
}

void FloatingText::PutAway() {
    if (PropManager* props = PropManager::TryGetInstance(); props && props->PoolAlive())
        props->ReturnProp(gameObject(), ObjectID);
    else
        gameObject()->SetActive(false);
}

void FloatingText::CenterDigits(int shown) {
    if (digitSpacing_ == 0 || shown <= 0) return;
    // Three digits at spacing 0.4 land at -0.4, 0 and 0.4; two land at -0.2 and 0.2.
    const float half = static_cast<float>(shown - 1) * 0.5f;
    for (int i = 0; i < shown; ++i) {
        ef::Transform* t = displaySprite[static_cast<std::size_t>(i)]->transform();
        ef::Vector3 p = t->localPosition();
        p.x = (static_cast<float>(i) - half) * digitSpacing_;
        t->set_localPosition(p);
    }
}

void FloatingText::OnDisable() {
    // Put away early (the run ending): the pop-in must not return it a second time.
    ef::DOKill(transform());
    Unlist();
}

void FloatingText::OnDestroy() { Unlist(); }

// The flags turn a repeated call into a no-op, as when OnDestroy follows OnDisable.
void FloatingText::Unlist() {
    joinPending_ = false;
    if (listed_) {
        auto& live = LiveNumbers();
        for (std::size_t i = 0; i < live.size(); ++i)
            if (live[i] == this) {
                // The last entry fills the gap, so nothing is shifted and the list keeps no fixed
                // order.
                live[i] = live.back();
                live.pop_back();
                break;
            }
        listed_ = false;
    }
    if (updating_) {
        updating_ = false;
        if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    }
}
