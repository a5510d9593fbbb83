/*
 * Flies a pooled shot in a straight line and tests it against the hero by distance, not by physics
 * contacts. Launch sets the flight up, FixedUpdate moves it, and Vanish ends it on a touch or when
 * the range is used up.
 */
#include "stage/BossShot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "stage/FieldHero.h"

namespace {
ef::Register<BossShot> reg("BossShot", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("hitRadius", &BossShot::hitRadius);
});
} // namespace

void BossShot::Launch(ef::Vector2 from, ef::Vector2 dir, float speed, float range, float damage) {
    dir_ = dir;
    speed_ = speed;
    rangeLeft_ = range;
    damage_ = damage;
    flying_ = true;
    transform()->set_position({from.x, from.y, 0});
}

void BossShot::Vanish() {
    flying_ = false;
    gameObject()->SetActive(false);
}

bool BossShot::Touches(const FieldHero& hero, ef::Vector2 at) const {
    ef::Vector2 centre = hero.transform()->position();
    float reach = hitRadius;
    // The two radii add up: 0.16 for the shot and 0.3 for a body touch at 0.46. Without a circle
    // collider the hero counts as a point.
    if (const auto* body = hero.GetComponent<ef::CircleCollider2D>()) {
        centre = centre + body->offset();
        reach += body->radius();
    }
    return ef::Vector2::Distance(centre, at) <= reach;
}

void BossShot::FixedUpdate() {
    if (!flying_) return;
    // Capped so the last step ends exactly at the range; the touch test still runs there before
    // the shot goes out.
    const float step = std::min(speed_ * ef::Time::fixedDeltaTime(), rangeLeft_);
    const ef::Vector2 at = ef::Vector2(transform()->position()) + dir_ * step;
    transform()->set_position({at.x, at.y, 0});
    rangeLeft_ -= step;
    FieldHero* hero = FieldHero::Current();
    if (hero && Touches(*hero, at)) {
        // Spent on the touch even while the hero's protection holds: one shot, one hit at most.
        hero->OnBossShotHit(damage_);
        Vanish();
        return;
    }
    if (rangeLeft_ <= 0) Vanish();
}
