// One frame of world rendering (cull, sort, draw) with N sprites on the headless software renderer.
// Prints milliseconds per frame and the C++ allocations per frame once warm (should be 0).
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
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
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
    World::Get().Clear();
    Engine::Get().Shutdown();
    return 0;
}
