// The mace, snake and shield effectors: where they strike, whom they hit and how often, and when
// they end.
#include <cmath>

#include "engine/anim/Animator.h"
#include "skills/effectors/MacesliceSkill1.h"
#include "skills/effectors/MacesliceSkill2.h"
#include "skills/effectors/MacesliceSkill3.h"
#include "skills/effectors/MacesliceSkill4.h"
#include "skills/effectors/ShieldSkill1.h"
#include "skills/effectors/ShieldSkill2.h"
#include "skills/effectors/SnakeSkill1.h"
#include "test_skill_area_fixture.h"

namespace {
using area_test::EffectorTest;
using area_test::ProbeMonster;

class MaceTest : public EffectorTest {};

TEST_F(MaceTest, FirstMacePlaysTheSecondSwingFromLevelSixAndHitsOncePerWindow) {
    struct Case {
        int level;          // level index; the player sees level + 1
        int animNum;
        const char* state;
        std::size_t hits;   // swing 2 has two hit windows
    };
    // Index 4 is level 5, the last with the first swing; index 5 is level 6, where the second
    // swing and its two hits begin.
    const Case cases[] = {{4, 1, "Skill_Maceslice01_01", 1}, {5, 2, "Skill_Maceslice01_02", 2}};
    for (const auto& c : cases) {
        SetUp();
        ProbeMonster* m = Monster({1.0f, 0.3f});
        auto* mace = Launch<MacesliceSkill1>("SKILL_MACESLICE01", c.level);
        ASSERT_TRUE(mace);
        EXPECT_EQ(mace->currnetAnimNum, c.animNum) << "level " << c.level + 1;
        EXPECT_EQ(mace->targetAnimName, c.state);
        Frames(0.2f);
        // Checked while the swing is still playing, since the effector is gone by 0.9 s.
        EXPECT_TRUE(mace->anim->GetCurrentAnimatorStateInfo(0).IsName(c.state));
        Frames(0.7f);
        EXPECT_EQ(m->hits.size(), c.hits) << "level " << c.level + 1;
        EXPECT_FALSE(Active(mace)) << "the swing has ended";
    }
}

TEST_F(MaceTest, SwingsAndSlashGoToTheSideTheHeroLastMovedTowards) {
    struct Case {
        float recentX;
        float mace1, mace3, mace4; // side: +1 right of the hero, -1 left
    };
    // Before the first drag (x = 0) the first mace and the slash go right, the third mace left.
    const Case cases[] = {{-0.7f, -1, -1, -1}, {0.0f, 1, -1, 1}, {0.4f, 1, 1, 1}};
    for (const auto& c : cases) {
        SetUp();
        // Away from the origin, so each side has to be worked out from the hero and not from the
        // world's centre.
        hero->transform()->set_position(ef::Vector3{2, -1, 0});
        // Set before the launches, because the side is chosen at launch and kept from then on.
        joystick->RecentDirection = ef::Vector3{c.recentX, 0.3f, 0};
        auto* m1 = Launch<MacesliceSkill1>("SKILL_MACESLICE01");
        auto* m3 = Launch<MacesliceSkill3>("SKILL_MACESLICE03");
        auto* m4 = Launch<MacesliceSkill4>("SKILL_MACESLICE04");
        ASSERT_TRUE(m1 && m3 && m4);
        Frames(0.1f);
        const float heroX = hero->transform()->position().x;
        // The first mace stands exactly one unit to its side, so the side value is also the
        // expected offset; the third scales it by its own offsetX.
        EXPECT_NEAR(m1->transform()->position().x - heroX, c.mace1, 1e-4f) << "recent x " << c.recentX;
        EXPECT_NEAR(m1->transform()->position().y, -1 + m1->offsetY, 1e-4f);
        EXPECT_NEAR(m3->transform()->position().x - heroX, c.mace3 * m3->offsetX, 1e-4f) << "recent x " << c.recentX;
        EXPECT_NEAR(m1->transform()->right().x, c.mace1, 1e-4f) << "faces its side";
        EXPECT_NEAR(m3->transform()->right().x, c.mace3, 1e-4f);
        const float flown = m4->transform()->position().x - heroX;
        // The slash does not stay beside the hero but flies on, so its offset is speed times its
        // own running time, with the sign of its side.
        EXPECT_NEAR(flown, c.mace4 * skill->basicInfo.Speed * m4->time, 0.15f) << "recent x " << c.recentX;
        EXPECT_NEAR(m4->transform()->position().y, -1, 1e-4f);
    }
}

TEST_F(MaceTest, SwingFollowsTheHeroAndKeepsItsSide) {
    joystick->RecentDirection = ef::Vector3{-1, 0, 0};
    auto* mace = Launch<MacesliceSkill1>("SKILL_MACESLICE01");
    ASSERT_TRUE(mace);
    joystick->RecentDirection = ef::Vector3{1, 0, 0}; // a later drag does not turn a running swing
    hero->transform()->set_position(ef::Vector3{0.5f, 2, 0});
    Frames(0.05f);
    // The side was fixed as left, so x is the hero's new 0.5 minus 1.
    EXPECT_NEAR(mace->transform()->position().x, -0.5f, 1e-4f);
    EXPECT_NEAR(mace->transform()->position().y, 2 + mace->offsetY, 1e-4f);
}

TEST_F(MaceTest, CentredSwingHitsEachMonsterOnceAndEndsWithItsState) {
    // One monster on each side of the hero: a swing that covered a single side would miss one of
    // them.
    ProbeMonster* a = Monster({0.8f, 0.2f});
    ProbeMonster* b = Monster({-0.6f, -0.5f});
    auto* mace = Launch<MacesliceSkill2>("SKILL_MACESLICE02");
    ASSERT_TRUE(mace);
    Frames(0.3f);
    ASSERT_TRUE(Active(mace));
    // Leaving and coming back makes a second contact within the same swing, which must not count
    // as a second hit.
    MoveTo(a, {5, 5});  // out and back in during the swing: still one hit
    Frames(0.05f);
    MoveTo(a, {0.8f, 0.2f});
    Frames(0.4f);
    EXPECT_EQ(a->hits.size(), 1u);
    EXPECT_EQ(b->hits.size(), 1u);
    for (float h : a->hits) EXPECT_FLOAT_EQ(h, skill->basicInfo.Damage);
    EXPECT_FALSE(Active(mace));
}

TEST_F(MaceTest, FlyingSlashHitsEachMonsterOnceAndEndsAfterFiveSeconds) {
    ProbeMonster* m = Monster({2.0f, 0});
    auto* slash = Launch<MacesliceSkill4>("SKILL_MACESLICE04");
    ASSERT_TRUE(slash);
    // 4.9 s is just before the end of the flight; the later 0.2 s take it to 5.1 s.
    Frames(4.9f);
    EXPECT_EQ(m->hits.size(), 1u);
    EXPECT_TRUE(Active(slash));
    Frames(0.2f);
    EXPECT_FALSE(Active(slash));
}

class SnakeTest : public EffectorTest {
protected:
    // A snake launched from `from` heading along `dir`, with no random deviation at bounces.
    SnakeSkill1* SnakeFrom(ef::Vector2 from, ef::Vector3 dir) {
        hero->transform()->set_position(ef::Vector3{from.x, from.y, 0});
        auto* s = Launch<SnakeSkill1>("SKILL_SNAKE01");
        if (!s) return nullptr;
        // With the deviation at 0 a bounce turns the direction into the exact opposite, so the
        // tests can compare it with ==. Both fields are set after the launch, which would
        // otherwise decide the heading; a failed launch gives null.
        s->randomDirectionOffset = 0;
        s->direction = dir;
        return s;
    }
    // Viewport coordinates run from 0 to 1 across the visible area, so the edge checks do not
    // depend on the camera's size.
    ef::Vector3 Viewport(const SkillEffector* e) const { return camera->WorldToViewportPoint(e->transform()->position()); }
};

TEST_F(SnakeTest, BouncesOffTheScreenEdgesBackIntoTheVisibleArea) {
    // Copied out before the loop, as SetUp runs again for every case and the numbers are still
    // needed then.
    const ef::Vector2 half = camera->halfExtents();
    struct Case {
        ef::Vector2 from;
        ef::Vector3 dir;
        bool horizontal;  // which viewport coordinate is clamped
        float clamped;
        ef::Vector3 after;
    };
    // Each snake starts 0.05 inside the bound it flies at. For the top, 0.8 of the half height is
    // (0.8 + 1) / 2 = 0.9 of the screen, hence the clamp to 0.89.
    const Case cases[] = {
        {{half.x - 0.05f, 0}, {1, 0, 0}, true, 0.99f, {-1, 0, 0}},
        {{-half.x + 0.05f, 0}, {-1, 0, 0}, true, 0.03f, {1, 0, 0}},
        // The top bound is nine tenths of the screen height.
        {{0, 0.8f * half.y - 0.05f}, {0, 1, 0}, false, 0.89f, {0, -1, 0}},
        {{0, -half.y + 0.05f}, {0, -1, 0}, false, 0.03f, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SetUp();
        auto* s = SnakeFrom(c.from, c.dir);
        ASSERT_TRUE(s);
        bool bounced = false;
        // Goes frame by frame and stops at the first one with the turned direction, so the
        // position is read while it is still at the clamped value. Thirty frames, or half a
        // second, is the limit.
        for (int i = 0; i < 30 && !bounced; ++i) {
            Frames(1.0f / 60.0f);
            bounced = s->direction.x == c.after.x && s->direction.y == c.after.y;
        }
        ASSERT_TRUE(bounced) << "from " << c.from.x << ", " << c.from.y;
        const ef::Vector3 v = Viewport(s);
        EXPECT_NEAR(c.horizontal ? v.x : v.y, c.clamped, 1e-3f) << "from " << c.from.x << ", " << c.from.y;
        // The snakes start in the middle of the other axis, so 0.5 is the value to keep.
        EXPECT_NEAR(c.horizontal ? v.y : v.x, 0.5f, 0.02f) << "the other coordinate is kept";
        Frames(0.3f);
        const ef::Vector3 later = Viewport(s);
        EXPECT_TRUE(later.x > 0 && later.x < 1 && later.y > 0 && later.y < 0.9f) << "travels back in";
    }
}

TEST_F(SnakeTest, EachBounceOpensANewHitWindowAndTheSnakeEndsAfterItsDuration) {
    const ef::Vector2 half = camera->halfExtents();
    // A monster near the right edge: hit on the way out and again on the way back after the bounce.
    ProbeMonster* m = Monster({half.x - 1.0f, 0}, 0.2f);
    auto* s = SnakeFrom({half.x - 1.6f, 0}, {1, 0, 0});
    ASSERT_TRUE(s);
    Frames(0.6f);
    EXPECT_EQ(m->hits.size(), 2u);
    // Together with the 0.6 s above this is 0.1 s more than the duration.
    Frames(skill->CalculateHoldingTime() - 0.5f);
    EXPECT_FALSE(Active(s));
}

class ShieldTest : public EffectorTest {};

TEST_F(ShieldTest, AMonsterInThePathIsHitOnEveryPassAndOneShieldGoesOutPerLaunch) {
    // Shield01 turns once a second from the hero's right; the monster sits on its circle.
    ProbeMonster* m = Monster({1.4f, 0}, 0.2f);
    skill = Learned("SKILL_SHIELD01");
    skill->CriticalChance = 0;
    // Raised to 3 so that a single shield cannot be explained by a count of 1.
    skill->Count = 3;
    hero->skillList.push_back(skill);
    skill->OnAction();
    EXPECT_TRUE(skill->isShieldSkill);
    Frames(0.3f);
    auto shields = manager->skillPool->GetComponentsInChildren<ShieldSkill1>();
    ASSERT_EQ(shields.size(), 1u) << "one shield per launch whatever the count";
    ShieldSkill1* shield = shields.front();
    EXPECT_EQ(shield->anim->GetInteger(shield->LEVEL_ID), skill->CurrentLevel());
    // The total is now 2.2 s, after the third pass and well before the one at 3 s.
    Frames(1.9f); // passes at 0, 1 and 2 seconds
    EXPECT_EQ(m->hits.size(), 3u);
    // The 2.2 s already run are taken off, which leaves the check 0.1 s after the duration.
    Frames(skill->CalculateHoldingTime() - 2.2f + 0.1f);
    EXPECT_FALSE(Active(shield));
}

TEST_F(ShieldTest, SecondShieldClassPutsOutCountShieldsPerLaunch) {
    skill = Learned("SKILL_SHIELD02");
    // With a count of 1 this test could not tell Count shields from one per launch.
    ASSERT_GE(skill->Count, 2);
    skill->OnAction();
    // Allows 0.1 s for each shield and a little over: a count of 3 waits 0.35 s.
    Frames(0.1f * skill->Count + 0.05f);
    EXPECT_FALSE(skill->isShieldSkill);
    // Counts active shields, so one that lies inactive in the pool does not add to the number.
    std::size_t active = 0;
    for (ShieldSkill2* s : manager->skillPool->GetComponentsInChildren<ShieldSkill2>())
        if (Active(s)) ++active;
    EXPECT_EQ(active, static_cast<std::size_t>(skill->Count));
}

} // namespace
