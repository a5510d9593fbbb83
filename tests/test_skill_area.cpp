// The area effectors: the barrier and its bonus records, the aura, the stones and the webs - whom
// they hit, how often, what they do to monsters, and when they end.
#include <algorithm>
#include <cmath>

#include "app/MyTimer.h"
#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "skills/effectors/BlessSkill1.h"
#include "skills/effectors/BlessSkill2.h"
#include "skills/effectors/BlessStatSkill.h"
#include "skills/effectors/ExtentionMethod.h"
#include "skills/effectors/HowlingSkill1.h"
#include "skills/effectors/HowlingSkill3.h"
#include "skills/effectors/StoneCrashSkill1.h"
#include "skills/effectors/StoneCrashSkill2.h"
#include "skills/effectors/StoneCrashSkill3.h"
#include "skills/effectors/StoneCrashSkill4.h"
#include "skills/effectors/WebSkill1.h"
#include "skills/effectors/WebSkill2.h"
#include "skills/effectors/WebSkill3.h"
#include "skills/effectors/WebSkill4.h"
#include "stage/MonsterManager.h"
#include "test_skill_area_fixture.h"

namespace {
using area_test::EffectorTest;
using area_test::ProbeMonster;

// Effectors are launched for a learned skill, the headless world is stepped at 60 frames a second,
// and the outcome is read from the hits the probe monsters recorded, from active flags and from
// hero or skill figures. The skill member is shared state: Launch sets it, LaunchAgain and the
// expected values read it, so it has to be current before either is used. Tests that loop over
// cases call SetUp() again for each row, which makes a new hero, joystick and camera. Critical
// chance is kept at zero wherever a crit would blur the result.
class BarrierTest : public EffectorTest {};

TEST_F(BarrierTest, FirstTouchBreaksTheBarrierHarmlesslyAndTheClockStandsStillUntilThen) {
    auto* barrier = Launch<BlessSkill1>("SKILL_BLESS01");
    ASSERT_TRUE(barrier);
    EXPECT_TRUE(skill->isShieldEquip);
    EXPECT_EQ(barrier->transform()->parent(), hero->transform()) << "moves with the hero";
    // The clock counts down, so a running one would be lower after AddTime(1). The reading is kept
    // because the same value is the base for the check after the break.
    const float clock = skill->runTime;
    skill->AddTime(1.0f);
    EXPECT_FLOAT_EQ(skill->runTime, clock);
    skill->OnAction(); // refused while the barrier exists
    EXPECT_EQ(manager->SkillCount, 1u);

    Frames(0.5f);
    EXPECT_TRUE(Active(barrier)) << "no monster, no break";
    // The probe has a radius of 0.15, so its near edge lies 0.45 from the hero. That overlap is
    // what starts the break.
    ProbeMonster* m = Monster({0.6f, 0});
    Frames(0.1f);
    EXPECT_TRUE(barrier->isDestroying);
    EXPECT_TRUE(hero->isInvincibility);
    EXPECT_TRUE(m->hits.empty()) << "the touch does not hurt the monster";
    Frames(0.5f); // the break animation has ended
    EXPECT_FALSE(Active(barrier));
    EXPECT_FALSE(skill->isShieldEquip);
    skill->AddTime(1.0f);
    EXPECT_FLOAT_EQ(skill->runTime, clock - 1.0f) << "the clock runs on from where it stood";
    // This waits a full invincibilityTime on top of the frames already run since the touch, so the
    // check does not hang on the exact frame in which the protection ends.
    Frames(barrier->invincibilityTime);
    EXPECT_FALSE(hero->isInvincibility);
}

TEST_F(BarrierTest, SecondBarrierHitsMonstersWithinOneUnitWhenItsBreakEnds) {
    auto* barrier = Launch<BlessSkill2>("SKILL_BLESS02");
    ASSERT_TRUE(barrier);
    // The near edges of the three probes lie about 0.55, 0.75 and 1.45 from the hero. The last one
    // stays clear of the one-unit attack radius even with its own size counted in.
    ProbeMonster* near = Monster({0.7f, 0});
    ProbeMonster* also = Monster({0, -0.9f});
    ProbeMonster* far = Monster({1.6f, 0});
    // The break is under way but not over after 0.1 s, so a hit recorded here would mean the
    // damage came with the touch and not with the end of the break.
    Frames(0.1f);
    EXPECT_TRUE(near->hits.empty());
    Frames(0.5f);
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_EQ(also->hits.size(), 1u);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_FLOAT_EQ(barrier->attackRadius, 1.0f);
    EXPECT_FALSE(Active(barrier));
}

TEST_F(BarrierTest, BonusBarriersLendTheirRecordToTheHerosActiveSkillsWhileTheyExist) {
    struct Case {
        const char* barrier;
        const char* record;
        // A pointer to member lets one loop read Damage for one row and CoolTime for the other
        // from the same dagger.
        float BaseSkill::*field;
    };
    const Case cases[] = {{"SKILL_BLESS03", "DAMAGE_UP_10", &BaseSkill::Damage},
                          {"SKILL_BLESS04", "COOLTIME_DOWN_10", &BaseSkill::CoolTime}};
    for (const auto& c : cases) {
        SetUp();
        auto record = TableManager::Instance()->GetSkillStatInfo(std::string(c.record));
        ASSERT_TRUE(record) << c.record;
        // The dagger has to be in the hero's skill list, and its figure read, before the barrier
        // is launched. Afterwards the figure would already include the record.
        auto dagger = Learned("SKILL_DAGGER01");
        hero->skillList.push_back(dagger);
        const float before = (*dagger).*c.field;
        SkillEffector* barrier = nullptr;
        // Launch needs the concrete class at compile time, so the row's id picks the branch and
        // both results are kept as the base type.
        if (std::string(c.barrier) == "SKILL_BLESS03") barrier = Launch<BlessSkill3>(c.barrier);
        else barrier = Launch<BlessSkill4>(c.barrier);
        ASSERT_TRUE(barrier);
        EXPECT_NE((*dagger).*c.field, before) << c.record;
        // Counting to exactly one catches a record that was entered twice as well as one that is
        // missing.
        EXPECT_EQ(std::count(hero->applyStatList.begin(), hero->applyStatList.end(), c.record), 1);
        Monster({0.5f, 0.3f});
        Frames(0.7f);
        EXPECT_FALSE(Active(barrier));
        // The float comparison leaves room for the rounding of a figure that was changed and then
        // changed back.
        EXPECT_FLOAT_EQ((*dagger).*c.field, before) << c.record << " is taken back at the break";
        EXPECT_TRUE(hero->applyStatList.empty());
    }
}

class AuraTest : public EffectorTest {};

TEST_F(AuraTest, AuraIsLaunchedOnceAndHitsAMonsterInsideOncePerSecond) {
    ProbeMonster* m = Monster({0.5f, 0.2f});
    // The aura is started through OnAction and not through Launch, because the test is about the
    // effector the skill itself keeps in nonCoolTimeEffector. Critical chance therefore has to be
    // cleared by hand.
    skill = Learned("SKILL_HOWLING01");
    skill->CriticalChance = 0;
    skill->OnAction();
    EXPECT_TRUE(skill->isNonCoolTime);
    auto* aura = dynamic_cast<HowlingSkill1*>(skill->nonCoolTimeEffector.get());
    ASSERT_TRUE(aura);
    const float size = aura->transform()->localScale().x;
    skill->OnAction(); // never again
    EXPECT_EQ(manager->SkillCount, 1u);
    // The range grows after the launch, so an aura that took its size from the skill every frame
    // would fail the scale check below.
    skill->SkillRange += 0.5f;
    // Stopping at 2.5 s keeps the count half a second away from the hits on either side, at 2 s
    // and 3 s.
    Frames(2.5f);
    EXPECT_EQ(m->hits.size(), 3u) << "at the first touch, then after 1 s and 2 s";
    EXPECT_FLOAT_EQ(aura->transform()->localScale().x, size) << "keeps its launch size";
    hero->transform()->set_position(ef::Vector3{3, 3, 0});
    Frames(0.1f);
    EXPECT_NEAR(aura->transform()->position().x, 3, 1e-4f) << "rides on the hero";
}

TEST_F(AuraTest, TheAurasHitClockStopsWhenItsSkillEvolves) {
    skill = Learned("SKILL_HOWLING01");
    skill->OnAction();
    auto* aura = dynamic_cast<HowlingSkill1*>(skill->nonCoolTimeEffector.get());
    ASSERT_TRUE(aura);
    ASSERT_TRUE(aura->oneSecTimer);
    Frames(0.5f);
    // The count is taken while the aura's timer is running. Read any later, it could not show that
    // something was unscheduled.
    const std::size_t scheduled = UpdateManager::Instance()->UpdateCount();
    skill->NonCoolTimeSkillEvolusionEvent();
    Frames(0.1f);
    EXPECT_FALSE(aura->gameObject()->activeSelf());
    // Two outcomes are accepted: the aura has dropped its timer, or it still holds one that the
    // update manager no longer runs.
    EXPECT_FALSE(aura->oneSecTimer && UpdateManager::Instance()->IsScheduled(aura->oneSecTimer.get()))
        << "an inactive aura keeps no timer running";
    EXPECT_LT(UpdateManager::Instance()->UpdateCount(), scheduled);
}

TEST_F(AuraTest, SlowingAuraSlowsTheMonstersItHitsUntilTheyLeave) {
    ProbeMonster* m = Monster({0.5f, 0});
    auto* aura = Launch<HowlingSkill3>("SKILL_HOWLING03");
    ASSERT_TRUE(aura);
    Frames(0.3f);
    ASSERT_EQ(m->hits.size(), 1u);
    // EMoveSpeed is a fraction added to 1, negative for a slow. A figure of -0.3, for example,
    // would turn the speed of 2.0 into 1.4.
    EXPECT_FLOAT_EQ(m->applyMoveSpeed, MONSTER_SPEED * (1 + skill->EMoveSpeed));
    // The total is now 0.9 s, past one period of 0.7 s and short of the second at 1.4 s, hence two
    // hits.
    Frames(0.6f); // the 0.7 s period has passed: hit and slowed again
    EXPECT_EQ(m->hits.size(), 2u);
    MoveTo(m, {6, 0});
    Frames(0.1f);
    EXPECT_FLOAT_EQ(m->applyMoveSpeed, MONSTER_SPEED) << "speed back on leaving";
    // The monster was hit twice and has left, yet the list holds it once: a repeated hit adds no
    // second entry, and leaving does not remove the first.
    EXPECT_EQ(aura->slowTargetList.size(), 1u);
}

TEST(ExtentionMethodTest, CircleRandomPositionIsSpreadEvenlyOverTheDisc) {
    // A fixed seed makes the draws the same in every run, so the statistical limits below cannot
    // fail by chance on one run and pass on the next.
    ef::Random::InitState(3);
    const ef::Vector3 centre{1, -2, 0};
    constexpr int draws = 20000;
    float farthest = 0;
    int innerHalf = 0;
    for (int i = 0; i < draws; ++i) {
        const ef::Vector3 p = ExtentionMethod::GetCircleRandomPosition2D(centre, 2);
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        ASSERT_LE(d, 2.0f + 1e-4f) << "inside the radius";
        farthest = std::max(farthest, d);
        // An even spread puts 1²/2² = 0.25 of the points here, while a radius drawn evenly from 0
        // to 2 would put 0.5 here. With 20000 draws the standard deviation is about 0.003, so the
        // tolerance of 0.02 is wide for noise and still tells the two apart.
        if (d < 1.0f) ++innerHalf;
    }
    // The ring beyond 1.95 holds about 5% of the area, roughly 990 of the draws.
    EXPECT_GT(farthest, 1.95f) << "out to the rim";
    // The inner disc of half the radius is a quarter of the area.
    EXPECT_NEAR(static_cast<float>(innerHalf) / draws, 0.25f, 0.02f);
}

// The helper depends on child order: the impact object has to remain the first child of the
// stone's root.
class StoneTest : public EffectorTest {
protected:
    // Where the stone lands: its impact child, 4 left of and 14 below the root.
    static ef::Vector2 ImpactPoint(const SkillEffector* stone) { return stone->transform()->GetChild(0)->position(); }
};

TEST_F(StoneTest, StonesLandNearTheHeroAndHitOncePerImpactWindow) {
    struct Case {
        const char* id;
        float radius;     // R of the placement: the point lies within R of the hero
        std::size_t hits; // impact windows
    };
    const Case cases[] = {{"SKILL_STRONCRASH01", 3, 1}, {"SKILL_STRONCRASH02", 3, 2}, {"SKILL_STRONCRASH04", 2, 1}};
    for (const auto& c : cases) {
        SetUp();
        // The hero stands off the origin so that a stone placed around the world origin would not
        // pass for one placed around the hero. The distance check subtracts the same (1, 1).
        hero->transform()->set_position(ef::Vector3{1, 1, 0});
        skill = Learned(c.id);
        skill->CriticalChance = 0;
        // The rows use different classes, so the effector is fetched through the base type instead
        // of Launch. Action has to run before the impact point is read, and the probes are then
        // placed relative to that point.
        auto* stone = manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath());
        ASSERT_TRUE(stone) << c.id;
        stone->Action(nullptr);
        const ef::Vector3 root = stone->transform()->position();
        const ef::Vector2 impact = ImpactPoint(stone);
        EXPECT_NEAR(impact.x, root.x - 4, 1e-3f) << c.id;
        EXPECT_NEAR(impact.y, root.y - 14, 1e-3f) << c.id;
        EXPECT_LE(std::hypot(impact.x - 1, impact.y - 1), c.radius + 1e-3f) << c.id;
        ProbeMonster* m = Monster(impact);
        ProbeMonster* away = Monster({impact.x + 3, impact.y});
        Frames(1.2f);
        EXPECT_EQ(m->hits.size(), c.hits) << c.id;
        EXPECT_TRUE(away->hits.empty()) << c.id;
        EXPECT_FALSE(Active(stone)) << c.id;
    }
}

TEST_F(StoneTest, TheImpactDealsTheSkillsDamageThenLavaItsFlatDamageOncePerSecond) {
    auto* stone = Launch<StoneCrashSkill3>("SKILL_STRONCRASH03");
    ASSERT_TRUE(stone);
    // Launch cleared the critical chance. It is raised again before the first frame, so the
    // impact, which is rolled later, is sure to crit.
    skill->CriticalChance = 1; // every roll crits; the lava never does
    const ef::Vector2 impact = ImpactPoint(stone);
    ProbeMonster* struck = Monster(impact);
    Frames(0.6f); // impact window over, lava on
    ASSERT_EQ(struck->hits.size(), 1u);
    // With a base damage of 10, a bonus of 0.2 and a multiplier of 2, for example, this gives (10
    // + 2) * 2 = 24.
    const float impactDamage = (skill->basicInfo.Damage + skill->basicInfo.Damage * skill->Damage) * skill->criticalMultiplier;
    ASSERT_NE(impactDamage, stone->lavaDamage) << "the test needs the two damages apart";
    EXPECT_FLOAT_EQ(struck->hits[0], impactDamage) << "the stone itself hits with the skill's damage";
    EXPECT_TRUE(struck->criticals[0]);
    // A monster walking in gets a burn; walking out and in again within the same second does not,
    // once the lava clock has passed 1 it does.
    ProbeMonster* walker = Monster({impact.x + 4, impact.y});
    // Each step jumps the walker and then runs frames so that physics sees the contact begin or
    // end. Counted from launch, it enters at 0.6 s and is burnt, leaves at 0.7 s, enters unharmed
    // at 0.8 s, leaves at 0.9 s and enters at 1.7 s for the second burn.
    auto step = [&](ef::Vector2 p, float seconds) {
        MoveTo(walker, p);
        Frames(seconds);
    };
    const ef::Vector2 out{impact.x + 4, impact.y};
    step(impact, 0.1f);
    EXPECT_EQ(walker->hits.size(), 1u);
    step(out, 0.1f);
    step(impact, 0.1f);
    EXPECT_EQ(walker->hits.size(), 1u) << "same window";
    step(out, 0.8f);
    step(impact, 0.1f);
    ASSERT_EQ(walker->hits.size(), 2u) << "a new window after the clock passed 1";
    EXPECT_FLOAT_EQ(walker->hits[1], stone->lavaDamage);
    EXPECT_EQ(struck->hits.size(), 1u) << "standing still starts no new contact";
    EXPECT_TRUE(Active(stone));
    Frames(1.2f);
    EXPECT_FALSE(Active(stone));
}

class WebTest : public EffectorTest {};

TEST_F(WebTest, WebsHoldMonstersWhileInsideAndReleaseThemOnLeavingOrAtTheEnd) {
    struct Case {
        const char* id;
        bool stops;   // WebSkill2 stops monsters instead of slowing them
        bool weakens; // WebSkill4 also weakens their attack
    };
    const Case cases[] = {{"SKILL_WEB01", false, false}, {"SKILL_WEB02", true, false}, {"SKILL_WEB04", false, true}};
    for (const auto& c : cases) {
        SetUp();
        ProbeMonster* stay = Monster({0.4f, 0});
        ProbeMonster* leaver = Monster({-0.4f, 0.2f});
        skill = Learned(c.id);
        skill->CriticalChance = 0;
        // The cast to WebSkill1 has to succeed for all three ids, which lets one loop drive the
        // plain, the stopping and the weakening web.
        auto* web = dynamic_cast<WebSkill1*>(manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath()));
        ASSERT_TRUE(web) << c.id;
        web->Action(nullptr);
        // The hero walks off after the launch. The web's x is checked against 0 further down, so a
        // web that followed him would fail there.
        hero->transform()->set_position(ef::Vector3{5, 5, 0}); // the web stays where it was laid
        Frames(0.2f);
        const float held = c.stops ? 0.0f : MONSTER_SPEED * (1 + skill->EMoveSpeed);
        for (ProbeMonster* m : {stay, leaver}) {
            EXPECT_EQ(m->hits.size(), 1u) << c.id;
            EXPECT_FLOAT_EQ(m->applyMoveSpeed, held) << c.id;
            // Comparing two truth values tests both directions: the weakening web must set the
            // debuff and the other two must not.
            EXPECT_EQ(m->debuffType == DebuffType::Week_Atk, c.weakens) << c.id;
        }
        if (c.weakens) {
            EXPECT_FLOAT_EQ(stay->WeekFigure_Atk, 0.5f);
        }
        MoveTo(leaver, {4, -4});
        Frames(0.1f);
        EXPECT_FLOAT_EQ(leaver->applyMoveSpeed, MONSTER_SPEED) << c.id << ": released on leaving";
        MoveTo(leaver, {-0.4f, 0.2f});
        Frames(0.1f);
        EXPECT_EQ(leaver->hits.size(), 1u) << c.id << ": not caught twice";
        EXPECT_FLOAT_EQ(leaver->applyMoveSpeed, MONSTER_SPEED) << c.id;
        EXPECT_FLOAT_EQ(web->transform()->position().x, 0);
        // By now 0.2 + 0.1 + 0.1 = 0.4 s have passed, so this runs to 0.1 s beyond the holding
        // time. The staying monster never left, which makes the end of the web its sole way to be
        // released.
        Frames(skill->CalculateHoldingTime() - 0.3f);
        EXPECT_FALSE(Active(web)) << c.id << ": the fade has ended the web";
        EXPECT_FLOAT_EQ(stay->applyMoveSpeed, MONSTER_SPEED) << c.id << ": released at the end";
    }
}

TEST_F(WebTest, AReusedWebStartsVisibleAgain) {
    auto* web = Launch<WebSkill1>("SKILL_WEB01");
    ASSERT_TRUE(web);
    // The alpha is read straight after the launch, before the fade can lower it.
    const float alpha = web->mySprite.front()->color.a;
    Frames(skill->CalculateHoldingTime() + 0.1f);
    ASSERT_FALSE(Active(web));
    ef::GameObject* again = nullptr;
    // The pool may hand out other objects first, so launches go on until the ended web comes back.
    // The limit of 40 turns a web that is never reused into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 40 && again != web->gameObject(); ++i) {
        auto* next = LaunchAgain<WebSkill1>();
        ASSERT_TRUE(next);
        again = next->gameObject();
    }
    ASSERT_EQ(again, web->gameObject());
    EXPECT_FLOAT_EQ(web->mySprite.front()->color.a, alpha);
}

TEST_F(WebTest, ScreenWebSlowsEveryMonsterOnScreenForItsDuration) {
    ProbeMonster* inside = Monster({1, 1});
    ProbeMonster* walker = Monster({0, -1});
    ProbeMonster* outside = Monster({40, 0});
    MonsterManager* monsters = MonsterManager::Instance();
    // The probes were created directly and not spawned, so the list is filled by hand. The distant
    // one is in it too, which leaves its position as the reason it keeps its speed.
    monsters->spawnEnemyList = {inside, walker, outside};
    auto* web = Launch<WebSkill3>("SKILL_WEB03");
    ASSERT_TRUE(web);
    const float slowed = MONSTER_SPEED * (1 + skill->EMoveSpeed);
    Frames(0.1f);
    EXPECT_FLOAT_EQ(inside->applyMoveSpeed, slowed);
    EXPECT_FLOAT_EQ(walker->applyMoveSpeed, slowed);
    EXPECT_FLOAT_EQ(outside->applyMoveSpeed, MONSTER_SPEED);
    MoveTo(walker, {40, 40});
    Frames(0.1f);
    EXPECT_FLOAT_EQ(walker->applyMoveSpeed, MONSTER_SPEED) << "regains its speed off screen";
    MoveTo(walker, {0, -1});
    Frames(0.1f);
    EXPECT_FLOAT_EQ(walker->applyMoveSpeed, slowed) << "slowed again on coming back";
    Frames(skill->CalculateHoldingTime());
    EXPECT_FALSE(Active(web));
    EXPECT_FLOAT_EQ(inside->applyMoveSpeed, MONSTER_SPEED);
    EXPECT_FLOAT_EQ(walker->applyMoveSpeed, MONSTER_SPEED);
    // The manager is a singleton and outlives this test, so its list must not keep pointers to
    // these probes.
    monsters->spawnEnemyList.clear();
}

TEST(ExtentionMethodTest, InsideCameraScreenIsStrict) {
    ef::World::Get().Clear();
    ef::GameObject* go = ef::World::Get().CreateGameObject("Camera");
    go->transform()->set_position(ef::Vector3{2, 1, -10});
    auto* cam = go->AddComponent<ef::Camera>();
    cam->orthographicSize = 5;
    // The screen size is global, so it is saved here and put back at the end for the tests that
    // follow.
    const int w0 = ef::Screen::width(), h0 = ef::Screen::height();
    ef::Screen::SetSize(500, 1000);
    // Half the height is 5 and the aspect is 500 / 1000, so half the width is 2.5. Around the
    // camera at (2, 1) the view spans x from -0.5 to 4.5 and y from -4 to 6.
    const float w = 2.5f;
    EXPECT_TRUE(ExtentionMethod::IsInsideCameraScreen(cam, {2 + w - 0.01f, 1 + 4.99f, 0}));
    // The point (4.5, 1) lies exactly on the right edge and the next, (2, -4), exactly on the
    // lower one. Both count as outside.
    EXPECT_FALSE(ExtentionMethod::IsInsideCameraScreen(cam, {2 + w, 1, 0}));
    EXPECT_FALSE(ExtentionMethod::IsInsideCameraScreen(cam, {2, 1 - 5, 0}));
    ef::Screen::SetSize(w0, h0);
    ef::World::Get().Clear();
}

} // namespace
