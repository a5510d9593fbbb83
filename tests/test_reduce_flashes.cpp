// "Reduce flashes and screen shake" on the field: the hit flash and the flash item's blast play
// unseen (the blast still clears the normal monsters), and the hero's own hit flash is a faint tint.
#include <gtest/gtest.h>

#include <vector>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/HeroHealth.h"
#include "stage/Enemy.h"
#include "stage/HitEffector.h"
#include "stage/MonsterManager.h"
#include "stage/ObjectAnimation.h"
#include "stage/Prop.h"
#include "test_field_fixture.h"

namespace {

using field_test::FieldTest;

// The true argument takes inactive children into the search too. Callers dereference the result
// unchecked, so the component's object or one of its children must carry a sprite renderer.
ef::SpriteRenderer* Model(ef::Component* c) { return c->gameObject()->GetComponentInChildren<ef::SpriteRenderer>(true); }

TEST_F(FieldTest, ReducedFlashesHideTheHitFlashAndTheBlastButTheBlastStillClearsTheField) {
    // The third pass goes back to full after a reduced one, so an effect that is used again and
    // stayed hidden from the second pass would fail here.
    for (bool reduced : {false, true, false}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        QXPrefs::SetBool(PrefKeys::ReduceFlashes, reduced);
        HitEffector* hit = props->GetParts<HitEffector>("HitEffect");
        ASSERT_TRUE(hit);
        hit->Init(ef::Vector2{0, 0});
        EXPECT_EQ(Model(hit)->enabled(), !reduced);

        Enemy* normal = ef::World::Get().CreateGameObject("Slime")->AddComponent<Enemy>();
        normal->MonsterRank = "NORMAL";
        normal->CurrHP = 10;
        // Replacing the whole list leaves this pass's monster as the single target, with none
        // carried over from the pass before.
        MonsterManager::Instance()->spawnEnemyList = {normal};
        Prop* flash = props->GetParts<Prop>("Flash");
        ASSERT_TRUE(flash);
        flash->GetItemEvent();
        ObjectAnimation* blast = nullptr;
        std::vector<ObjectAnimation*> live;
        // With false the search skips inactive objects, so an effect that is resting in the pool
        // is not mistaken for the blast just started.
        props->propsPool->GetComponentsInChildren<ObjectAnimation>(live, false);
        for (ObjectAnimation* a : live)
            if (a->returnObjectID == "FlashEffect") blast = a;
        ASSERT_TRUE(blast);
        EXPECT_EQ(Model(blast)->enabled(), !reduced);
        // The monster's state is read after a second of play, which gives the blast time to do its
        // work.
        Run(1.0f);
        EXPECT_TRUE(normal->isHpZero) << "the blast's work is the same";
    }
}

TEST_F(FieldTest, ReducedFlashesTurnTheHerosHitFlashIntoAFaintTint) {
    // The hero's body as its template gives it: a sprite the effects tint.
    ef::GameObject* body = ef::World::Get().CreateGameObject("Body");
    body->transform()->SetParent(hero->transform());
    hero->ghostRenders = {body->AddComponent<ef::SpriteRenderer>()};
    const std::vector<ef::SpriteRenderer*>& renders = hero->ghostRenders;
    // Returns the highest ghost blend among the body's sprites, or 0 when the list is empty.
    auto strongest = [&] {
        float b = 0;
        for (ef::SpriteRenderer* r : renders) b = std::max(b, r->ghostBlend());
        return b;
    };
    for (bool reduced : {false, true}) {
        QXPrefs::SetBool(PrefKeys::ReduceFlashes, reduced);
        // Both values are put back before each hit, so the reduced pass starts from the same state
        // as the full one and the first hit's invincibility cannot swallow the second.
        hero->isInvincibilityTimerOn = false;
        hero->CurrHP = 100;
        hero->OnMonsterHit(5);
        EXPECT_FLOAT_EQ(strongest(), reduced ? HeroHealth::HIT_FLASH_BLEND_REDUCED : HeroHealth::HIT_FLASH_BLEND) << reduced;
        Run(0.5f);
    }
}

} // namespace
