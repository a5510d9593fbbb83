// Combat feedback: the four number styles, the hit flash riding on its monster, the pooled one-shot
// animations and the debuff mark.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/Enemy.h"
#include "stage/FloatingText.h"
#include "stage/HitEffector.h"
#include "stage/MonsterManager.h"
#include "stage/ObjectAnimation.h"
#include "stage/Prop.h"
#include "test_field_fixture.h"

namespace {

using field_test::FieldTest;

// Every row goes through one Init call; the expected style, decoration and digits are then read
// straight off the object, with no frame run in between.
TEST_F(FieldTest, NumbersShowTheCutValueInTheStyleOfWhatHappened) {
    struct Case {
        float value;
        bool critical, heal, targetMe;
        const char* digits;
        FloatingTextStyle style;
    };
    // Fractions are cut, not rounded: 57.9 shows "57", and 0.4 still shows a single "0". The
    // potion-like row sets both heal and targetMe and expects Heal, so heal wins over targetMe.
    const Case cases[] = {
        {57.9f, false, false, false, "57", FloatingTextStyle::Normal},
        {1204, true, false, false, "1204", FloatingTextStyle::Critical},
        {8, true, false, true, "8", FloatingTextStyle::Receive},  // received hits ignore the critical flag
        {30, false, true, true, "30", FloatingTextStyle::Heal},
        {0.4f, false, false, false, "0", FloatingTextStyle::Normal},
    };
    for (const Case& c : cases) {
        FloatingText* text = props->GetParts<FloatingText>("FloatingText");
        ASSERT_TRUE(text);
        text->Init(c.value, c.critical, c.heal, c.targetMe);
        EXPECT_EQ(text->LastStyle(), c.style) << c.value;
        ASSERT_TRUE(text->CriticalObj);
        // The 8 row is drawn in the Receive style yet still expects the decoration, because this
        // follows the flag and not the chosen style.
        EXPECT_EQ(text->CriticalObj->activeSelf(), c.critical) << "the critical decoration follows the flag";
        const auto& glyphs = text->GlyphsFor(c.style);
        const std::string digits = c.digits;
        // All renderers are checked, not just the ones in use: "8" must light the first and leave
        // the rest off, or digits of a longer number would trail behind it.
        for (std::size_t i = 0; i < text->displaySprite.size(); ++i) {
            ef::SpriteRenderer* r = text->displaySprite[i];
            if (i < digits.size()) {
                EXPECT_TRUE(r->enabled());
                // Glyph sets are indexed by digit value, so the character '7' minus '0' picks
                // entry 7.
                EXPECT_EQ(r->sprite, glyphs[static_cast<std::size_t>(digits[i] - '0')]) << c.value << " digit " << i;
            } else {
                EXPECT_FALSE(r->enabled()) << c.value << " digit " << i;
            }
        }
    }
    // The four styles are four different glyph sets.
    FloatingText* text = props->GetParts<FloatingText>("FloatingText");
    // Comparing the same digit across sets means a difference can only come from the style.
    EXPECT_NE(text->sprites[5], text->CriSprites[5]);
    EXPECT_NE(text->HealSprites[5], text->ReceiveSprites[5]);
    EXPECT_NE(text->sprites[5], text->ReceiveSprites[5]);
}

TEST_F(FieldTest, ANumberPopsInAndGoesBackToThePool) {
    // Counted before the number is taken, so an equal count at the end means this one came back.
    const std::size_t queued = Queued("FloatingText");
    FloatingText* text = props->GetParts<FloatingText>("FloatingText");
    text->Init(12, false, false, false);
    // No frame has run yet: the pop has to start from scale zero.
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 0);
    Run(text->duration * 0.5f);
    EXPECT_GT(text->transform()->localScale().x, 0.3f);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    // Together with the half above this makes one and a half durations, well past the end of the
    // number's life.
    Run(text->duration);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ(Queued("FloatingText"), queued);
}

TEST_F(FieldTest, HitsOnOneTargetJoinIntoOneNumberAndACrowdOfNumbersThinsFaster) {
    // Init runs before the position is set, so a number's final place is only known afterwards;
    // joining is therefore checked after a frame has run.
    auto show = [&](float value, ef::Vector3 at, bool critical = false) {
        FloatingText* text = props->GetParts<FloatingText>("FloatingText");
        text->Init(value, critical, false, false);
        text->transform()->set_position(at); // as a monster places it, after Init
        return text;
    };
    // Three quick hits on one monster: one number with their sum; a hit elsewhere and a critical one
    // on the same spot keep their own numbers.
    FloatingText* first = show(12, {1, 2, 0});
    // Exactly one frame: Run stops once the elapsed time is within 1e-4 of the requested seconds.
    Run(1.0f / 60);
    // The joining hits land slightly off the first, by 0.1 and 0.05 here, so closeness has to be
    // enough; the far one is two units away.
    FloatingText* second = show(7.5f, {1.1f, 2.05f, 0});
    FloatingText* far = show(5, {3, 2, 0});
    FloatingText* critical = show(40, {1, 2, 0}, true);
    Run(1.0f / 60);
    FloatingText* third = show(3, {0.95f, 2, 0});
    Run(1.0f / 60);
    // 12 + 7.5 + 3 = 22.5, all held by the oldest number, while the two that joined it are
    // switched off.
    EXPECT_FLOAT_EQ(first->Value(), 22.5f);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_FALSE(third->gameObject()->activeSelf());
    EXPECT_TRUE(far->gameObject()->activeSelf());
    EXPECT_TRUE(critical->gameObject()->activeSelf());
    // The sum 22.5 is cut to "22", so both leading renderers show glyph 2.
    EXPECT_EQ(first->displaySprite[0]->sprite, first->sprites[2]);
    EXPECT_EQ(first->displaySprite[1]->sprite, first->sprites[2]);
    // Once it is older than the window, the next hit there starts a number of its own.
    Run(FloatingText::MERGE_WINDOW);
    FloatingText* later = show(4, {1, 2, 0});
    Run(1.0f / 60);
    EXPECT_TRUE(later->gameObject()->activeSelf());
    // Still 22.5, so the late 4 was not added to the old number.
    EXPECT_FLOAT_EQ(first->Value(), 22.5f);
    // Lets every number run out, so the crowd below is counted from zero.
    Run(2.f);
    EXPECT_EQ(FloatingText::LiveCount(), 0);

    // A crowd: numbers far apart (no joining); the ones shown into the crowd are gone sooner.
    const float life = props->GetParts<FloatingText>("FloatingText")->duration;
    std::vector<FloatingText*> crowd;
    // All are shown without a frame between them, so they have the same age and only their place
    // in the crowd can make their lives differ.
    for (int i = 0; i < 3 * FloatingText::CROWD; ++i) crowd.push_back(show(9, {static_cast<float>(i) * 2, 0, 0}));
    Run(life * 0.7f);
    EXPECT_TRUE(crowd.front()->gameObject()->activeSelf()) << "the first numbers keep their whole life";
    EXPECT_FALSE(crowd.back()->gameObject()->activeSelf()) << "numbers shown into a crowd fade faster";
}

TEST_F(FieldTest, AHitFlashRidesOnItsMonsterAndReturnsAfterItsAnimation) {
    ef::GameObject* monster = ef::World::Get().CreateGameObject("Monster");
    monster->transform()->set_position({2, 1, 0});
    const std::size_t queued = Queued("HitEffect");
    HitEffector* hit = props->GetParts<HitEffector>("HitEffect");
    ASSERT_TRUE(hit);
    hit->Init(monster->transform());
    EXPECT_NEAR(ef::Vector2::Distance(hit->transform()->position(), {2, 1}), 0, 1e-5f);
    // The monster moves after Init, so the next position check fails if the flash was merely
    // placed once and not kept on its target.
    monster->transform()->set_position({3, 0, 0});
    Run(0.05f);
    EXPECT_NEAR(ef::Vector2::Distance(hit->transform()->position(), {3, 0}), 0, 1e-5f);
    Run(0.5f);
    EXPECT_FALSE(hit->gameObject()->activeSelf());
    EXPECT_EQ(Queued("HitEffect"), queued);
    // A pooled flash must not keep pointing at a monster that may be destroyed before the flash is
    // used again.
    EXPECT_EQ(hit->targetTf, nullptr);
}

TEST_F(FieldTest, TheFlashBlastKillsNormalMonstersAndReturnsItself) {
    const std::size_t queued = Queued("FlashEffect");
    Prop* flash = props->GetParts<Prop>("Flash");
    ASSERT_TRUE(flash);
    // The hero is moved off the origin first, so finding the blast at (1, 2) shows that it was
    // placed at the hero.
    hero->transform()->set_position({1, 2, 0});
    flash->GetItemEvent();
    EXPECT_EQ(Queued("FlashEffect"), queued - 1);
    ObjectAnimation* blast = nullptr;
    // The event hands back no blast, so it is looked up among the pool's children by the pool key
    // it returns to.
    std::vector<ObjectAnimation*> live;
    props->propsPool->GetComponentsInChildren<ObjectAnimation>(live, false);
    for (ObjectAnimation* a : live)
        if (a->returnObjectID == "FlashEffect") blast = a;
    ASSERT_TRUE(blast);
    EXPECT_TRUE(blast->isPooling);
    EXPECT_NEAR(ef::Vector2::Distance(blast->transform()->position(), {1, 2}), 0, 1e-5f);

    // Both monsters appear after the pickup event, so the kill has to happen during the frames
    // that follow. They have equal health, leaving rank as the difference under test.
    Enemy* normal = ef::World::Get().CreateGameObject("Slime")->AddComponent<Enemy>();
    normal->MonsterRank = "NORMAL";
    normal->CurrHP = 10;
    Enemy* elite = ef::World::Get().CreateGameObject("Golem")->AddComponent<Enemy>();
    elite->MonsterRank = "ELITE";
    elite->CurrHP = 10;
    // Monsters built by hand skip the spawner, so they are entered in the spawn list directly.
    MonsterManager::Instance()->spawnEnemyList = {normal, elite};
    Run(1.0f);
    EXPECT_TRUE(normal->isHpZero);
    EXPECT_FALSE(elite->isHpZero);
    EXPECT_FALSE(blast->gameObject()->activeSelf());
    EXPECT_EQ(Queued("FlashEffect"), queued);
}

TEST_F(FieldTest, TheDebuffMarkStaysOnAMonsterUntilItsDebuffEnds) {
    ef::GameObject* go = ef::World::Get().CreateGameObject("Slime");
    Enemy* monster = go->AddComponent<Enemy>();
    go->AddComponent<ef::Rigidbody2D>();
    go->transform()->set_position({-2, 0, 0});
    const std::size_t queued = Queued("WebApplyEffect");
    monster->StartSlowDown(-0.5f);
    Run(0.1f);
    ASSERT_TRUE(monster->slowDownEffect);
    EXPECT_EQ(Queued("WebApplyEffect"), queued - 1);
    // Moved while slowed, so the position check below also proves that the mark follows the
    // monster.
    go->transform()->set_position({-3, 1, 0});
    Run(2.0f);  // the mark loops: it is not a one-shot
    ASSERT_TRUE(monster->slowDownEffect);
    EXPECT_TRUE(monster->slowDownEffect->gameObject()->activeSelf());
    EXPECT_NEAR(ef::Vector2::Distance(monster->slowDownEffect->transform()->position(), {-3, 1}), 0, 0.05f);
    monster->EndSlowDown();
    Run(0.1f);
    // Ending the slow must do both: clear the monster's pointer and put the mark back, or the
    // monster would hold an effect the pool can hand to another.
    EXPECT_EQ(monster->slowDownEffect, nullptr);
    EXPECT_EQ(Queued("WebApplyEffect"), queued);
}

} // namespace
