#pragma once
// A small particle system: emission over time and in bursts, a shape to emit from, lifetime, speed,
// size, colour and rotation at birth (constants or random between two), colour and size over the
// lifetime, gravity, local or world simulation, and a preallocated pool of maxParticles.
// It is a renderer, drawn in the sorted world pass like sprites (its own layer and order).
// Messages (animation events): "Play", "Stop", "Clear", "Emit" (int count).
//
// Rotation is in radians and, as particles are seen on screen, positive turns clockwise; so a
// start rotation of -(emitter z angle) emits particles turned like the emitter.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

namespace ef {

struct Sprite;

enum class ParticleSystemCurveMode { Constant, TwoConstants };
enum class ParticleSystemGradientMode { Color, TwoColors };
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy };
enum class ParticleSystemShapeType { Point, Circle, Cone };

struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0, constantMin = 0, constantMax = 0;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constant(c), constantMin(c), constantMax(c) {} // NOLINT: a number is a constant curve
    MinMaxCurve(float lo, float hi) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(lo), constantMax(hi) {}
    float Evaluate(float random01) const {
        return mode == ParticleSystemCurveMode::Constant ? constant : constantMin + (constantMax - constantMin) * random01;
    }
};

struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color color = Color::white(), colorMin = Color::white(), colorMax = Color::white();
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : color(c), colorMin(c), colorMax(c) {} // NOLINT
    MinMaxGradient(Color a, Color b) : mode(ParticleSystemGradientMode::TwoColors), colorMin(a), colorMax(b) {}
    Color Evaluate(float random01) const {
        return mode == ParticleSystemGradientMode::Color ? color : Color::Lerp(colorMin, colorMax, random01);
    }
};

class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        MinMaxCurve startSize{1};
        MinMaxCurve startRotation{0};   // radians, clockwise
        MinMaxGradient startColor;
        float gravityModifier = 0;      // times 9.81 units/s^2 downwards
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct Burst {
        float time = 0;
        int count = 1;
        int cycles = 1;
        float repeatInterval = 0.01f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;        // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 0;               // emission from within this radius
        float angle = 25;               // cone: spread in degrees either side of the emitter's up axis
        float arc = 360;                // circle: degrees of the circle used, from the emitter's right axis
        bool randomDirection = false;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color from = Color::white(), to = Color::white(); // multiplied into the start colour
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float from = 1, to = 1;         // multiplier of the start size
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve angularVelocity{0}; // radians per second, clockwise
    };
    struct Particle {
        Vector2 position;               // world, or local to the emitter in local simulation
        Vector2 velocity;
        float age = 0, lifetime = 1;
        float startSize = 1, size = 1;
        float rotation = 0, angularVelocity = 0;
        Color startColor, color;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    const Sprite* sprite = nullptr;     // null draws plain squares
    std::uint32_t randomSeed = 0;       // 0: derived from the game seed and creation order

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void StopEmitting() { Stop(false); }  // "Stop" for animation events and messages
    void Pause() { paused_ = true; }
    void Clear() { count_ = 0; }
    void Emit(int count);
    // Advances the system by `dt` seconds (the frame hook calls this with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && count_ == 0; }
    int particleCount() const { return count_; }
    float time() const { return time_; }
    const Particle* particles() const { return pool_.data(); }

    bool GetWorldBounds(WorldBounds& out) override;
    void Render(const RenderView& view) override;

    // The systems that are enabled on active objects (the frame hook steps them).
    static const std::vector<ParticleSystem*>& live();
    // One frame for every live system (the frame hook).
    static void StepAll(float scaledDt, float unscaledDt);

protected:
    void OnRendererEnabled() override;
    void OnRendererDisabled() override;

private:
    bool Step(float dt); // true when the system just finished (its stop action is due)
    float Random01();
    void EnsurePool();
    void SpawnOne();
    void ApplyStopAction();
    std::vector<Particle> pool_;
    int count_ = 0;
    float time_ = 0, delayLeft_ = 0, emitCarry_ = 0;
    std::vector<int> burstCyclesDone_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    std::uint32_t rng_ = 0;
    int liveIndex_ = -1;
};

template <>
struct FieldReader<MinMaxCurve> {
    // 3 is a constant; [1, 3] is random between two constants.
    static void Read(const Json& j, MinMaxCurve& out, FieldContext& ctx);
};

} // namespace ef
