/*
 * Turns the hero's touch on a treasure box into one reward. The trigger and the collision
 * callbacks both go through TouchedBy to TriggerEvent, which latches isOpen, puts the box away and
 * then shows the popup. Disabling the box clears the latch, so a pooled box can open again.
 */
#include "stage/DropBox.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "stage/FieldHero.h"
#include "stage/PropManager.h"
#include "stage/RunScreens.h"

namespace {
ef::Register<DropBox> reg("DropBox", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Setter("boxTier", [](DropBox& box, const ef::Json& j, ef::FieldContext& ctx) {
        if (j.is_string()) {
            // An unknown tier name is reported and leaves the tier as it was.
            if (auto tier = ParseEnum<BoxTier>(j.get<std::string>())) { box.boxTier = *tier; return; }
            ctx.Error("boxTier '" + j.get<std::string>() + "' is not Bronze, Silver, Gold or None");
        } else if (j.is_number_integer()) {
            box.boxTier = static_cast<BoxTier>(j.get<int>());
        } else {
            ctx.Error("boxTier must be a tier name");
        }
    });
});

// The hero behind a solid collider: on the collider's object or on its body's.
FieldHero* HeroBehind(ef::Collider2D* c) {
    if (!c || c->isTrigger()) return nullptr;
    if (FieldHero* p = c->gameObject()->GetComponentInParent<FieldHero>()) return p;
    if (ef::Rigidbody2D* body = c->attachedRigidbody()) return body->gameObject()->GetComponent<FieldHero>();
    return nullptr;
}
} // namespace

void DropBox::TriggerEvent() {
    if (isOpen) return;
    RunScreens* screens = RunScreens::Current();
    // Tested before isOpen is set: a box touched while another reward is showing stays closed and
    // can open on a later contact.
    if (screens && screens->IsBoxRewardOpen()) return;
    // Latched before the box is put away, because that may run OnDisable, which must have the last
    // word on isOpen.
    isOpen = true;
    const BoxTier tier = boxTier; // returning the box to its pool may reset it
    if (PropManager* props = PropManager::TryGetInstance()) props->ReturnProp(gameObject(), ObjectID);
    if (screens) screens->ShowBoxReward(tier);
}

void DropBox::TouchedBy(ef::Collider2D* other) {
    if (HeroBehind(other)) TriggerEvent();
}

void DropBox::OnTriggerEnter2D(ef::Collider2D* other) { TouchedBy(other); }

void DropBox::OnCollisionEnter2D(const ef::Collision2D& collision) { TouchedBy(collision.collider); }

void DropBox::OnDisable() { isOpen = false; }
