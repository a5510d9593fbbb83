#pragma once
// Effectors of the weapon and area families against probe monsters in a real headless world: a hero
// with a joystick, a stage camera, and monsters that record the hits they take.
#include <string>
#include <vector>

#include "app/ObjectPoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "hero/Player.h"
#include "skills/SkillEffector.h"
#include "stage/Enemy.h"
#include "stage/JoyStick_Orvix.h"
#include "stage/StageController.h"
#include "test_skill_fixture.h"

namespace area_test {

// A monster that records the hits it takes; a dead one answers false like a real one.
class ProbeMonster : public Enemy {
public:
    std::vector<float> hits;
    std::vector<bool> criticals;
    bool OnPlayerHit(float _damage, bool _isCritical) override {
        if (isDie) return false;
        hits.push_back(_damage);
        criticals.push_back(_isCritical);
        return true;
    }
};

class EffectorTest : public skill_test::SkillTest {
protected:
    static constexpr float MONSTER_SPEED = 2.0f;

    void SetUp() override {
        if (!ef::Engine::Get().initialized()) {
            ef::EngineConfig c;
            c.headless = true;
            std::string err;
            ASSERT_TRUE(ef::Engine::Get().Init(c, &err)) << err;
        }
        SkillTest::SetUp();
        // Probes stand still: the environment leaves Enemy::target empty.
        manager = Manager();
        ef::GameObject* go = ef::World::Get().CreateGameObject("Hero");
        hero = go->AddComponent<Player>();
        joystick = ef::World::Get().CreateGameObject("JoyStick")->AddComponent<JoyStick_Orvix>();
        joystick->RecentDirection = ef::Vector3{};
        hero->joystick = joystick;
        ef::GameObject* cam = ef::World::Get().CreateGameObject("Camera");
        cam->transform()->set_position(ef::Vector3{0, 0, -10});
        camera = cam->AddComponent<ef::Camera>();
        StageController* stage = StageController::Instance();
        stage->player = hero;
        stage->gameCamera = camera;
    }

    ProbeMonster* Monster(ef::Vector2 p, float radius = 0.15f) {
        ef::GameObject* go = ef::World::Get().CreateGameObject("Monster");
        go->tag = "Enemy";
        go->layer = 6;
        go->transform()->set_position(ef::Vector3{p.x, p.y, 0});
        go->AddComponent<ef::Rigidbody2D>();
        go->AddComponent<ef::CircleCollider2D>()->set_radius(radius);
        auto* e = go->AddComponent<ProbeMonster>();
        e->moveSpeed = MONSTER_SPEED;
        e->applyMoveSpeed = MONSTER_SPEED;
        return e;
    }
    static void MoveTo(Enemy* e, ef::Vector2 p) { e->transform()->set_position(ef::Vector3{p.x, p.y, 0}); }

    // The skill learned (no critical hits), optionally at a level; then one effector of it, launched.
    template <class T>
    T* Launch(const std::string& id, int level = 0) {
        skill = Learned(id);
        skill->CriticalChance = 0;
        skill->level = level;
        return LaunchAgain<T>();
    }
    // Another effector of the current skill.
    template <class T>
    T* LaunchAgain() {
        auto* e = dynamic_cast<T*>(manager->GetSkillEffector(skill.get(), skill->SkillPrefabPath()));
        EXPECT_TRUE(e) << skill->SkillID;
        if (e) e->Action(nullptr);
        return e;
    }

    static bool Active(const SkillEffector* e) { return e->gameObject()->activeSelf(); }
    static void Frames(float seconds) { Run(seconds, 1.0f / 60.0f); }

    SkillManager* manager = nullptr;
    Player* hero = nullptr;
    JoyStick_Orvix* joystick = nullptr;
    ef::Camera* camera = nullptr;
    std::shared_ptr<BaseSkill> skill;
};

} // namespace area_test
