#pragma once
// Skills over the shipped tables and templates: a fresh world, the real skill table, the update
// scheduler and the skill manager of a normal run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "test_environment.h"

namespace skill_test {

class SkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_env::ResetProcessState();
        ef::Random::InitState(7);
        std::vector<std::string> errors;
        ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
        UpdateManager::Instance()->Init();
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
    }

    static std::shared_ptr<const SkillInfo> Info(const std::string& id) {
        auto info = TableManager::Instance()->GetSkillInfo(id);
        EXPECT_TRUE(info) << id << " is not in Data/Skill";
        return info;
    }
    // A learned skill (Init run), not in any list.
    static std::shared_ptr<BaseSkill> Learned(const std::string& id) {
        auto skill = SkillManager::Instance()->CreateSkill(Info(id), true, -1);
        return skill;
    }
    static SkillManager* Manager(bool tutorial = false) {
        SkillManager* m = SkillManager::Instance();
        m->Init(tutorial);
        return m;
    }
    // Frames of `dt` seconds until `seconds` have passed.
    static void Run(float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ef::Engine::Get().Frame(dt);
    }
};

} // namespace skill_test
