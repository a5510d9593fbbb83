// Arrow rains and axes against probe monsters: when strikes fall and rains end, how thrown axes fly,
// hit and knock back.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "skills/effectors/ArrowRainSkill1.h"
#include "skills/effectors/ArrowRainSkill2.h"
#include "skills/effectors/ArrowRainSkill3.h"
#include "skills/effectors/AxeSkill1.h"
#include "skills/effectors/AxeSkill2.h"
#include "skills/effectors/AxeEvolvedSkill.h"
#include "test_skill_family_fixture.h"

namespace {
using skill_test::FamilyTest;
using skill_test::ProbeEnemy;

// Templates are instantiated to check their components and figures, then rains and axes are
// launched at probe enemies and judged by recorded hits, velocities and active flags. Is<T> turns
// a component lookup into a yes or no for the template table. In the behaviour tests Skill()
// selects the shared skill, the effector is fetched or launched from it, and frames are run to
// chosen moments. Changes to a skill or axe that should shape the launch have to come before
// Action.
template <class T>
bool Is(ef::GameObject* go) {
    return go && go->GetComponent<T>();
}

TEST_F(FamilyTest, ArrowRainAndAxeTemplatesCarryTheirClassesAndBalanceValues) {
    struct Case {
        const char* prefab;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*carries)(ef::GameObject*);
    };
    // The negated lookups pin the exact class. An AxeSkill2, for instance, is also an AxeSkill1,
    // so finding the base alone would not tell the two templates apart.
    const Case cases[] = {
        {"Skill_ArrowRain01", [](ef::GameObject* g) { return Is<ArrowRainSkill1>(g) && !Is<ArrowRainSkill3>(g); }},
        {"Skill_ArrowRain02", [](ef::GameObject* g) { return Is<ArrowRainSkill2>(g); }},
        {"Skill_ArrowRain03", [](ef::GameObject* g) { return Is<ArrowRainSkill3>(g); }},
        {"Skill_Axe01", [](ef::GameObject* g) { return Is<AxeSkill1>(g) && !Is<AxeSkill2>(g) && !Is<AxeSkill3>(g) && !Is<AxeSkill4>(g); }},
        {"Skill_Axe02", [](ef::GameObject* g) { return Is<AxeSkill2>(g); }},
        {"Skill_Axe03", [](ef::GameObject* g) { return Is<AxeSkill3>(g) && !Is<AxeSkill4>(g); }},
        {"Skill_Axe04", [](ef::GameObject* g) { return Is<AxeSkill4>(g) && !Is<AxeSkill3>(g); }},
    };
    for (const auto& c : cases) {
        auto tmpl = ef::Resources::Load<ef::Template>(std::string("Prefab/Skill/") + c.prefab);
        ASSERT_TRUE(tmpl) << c.prefab;
        EXPECT_EQ(tmpl->name, c.prefab);
        ef::GameObject* go = tmpl->Instantiate(nullptr);
        EXPECT_TRUE(c.carries(go)) << c.prefab;
        if (go->GetComponent<ArrowRainSkill1>() || go->GetComponent<ArrowRainSkill2>()) {
            auto* box = go->GetComponent<ef::BoxCollider2D>();
            ASSERT_TRUE(box) << c.prefab;
            EXPECT_TRUE(box->isTrigger());
            EXPECT_FALSE(box->enabled()) << c.prefab << ": the area opens with the strike";
            EXPECT_TRUE(go->GetComponent<ef::Animator>()) << c.prefab;
        }
        if (auto* axe = go->GetComponent<AxeSkill1>()) {
            // Later tests lean on these figures: the sideways spread is checked against 3 and the
            // end of a throw against 2.5 s.
            EXPECT_FLOAT_EQ(axe->addForceUp, 6);
            EXPECT_FLOAT_EQ(axe->offsetAddForceX, 3);
            EXPECT_FLOAT_EQ(axe->holdingTime, 2.5f);
            if (auto* two = dynamic_cast<AxeSkill2*>(axe)) {
                EXPECT_FLOAT_EQ(two->knockBackPower, 4);
            }
            ASSERT_TRUE(axe->rigid) << c.prefab;
            EXPECT_EQ(axe->rigid->bodyType(), ef::RigidbodyType2D::Dynamic);
            // With a gravity scale of 0 the axe would keep rising and never turn over.
            EXPECT_FLOAT_EQ(axe->rigid->gravityScale(), 1) << c.prefab << " must fall";
        }
    }
}

TEST_F(FamilyTest, ArrowRainStrikesAtLaunchAndEachWholeSecondUntilItsDurationThenEnds) {
    struct Case {
        const char* id;
        float duration;            // the skill's duration figure (0: not used by the class)
        std::vector<float> strikes; // seconds after launch
        // These two moments bracket the end of the rain: it must still be active at the first and
        // gone by the second, so for the first row it ends between 3.8 and 4.1 s.
        float activeAt, goneBy;
    };
    const Case cases[] = {
        {"SKILL_ARROWRAIN01", 3.2f, {0, 1.5f, 2.5f, 3.5f}, 3.8f, 4.1f},
        // Below one second: the launch strike only; the rain ends as soon as the duration is up.
        {"SKILL_ARROWRAIN01", 0.5f, {0}, 0.9f, 1.1f},
        {"SKILL_ARROWRAIN02", 0, {0}, 0.3f, 0.6f},
    };
    for (const auto& c : cases) {
        SetUp();
        ProbeEnemy* inside = Monster({0.5f, 0.3f}); // stands in the area the whole time
        ProbeEnemy* outside = Monster({3.5f, 0});
        Skill(c.id);
        // This solves duration = Holding * (1 + HoldingTime) for the bonus. With a Holding of 2, a
        // duration of 3.2 needs 3.2 / 2 - 1 = 0.6. A row with duration 0 leaves the skill's figure
        // as it is.
        if (c.duration > 0) skill->HoldingTime = c.duration / skill->basicInfo.Holding - 1;
        auto* rain = manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath());
        ASSERT_TRUE(rain);
        // The start is read before Action, and both waits and the hit times are measured from it.
        const float launch = ef::Time::time();
        rain->Action(nullptr);
        while (ef::Time::time() - launch < c.activeAt) ef::Engine::Get().Frame(1.0f / 60.0f);
        EXPECT_TRUE(Active(rain)) << c.id << " " << c.duration;
        while (ef::Time::time() - launch < c.goneBy) ef::Engine::Get().Frame(1.0f / 60.0f);
        EXPECT_FALSE(Active(rain)) << c.id << " " << c.duration;
        // This has to stop the test on a mismatch, because the loop below indexes the hits by
        // strike number.
        ASSERT_EQ(inside->hits.size(), c.strikes.size()) << c.id << " " << c.duration;
        for (std::size_t i = 0; i < c.strikes.size(); ++i) {
            // The hit window opens a moment into each strike's animation.
            const float at = inside->hits[i].time - launch - c.strikes[i];
            EXPECT_GE(at, 0.0f) << c.id << " strike " << i;
            EXPECT_LE(at, 0.35f) << c.id << " strike " << i;
        }
        EXPECT_TRUE(outside->hits.empty());
    }
}

TEST_F(FamilyTest, ArrowRainFollowsTheHeroAndHitsAMonsterThatWalksIn) {
    auto* rain = Launch<ArrowRainSkill1>("SKILL_ARROWRAIN01");
    ASSERT_TRUE(rain);
    // The walker stands 6.3 from where the rain was launched and 0.3 from where the hero goes
    // next, so a hit shows that the area moved with him.
    ProbeEnemy* walker = Monster({6.3f, 0});
    hero->transform()->set_position(ef::Vector3{6, 0, 0});
    // In the case table above the second strike comes at 1.5 s, so a single hit is expected by
    // now.
    Frames(0.9f); // the launch strike's window has closed
    EXPECT_NEAR(rain->transform()->position().x, 6.0f, 1e-4f);
    EXPECT_EQ(walker->hits.size(), 1u);
}

TEST_F(FamilyTest, AxesFlyUpAndFallFacingTheirMotionHitEachMonsterOnceAndEndOnTime) {
    struct Case {
        const char* id;
        bool knockBack;
        bool followsSize; // AxeSkill1 takes the size figure every frame, the others at launch
    };
    for (const Case& c : {Case{"SKILL_AXE01", false, true}, Case{"SKILL_AXE02", true, false}}) {
        SetUp();
        ProbeEnemy* above = Monster({0, 1.0f});
        Skill(c.id);
        auto* axe = manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath());
        auto* a1 = dynamic_cast<AxeSkill1*>(axe);
        ASSERT_TRUE(a1) << c.id;
        // The spread has to be cleared before Action. Any sideways drift could carry the axe past
        // the monster straight above and would break the checks on x.
        a1->offsetAddForceX = 0; // straight up
        if (auto* a2 = dynamic_cast<AxeSkill2*>(axe)) {
            EXPECT_FLOAT_EQ(a2->knockBackPower, 4);
        }
        const float size = skill->CalculateSkillRangeFigure();
        axe->Action(nullptr);
        EXPECT_FLOAT_EQ(axe->transform()->localScale().x, size);
        // The skill grows after the launch. An axe that reads the figure every frame takes the new
        // size, the other keeps the one it was thrown with.
        skill->SkillRange += 0.5f;
        const float grown = skill->CalculateSkillRangeFigure();

        Frames(0.3f);
        const ef::Vector3 p = axe->transform()->position();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f) << c.id;
        EXPECT_GT(p.y, 1.0f) << c.id;
        EXPECT_NEAR(axe->transform()->up().y, 1.0f, 1e-3f) << c.id << " faces up while rising";
        ASSERT_EQ(above->hits.size(), 1u) << c.id;
        EXPECT_FLOAT_EQ(axe->transform()->localScale().x, c.followsSize ? grown : size) << c.id;
        if (c.knockBack) {
            EXPECT_TRUE(above->isKnockBack);
            // Axe and monster share x = 0, so the push has no sideways part and its whole
            // strength, the knockBackPower of 4, shows up in y.
            const ef::Vector2 v = above->rigid->velocity();
            EXPECT_NEAR(v.x, 0.0f, 1e-3f) << "pushed straight up";
            EXPECT_NEAR(v.y, 4.0f, 1e-3f);
        } else {
            EXPECT_FALSE(above->isKnockBack);
        }

        // At 1.5 s the axe is on its way down. For the axe without knockback the monster is still
        // in its path, so the unchanged count shows that a second pass does not hit again.
        Frames(1.2f); // falling back through where the monster stood
        EXPECT_NEAR(axe->transform()->up().y, -1.0f, 1e-3f) << c.id << " faces down while falling";
        EXPECT_EQ(above->hits.size(), 1u) << c.id << " once per throw";
        EXPECT_TRUE(Active(axe));
        // The total is now 0.3 + 1.2 + 1.1 = 2.6 s, just past the holdingTime of 2.5 s.
        Frames(1.1f);
        EXPECT_FALSE(Active(axe)) << c.id << " ends after holdingTime";
    }
}

TEST_F(FamilyTest, AxesFlyToARandomSideWithinTheTemplateSpread) {
    Skill("SKILL_AXE01");
    // Both extremes start at 0, so throws that all went to one side would leave the other at 0 and
    // fail its limit of 0.5.
    float minX = 0, maxX = 0;
    std::vector<SkillEffector*> axes;
    for (int i = 0; i < 12; ++i) axes.push_back(Launch<AxeSkill1>());
    // A few frames let physics apply the launch before the velocities are read.
    Frames(0.1f);
    for (SkillEffector* axe : axes) {
        ASSERT_TRUE(axe);
        const float vx = axe->rigid->velocity().x;
        EXPECT_LE(std::fabs(vx), 3.0f + 1e-3f);
        minX = std::min(minX, vx);
        maxX = std::max(maxX, vx);
    }
    EXPECT_LT(minX, -0.5f);
    EXPECT_GT(maxX, 0.5f);
}

} // namespace
