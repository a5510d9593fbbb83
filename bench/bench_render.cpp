// One frame of world rendering (cull, sort, draw) with N sprites on the headless software renderer.
// Prints milliseconds per frame and the C++ allocations per frame once warm (should be 0), then a
// Stage05-like frame of 2,000 sprites (lava tiles, decorations, five monster kinds with two frames
// each, gems, damage digits, hit flashes, the hero) with its sprite draws, texture switches (a switch
// ends one of the renderer's batches) and geometry calls per frame, as copies and as batched geometry.
//   bench_render [frames]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {
// Raised by the replaced operator new below, zeroed after each scene's warm-up renders and read
// after its timed loop. It is atomic because operator new can be called from more than one thread,
// and it counts the whole process, not just the renderer.
std::atomic<long> allocations{0};
}

// Replaces the global operator new for the whole program. The standard new[] forwards here, so
// array allocations count too; direct malloc calls and over-aligned allocations do not. A request
// for 0 bytes becomes 1, because malloc(0) may return null and that would be taken for exhausted
// memory.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both the plain and the sized form must hand
// it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace ef;

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    Log::SetQuiet(true);
    EngineConfig config;
    config.headless = true;
    std::string error;
    if (!Engine::Get().Init(config, &error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    const char* sprites[] = {"Demo/Slime", "Demo/Bat", "Demo/Hero", "Demo/Gem", "Demo/Grass"};
    for (const char* s : sprites)
        if (!SpriteCache::Get(s)) {
            std::fprintf(stderr, "bench_render: sprite %s missing (run from the project folder)\n", s);
            return 1;
        }

    std::printf("%8s %10s %12s %12s %12s\n", "sprites", "drawn", "ms/frame", "cull+sort ms", "allocs/frame");
    for (int n : {100, 500, 2000, 5000}) {
        World::Get().Clear();
        Random::InitState(1);
        GameObject* camObj = World::Get().CreateGameObject("Camera");
        camObj->transform()->set_position({0, 0, -10});
        Camera* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 7;
        // A field twice the view: about a quarter is culled. Every fifth sprite flipped, every fifth turned.
        for (int i = 0; i < n; ++i) {
            GameObject* go = World::Get().CreateGameObject("s");
            go->transform()->set_position({Random::Range(-8.f, 8.f), Random::Range(-9.f, 9.f), 0});
            if (i % 5 == 1) go->transform()->set_localEulerAngles({0, 0, Random::Range(0.f, 360.f)});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = SpriteCache::Get(sprites[i % 5]);
            sr->set_sortingLayerName(i % 5 == 4 ? "Ground" : "Character");
            sr->flipX = i % 5 == 2;
        }
        std::vector<Renderer*> visible;
        for (int i = 0; i < 5; ++i) RenderSystem::Get().RenderAll(); // warm the lists and textures
        RenderSystem::Get().CollectVisible(*cam, visible);

        allocations = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) RenderSystem::Get().RenderAll();
        const auto t1 = std::chrono::steady_clock::now();
        const long allocs = allocations.load();
        for (int f = 0; f < frames; ++f) RenderSystem::Get().CollectVisible(*cam, visible);
        const auto t2 = std::chrono::steady_clock::now();

        const double drawMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
        const double cullMs = std::chrono::duration<double, std::milli>(t2 - t1).count() / frames;
        std::printf("%8d %10d %12.3f %12.3f %12.2f\n", n, RenderSystem::Get().lastDrawCount(), drawMs, cullMs,
                    static_cast<double>(allocs) / frames);
    }

    // A Stage05-like frame, with the atlas and (for comparison) with a texture per sprite file.
    // Each way sprites can go out: atlas pages as copies (the software renderer's own way), atlas
    // pages as batched geometry (the accelerated renderers' way, forced here), a texture per file.
    struct Way {
        const char* name;
        bool atlas;
        SpriteBatch::Mode mode;
    };
    for (const Way& way : {Way{"atlas, copies", true, SpriteBatch::Mode::Copies},
                           Way{"atlas, batched geometry", true, SpriteBatch::Mode::Geometry},
                           Way{"a texture per file, copies", false, SpriteBatch::Mode::Copies}}) {
        const bool atlas = way.atlas;
        SpriteBatch::Get().set_mode(way.mode);
        SpriteCache::ReleaseTextures();
        SpriteAtlas::Get().set_enabled(atlas);
        World::Get().Clear();
        Random::InitState(5);
        GameObject* camObj = World::Get().CreateGameObject("Camera");
        camObj->transform()->set_position({0, 0, -10});
        Camera* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 7;
        struct Kind {
            std::vector<const char*> sprites;
            const char* layer;
            int count;
            float scale;
        };
        const std::vector<Kind> kinds = {
            {{"Tile/Lava_01", "Tile/Lava_02", "Tile/Lava_03", "Tile/Lava_Trap_0"}, "Ground", 160, 1.f},
            {{"Deco/Lava/Ember_Rock", "Deco/Lava/Lava_Pool", "Deco/Lava/Obsidian"}, "Deco", 30, 1.f},
            {{"Monster/Imp_Red_0", "Monster/Imp_Red_1", "Monster/Wolf_Shadow_0", "Monster/Wolf_Shadow_1", "Monster/Imp_Ash_0",
              "Monster/Imp_Ash_1", "Monster/Ghost_Violet_0", "Monster/Ghost_Violet_1", "Monster/Golem_Stone_0", "Monster/Golem_Stone_1"},
             "Character", 1400, 1.f},
            {{"Item/Exp_Small", "Item/Exp_Medium", "Item/Exp_Large", "Item/Gold_Small"}, "Item", 340, 1.f},
            {{"Effect/Digit/Normal_0", "Effect/Digit/Normal_1", "Effect/Digit/Normal_2", "Effect/Digit/Critical_5"}, "Effect", 40, 1.f},
            {{"Effect/Hit_0", "Effect/Hit_1", "Effect/Hit_2"}, "Effect", 20, 1.f},
            {{"Hero/Aren_0"}, "Character", 10, 1.f},
        };
        int total = 0;
        for (const Kind& k : kinds) {
            for (int i = 0; i < k.count; ++i) {
                const Sprite* sprite = SpriteCache::Get(k.sprites[static_cast<std::size_t>(i) % k.sprites.size()]);
                if (!sprite) continue;
                GameObject* go = World::Get().CreateGameObject("s");
                // All in view: tiles in rows under the rest.
                if (k.layer == std::string("Ground"))
                    go->transform()->set_position({-3.5f + static_cast<float>(i % 8), -7.f + static_cast<float>(i / 8) * 0.7f, 0});
                else
                    go->transform()->set_position({Random::Range(-3.5f, 3.5f), Random::Range(-6.5f, 6.5f), 0});
                go->transform()->set_localScale({k.scale, k.scale, 1});
                auto* sr = go->AddComponent<SpriteRenderer>();
                sr->sprite = sprite;
                sr->set_sortingLayerName(k.layer);
                sr->flipX = Random::Range(0, 2) == 1;
                ++total;
            }
        }
        for (int i = 0; i < 5; ++i) RenderSystem::Get().RenderAll();
        allocations = 0;
        long draws = 0, switches = 0, calls = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            RenderSystem::Get().RenderAll();
            draws += RenderSystem::Get().lastSpriteDraws();
            switches += RenderSystem::Get().lastTextureSwitches();
            calls += RenderSystem::Get().lastGeometryCalls();
        }
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("Stage05-like frame (%s): sprites=%d drawn=%ld ms/frame=%.3f texture_switches=%ld geometry_calls=%ld atlas_pages=%d"
                    " allocs/frame=%.2f\n",
                    way.name, total, draws / frames, std::chrono::duration<double, std::milli>(t1 - t0).count() / frames,
                    switches / frames, calls / frames, SpriteAtlas::Get().pageCount(), static_cast<double>(allocations.load()) / frames);
    }
    World::Get().Clear();
    Engine::Get().Shutdown();
    return 0;
}
