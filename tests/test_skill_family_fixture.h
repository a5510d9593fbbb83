#pragma once
// Effector families against probe monsters in a real physics world: a hero at the origin, the skill
// manager of a normal run, and monsters that record every hit they take.
#include <string>
#include <vector>

#include "app/SubUpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "hero/Player.h"
#include "skills/SkillEffector.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"
#include "test_skill_fixture.h"

namespace skill_test {

// A monster that records its hits; a dead one answers false like a real one.
class ProbeEnemy : public Enemy {
public:
    struct Hit {
        float damage;
        bool critical;
        float time; // seconds of game time
    };
    std::vector<Hit> hits;
    bool OnPlayerHit(float _damage, bool _isCritical) override {
        if (isDie) return false;
        hits.push_back({_damage, _isCritical, ef::Time::time()});
        return true;
    }
};

class FamilyTest : public SkillTest {
protected:
    void SetUp() override {
        if (!ef::Engine::Get().initialized()) {
            ef::EngineConfig c;
            c.headless = true;
            std::string err;
            ASSERT_TRUE(ef::Engine::Get().Init(c, &err)) << err;
        }
        SkillTest::SetUp();
        SubUpdateManager::Instance()->Init();
        manager = Manager();
        ef::GameObject* go = ef::World::Get().CreateGameObject("Hero");
        hero = go->AddComponent<Player>();
        StageController::Instance()->player = hero;
    }

    ProbeEnemy* Monster(ef::Vector2 p) {
        ef::GameObject* go = ef::World::Get().CreateGameObject("Monster");
        go->tag = "Enemy";
        go->layer = 6;
        go->transform()->set_position(ef::Vector3{p.x, p.y, 0});
        go->AddComponent<ef::Rigidbody2D>();
        go->AddComponent<ef::CircleCollider2D>()->set_radius(0.15f);
        return go->AddComponent<ProbeEnemy>();
    }

    // A learned skill without critical hits, not yet launched.
    std::shared_ptr<BaseSkill> Skill(const std::string& id) {
        skill = manager->GetSkill(id);
        if (!skill) skill = Learned(id);
        skill->CriticalChance = 0;
        return skill;
    }

    // One effector of the current skill, launched.
    template <class T>
    T* Launch() {
        auto* e = dynamic_cast<T*>(manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath()));
        EXPECT_TRUE(e) << skill->SkillID;
        if (e) e->Action(nullptr);
        return e;
    }
    template <class T>
    T* Launch(const std::string& id) {
        Skill(id);
        return Launch<T>();
    }

    static bool Active(const ef::Component* e) { return e->gameObject()->activeSelf(); }
    static void Frames(float seconds) { Run(seconds, 1.0f / 60.0f); }

    SkillManager* manager = nullptr;
    Player* hero = nullptr;
    std::shared_ptr<BaseSkill> skill;
};

} // namespace skill_test
