// The endless ground: the hero's tile from a world position, the 18 x 18 grid that follows the hero
// one row or column at a time, the decorations that travel with recycled tiles, and the spike trap.
#include <gtest/gtest.h>

#include <set>

#include "app/ResManager.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider2D.h"
#include "stage/CastleTile4.h"
#include "stage/DecoProp.h"
#include "stage/Tile.h"
#include "stage/TileManager.h"
#include "test_field_fixture.h"

namespace {

using field_test::FieldTest;

class TileMapTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        tiles = TileManager::Instance();
        tiles->Init();
        ASSERT_FLOAT_EQ(tiles->tileSize, 3);
    }
    // Moves the hero onto grid point (gx, gy) and lets the shifts run.
    void StepTo(int gx, int gy, int frames = 3) {
        hero->transform()->set_position(tiles->GetIsoMetricPosition(static_cast<float>(gx), static_cast<float>(gy)));
        for (int i = 0; i < frames; ++i) ef::Engine::Get().Frame(1.f / 60);
    }
    Vector2Int GridOf(Tile* t) const { return tiles->GetIsoMetricTileAtPosition(t->transform()->position()); }

    // Rows and columns describe the same 18 x 18 tiles, gx from hx - 9 to hx + 8 and likewise gy.
    void ExpectGridAround(int hx, int hy) {
        ASSERT_EQ(tiles->horizontalObjList.size(), 18);
        ASSERT_EQ(tiles->verticalObjList.size(), 18);
        std::set<Tile*> distinct;
        for (int r = 0; r < 18; ++r) {
            ASSERT_EQ(tiles->horizontalObjList[r].size(), 18);
            ASSERT_EQ(tiles->verticalObjList[r].size(), 18);
            for (int c = 0; c < 18; ++c) {
                Tile* t = tiles->horizontalObjList[r][c];
                ASSERT_EQ(t, tiles->verticalObjList[c][r]) << "row " << r << " column " << c;
                EXPECT_TRUE(t->gameObject()->activeSelf());
                EXPECT_EQ(GridOf(t), (Vector2Int{hx - 9 + c, hy - 9 + r})) << "row " << r << " column " << c;
                distinct.insert(t);
            }
        }
        EXPECT_EQ(distinct.size(), 324u);
    }

    TileManager* tiles = nullptr;
};

TEST_F(TileMapTest, TheHerosTileRoundsToTheNearestGridPointHalvesToEven) {
    struct Case { ef::Vector2 world; Vector2Int tile; };
    const Case cases[] = {
        {{1.5f, 0.75f}, {1, 0}},
        {{-1.5f, 0.75f}, {0, 1}},
        {{0, 0}, {0, 0}},
        {{0.75f, 0}, {0, 0}},      // gx = 0.25, gy = -0.25
        {{0.75f, 0.375f}, {0, 0}},  // gx = 0.5 exactly: to the even 0
        {{2.25f, 1.125f}, {2, 0}},  // gx = 1.5 exactly: to the even 2
        {{-3, 1.5f}, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles->GetIsoMetricTileAtPosition(c.world), c.tile) << c.world.x << ", " << c.world.y;
    for (int gx = -3; gx <= 3; ++gx)
        for (int gy = -3; gy <= 3; ++gy)
            EXPECT_EQ(tiles->GetIsoMetricTileAtPosition(tiles->GetIsoMetricPosition(gx, gy)), (Vector2Int{gx, gy}));
}

TEST_F(TileMapTest, WalkingKeepsEighteenRowsAndColumnsCentredOnTheHero) {
    ExpectGridAround(0, 0);
    for (int gx = 1; gx <= 4; ++gx) {
        StepTo(gx, 0);
        ExpectGridAround(gx, 0);
    }
    StepTo(4, -1);
    ExpectGridAround(4, -1);
    StepTo(3, -1);
    ExpectGridAround(3, -1);
    StepTo(3, 0);
    ExpectGridAround(3, 0);
}

TEST_F(TileMapTest, ADiagonalCrossingShiftsAlongGxThenAlongGyOneFrameLater) {
    hero->transform()->set_position(tiles->GetIsoMetricPosition(1.f, 1.f));
    ef::Engine::Get().Frame(1.f / 60);  // the crossing is seen
    EXPECT_EQ(GridOf(tiles->horizontalObjList[0][0]), (Vector2Int{-9, -9}));
    ef::Engine::Get().Frame(1.f / 60);  // gx shifts
    EXPECT_EQ(GridOf(tiles->horizontalObjList[0][0]), (Vector2Int{-8, -9}));
    EXPECT_EQ(GridOf(tiles->verticalObjList[0][0]), (Vector2Int{-8, -9}));
    ef::Engine::Get().Frame(1.f / 60);  // gy shifts
    ExpectGridAround(1, 1);
}

TEST_F(TileMapTest, PlacedTilesCarryOneToThreeDecorationsAndRecycledOnesGiveThemBack) {
    // Every decoration out on the field belongs to exactly one tile of the grid, close to it.
    auto expectDecorationsAccountedFor = [&] {
        std::set<DecoProp*> listed;
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 18; ++c) {
                Tile* t = tiles->horizontalObjList[r][c];
                EXPECT_GE(t->decoPropList.size(), 1u);
                EXPECT_LE(t->decoPropList.size(), 3u);
                for (DecoProp* d : t->decoPropList) {
                    EXPECT_TRUE(listed.insert(d).second) << "a decoration on two tiles";
                    EXPECT_TRUE(d->gameObject()->activeSelf());
                    EXPECT_LE(ef::Vector2::Distance(d->transform()->position(), t->transform()->position()), 1.0001f);
                }
            }
        std::vector<DecoProp*> out;
        props->propsPool->GetComponentsInChildren<DecoProp>(out, false);
        EXPECT_EQ(out.size(), listed.size()) << "decorations left on the field without a tile";
    };
    expectDecorationsAccountedFor();
    StepTo(1, 0);
    StepTo(1, -1);
    StepTo(2, 0);
    expectDecorationsAccountedFor();
}

TEST_F(TileMapTest, ALongWalkMakesNoNewTilesOrDecorations) {
    // Every shifted row or column draws its tiles and their decorations afresh; the pools are made
    // for what the grid's luck can come to, so a long walk takes everything from them.
    const std::size_t tilesMade = tiles->tilePool->CopiesMade(), propsMade = props->propsPool->CopiesMade();
    int gx = 0, gy = 0;
    for (int i = 0; i < 90; ++i) {
        if (i % 3 == 2) ++gy; else ++gx;
        StepTo(gx, gy);
    }
    ExpectGridAround(gx, gy);
    EXPECT_EQ(tiles->tilePool->CopiesMade(), tilesMade);
    EXPECT_EQ(props->propsPool->CopiesMade(), propsMade);
}

class TrapTileTest : public FieldTest {
protected:
    std::string StageId() const override { return "Stage04"; }
};

TEST_F(TrapTileTest, TheSpikesHurtTheHeroOncePerActivation) {
    CastleTile4* trap = nullptr;
    ObjectPoolManager* pool = props->CreatePoolManager("TrapPool");
    pool->AddPool(ResManager::Instance()->GetRawObjectWithType<ef::Template>("Prefab/Tile/Castle_Trap"), 1, "Castle_Trap");
    trap = pool->GetParts<CastleTile4>("Castle_Trap");
    ASSERT_TRUE(trap);
    ASSERT_TRUE(trap->colider);
    EXPECT_FALSE(trap->colider->enabled()) << "the spikes start down";
    auto* body = hero->gameObject()->AddComponent<ef::CircleCollider2D>();

    const float hp = hero->CurrentHp();
    trap->OnAction();
    EXPECT_TRUE(trap->colider->enabled());
    trap->OnTriggerEnter2D(body);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hp - 5);
    Run(0.3f);  // past the hero's hit protection
    trap->OnTriggerEnter2D(body);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hp - 5) << "one hit per activation";
    trap->OnEndAction();
    EXPECT_FALSE(trap->colider->enabled());
    trap->OnAction();
    trap->OnTriggerEnter2D(body);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hp - 10);
}

TEST_F(TrapTileTest, TheTrapAnimationRaisesAndLowersTheSpikesByItself) {
    ObjectPoolManager* pool = props->CreatePoolManager("TrapPool");
    pool->AddPool(ResManager::Instance()->GetRawObjectWithType<ef::Template>("Prefab/Tile/Lava_Trap"), 1, "Lava_Trap");
    CastleTile4* trap = pool->GetParts<CastleTile4>("Lava_Trap");
    ASSERT_TRUE(trap);
    EXPECT_FLOAT_EQ(trap->Damage, 8);
    bool sawUp = false, sawDownAfterUp = false;
    for (int i = 0; i < 60 * 4; ++i) {
        ef::Engine::Get().Frame(1.f / 60);
        if (trap->colider->enabled()) sawUp = true;
        else if (sawUp) sawDownAfterUp = true;
    }
    EXPECT_TRUE(sawUp);
    EXPECT_TRUE(sawDownAfterUp);
}

} // namespace
