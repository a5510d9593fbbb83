// The game's own managers behind APP: a real start over the shipped data, into the tutorial run or
// through the lobby into a stage, and each call APP makes has reached its manager.
#include <gtest/gtest.h>

#include <functional>

#include "app/CurrentScene.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/root/APP.h"
#include "app/root/AppManagers.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Engine.h"
#include "hero/DataStoreDevice.h"
#include "hero/PlayerController.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "skills/effectors/FireballSkill4.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "stage/TileManager.h"
#include "test_environment.h"

namespace {

bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 60) {
        if (done()) return true;
        ef::Engine::Get().Frame(1.f / 60);
    }
    return done();
}

bool InScene(SceneType scene) { return CurrentScene::Get() == scene; }

class GameManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // test_env has given the test its own data folder, the shipped assets and the game's managers.
        std::string error;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&error)) << error;
        ef::SceneManager::Reset();
        LocalAdNetwork::Get().Reset(); // the ad network outlives the world, mid-start-up perhaps
    }
    void TearDown() override {
        ef::SceneManager::Reset();
        Enemy::IsFreeze = false;
        FireballSkill4::Clear();
    }

    // What a previous run left behind, for the entry to clear.
    static void LeaveARunBehind() {
        Enemy::IsFreeze = true;
        FireballSkill4::attackCount = 7;
        FireballSkill4::isOnSkill = true;
    }

    // Every run manager has been set up by the entry that just ran.
    static void ExpectTheRunSetUp(bool tutorial) {
        ASSERT_NE(SkillManager::TryGetInstance(), nullptr);
        EXPECT_FALSE(SkillManager::Instance()->skillList.empty()) << "the skill catalogue is built";
        EXPECT_EQ(SkillManager::Instance()->GetTutorialSkillIDList().has_value(), tutorial);
        ASSERT_NE(PropManager::TryGetInstance(), nullptr);
        EXPECT_NE(PropManager::Instance()->propsPool, nullptr);
        ASSERT_NE(StageController::TryGetInstance(), nullptr);
        EXPECT_NE(StageController::Instance()->player, nullptr) << "the hero is spawned";
        ASSERT_NE(TileManager::TryGetInstance(), nullptr);
        EXPECT_NE(TileManager::Instance()->tilePool, nullptr);
        ASSERT_NE(MonsterManager::TryGetInstance(), nullptr);
        EXPECT_NE(MonsterManager::Instance()->monsterPool, nullptr);
        EXPECT_FALSE(Enemy::IsFreeze);
        EXPECT_EQ(FireballSkill4::attackCount, 0);
        EXPECT_FALSE(FireballSkill4::isOnSkill);
        EXPECT_EQ(CurrentStage::Info()->StageID, CurrentStage::ID());
    }

    // Start-up has made the device store, loaded the player from it and started ad mediation.
    static void ExpectTheStartUpDone() {
        APP* app = APP::Instance();
        EXPECT_NE(dynamic_cast<DataStoreDevice*>(app->dataStore.get()), nullptr);
        ASSERT_NE(PlayerController::TryGetInstance(), nullptr);
        EXPECT_EQ(PlayerController::Instance()->dataStore, app->dataStore.get());
        const std::string id = PlayerController::Instance()->CurrentUserOwnData.QXID;
        EXPECT_FALSE(id.empty()) << "a new account has its id";
        EXPECT_EQ(AppManagers::Current().PlayerUserId(), id);
        ASSERT_NE(MediationManager::TryGetInstance(), nullptr);
        EXPECT_TRUE(MediationManager::Instance()->Settings().Valid());
    }
};

} // namespace

TEST_F(GameManagersTest, AFirstStartSetsUpTheTutorialRun) {
    LeaveARunBehind();
    ASSERT_TRUE(ef::SceneManager::LoadScene("Start"));
    ASSERT_TRUE(RunUntil([] { return InScene(SceneType::Tutorial); }, 20));
    ExpectTheStartUpDone();
    ExpectTheRunSetUp(true);
}

TEST_F(GameManagersTest, AReturningPlayerGoesThroughTheLobbyIntoAStage) {
    QXPrefs::SetInt(PrefKeys::Tutorial, 1);
    ASSERT_TRUE(ef::SceneManager::LoadScene("Start"));
    ASSERT_TRUE(RunUntil([] { return InScene(SceneType::Lobby); }, 20));
    ExpectTheStartUpDone();
    EXPECT_FALSE(LocalAdNetwork::Get().BannerOnScreen()) << "the lobby hides the banner";
    // The ad network starts in its own time; a banner can show only once it has.
    ASSERT_TRUE(RunUntil([] { return LocalAdNetwork::Get().IsInitialized(); }, 5));

    LeaveARunBehind();
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    APP::Instance()->LoadScene(SceneType::Ingame);
    ASSERT_TRUE(RunUntil([] { return InScene(SceneType::Ingame); }, 5));
    ExpectTheRunSetUp(false);
    EXPECT_TRUE(RunUntil([] { return LocalAdNetwork::Get().BannerOnScreen(); }, 5)) << "the banner shows in a run";

    // Back in the lobby the barrage is cleared once more.
    FireballSkill4::attackCount = 3;
    APP::Instance()->LoadScene(SceneType::Lobby);
    ASSERT_TRUE(RunUntil([] { return InScene(SceneType::Lobby); }, 5));
    EXPECT_EQ(FireballSkill4::attackCount, 0);
    EXPECT_TRUE(RunUntil([] { return !LocalAdNetwork::Get().BannerOnScreen(); }, 1));
}
