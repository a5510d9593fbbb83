#pragma once
// The field objects over the shipped tables and templates: a fresh world, the engine running headless
// (tweens and animators), a hero at the origin, the stage "Stage01" selected and the pickup pools built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/SubUpdateManager.h"
#include "app/UpdateManager.h"
#include "app/root/APP.h"
#include "app/root/GameManagers.h"
#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "hero/Player.h"
#include "stage/CurrentStage.h"
#include "stage/MonsterManager.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "test_environment.h"
#include "test_idle_store.h"
#include "test_hero.h"

namespace field_test {

// The game's managers with a save store that never reports back, so the application root never
// starts up: no managers start and no scene loads.
class IdleStoreManagers : public GameManagers {
public:
    std::shared_ptr<DataStoreImpl> CreateDataStore() override { return std::make_shared<test_env::IdleStore>(); }
};

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_env::ResetProcessState();
        std::string err;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&err)) << err;
        ef::Random::InitState(11);
        std::vector<std::string> errors;
        ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
        UpdateManager::Instance()->Init();
        SubUpdateManager::Instance()->Init();
        EventManager::Instance()->Init();

        // The run's stage on an application root that never starts up.
        AppManagers::Replace(&managers);
        APP::Instance();
        ASSERT_TRUE(CurrentStage::Set(StageId()));

        hero = test_env::MakeTestHero("Player");
        hero->CurrHP = hero->maxHP;
        StageController::Instance()->player = hero;

        props = PropManager::Instance();
        props->Init();
        ASSERT_TRUE(props->propsPool);
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
        AppManagers::Replace(nullptr);
    }

    virtual std::string StageId() const { return "Stage01"; }

    // Frames of `dt` seconds until `seconds` have passed.
    static void Run(float seconds, float dt = 1.f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ef::Engine::Get().Frame(dt);
    }
    std::size_t Queued(const char* key) const { return props->propsPool->QueuedCount(key); }
    // The hero's pickup circle, as its template has it (radius 1 on a child in the pickup layer).
    void GiveHeroPickupCircle() {
        ef::GameObject* pickup = ef::World::Get().CreateGameObject("Pickup");
        pickup->transform()->SetParent(hero->transform(), false);
        pickup->layer = 8;
        auto* circle = pickup->AddComponent<ef::CircleCollider2D>();
        circle->set_isTrigger(true);
        circle->set_radius(1);
        hero->expCollider = circle;
    }

    Player* hero = nullptr;
    PropManager* props = nullptr;
    IdleStoreManagers managers;
};

// The field with the monster manager made (its pools for the stage file's weights) and then every
// monster kind's spawn weight in the run at zero, so a test chooses exactly what spawns.
class MonsterFieldTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        if (HasFatalFailure()) return;
        stage = CurrentStage::Info();
        StageController::Instance()->scenario.Start(stage, true);
        monsters = MonsterManager::Instance();
        monsters->Init();
        ASSERT_TRUE(monsters->monsterPool);
        SpawnOnly("");
    }
    // The run's spawn weight of one kind.
    static void Weight(const std::string& id, float weight) { StageController::Instance()->scenario.SetWeight(id, weight); }
    // Only `id` spawns (nothing for an id the stage does not list).
    void SpawnOnly(const std::string& id, float weight = 100.f) {
        for (const auto& [key, w] : stage->monsterInfoList) Weight(key, key == id ? weight : 0.f);
    }

    MonsterManager* monsters = nullptr;
    std::shared_ptr<StageInfo> stage;
};

// A monster field that is the stage run's own: the stage controller plays the fixture's stage.
class StageRunFieldTest : public MonsterFieldTest {
protected:
    void SetUp() override {
        MonsterFieldTest::SetUp();
        if (HasFatalFailure()) return;
        StageController::Instance()->currentStageInfo = stage;
    }
    // One monster of the kind, spawned as every second spawns them; null when none came.
    Enemy* Spawn(const std::string& id) {
        SpawnOnly(id);
        const std::size_t before = monsters->spawnEnemyList.size();
        monsters->CreateEnemy(1);
        return monsters->spawnEnemyList.size() > before ? monsters->spawnEnemyList.back() : nullptr;
    }
};

} // namespace field_test
