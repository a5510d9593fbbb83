// The dagger effectors against probe monsters in a real physics world: who is hit, how often,
// and when each dagger ends.
#include <cmath>

#include "app/ObjectPoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "skills/effectors/DaggerSkill1.h"
#include "skills/effectors/DaggerSkill2.h"
#include "skills/effectors/DaggerSkill3.h"
#include "skills/effectors/DaggerSkill4.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"
#include "test_skill_fixture.h"

namespace {
using skill_test::SkillTest;

// A monster that records the hits it takes; a dead one answers false like a real one.
class ProbeEnemy : public Enemy {
public:
    // One damage value per accepted hit, in the order taken, so the size counts the hits and the
    // values check the amounts.
    std::vector<float> hits;
    // The critical flag is dropped because Launch sets the critical chance to 0. A dead monster
    // records nothing, and its false tells the caller that the hit did not count.
    bool OnPlayerHit(float _damage, bool) override {
        if (isDie) return false;
        hits.push_back(_damage);
        return true;
    }
};

class DaggerTest : public SkillTest {
protected:
    // The engine is started once and kept, while the rest is set up anew on each call. Tests that
    // loop over cases call this again per case, so monsters and daggers of the case before must
    // not be used afterwards.
    void SetUp() override {
        if (!ef::Engine::Get().initialized()) {
            ef::EngineConfig c;
            c.headless = true;
            std::string err;
            ASSERT_TRUE(ef::Engine::Get().Init(c, &err)) << err;
        }
        SkillTest::SetUp();
        manager = Manager();
        ef::GameObject* go = ef::World::Get().CreateGameObject("Hero");
        hero = go->AddComponent<Player>();
        StageController::Instance()->player = hero;
    }

    // The body and collider are in place before the ProbeEnemy joins the object. The collider
    // reaches 0.15 around p, so a monster at x = 1.5 has its near edge at 1.35.
    ProbeEnemy* Monster(ef::Vector2 p, bool dead = false) {
        ef::GameObject* go = ef::World::Get().CreateGameObject("Monster");
        go->tag = "Enemy";
        go->layer = 6;
        go->transform()->set_position(ef::Vector3{p.x, p.y, 0});
        go->AddComponent<ef::Rigidbody2D>();
        go->AddComponent<ef::CircleCollider2D>()->set_radius(0.15f);
        auto* e = go->AddComponent<ProbeEnemy>();
        e->isDie = dead;
        return e;
    }

    // A learned skill of the hero with no critical hits, and one effector launched for it.
    template <class T>
    T* Launch(const std::string& id, int penetRate = 1) {
        // A skill the manager does not return is created outside its lists, and the skill member
        // then holds it for the rest of the test. With no critical hits, damage can be compared
        // directly with basicInfo.Damage.
        skill = manager->GetSkill(id);
        if (!skill) skill = Learned(id);
        skill->CriticalChance = 0;
        skill->PenetRate = penetRate;
        // An effector of another class gives null here. EXPECT_TRUE records the failure and goes
        // on, so callers assert the result before they use it.
        auto* e = dynamic_cast<T*>(manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath()));
        EXPECT_TRUE(e) << id;
        if (e) e->Action(nullptr);
        return e;
    }

    static bool Active(const SkillEffector* e) { return e->gameObject()->activeSelf(); }
    static void Frames(float seconds) { Run(seconds, 1.0f / 60.0f); }

    SkillManager* manager = nullptr;
    Player* hero = nullptr;
    std::shared_ptr<BaseSkill> skill;
};

TEST_F(DaggerTest, StraightDaggerPiercesPenetRateLivingMonstersAndIgnoresDeadOnes) {
    struct Case {
        int penetRate;
        std::vector<bool> dead; // monsters along +x, nearest first
        std::vector<int> hits;
    };
    // With a rate of 3 the nearest three are hit and the fourth is spared. In the last row the
    // dead monster uses up none of the rate, so the single hit goes to the second one.
    const Case cases[] = {
        {3, {false, false, false, false}, {1, 1, 1, 0}},
        {1, {false, false, false, false}, {1, 0, 0, 0}},
        {1, {true, false, false, false}, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<ProbeEnemy*> m;
        // Places them at x = 1.5, 2.0, 2.5 and 3.0, all on the line of flight.
        for (std::size_t i = 0; i < c.dead.size(); ++i) m.push_back(Monster({1.5f + 0.5f * i, 0}, c.dead[i]));
        auto* d = Launch<DaggerSkill1>("SKILL_DAGGER01", c.penetRate);
        ASSERT_TRUE(d);
        // The launch itself marks the nearest monster, before any frame runs. In the last row that
        // is the dead one, so being dead does not keep a monster from being aimed at.
        EXPECT_TRUE(m[0]->targeting);
        Frames(1.0f);
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(static_cast<int>(m[i]->hits.size()), c.hits[i]) << "penet " << c.penetRate << " monster " << i;
            for (float h : m[i]->hits) EXPECT_FLOAT_EQ(h, skill->basicInfo.Damage);
        }
        EXPECT_FALSE(Active(d)) << "penet " << c.penetRate;
        EXPECT_TRUE(skill->effector.empty());
    }
}

TEST_F(DaggerTest, StraightDaggerWithoutTargetFliesFiveSecondsFromTheHero) {
    auto* d = Launch<DaggerSkill1>("SKILL_DAGGER01");
    ASSERT_TRUE(d);
    EXPECT_EQ(skill->effector.size(), 1u);
    // Stops just short of the five seconds; the 0.2 s further down take the total to 5.1 s, past
    // the end.
    Frames(4.9f);
    ASSERT_TRUE(Active(d));
    const ef::Vector2 p = d->transform()->position();
    // The hero stands at the origin, so the distance from there is the length of the flight.
    EXPECT_NEAR(p.magnitude(), skill->CalculateBulletSpeedFigure() * 4.9f, 0.3f);
    Frames(0.2f);
    EXPECT_FALSE(Active(d));
    EXPECT_TRUE(skill->effector.empty());
}

TEST_F(DaggerTest, ExplodingDaggerHitsEverythingWithinOneUnitOnce) {
    ProbeEnemy* first = Monster({2.0f, 0});
    ProbeEnemy* near = Monster({2.1f, 0.6f});
    // It is 1.4 from the first monster, and its near edge at x = 3.25 is still more than one unit
    // away. The near monster is about 0.61 from the first.
    ProbeEnemy* far = Monster({3.4f, 0});
    auto* d = Launch<DaggerSkill2>("SKILL_DAGGER02");
    ASSERT_TRUE(d);
    Frames(0.6f);
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_EQ(far->hits.size(), 0u);
    EXPECT_FALSE(d->isMove);
    Frames(0.6f); // the explosion animation has ended
    EXPECT_FALSE(Active(d));
    EXPECT_EQ(d->explosionCo, 0u);
}

TEST_F(DaggerTest, ExplodingDaggerPassesDeadMonstersAndExplodesHarmlesslyAfterTwoSeconds) {
    ProbeEnemy* dead = Monster({1.5f, 0}, true);
    auto* d = Launch<DaggerSkill2>("SKILL_DAGGER02");
    ASSERT_TRUE(d);
    Frames(1.9f);
    // Still moving after the monster at 1.5 has been passed is what shows that a dead one does not
    // set off the explosion.
    EXPECT_TRUE(d->isMove);
    EXPECT_TRUE(Active(d));
    Frames(1.0f);
    EXPECT_FALSE(Active(d));
    EXPECT_TRUE(dead->hits.empty());
}

TEST_F(DaggerTest, ExplodingDaggerWithoutATargetFliesTheWayTheHeroFaces) {
    struct Case {
        float yaw;   // the hero's turn about the vertical axis: 180 faces right, 0 left
        float sign;  // the way the dagger must go along x
    };
    for (const Case c : {Case{180, 1}, Case{0, -1}}) {
        SetUp();
        // Away from the origin, so a dagger that started at the world's centre instead of at the
        // hero would fail both checks.
        hero->transform()->set_position(ef::Vector3{3, 3, 0});
        hero->transform()->set_localEulerAngles(ef::Vector3{0, c.yaw, 0});
        auto* d = Launch<DaggerSkill2>("SKILL_DAGGER02");
        ASSERT_TRUE(d);
        Frames(0.5f);
        const ef::Vector3 p = d->transform()->position();
        EXPECT_GT((p.x - 3) * c.sign, 0.5f) << "yaw " << c.yaw;
        EXPECT_NEAR(p.y, 3, 1e-3f) << "yaw " << c.yaw;
        TearDown();
    }
}

TEST_F(DaggerTest, SpiralEmitsFirePosDaggersEvenlyFromARingOfRadiusOne) {
    struct Case {
        int firePos;
        // 360 / 7 is cut to 51, so seven daggers stand at 0, 51, ... 306 degrees and the last gap
        // is 54.
        int spacing; // 360 / firePos in whole degrees
    };
    const Case cases[] = {{3, 120}, {7, 51}};
    for (const auto& c : cases) {
        SetUp();
        auto* d = Launch<DaggerSkill3>("SKILL_DAGGER03");
        ASSERT_TRUE(d);
        d->firePos = c.firePos;
        d->firePosRotationSpeed = 0; // the ring stays at deg 0
        d->deg = 0;
        // One step called by hand, with no engine frame after it, so the daggers are still on the
        // ring when their positions are read.
        d->MainFixedUpdata();
        EXPECT_EQ(manager->SkillCount, static_cast<std::uint64_t>(c.firePos));
        std::vector<DaggerSkill3*> all = manager->skillPool->GetComponentsInChildren<DaggerSkill3>();
        ASSERT_EQ(static_cast<int>(all.size()), c.firePos);
        for (DaggerSkill3* e : all) {
            const int i = static_cast<int>(e->SUID) - 1; // emission order
            // The angle runs clockwise from straight up, hence sine for x and cosine for y: dagger
            // 1 of 3 is at 120 degrees, (0.87, -0.5).
            const float theta = static_cast<float>(c.spacing * i) * 0.017453292f;
            const ef::Vector3 p = e->transform()->position();
            EXPECT_NEAR(p.x, std::sin(theta), 1e-4f) << "firePos " << c.firePos << " dagger " << i;
            EXPECT_NEAR(p.y, std::cos(theta), 1e-4f) << "firePos " << c.firePos << " dagger " << i;
            EXPECT_NEAR(e->transform()->up().x, std::sin(theta), 1e-4f);
        }
        EXPECT_EQ(d->SUID, 1u); // the emitter is the first dagger of the emission
    }
}

TEST_F(DaggerTest, SpiralStopsAfterOneRevolutionAndWaitsWhileTheGameIsSlowed) {
    auto* d = Launch<DaggerSkill3>("SKILL_DAGGER03");
    ASSERT_TRUE(d);
    ef::Time::set_timeScale(0.5f);
    d->MainFixedUpdata();
    // The 1 is the launched emitter itself; the slowed step adds nothing and leaves deg alone.
    EXPECT_EQ(manager->SkillCount, 1u);
    EXPECT_FLOAT_EQ(d->deg, 0);
    ef::Time::set_timeScale(1);
    // Replay of the ring: one emission of firePos daggers per step while deg stays within 360.
    int steps = 0;
    // The turn is added before the comparison, so the step that passes 360 does not count. At 50
    // degrees a step, 350 would be the last and steps would be 7.
    for (float deg = 0; (deg += ef::Time::fixedDeltaTime() * d->firePosRotationSpeed) <= 360.0f;) ++steps;
    Frames(1.0f);
    EXPECT_EQ(d->rotatedCount, 1);
    EXPECT_EQ(manager->SkillCount, static_cast<std::uint64_t>(steps * d->firePos));
    const std::uint64_t emitted = manager->SkillCount;
    Frames(0.5f);
    EXPECT_EQ(manager->SkillCount, emitted);
    Frames(4.2f); // every flight has ended
    EXPECT_TRUE(manager->skillPool->GetComponentsInChildren<DaggerSkill3>().empty());
}

TEST_F(DaggerTest, SpiralDaggerHitsEachMonsterItPassesOnceAndFliesOn) {
    ProbeEnemy* a = Monster({0, 2.0f});
    ProbeEnemy* b = Monster({0, 3.0f});
    skill = Learned("SKILL_DAGGER03");
    skill->CriticalChance = 0;
    // Action is left out here, so this one dagger is flown by StartMove from the top of the ring
    // instead of emitting a spiral.
    auto* d = dynamic_cast<DaggerSkill3*>(manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath()));
    ASSERT_TRUE(d);
    d->transform()->set_position(ef::Vector3{0, 1, 0});
    d->StartMove(ef::Vector3{0, 1, 0});
    Frames(1.5f);
    EXPECT_EQ(a->hits.size(), 1u);
    EXPECT_EQ(b->hits.size(), 1u);
    EXPECT_TRUE(Active(d));
}

TEST_F(DaggerTest, HomingDaggerBouncesToFreshMonstersUpToItsLimit) {
    std::vector<ProbeEnemy*> m;
    for (int i = 0; i < 6; ++i) m.push_back(Monster({1.5f + 1.2f * i, 0}));
    auto* d = Launch<DaggerSkill4>("SKILL_DAGGER04");
    ASSERT_TRUE(d);
    // The hit counts below hold for this value only: 3 goes with five monsters hit and the sixth,
    // at x = 7.5, spared.
    ASSERT_EQ(d->boundsCount, 3);
    Frames(3.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m[i]->hits.size(), 1u) << "monster " << i;
    EXPECT_EQ(m[5]->hits.size(), 0u);
    EXPECT_FALSE(Active(d));
}

TEST_F(DaggerTest, HomingDaggerEndsWhenOnlyHitMonstersAreLeftOrAfterThreeFreeSeconds) {
    ProbeEnemy* only = Monster({1.5f, 0});
    auto* d = Launch<DaggerSkill4>("SKILL_DAGGER04");
    ASSERT_TRUE(d);
    Frames(1.0f);
    EXPECT_EQ(only->hits.size(), 1u);
    EXPECT_FALSE(Active(d));

    // A new world for the second half; only and d belong to the one before.
    SetUp(); // no monster at all
    auto* free = Launch<DaggerSkill4>("SKILL_DAGGER04");
    ASSERT_TRUE(free);
    Frames(2.9f);
    EXPECT_TRUE(Active(free));
    Frames(0.3f);
    EXPECT_FALSE(Active(free));
}

} // namespace
