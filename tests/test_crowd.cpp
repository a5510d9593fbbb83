// The crowd: monsters do not meet one another in the physics world; the separation grid keeps them
// apart, and the hero's body still parts the crowd.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SeparationGrid.h"
#include "stage/CrowdSeparation.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "test_field_fixture.h"

namespace {

TEST(SeparationGrid, PushesEachOverlappingPairApartAlongTheLineBetweenThem) {
    struct Case {
        const char* what;
        std::vector<ef::Vector2> pos;
        std::vector<float> radius;
        std::vector<ef::Vector2> push;  // with stiffness 1 and no cap
    };
    const std::vector<Case> cases = {
        {"apart: nothing", {{0, 0}, {1, 0}}, {0.3f, 0.3f}, {{0, 0}, {0, 0}}},
        {"equal pair: half the overlap each", {{0, 0}, {0.4f, 0}}, {0.3f, 0.3f}, {{-0.1f, 0}, {0.1f, 0}}},
        {"the smaller moves more", {{0, 0}, {0, 0.5f}}, {0.2f, 0.4f}, {{0, -0.08f}, {0, 0.02f}}},
        {"in different cells", {{0.95f, 0}, {1.05f, 0}}, {0.3f, 0.3f}, {{-0.25f, 0}, {0.25f, 0}}},
        {"a large one against a small one", {{0, 0}, {1.5f, 0}}, {1.2f, 0.4f}, {{-0.01f, 0}, {0.09f, 0}}},
        {"three in a row: one pair after the other", {{-0.5f, 0}, {0, 0}, {0.5f, 0}}, {0.3f, 0.3f, 0.3f},
         {{-0.05f, 0}, {-0.025f, 0}, {0.075f, 0}}},
    };
    ef::SeparationGrid grid(1.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ef::Vector2> push(c.pos.size());
        grid.Solve(c.pos.data(), c.radius.data(), static_cast<int>(c.pos.size()), 1.f, push.data(), 100.f);
        for (std::size_t i = 0; i < push.size(); ++i) {
            EXPECT_NEAR(push[i].x, c.push[i].x, 1e-4f) << i;
            EXPECT_NEAR(push[i].y, c.push[i].y, 1e-4f) << i;
        }
    }
}

TEST(SeparationGrid, CirclesOnTopOfEachOtherPartAndFarCellsSharingABucketDoNotMeet) {
    ef::SeparationGrid grid(1.f);
    const ef::Vector2 same[2] = {{3, 3}, {3, 3}};
    const float r[2] = {0.3f, 0.3f};
    ef::Vector2 push[2];
    grid.Solve(same, r, 2, 1.f, push, 100.f);
    EXPECT_NEAR(push[0].magnitude(), 0.3f, 1e-4f);
    EXPECT_NEAR((push[0] + push[1]).magnitude(), 0.f, 1e-5f);
    // Far apart in a wide field: whatever buckets they hash to, no pair is pushed.
    std::vector<ef::Vector2> spread;
    std::vector<float> radius;
    for (int i = 0; i < 500; ++i) {
        spread.push_back({static_cast<float>(i % 25) * 7.f, static_cast<float>(i / 25) * 7.f});
        radius.push_back(0.3f);
    }
    std::vector<ef::Vector2> out(spread.size());
    grid.Solve(spread.data(), radius.data(), static_cast<int>(spread.size()), 1.f, out.data());
    EXPECT_EQ(grid.overlaps(), 0);
    for (const ef::Vector2& p : out) EXPECT_EQ(p.sqrMagnitude(), 0.f);
}

// A wave puts its monsters down before the next step sees them; a newcomer must not stand on any of
// them, however large and wherever they are (negative places, cell edges, far away),
// and the step forgets them once its own grid holds the crowd.
TEST(CrowdSeparation, APlaceIsTakenExactlyWhenAMonsterPutDownSinceTheStepWouldTouchIt) {
    struct Put { ef::Vector2 at; float r; };
    const std::vector<Put> placed = {{{0.f, 0.f}, 0.3f},  {{-3.7f, 2.2f}, 0.25f}, {{1.f, 1.f}, 1.6f},
                                     {{-0.01f, -0.99f}, 0.3f}, {{1024.f + 0.5f, 0.5f}, 0.3f}, {{-40.f, 17.f}, 0.4f}};
    CrowdSeparation crowd;
    for (const Put& p : placed) crowd.NotePlaced(p.at, p.r);
    int taken = 0, free = 0;
    for (float y = -5.f; y <= 5.f; y += 0.37f)
        for (float x = -5.f; x <= 5.f; x += 0.37f)
            for (const ef::Vector2 probe : {ef::Vector2{x, y}, ef::Vector2{x + 1024.f, y}, ef::Vector2{x - 40.f, y + 17.f}}) {
                bool touches = false;
                for (const Put& p : placed)
                    touches = touches || (p.at - probe).sqrMagnitude() < (p.r + 0.3f) * (p.r + 0.3f);
                ASSERT_EQ(crowd.Occupied(probe, 0.3f), touches) << probe.x << "," << probe.y;
                (touches ? taken : free)++;
            }
    EXPECT_GT(taken, 20);
    EXPECT_GT(free, 20);
    crowd.Step({}, 1.f / 60);
    EXPECT_FALSE(crowd.Occupied({0.f, 0.f}, 0.3f)) << "the step's own crowd answers from then on";
}

TEST(SeparationGrid, EveryPassMeetsTheSamePairsAsAFreshSolveFromWhereTheLastLeftThem) {
    // A packed cluster (and one large circle) in the middle of its cells: the passes move nobody
    // across a cell border, so each pass must act as one single-pass Solve started where the last ended.
    std::vector<ef::Vector2> pos;
    std::vector<float> radius;
    for (int i = 0; i < 40; ++i) {
        const float a = static_cast<float>(i) * 2.39996f, d = 0.05f * std::sqrt(static_cast<float>(i));
        pos.push_back({6.f + d * std::cos(a), 6.f + d * std::sin(a)});
        radius.push_back(i % 3 == 0 ? 0.05f : 0.04f);
    }
    pos.push_back({6.1f, 5.9f});
    radius.push_back(0.6f);
    const int n = static_cast<int>(pos.size());
    for (int passes : {2, 5}) {
        SCOPED_TRACE(passes);
        ef::SeparationGrid grid(4.f);
        std::vector<ef::Vector2> together(pos.size());
        grid.Solve(pos.data(), radius.data(), n, 0.7f, together.data(), 100.f, passes);
        const int testedTogether = grid.pairsTested();
        std::vector<ef::Vector2> at = pos, step(pos.size());
        int tested = 0;
        for (int p = 0; p < passes; ++p) {
            grid.Solve(at.data(), radius.data(), n, 0.7f, step.data(), 100.f, 1);
            tested += grid.pairsTested();
            for (int i = 0; i < n; ++i) at[static_cast<std::size_t>(i)] += step[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(testedTogether, tested);
        for (int i = 0; i < n; ++i) {
            const ef::Vector2 moved = at[static_cast<std::size_t>(i)] - pos[static_cast<std::size_t>(i)];
            EXPECT_NEAR(together[static_cast<std::size_t>(i)].x, moved.x, 1e-5f) << i;
            EXPECT_NEAR(together[static_cast<std::size_t>(i)].y, moved.y, 1e-5f) << i;
        }
    }
}

class CrowdTest : public field_test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        if (HasFatalFailure()) return;
        // The hero's body, as its template has it: the crowd must flow round it.
        hero->gameObject()->layer = 7;
        auto* body = hero->gameObject()->AddComponent<ef::Rigidbody2D>();
        body->set_mass(5);
        body->set_fixedRotation(true);
        auto* circle = hero->gameObject()->AddComponent<ef::CircleCollider2D>();
        circle->set_radius(0.3f);
        StageController* controller = StageController::Instance();
        controller->scenario.Start(CurrentStage::Info(), true);
        monsters = MonsterManager::Instance();
        monsters->Init();
        ASSERT_TRUE(monsters->monsterPool);
        for (const auto& [id, entry] : CurrentStage::Info()->monsterInfoList)
            controller->scenario.SetWeight(id, id == "Slime_Green" ? 100.f : 0.f);
    }
    static float Radius(const Enemy* e) {
        const auto* c = dynamic_cast<const ef::CircleCollider2D*>(e->hitCollider);
        return c ? c->radius() * std::fabs(e->transform()->lossyScale().x) : 0.f;
    }
    MonsterManager* monsters = nullptr;
};

TEST_F(CrowdTest, ADenseCrowdRoundTheHeroHasNoMonstersStackedOnOneAnother) {
    hero->isInvincibility = true;
    monsters->CreateEnemy(250);
    Run(12.f);
    const std::vector<Enemy*>& crowd = monsters->spawnEnemyList;
    ASSERT_EQ(crowd.size(), 250u);
    // They have gathered round the hero...
    int near = 0;
    for (Enemy* e : crowd) near += ef::Vector2::Distance(e->transform()->position(), hero->transform()->position()) < 6.f;
    EXPECT_GT(near, 200);
    // ...without standing on one another: the ring pressed on the hero squeezes the next ring by up to
    // a fifth of a pair's reach, and no pair overlaps by a quarter.
    int deep = 0;
    float worst = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i)
        for (std::size_t j = i + 1; j < crowd.size(); ++j) {
            const float reach = Radius(crowd[i]) + Radius(crowd[j]);
            const float d = ef::Vector2::Distance(crowd[i]->transform()->position(), crowd[j]->transform()->position());
            const float overlap = (reach - d) / reach;
            worst = std::max(worst, overlap);
            deep += overlap > 0.25f;
        }
    EXPECT_LT(worst, 0.25f);
    EXPECT_EQ(deep, 0) << "pairs overlapping by more than a quarter of their reach";
    // ...and the hero's body keeps them off it.
    for (Enemy* e : crowd)
        EXPECT_GT(ef::Vector2::Distance(e->transform()->position(), hero->transform()->position()), 0.3f);
}

} // namespace
