// Particle systems: emission, lifetimes, stop actions, spaces and their own random stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <SDL.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

using namespace ef;

namespace {

// Tests step a system directly through Simulate where they need exact times, and run the engine's
// frame loop where awake, game time, stop actions or drawing matter. Both paths share the global
// World and Time, so the fixture resets them around each test.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        Time::Reset();
        Time::set_timeScale(1);
    }
    // The time scale is restored here as well, because a test that stops game time may leave early
    // on a failed assertion.
    void TearDown() override {
        Time::set_timeScale(1);
        World::Get().Clear();
    }
    // A system that does nothing until a case configures it: no rate, no bursts, long lives.
    ParticleSystem* Make(Vector3 pos = {}) {
        GameObject* go = World::Get().CreateGameObject("Effect");
        go->transform()->set_position(pos);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = 0;
        ps->main.startLifetime = 10;
        ps->main.startSpeed = 0;
        // Systems made here share one seed, so two of them with equal settings produce the same
        // particles.
        ps->randomSeed = 7;
        return ps;
    }
    // Adding 0.5 rounds to the nearest number of steps. Without it a quotient such as 0.3 / 0.1
    // that lands just under 3 would be cut to 2 steps.
    static void Run(ParticleSystem* ps, float seconds, float step = 0.1f) {
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) ps->Simulate(step);
    }
};

TEST_F(ParticleTest, EmissionCountsFollowRateBurstsLifetimeAndPool) {
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> setup;
        float seconds;
        int expected;
        bool stopped;
    };
    // Some counts, traced: bursts of 4 at 0, 0.2 and 0.4 give 12 by 0.5 s; a one-second loop
    // bursts at 0, 1 and 2, giving 9 by 2.25 s; at 10 per second with lives of 0.55 s, about the
    // last 0.55 s of births survive, which is 6. A delay of 0.45 leaves 0.55 s of emission, so 5
    // whole particles.
    const Case cases[] = {
        {"a burst at the start", [](ParticleSystem& p) { p.emission.bursts = {{0, 30}}; }, 0.1f, 30, false},
        {"rate over one second", [](ParticleSystem& p) { p.emission.rateOverTime = 10; }, 1, 10, false},
        {"the pool caps the count", [](ParticleSystem& p) { p.main.maxParticles = 5; p.emission.bursts = {{0, 30}}; }, 0.1f, 5, false},
        {"repeated burst cycles", [](ParticleSystem& p) { p.emission.bursts = {{0, 4, 3, 0.2f}}; }, 0.5f, 12, false},
        {"a later burst waits", [](ParticleSystem& p) { p.emission.bursts = {{0.35f, 4}}; }, 0.3f, 0, false},
        {"short lives leave the last ones", [](ParticleSystem& p) { p.emission.rateOverTime = 10; p.main.startLifetime = 0.55f; }, 2, 6, false},
        {"a loop bursts again", [](ParticleSystem& p) { p.main.duration = 1; p.emission.bursts = {{0, 3}}; }, 2.25f, 9, false},
        {"once through, then done", [](ParticleSystem& p) {
             p.main.duration = 1; p.main.loop = false; p.emission.rateOverTime = 10; p.main.startLifetime = 0.5f; }, 3, 0, true},
        {"a start delay holds emission back", [](ParticleSystem& p) { p.main.startDelay = 0.45f; p.emission.rateOverTime = 10; }, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* ps = Make();
        // Stopped and emptied before the settings change and played afterwards, so a burst at time
        // 0 is emitted under this case's settings.
        ps->Stop(true);
        c.setup(*ps);
        ps->Play();
        Run(ps, c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Tells a system that is merely empty from one that has finished: the waiting burst also
        // has no particles yet, but isn't stopped.
        EXPECT_EQ(ps->isStopped(), c.stopped);
        World::Get().DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleTest, StartValuesAndOverLifetimeChanges) {
    ParticleSystem* ps = Make();
    ps->main.startRotation = -0.5f;  // what a trail sets to follow its emitter
    ps->main.startSize = MinMaxCurve(0.2f, 0.4f);
    ps->main.startColor = Color{1, 0.5f, 0, 1};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.to = Color{1, 0, 1, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.to = 0;
    ps->main.startLifetime = 1;
    // Emits directly, so the rate of 0 and the empty burst list don't matter.
    ps->Emit(20);
    for (int i = 0; i < 20; ++i) {
        const auto& p = ps->particles()[i];
        EXPECT_FLOAT_EQ(p.rotation, -0.5f);
        // Sizes are drawn per particle from the range, so only the bounds can be checked, while
        // the constant rotation must match exactly.
        EXPECT_GE(p.startSize, 0.2f);
        EXPECT_LE(p.startSize, 0.4f);
    }
    Run(ps, 0.5f);
    ASSERT_EQ(ps->particleCount(), 20);
    const auto& p = ps->particles()[0];
    // Half of a one-second life has passed, so alpha is half-way from 1 to 0. Green is the start
    // value 0.5 times a lifetime factor of 0.5, giving 0.25.
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f) << "half-way through the fade";
    EXPECT_NEAR(p.color.g, 0.25f, 1e-3f) << "start colour times the lifetime colour";
    // Compared with the particle's own start size, since that was random.
    EXPECT_NEAR(p.size, p.startSize * 0.5f, 1e-4f);
}

TEST_F(ParticleTest, WorldParticlesStayBehindLocalOnesMoveWithTheEmitter) {
    ParticleSystem* world = Make({1, 0, 0});
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ParticleSystem* local = Make({1, 0, 0});
    world->Emit(1);
    local->Emit(1);
    // Both emitters move after emitting. The particles have no speed, so any shift in their bounds
    // comes from the simulation space alone.
    world->transform()->set_position({5, 0, 0});
    local->transform()->set_position({5, 0, 0});
    WorldBounds wb, lb;
    ASSERT_TRUE(world->GetWorldBounds(wb));
    ASSERT_TRUE(local->GetWorldBounds(lb));
    // With a single particle in each system, the middle of the bounds is that particle's position.
    EXPECT_NEAR((wb.x0 + wb.x1) / 2, 1, 1e-4f);
    EXPECT_NEAR((lb.x0 + lb.x1) / 2, 5, 1e-4f);
}

TEST_F(ParticleTest, OwnRandomStreamIsRepeatableAndLeavesTheGameSequenceAlone) {
    Random::InitState(42);
    // Finds the second number after seed 42. The sequence is then restarted and one number taken,
    // so the next draw below must match this value unless the particles used the game's generator
    // in between.
    const std::uint32_t expectedNext = [] { Random::InitState(42); Random::NextU32(); return Random::NextU32(); }();
    Random::InitState(42);
    Random::NextU32();
    ParticleSystem* a = Make();
    ParticleSystem* b = Make();
    for (ParticleSystem* ps : {a, b}) {
        // A speed range and a circle shape give the systems something random to draw; with
        // constant values the comparison would prove little.
        ps->main.startSpeed = MinMaxCurve(1, 3);
        ps->shape.shapeType = ParticleSystemShapeType::Circle;
        ps->shape.radius = 1;
        ps->Emit(10);
    }
    EXPECT_EQ(Random::NextU32(), expectedNext) << "particles drew from the game's generator";
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
    // Rules out a stream that keeps repeating one value, which would satisfy the equality checks
    // as well.
    EXPECT_NE(a->particles()[0].position, a->particles()[1].position);
}

TEST_F(ParticleTest, TheFrameLoopStepsSystemsAndCarriesOutStopActions) {
    if (!Engine::Get().initialized()) {
        EngineConfig c;
        c.headless = true;
        std::string err;
        ASSERT_TRUE(Engine::Get().Init(c, &err)) << err;
    }
    auto t = Template::FromJson(Json::parse(R"({"name": "Puff", "components": [
        {"type": "ParticleSystem", "duration": 0.2, "loop": false, "startLifetime": 0.2, "startSpeed": 0,
         "rateOverTime": 0, "bursts": [{"time": 0, "count": 8}], "stopAction": "Destroy"}]})"),
                                "test");
    // A handle turns false once its object is destroyed, which a raw pointer can't show. The ps
    // pointer below may be used only while the handle still holds.
    Handle<GameObject> puff = t->Instantiate();
    auto* ps = puff->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    Engine::Get().Frame(1.f / 60);
    EXPECT_EQ(ps->particleCount(), 8) << "played on awake";

    // Stopped game time holds a scaled system; an unscaled one goes on.
    ParticleSystem* ui = Make();
    ui->main.useUnscaledTime = true;
    ui->emission.rateOverTime = 60;
    Time::set_timeScale(0);
    for (int i = 0; i < 30; ++i) Engine::Get().Frame(1.f / 60);
    // The 30 frames add up to 0.5 s, longer than the 0.2 s lives, so these particles would be gone
    // had the system advanced.
    EXPECT_EQ(ps->particleCount(), 8);
    // 60 per second for 0.5 s makes 30; one fewer is allowed for rounding in the summed frame
    // times.
    EXPECT_GE(ui->particleCount(), 29);
    Time::set_timeScale(1);
    // Ends as soon as the object is gone, with 0.5 s as the limit for a system that needs about
    // 0.2 s.
    for (int i = 0; i < 30 && puff; ++i) Engine::Get().Frame(1.f / 60);
    EXPECT_FALSE(puff) << "destroyed when its last particle died";
}

TEST_F(ParticleTest, ParticlesWithoutASpriteDrawAsSquares) {
    if (!Engine::Get().initialized()) {
        EngineConfig c;
        c.headless = true;
        std::string err;
        ASSERT_TRUE(Engine::Get().Init(c, &err)) << err;
    }
    Screen::SetSize(720, 1280);
    GameObject* camObj = World::Get().CreateGameObject("Camera");
    camObj->transform()->set_position({0, 0, -10});
    camObj->AddComponent<Camera>()->orthographicSize = 6.4f; // 100 px per unit
    // At 100 pixels per unit from the screen's middle (360, 640), the point (1, 1) lands on (460,
    // 740).
    ParticleSystem* ps = Make({1, 1, 0});
    ps->main.startSize = 0.5f;
    ps->main.startColor = Color{0, 1, 0, 1};
    ps->Emit(1);
    Engine::Get().RequestDraw();
    Engine::Get().Frame(1.f / 60);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    // Read after the frame has been drawn; the null rectangle means the whole target, which the
    // surface matches in size and format.
    ASSERT_EQ(SDL_RenderReadPixels(Engine::Get().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch), 0);
    // Turns y over, since rows count from the top, and steps by pitch / 4 because the pixels are
    // 32-bit. The checks mask off the alpha byte and compare colour alone.
    auto at = [&](int x, int yFromBottom) { return static_cast<Uint32*>(shot->pixels)[(1279 - yFromBottom) * shot->pitch / 4 + x]; };
    EXPECT_EQ(at(460, 740) & 0xFFFFFFu, 0x00FF00u) << "the particle at (1, 1)";
    // The square is 0.5 units wide, so it reaches 25 pixels from its centre; this point is 40
    // pixels away and must show the background.
    EXPECT_EQ(at(500, 740) & 0xFFFFFFu, 0x000000u) << "beyond its half size";
    SDL_FreeSurface(shot);
}

} // namespace
