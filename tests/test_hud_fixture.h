/*
 * Builds the run's managers around one hero and gives screen tests short ways to prepare skills
 * and advance frames. SetUp resets the process state, loads the tables, initialises the managers
 * and then hands the hero to the stage controller. The tests work on those shared singletons
 * through the fixture's pointers, so a change made through one is seen by the screens as well.
 * TearDown clears the world, the pending delayed calls and the time scale.
 */
#pragma once
// The run screens over the shipped tables and screen templates: a fresh world with the UI manager,
// the schedulers, the run's stage controller and skill manager, and a bare hero.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillManager.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "test_environment.h"
#include "test_hero.h"

namespace hud_test {

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_env::ResetProcessState();
        // A fixed seed makes the random draws repeat from run to run.
        ef::Random::InitState(11);
        std::vector<std::string> errors;
        // A failed load ends SetUp here and the test body is not run. The message is evaluated
        // only on failure, when `errors` must hold at least one entry.
        ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
        UpdateManager::Instance()->Init();
        EventManager::Instance()->Init();
        ResManager::Instance()->Init();
        ui = UIManager::Instance();
        ui->Init();
        skills = SkillManager::Instance();
        skills->Init(false);
        stage = StageController::Instance();
        hero = test_env::MakeTestHero();
        stage->player = hero;
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
        // An open choice stops time, and a test that ends early would otherwise leave the next one
        // paused.
        ef::Time::set_timeScale(1);
    }

    // Skill ids of the table in order: active ones (starting forms first) or passive ones.
    static std::vector<std::string> Ids(bool passive, std::size_t count) {
        std::vector<std::string> out;
        for (const std::string& id : TableManager::Instance()->GetSkillInfoIDList()) {
            auto info = TableManager::Instance()->GetSkillInfo(id);
            if (info && info->IsPassive() == passive && out.size() < count) out.push_back(id);
        }
        // This check does not stop the test, so a short list is still returned; callers that index
        // into it rely on the table having enough skills.
        EXPECT_EQ(out.size(), count) << "the skill table has too few " << (passive ? "passive" : "active") << " skills";
        return out;
    }
    // Creates the skill without giving it to the hero; the test adds it to the list it needs.
    static std::shared_ptr<BaseSkill> Learned(const std::string& id) {
        return SkillManager::Instance()->CreateSkill(TableManager::Instance()->GetSkillInfo(id), true, -1);
    }
    static std::string Icon(const std::string& id) { return "SkillIcon/" + TableManager::Instance()->GetSkillInfo(id)->Skill_Img; }
    static void Frame(float dt = 1.0f / 60) { ef::Engine::Get().Frame(dt); }

    UIManager* ui = nullptr;
    SkillManager* skills = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
};

} // namespace hud_test
