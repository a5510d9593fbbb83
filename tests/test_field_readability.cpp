// A crowded field stays readable: the skill effects that stay around the hero (barrier, howl, webs,
// the circling shields and spirit orbs)
// lie under the monsters, so a monster standing in one is drawn over it, and every stage's monsters
// stand out from its ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "data/MonsterInfo.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/Paths.h"
#include "engine/render/Sprite.h"
#include "test_environment.h"

namespace {

// Checks the draw order and the contrast of shipped art by placing real templates in a freshly
// reset world. The fixture supplies a camera and Place, which the tests share to bring in effects,
// monsters and ground tiles. One test asks the render system for its sorted list and compares
// positions in it. The other never renders: it reads the sprites' pixels, averages the ground over
// its tiles and compares that with the brightness of each monster's outer rings. The engine must
// be started before anything is placed, so both happen in that order in SetUp.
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
    // Null when the template does not load, so callers assert on the result. The world holds the
    // new object: a test destroys it itself or leaves it to the clearing of the world after the
    // test.
    ef::GameObject* Place(const std::string& path, ef::Vector3 at) {
        auto t = ef::Resources::Load<ef::Template>(path);
        if (!t) return nullptr;
        ef::GameObject* go = t->Instantiate();
        go->transform()->set_position(at);
        return go;
    }
    // Belongs to the world like its object, so it is good only until the world is cleared.
    ef::Camera* cam = nullptr;
};

TEST_F(FieldReadabilityTest, MonstersInsideAPersistentSkillEffectAreDrawnOverIt) {
    const char* effects[] = {"Prefab/Skill/Skill_Bless01", "Prefab/Skill/Skill_Bless02", "Prefab/Skill/Skill_Bless03",
                             "Prefab/Skill/Skill_Bless04", "Prefab/Skill/Skill_Howling01",
                             "Prefab/Skill/Skill_Howling02", "Prefab/Skill/Skill_Howling03",
                             "Prefab/Skill/Skill_Web01", "Prefab/Skill/Skill_Web02", "Prefab/Skill/Skill_Web03",
                             "Prefab/Skill/Skill_Web04",
                             // the shields and spirit orbs that circle the hero
                             "Prefab/Skill/Skill_Shield01", "Prefab/Skill/Skill_Shield02", "Prefab/Skill/Skill_Shield03",
                             "Prefab/Skill/Skill_Spirt01", "Prefab/Skill/Skill_Spirt02"};
    // Monsters just above, on and just below the effect's centre (the draw order also weighs height).
    std::vector<ef::SpriteRenderer*> monsters;
    // The wolves are placed once and stay for the whole effect loop, so their renderer pointers
    // remain valid while effects come and go.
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
        // Collected anew for each effect, since the list holds what is in the world now. An
        // earlier position is drawn first and so lies beneath a later one.
        ef::RenderSystem::Get().CollectVisible(*cam, order);
        const auto at = [&](const ef::Renderer* r) {
            for (std::size_t i = 0; i < order.size(); ++i)
                if (order[i] == r) return static_cast<int>(i);
            // A monster missing from the list also answers -1, which fails the comparison below,
            // so an unseen monster cannot pass as drawn on top.
            return -1;
        };
        const auto parts = effect->GetComponentsInChildren<ef::SpriteRenderer>();
        ASSERT_FALSE(parts.empty());
        for (ef::SpriteRenderer* part : parts) {
            if (at(part) < 0) continue; // not shown at rest
            for (ef::SpriteRenderer* m : monsters)
                EXPECT_LT(at(part), at(m)) << part->gameObject()->name << " covers a monster";
        }
        // Removed at once, as no frame runs here to end its life; otherwise it would still be in
        // the list collected for the next effect.
        ef::World::Get().DestroyImmediate(effect);
    }
}

// Mean brightness (0..1) of a sprite's opaque pixels in rings from its edge inward: ring 0 is the
// outermost pixel, ring 1 the next, and so on.
std::vector<double> RingBrightness(const ef::Sprite& s, int rings) {
    // One sum and one pixel count per ring, turned into means at the end.
    std::vector<double> sum(static_cast<std::size_t>(rings), 0), n(static_cast<std::size_t>(rings), 0);
    SDL_Surface* surf = s.surface;
    if (!surf) return {};
    const int w = surf->w, h = surf->h;
    // Assumes 32-bit pixels with alpha in the top byte, then red, green and blue. The pitch is in
    // bytes, hence the division by 4 to step whole rows.
    const auto px = [&](int x, int y) { return static_cast<const Uint32*>(surf->pixels)[y * surf->pitch / 4 + x]; };
    const auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && (px(x, y) >> 24) >= 128; };
    // Distance (in 8-neighbour steps) of every opaque pixel from the nearest see-through one.
    std::vector<int> dist(static_cast<std::size_t>(w * h), -1);
    // A breadth-first search started from all see-through pixels together: first in, first out
    // means each pixel is first reached by its shortest way. In a 3x3 opaque block with
    // see-through pixels around it, the eight outer pixels get 1 and the centre 2.
    std::deque<int> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!opaque(x, y)) { dist[static_cast<std::size_t>(y * w + x)] = 0; queue.push_back(y * w + x); }
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const int x = at % w, y = at / w, d = dist[static_cast<std::size_t>(at)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                // A distance of 0 or more marks a pixel already reached, which also rules out the
                // pixel itself (dx and dy both 0).
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || dist[static_cast<std::size_t>(ny * w + nx)] >= 0) continue;
                dist[static_cast<std::size_t>(ny * w + nx)] = d + 1;
                queue.push_back(ny * w + nx);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance 1 is ring 0. See-through pixels come out as -1 and unreached ones as -2, so
            // the check below drops both.
            const int ring = dist[static_cast<std::size_t>(y * w + x)] - 1;
            if (ring < 0 || ring >= rings) continue;
            const Uint32 c = px(x, y);
            const double r = ((c >> 16) & 255) / 255.0, g = ((c >> 8) & 255) / 255.0, b = (c & 255) / 255.0;
            // The three weights add up to 1, which keeps the result within 0..1; pure green alone
            // gives 0.7152.
            sum[static_cast<std::size_t>(ring)] += 0.2126 * r + 0.7152 * g + 0.0722 * b;
            n[static_cast<std::size_t>(ring)] += 1;
        }
    // The floor of 1 avoids dividing by zero: a ring without pixels answers 0.
    for (int i = 0; i < rings; ++i) sum[static_cast<std::size_t>(i)] /= std::max(1.0, n[static_cast<std::size_t>(i)]);
    return sum;
}

// Takes the same brightness and the same alpha limit of 128 as RingBrightness, so the two results
// can be compared. The surface must not be null; callers assert that first.
double MeanBrightness(const ef::Sprite& s) {
    SDL_Surface* surf = s.surface;
    double sum = 0, n = 0;
    for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x) {
            const Uint32 c = static_cast<const Uint32*>(surf->pixels)[y * surf->pitch / 4 + x];
            if ((c >> 24) < 128) continue;
            sum += 0.2126 * ((c >> 16) & 255) / 255.0 + 0.7152 * ((c >> 8) & 255) / 255.0 + 0.0722 * (c & 255) / 255.0;
            n += 1;
        }
    return sum / std::max(1.0, n);
}

// Null when no renderer under the object carries a sprite.
const ef::Sprite* FirstSprite(ef::GameObject* go) {
    for (ef::SpriteRenderer* r : go->GetComponentsInChildren<ef::SpriteRenderer>(true))
        if (r->sprite) return r->sprite;
    return nullptr;
}

TEST_F(FieldReadabilityTest, EveryStagesMonstersStandOutFromItsGround) {
    std::vector<std::string> errors;
    ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
    // Somewhere in its outer few pixels (the rim, the outline, the body's edge) a monster differs from
    // the ground by at least this much brightness; the ground's mean is what the eye compares with.
    constexpr double MIN_CONTRAST = 0.3;
    constexpr int RINGS = 6;
    for (const char* id : {"Stage01", "Stage02", "Stage03", "Stage04", "Stage05"}) {
        SCOPED_TRACE(id);
        auto stage = TableManager::Instance()->GetStageInfo(id);
        ASSERT_TRUE(stage);
        double ground = 0, weight = 0;
        for (const auto& tile : stage->StageRes.TileInfo) {
            ef::GameObject* go = Place(tile.target, {0, 0, 0});
            ASSERT_TRUE(go) << tile.target;
            const ef::Sprite* s = FirstSprite(go);
            ASSERT_TRUE(s && s->surface) << tile.target;
            // Weighted by the tile's share of the stage: brightness 0.4 at weight 3 and 0.8 at
            // weight 1 make a ground of (1.2 + 0.8) / 4 = 0.5.
            ground += MeanBrightness(*s) * tile.weight;
            weight += tile.weight;
            ef::World::Get().DestroyImmediate(go);
        }
        ground /= std::max(1.0, weight);
        for (const auto& [monsterId, entry] : stage->monsterInfoList) {
            auto info = TableManager::Instance()->GetMonsterInfo(monsterId);
            ASSERT_TRUE(info) << monsterId;
            ef::GameObject* go = Place(info->Prefab, {0, 0, 0});
            ASSERT_TRUE(go) << info->Prefab;
            const ef::Sprite* s = FirstSprite(go);
            ASSERT_TRUE(s && s->surface) << info->Prefab;
            double best = 0;
            // The largest difference counts, whether brighter or darker. On a ground of 0.5, a
            // dark rim of 0.1 gives 0.4 and passes even if the other rings match the ground.
            for (double ring : RingBrightness(*s, RINGS)) best = std::max(best, std::fabs(ring - ground));
            EXPECT_GE(best, MIN_CONTRAST) << monsterId << " (" << s->name << ") on a ground of brightness " << ground;
            ef::World::Get().DestroyImmediate(go);
        }
    }
}

} // namespace
