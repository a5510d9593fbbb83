// One fixed physics step with N monsters chasing a point: our Rigidbody2D/collider layer (velocity
// set through the component, Physics2D::Simulate with the transform sync, contact dispatch) against
// the same bodies in a bare Box2D world, in the same run. Prints one line per N:
//   N=2000 ours_ms=... box2d_ms=... ratio=...
// Arguments, if any, replace the list of N (bench_physics 2000 4000).
// Run by hand (a Release or RelWithDebInfo build); the numbers are medians of per-step times.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.25f;
constexpr float kSpeed = 2.f;
constexpr float kSpacing = 0.6f;
constexpr int kWarmupSteps = 150;  // long enough for a dense crowd to form around the point
constexpr int kMeasuredSteps = 200;

using Clock = std::chrono::steady_clock;

// The same start for both worlds: a square grid centred on the point being chased.
std::vector<b2Vec2> StartPositions(int n) {
    std::vector<b2Vec2> out;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float half = 0.5f * static_cast<float>(side - 1) * kSpacing;
    for (int i = 0; i < n; ++i)
        out.emplace_back(static_cast<float>(i % side) * kSpacing - half, static_cast<float>(i / side) * kSpacing - half);
    return out;
}

b2Vec2 Chase(b2Vec2 p) {
    b2Vec2 d = -p;  // towards the origin
    const float len = d.Length();
    if (len < 1e-4f) return b2Vec2_zero;
    d *= kSpeed / len;
    return d;
}

// Both worlds are stepped in turn, one step each, so that a busy machine slows both alike;
// the per-step times are reduced to medians.
struct Ours {
    std::vector<ef::Rigidbody2D*> bodies;

    explicit Ours(int n) {
        using namespace ef;
        World::Get().Clear();
        Physics2D::set_gravity({0, 0});
        const int monster = LayerMask::NameToLayer("Monster");
        bodies.reserve(static_cast<std::size_t>(n));
        for (const b2Vec2& p : StartPositions(n)) {
            GameObject* go = World::Get().CreateGameObject("Monster");
            go->layer = monster < 0 ? 0 : monster;
            go->transform()->set_position({p.x, p.y, 0});
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->set_fixedRotation(true);
            go->AddComponent<CircleCollider2D>()->set_radius(kRadius);
            bodies.push_back(rb);
        }
    }
    ~Ours() { ef::World::Get().Clear(); }

    void Step() {
        for (ef::Rigidbody2D* rb : bodies) {
            const ef::Vector2 p = rb->position();
            const b2Vec2 v = Chase(b2Vec2(p.x, p.y));
            rb->set_velocity({v.x, v.y});
        }
        ef::Physics2D::Simulate(kStep);
        ef::Physics2D::DispatchContacts();
    }
};

struct Bare {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;

    explicit Bare(int n) {
        world.SetAllowSleeping(false);
        bodies.reserve(static_cast<std::size_t>(n));
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.f / (b2_pi * kRadius * kRadius);  // mass 1, as our bodies have
        fd.friction = 0.4f;
        for (const b2Vec2& p : StartPositions(n)) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = p;
            def.fixedRotation = true;
            def.gravityScale = 0;
            b2Body* b = world.CreateBody(&def);
            b->CreateFixture(&fd);
            bodies.push_back(b);
        }
    }

    void Step() {
        for (b2Body* b : bodies) b->SetLinearVelocity(Chase(b->GetPosition()));
        world.Step(kStep, 8, 3);
    }
};

template <class World>
double TimedStep(World& w) {
    const auto t0 = Clock::now();
    w.Step();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    ef::Log::SetQuiet(true);
    std::vector<int> sizes = {500, 1000, 2000, 4000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    }
    for (int n : sizes) {
        Ours ours(n);
        Bare bare(n);
        for (int i = 0; i < kWarmupSteps; ++i) {
            ours.Step();
            bare.Step();
        }
        std::vector<double> oursMs, bareMs;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            oursMs.push_back(TimedStep(ours));
            bareMs.push_back(TimedStep(bare));
        }
        const double o = Median(oursMs), b = Median(bareMs);
        std::printf("N=%d ours_ms=%.3f box2d_ms=%.3f ratio=%.2f\n", n, o, b, o / b);
        std::fflush(stdout);
    }
    return 0;
}
