// Fireballs and spirits against probe monsters: explosions, burn-out, the barrage counters, and the
// spirit bullets' curves.
#include <array>
#include <cmath>

#include "app/ObjectPoolManager.h"
#include "app/root/AppManagers.h"
#include "engine/core/Template.h"
#include "skills/effectors/FireballSkill1.h"
#include "skills/effectors/FireballSkill3.h"
#include "skills/effectors/FireballSkill4.h"
#include "skills/effectors/SpiritBullet.h"
#include "skills/effectors/SpiritSkill2.h"
#include "skills/effectors/SpirtSkill1.h"
#include "test_skill_family_fixture.h"

namespace {
using skill_test::FamilyTest;
using skill_test::ProbeEnemy;

// A null object answers false. The template checks pair a positive with a negative test because a
// derived effector also answers for its base class.
template <class T>
bool Is(ef::GameObject* go) {
    return go && go->GetComponent<T>();
}

TEST_F(FamilyTest, FireballAndSpiritTemplatesCarryTheirClassesAndBalanceValues) {
    struct Case {
        const char* prefab;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        bool (*carries)(ef::GameObject*);
    };
    const Case cases[] = {
        {"Skill_Fireball01", [](ef::GameObject* g) { return Is<FireballSkill1>(g) && !Is<FireballSkill4>(g); }},
        {"Skill_Fireball02", [](ef::GameObject* g) { return Is<FireballSkill1>(g) && !Is<FireballSkill4>(g); }},
        {"Skill_Fireball03", [](ef::GameObject* g) { return Is<FireballSkill3>(g); }},
        {"Skill_Fireball04", [](ef::GameObject* g) { return Is<FireballSkill4>(g); }},
        {"Skill_Spirt01", [](ef::GameObject* g) { return Is<SpirtSkill1>(g) && !Is<SpiritSkill2>(g); }},
        {"Skill_Spirt02", [](ef::GameObject* g) { return Is<SpiritSkill2>(g); }},
        {"Skill_Spirt_Bullet", [](ef::GameObject* g) { return Is<SpiritBullet>(g); }},
    };
    for (const auto& c : cases) {
        auto tmpl = ef::Resources::Load<ef::Template>(std::string("Prefab/Skill/") + c.prefab);
        ASSERT_TRUE(tmpl) << c.prefab;
        EXPECT_EQ(tmpl->name, c.prefab);
        ef::GameObject* go = tmpl->Instantiate(nullptr);
        EXPECT_TRUE(c.carries(go)) << c.prefab;
        if (auto* f = go->GetComponent<FireballSkill1>()) {
            // Bit 6 matches the layer that Monster gives its objects; with another mask the probes
            // would not stand for what the fireball looks for.
            EXPECT_EQ(static_cast<int>(f->enemyLayerMask), 1 << 6) << c.prefab;
            EXPECT_TRUE(f->anim && f->rigid) << c.prefab;
        }
        if (auto* spirit = go->GetComponent<SpirtSkill1>()) {
            EXPECT_FLOAT_EQ(spirit->createTime, 0.5f);
            EXPECT_FLOAT_EQ(spirit->posA, 2);
            EXPECT_FLOAT_EQ(spirit->posB, 1);
            // The second spirit keeps three firing points and three markers in parallel lists,
            // where the first has a single pair, so each needs its own check.
            if (auto* two = dynamic_cast<SpiritSkill2*>(spirit)) {
                EXPECT_EQ(two->createPositions.size(), 3u);
                EXPECT_EQ(two->aimTransforms.size(), 3u);
                for (auto* t : two->createPositions) EXPECT_TRUE(t);
                for (auto* t : two->aimTransforms) EXPECT_TRUE(t);
            } else {
                EXPECT_TRUE(spirit->createPos && spirit->aimTf) << c.prefab;
            }
        }
    }
}

TEST_F(FamilyTest, FireballExplodesAroundEachMonsterItTouchesAndBurnsOutAtPenetRate) {
    struct Case {
        const char* what;
        int penetRate;
        std::vector<ef::Vector2> monsters; // A, the one in the fireball's path, first
        std::vector<int> hits;
        bool ended;
    };
    // With a size figure of 1.5: B is 1.4 from A and never touched, C is out of reach of the
    // explosion; B and C are also beyond the hero's 4-unit search, so the aim is always A.
    const Case cases[] = {
        {"one explosion, then the end", 1, {{3, 0}, {4.2f, 0.75f}, {4.8f, -0.5f}}, {1, 1, 0}, true},
        {"two in line: two explosions", 2, {{3, 0}, {3.5f, 0}}, {2, 2}, true},
        {"pierce left: flies on", 2, {{3, 0}}, {1}, false},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<ProbeEnemy*> m;
        for (ef::Vector2 p : c.monsters) m.push_back(Monster(p));
        Skill("SKILL_FIREBALL01");
        // Must be set before the launch, which turns it into the size figure checked below: 0.5
        // gives 1.5.
        skill->SkillRange = 0.5f;
        skill->PenetRate = c.penetRate;
        auto* f = Launch<FireballSkill1>();
        ASSERT_TRUE(f);
        EXPECT_FLOAT_EQ(f->skillRange, 1.5f);
        // Along +x means that A was chosen as the aim.
        EXPECT_NEAR(f->direction.x, 1.0f, 1e-4f);
        // The head (local down) leads.
        EXPECT_NEAR(-f->transform()->up().x, 1.0f, 1e-4f) << c.what;
        Frames(1.5f);
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_EQ(static_cast<int>(m[i]->hits.size()), c.hits[i]) << c.what << ", monster " << i;
        EXPECT_EQ(!Active(f), c.ended) << c.what;
        if (c.ended) {
            EXPECT_FALSE(f->isEnd) << c.what; // reset for its next launch
        }
    }
}

TEST_F(FamilyTest, FireballsEndFiveSecondsAfterLaunchWithoutATarget) {
    struct Case {
        const char* id;
        float endAnimation; // FireballSkill1 waits for its end animation
    };
    for (const Case& c : {Case{"SKILL_FIREBALL01", 0.4f}, Case{"SKILL_FIREBALL03", 0}}) {
        SetUp();
        Skill(c.id);
        // Taken as the base effector, since the two skills launch different classes and Launch
        // would need one type.
        auto* e = manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath());
        ASSERT_TRUE(e);
        e->Action(nullptr);
        // Just before the five seconds; the 0.1 s that follow take the total to 5.05 s, just after
        // them.
        Frames(4.95f);
        ASSERT_TRUE(Active(e)) << c.id;
        const ef::Vector2 p = e->transform()->position();
        EXPECT_NEAR(p.magnitude(), skill->CalculateBulletSpeedFigure() * 4.95f, 0.2f) << c.id;
        Frames(0.1f);
        if (c.endAnimation > 0) {
            // Burning out where it stands while the end animation plays.
            const ef::Vector2 q = e->transform()->position();
            // The cast holds because only the SKILL_FIREBALL01 row has an end animation, and its
            // effector is a FireballSkill1.
            EXPECT_TRUE(static_cast<FireballSkill1*>(e)->isEnd);
            // Brings the total to 5.35 s, still within the 0.4 s of the end animation that began
            // at 5. The next 0.1 s go past 5.4 s, when the fireball must be gone.
            Frames(c.endAnimation - 0.1f);
            EXPECT_NEAR((ef::Vector2(e->transform()->position()) - q).magnitude(), 0.0f, 1e-4f) << c.id;
            Frames(0.1f);
        }
        EXPECT_FALSE(Active(e)) << c.id;
    }
}

TEST_F(FamilyTest, PiercingFireballDamagesEveryMonsterInItsLineOnce) {
    std::vector<ProbeEnemy*> line;
    for (int i = 0; i < 5; ++i) line.push_back(Monster({1.0f + 0.6f * i, 0}));
    Skill("SKILL_FIREBALL03");
    // The lowest rate is chosen on purpose: five hits and a fireball still in flight show that
    // this class does not end at PenetRate.
    skill->PenetRate = 1;
    // Every monster is in reach, so the aim may pick any of them: all lie on one line.
    auto* f = Launch<FireballSkill3>();
    ASSERT_TRUE(f);
    Frames(2.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(line[i]->hits.size(), 1u) << "monster " << i;
    EXPECT_TRUE(Active(f));
}

TEST_F(FamilyTest, BarrageFireballSwitchesToThirtyShotsAfterThirtySinglesThenBack) {
    // The barrage counters are static members, so they outlive a single effector, and counts left
    // by another test would shift the switch at thirty.
    AppManagers::Current().ClearFireballBarrage();
    Skill("SKILL_FIREBALL04");
    ASSERT_TRUE(skill->isFireball4Skill);
    ASSERT_EQ(skill->BaseCount, 1);
    // Each launch gets 0.05 s of frames, so its single shot is out before the next one and
    // SkillCount can be compared exactly.
    for (int i = 1; i <= 29; ++i) {
        skill->OnAction();
        Frames(0.05f);
    }
    EXPECT_EQ(manager->SkillCount, 29u);
    EXPECT_EQ(FireballSkill4::attackCount, 29);
    EXPECT_FALSE(skill->isFireball4SkillEnable);

    skill->OnAction(); // the 30th single shot turns the barrage on
    // Long enough for thirty shots at 0.1 s apart, so a barrage started too early by this launch
    // would show up as a count above 30.
    Frames(3.0f);
    EXPECT_EQ(manager->SkillCount, 30u) << "the launch that turns the barrage on is a single shot: the launch "
                                           "loop must take Count as it stood when the launch began";
    EXPECT_TRUE(FireballSkill4::isOnSkill);
    EXPECT_TRUE(skill->isFireball4SkillEnable);
    EXPECT_EQ(skill->Count, 30);

    const float start = ef::Time::time();
    skill->OnAction(); // 30 fireballs, 0.1 s apart
    // Shots go out at 0, 0.1, ... 1.4 s, which makes 15 by now. Stopping halfway between two shots
    // keeps the count clear of frame rounding.
    Frames(1.45f);
    EXPECT_EQ(manager->SkillCount, 30u + 15u) << "after " << ef::Time::time() - start << " s";
    // Now at 2.95 s, just after the thirtieth shot at 2.9 s, so the total is 30 singles plus 30
    // from the barrage.
    Frames(1.5f);
    EXPECT_EQ(manager->SkillCount, 60u);
    EXPECT_FALSE(FireballSkill4::isOnSkill);
    EXPECT_FALSE(skill->isFireball4SkillEnable);
    // The barrage raised Count to 30, and its last shot has to put the base value back.
    EXPECT_EQ(skill->Count, skill->BaseCount);
    EXPECT_EQ(FireballSkill4::skillCount, 0);
    EXPECT_EQ(FireballSkill4::attackCount, 0);

    skill->OnAction();
    Frames(0.5f);
    EXPECT_EQ(manager->SkillCount, 61u) << "single shots again";
    EXPECT_EQ(FireballSkill4::attackCount, 1);

    // A run that ends during a barrage: the next entry starts with single shots.
    for (int i = 0; i < 29; ++i) skill->OnAction();
    // attackCount stood at 1 after the single shot above, so 29 more launches reach thirty. No
    // frame runs between them, so the counting happens within OnAction.
    ASSERT_TRUE(FireballSkill4::isOnSkill);
    AppManagers::Current().ClearFireballBarrage();
    EXPECT_FALSE(FireballSkill4::isOnSkill);
    EXPECT_EQ(FireballSkill4::attackCount, 0);
    EXPECT_EQ(FireballSkill4::skillCount, 0);
}

TEST_F(FamilyTest, SpiritBulletFliesItsCurveInOneSecondAndExplodesWithItsFiringRoll) {
    Skill("SKILL_SPIRT01");
    skill->CriticalChance = 1; // every roll a critical
    skill->SkillRange = 0;     // explosion radius 1
    // Start, two control points and end. For a cubic curve the middle is (0 + 0 + 9 + 3) / 8 = 1.5
    // across and (0 + 6 + 6 + 0) / 8 = 1.5 up.
    const std::array<ef::Vector2, 4> points{ef::Vector2{0, 0}, ef::Vector2{0, 2}, ef::Vector2{3, 2}, ef::Vector2{3, 0}};
    // Sits right on the curve but about 2.1 from its end, so a hit on it could come only from
    // contact during the flight.
    ProbeEnemy* onTheWay = Monster(SpiritBullet::Bezier(0.5f, points));
    ProbeEnemy* atTheEnd = Monster({3.5f, 0.3f});
    // It is 1.3 from the end point, or 1.15 to its edge, outside the radius of 1; the monster
    // before it is about 0.58 away.
    ProbeEnemy* beyond = Monster({4.3f, 0});
    ef::GameObject* go = manager->GetSkillGameObject(SpiritBullet::POOL_NAME);
    ASSERT_TRUE(go);
    auto* bullet = go->GetComponent<SpiritBullet>();
    ASSERT_TRUE(bullet);
    // Rolls the critical and fixes the damage at once. The chance is set to 0 right after, so a
    // second roll at the explosion would come out as a plain hit.
    bullet->Init(points, skill.get());
    EXPECT_TRUE(bullet->isCritical);
    const float damage = bullet->playerDamage;
    skill->CriticalChance = 0; // later rolls must not matter

    // The times must rise, because addTime runs on from one check to the next.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        while (bullet->addTime < t) ef::Engine::Get().Frame(1.0f / 60.0f);
        // Drawn at the parameter it had before this frame's step.
        const float drawnAt = bullet->addTime - ef::Time::deltaTime();
        const ef::Vector2 expect = SpiritBullet::Bezier(drawnAt, points);
        const ef::Vector2 p = bullet->transform()->position();
        EXPECT_NEAR(p.x, expect.x, 1e-4f) << "t " << drawnAt;
        EXPECT_NEAR(p.y, expect.y, 1e-4f) << "t " << drawnAt;
    }
    EXPECT_TRUE(onTheWay->hits.empty());
    // From just past 0.75 this carries the bullet beyond its one second.
    Frames(0.3f);
    EXPECT_FALSE(Active(bullet));
    const ef::Vector2 end = bullet->transform()->position();
    // The last drawing may be one frame short of the end. At 1/60 before it the height is 6 *
    // (1/60) * (59/60), about 0.098, which the tolerance just covers.
    EXPECT_NEAR((end - points[3]).magnitude(), 0.0f, 0.1f);
    ASSERT_EQ(atTheEnd->hits.size(), 1u);
    EXPECT_TRUE(atTheEnd->hits[0].critical);
    EXPECT_FLOAT_EQ(atTheEnd->hits[0].damage, damage);
    EXPECT_TRUE(beyond->hits.empty());
    EXPECT_TRUE(onTheWay->hits.empty());
}

TEST_F(FamilyTest, SpiritControlPointsSpreadByPosAAndPosBFromIndependentAngles) {
    auto* spirit = Launch<SpirtSkill1>("SKILL_SPIRT01");
    ASSERT_TRUE(spirit);
    spirit->posA = 2;
    spirit->posB = 1;
    bool offEllipse = false;
    float maxX = 0, maxY = 0;
    for (int i = 0; i < 400; ++i) {
        // Taking the centre away again leaves the bare offset, which posA bounds across and posB
        // up and down.
        const ef::Vector2 d = spirit->PointSetting(ef::Vector2{5, -3}) - ef::Vector2{5, -3};
        EXPECT_LE(std::fabs(d.x), 2.0f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 1.0f + 1e-5f);
        maxX = std::max(maxX, std::fabs(d.x));
        maxY = std::max(maxY, std::fabs(d.y));
        // One shared angle would put every offset on the ellipse (x/2)^2 + y^2 = 1.
        if (std::fabs(d.x * d.x / 4 + d.y * d.y - 1) > 0.1f) offEllipse = true;
    }
    // 0.975 of the full width. With evenly spread angles about one try in seven gets past this, so
    // 400 tries reach it with near certainty.
    EXPECT_GT(maxX, 1.95f);
    EXPECT_GT(maxY, 0.95f);
    EXPECT_TRUE(offEllipse);
}

TEST_F(FamilyTest, SpiritsFollowTheHeroFireFromEachPointTowardsItsMarkerAndEndWithTheDuration) {
    struct Case {
        const char* id;
        std::size_t bulletsPerFiring;
    };
    for (const Case& c : {Case{"SKILL_SPIRT01", 1}, Case{"SKILL_SPIRT02", 3}}) {
        SetUp();
        Skill(c.id);
        auto* spirit = Launch<SpirtSkill1>();
        ASSERT_TRUE(spirit);
        // Both classes are brought to the same pair of lists, so the checks below need no further
        // case split. Index k joins a firing point to its marker.
        std::vector<ef::Transform*> starts, aims;
        if (auto* two = dynamic_cast<SpiritSkill2*>(spirit)) {
            starts = two->createPositions;
            aims = two->aimTransforms;
        } else {
            starts = {spirit->createPos};
            aims = {spirit->aimTf};
        }
        ASSERT_EQ(starts.size(), c.bulletsPerFiring) << c.id;
        ASSERT_EQ(aims.size(), c.bulletsPerFiring) << c.id;
        // Moved after the launch, so a spirit that read the hero's position just once would be
        // left at the origin.
        hero->transform()->set_position(ef::Vector3{2, 1, 0});
        // The first firing comes once bulletAddTime passes createTime.
        while (manager->skillPool->GetComponentsInChildren<SpiritBullet>().empty()) {
            ef::Engine::Get().Frame(1.0f / 60.0f);
            // Ends the loop with a failure if the spirit does not fire, where it would otherwise
            // run for ever.
            ASSERT_LT(ef::Time::time(), 1.0f) << c.id;
        }
        EXPECT_NEAR((ef::Vector2(spirit->transform()->position()) - ef::Vector2{2, 1}).magnitude(), 0.0f, 1e-4f);
        const auto bullets = manager->skillPool->GetComponentsInChildren<SpiritBullet>();
        ASSERT_EQ(bullets.size(), c.bulletsPerFiring) << c.id;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            // Each bullet starts at one firing point and ends within radiusOffset of its marker.
            bool matched = false;
            for (std::size_t k = 0; k < starts.size(); ++k) {
                // The bullets may come in any order, so each is matched to a firing point by its
                // start, not by its index.
                if ((bullets[i]->points[0] - ef::Vector2(starts[k]->position())).magnitude() > 1e-3f) continue;
                matched = true;
                EXPECT_LE((bullets[i]->points[3] - ef::Vector2(aims[k]->position())).magnitude(),
                          spirit->radiusOffset + 0.05f)
                    << c.id << " bullet " << i;
            }
            EXPECT_TRUE(matched) << c.id << " bullet " << i;
        }
        // No frame ran between SetUp and the launch, so game time is also the spirit's age and can
        // be compared with the duration.
        const float duration = skill->CalculateHoldingTime();
        while (ef::Time::time() < duration - 0.1f) ef::Engine::Get().Frame(1.0f / 60.0f);
        EXPECT_TRUE(Active(spirit)) << c.id;
        Frames(0.2f);
        EXPECT_FALSE(Active(spirit)) << c.id;
    }
}

TEST_F(FamilyTest, ALaunchRestartsTheClockOfTheFirstSpiritOnlyAndBothRestartWhenReturned) {
    struct Case {
        const char* id;
        bool launchRestarts;
    };
    for (const Case& c : {Case{"SKILL_SPIRT01", true}, Case{"SKILL_SPIRT02", false}}) {
        SetUp();
        Skill(c.id);
        auto* spirit = Launch<SpirtSkill1>();
        ASSERT_TRUE(spirit);
        Frames(0.5f);
        // Must be clearly above 0, or the second row could not tell a clock that was kept from one
        // that was restarted.
        const float ran = spirit->addTime;
        ASSERT_GT(ran, 0.4f) << c.id;
        // A second launch of a spirit that is still running: the first kind goes back to 0, the
        // second keeps its 0.5 s or so.
        spirit->Action();
        EXPECT_FLOAT_EQ(spirit->addTime, c.launchRestarts ? 0.0f : ran) << c.id;
        // Both kinds restart here, so a spirit put back while running begins its next use with a
        // full duration.
        spirit->gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(spirit->addTime, 0.0f) << c.id << ": deactivation restarts it";
    }
}

} // namespace
