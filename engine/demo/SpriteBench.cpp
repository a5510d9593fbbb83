// The sprite benchmark's behaviour (development scene "SpriteBench"): `count` world sprites of the
// monsters' atlas page wander over the view, and every `reportEvery` frames a line says how long
// the world draw took (median, milliseconds) and in how many geometry calls it went out:
//   spritebench sprites=2000 frames=120 render_ms_p50=0.812 geometry_calls=1
// web/bench/run.mjs reads these lines in the browser and sets them beside a bare WebGL page that
// draws as many textured quads. Never used by the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ef {
namespace {

class SpriteBench;
SpriteBench* running = nullptr;
Uint64 renderStart = 0;

class SpriteBench : public Behaviour {
public:
    int count = 2000;
    int reportEvery = 120;
    std::vector<std::string> sprites{"Monster/Slime_Green_0", "Monster/Bat_Purple_0", "Monster/Wolf_Shadow_0",
                                     "Monster/Imp_Red_0", "Monster/Ghost_Violet_0", "Monster/Skeleton_Bone_0"};

    void Start() override {
        running = this;
        std::mt19937 rng(1234u); // its own draws: a development scene leaves the game's generator alone
        std::uniform_real_distribution<float> x(-4.f, 4.f), y(-7.f, 7.f), turn(0.f, 6.2831853f);
        movers_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            GameObject* go = World::Get().CreateGameObject("Sprite", transform());
            go->transform()->set_position({x(rng), y(rng), 0});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = SpriteCache::Get(sprites[static_cast<std::size_t>(i) % sprites.size()]);
            r->set_sortingLayerName("Character");
            r->flipX = i % 2 == 1;
            movers_.push_back({go->transform(), turn(rng)});
        }
        times_.reserve(static_cast<std::size_t>(std::max(1, reportEvery)));
    }
    void OnDestroy() override {
        if (running == this) running = nullptr;
    }
    void Update() override {
        // A slow wander, so sorting and culling see a field that changes.
        const float t = Time::unscaledTime();
        for (std::size_t i = 0; i < movers_.size(); ++i) {
            Transform* tf = movers_[i].tf;
            Vector3 p = tf->position();
            const float a = movers_[i].heading + 0.5f * t;
            p.x += 0.01f * std::cos(a);
            p.y += 0.01f * std::sin(a);
            if (p.x < -4.5f) p.x += 9.f;
            if (p.x > 4.5f) p.x -= 9.f;
            if (p.y < -7.5f) p.y += 15.f;
            if (p.y > 7.5f) p.y -= 15.f;
            tf->set_position(p);
        }
    }
    void NoteRender(double ms) {
        times_.push_back(ms);
        if (static_cast<int>(times_.size()) < reportEvery) return;
        std::nth_element(times_.begin(), times_.begin() + static_cast<long>(times_.size() / 2), times_.end());
        std::printf("spritebench sprites=%d frames=%zu render_ms_p50=%.3f geometry_calls=%d sprite_draws=%d\n", count,
                    times_.size(), times_[times_.size() / 2], RenderSystem::Get().lastGeometryCalls(),
                    RenderSystem::Get().lastSpriteDraws());
        std::fflush(stdout);
        times_.clear();
    }

private:
    struct Mover {
        Transform* tf;
        float heading;
    };
    std::vector<Mover> movers_;
    std::vector<double> times_;
};

Register<SpriteBench> reg("SpriteBench", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("count", &SpriteBench::count);
    r.Field("reportEvery", &SpriteBench::reportEvery);
    r.Field("sprites", &SpriteBench::sprites);
});

// Around the world draw (order 0 of the render phase) while the scene runs.
EngineModule timing("sprite-bench", [](Engine& e) {
    e.AddHook(Phase::Render, -1000, [] {
        if (running) renderStart = SDL_GetPerformanceCounter();
    });
    e.AddHook(Phase::Render, 1000, [] {
        if (!running || !renderStart) return;
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - renderStart) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        running->NoteRender(ms);
    });
});

} // namespace
} // namespace ef
