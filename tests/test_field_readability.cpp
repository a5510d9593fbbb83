// A crowded field stays readable: the skill effects that stay around the hero (barrier, howl, webs)
// lie under the monsters, so a monster standing in one is drawn over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "test_environment.h"

namespace {

class FieldReadabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_env::ResetProcessState();
        std::string err;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&err)) << err;
        ef::GameObject* camObj = ef::World::Get().CreateGameObject("Camera");
        camObj->transform()->set_position({0, 0, -10});
        cam = camObj->AddComponent<ef::Camera>();
        cam->orthographicSize = 7;
    }
    ef::GameObject* Place(const std::string& path, ef::Vector3 at) {
        auto t = ef::Resources::Load<ef::Template>(path);
        if (!t) return nullptr;
        ef::GameObject* go = t->Instantiate();
        go->transform()->set_position(at);
        return go;
    }
    ef::Camera* cam = nullptr;
};

TEST_F(FieldReadabilityTest, MonstersInsideAPersistentSkillEffectAreDrawnOverIt) {
    const char* effects[] = {"Prefab/Skill/Skill_Bless01", "Prefab/Skill/Skill_Bless02", "Prefab/Skill/Skill_Bless03",
                             "Prefab/Skill/Skill_Bless04", "Prefab/Skill/Skill_Howling01",
                             "Prefab/Skill/Skill_Howling02", "Prefab/Skill/Skill_Howling03",
                             "Prefab/Skill/Skill_Web01", "Prefab/Skill/Skill_Web02", "Prefab/Skill/Skill_Web03",
                             "Prefab/Skill/Skill_Web04"};
    // Monsters just above, on and just below the effect's centre (the draw order also weighs height).
    std::vector<ef::SpriteRenderer*> monsters;
    for (float y : {0.6f, 0.f, -0.6f}) {
        ef::GameObject* m = Place("Prefab/Monster/Wolf_Shadow", {0.3f, y, 0});
        ASSERT_TRUE(m);
        for (ef::SpriteRenderer* r : m->GetComponentsInChildren<ef::SpriteRenderer>()) monsters.push_back(r);
    }
    for (const char* path : effects) {
        SCOPED_TRACE(path);
        ef::GameObject* effect = Place(path, {0, 0, 0});
        ASSERT_TRUE(effect);
        std::vector<ef::Renderer*> order;
        ef::RenderSystem::Get().CollectVisible(*cam, order);
        const auto at = [&](const ef::Renderer* r) {
            for (std::size_t i = 0; i < order.size(); ++i)
                if (order[i] == r) return static_cast<int>(i);
            return -1;
        };
        const auto parts = effect->GetComponentsInChildren<ef::SpriteRenderer>();
        ASSERT_FALSE(parts.empty());
        for (ef::SpriteRenderer* part : parts) {
            if (at(part) < 0) continue; // not shown at rest
            for (ef::SpriteRenderer* m : monsters)
                EXPECT_LT(at(part), at(m)) << part->gameObject()->name << " covers a monster";
        }
        ef::World::Get().DestroyImmediate(effect);
    }
}

} // namespace
