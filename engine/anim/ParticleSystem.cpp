/*
 * Emits, moves and draws 2D particles, set up from JSON templates through the setters registered
 * here. Enabled systems sit in a shared live list, and a frame hook steps them together; a step
 * ages and compacts the living particles first, then emits new ones, so a newborn first moves on
 * the following step. Living particles fill the front of a fixed pool, oldest first, and count_
 * marks where they end. playing_ means the system still has work, emitting_ that it may still
 * spawn by itself; when emission has ended and the last particle is gone, the step reports the
 * finish once and the stop action runs.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/FrameHooks.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteDraw.h"

namespace ef {

// Accepts 2 as a constant or [0.5, 1] as a range. The two ends are taken as written, without
// sorting them. Any other form reports an error and leaves out untouched.
void FieldReader<MinMaxCurve>::Read(const Json& j, MinMaxCurve& out, FieldContext& ctx) {
    if (j.is_number()) { out = MinMaxCurve(j.get<float>()); return; }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
        return;
    }
    ctx.Error("expected a number or [min, max]");
}

namespace {

// The list is a function-local static, so it is built on first use whatever the order of static
// initialisation. Order in it carries no meaning, because removal swaps entries.
std::vector<ParticleSystem*>& LiveList() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// Degrees in templates (as an inspector shows them), radians in code.
MinMaxCurve DegreesToRadians(MinMaxCurve c) {
    // Converts all three numbers, so the result holds whether the curve is a constant or a range:
    // [0, 180] becomes 0 to about 3.14.
    c.constant *= Mathf::Deg2Rad;
    c.constantMin *= Mathf::Deg2Rad;
    c.constantMax *= Mathf::Deg2Rad;
    return c;
}

// Matches the exact, case-sensitive name and writes out only on a match. A caller that gets false
// therefore still has the earlier value and only needs to report the error.
template <class E>
bool ParseEnum(const Json& j, std::initializer_list<std::pair<const char*, E>> names, E& out) {
    if (!j.is_string()) return false;
    const std::string v = j.get<std::string>();
    for (const auto& [n, e] : names)
        if (v == n) { out = e; return true; }
    return false;
}

Register<ParticleSystem> reg("ParticleSystem", [](auto& r) {
    using PS = ParticleSystem;
    r.template Base<Renderer>();
    r.Field("sprite", &PS::sprite);
    r.Field("randomSeed", &PS::randomSeed);
    r.Method("Play", &PS::Play);
    // Calling "Stop" by name leads to StopEmitting, not to the Stop(bool) defined below.
    r.Method("Stop", &PS::StopEmitting);
    r.Method("Clear", &PS::Clear);
    r.Method("Emit", &PS::Emit);
    // Registers one setter per curve of the main module. The inner lambda runs later, when a
    // template is read, so it captures member and degrees by value, while r is only needed during
    // registration.
    auto curve = [&r](const char* key, MinMaxCurve PS::MainModule::*member, bool degrees = false) {
        r.Setter(key, [member, degrees](PS& ps, const Json& j, FieldContext& ctx) {
            // Starts from a default curve, so a value that FieldReader rejects puts that default
            // into the module instead of keeping the previous curve.
            MinMaxCurve c;
            FieldReader<MinMaxCurve>::Read(j, c, ctx);
            ps.main.*member = degrees ? DegreesToRadians(c) : c;
        });
    };
    curve("startLifetime", &PS::MainModule::startLifetime);
    curve("startSpeed", &PS::MainModule::startSpeed);
    curve("startSize", &PS::MainModule::startSize);
    curve("startRotationDeg", &PS::MainModule::startRotation, true);
    r.Setter("duration", [](PS& ps, const Json& j, FieldContext&) { ps.main.duration = j.get<float>(); });
    r.Setter("loop", [](PS& ps, const Json& j, FieldContext&) { ps.main.loop = j.get<bool>(); });
    r.Setter("startDelay", [](PS& ps, const Json& j, FieldContext&) { ps.main.startDelay = j.get<float>(); });
    r.Setter("gravityModifier", [](PS& ps, const Json& j, FieldContext&) { ps.main.gravityModifier = j.get<float>(); });
    // A negative limit becomes 0, because EnsurePool uses this number as the pool's size. With 0
    // nothing can spawn.
    r.Setter("maxParticles", [](PS& ps, const Json& j, FieldContext&) { ps.main.maxParticles = std::max(0, j.get<int>()); });
    r.Setter("playOnAwake", [](PS& ps, const Json& j, FieldContext&) { ps.main.playOnAwake = j.get<bool>(); });
    r.Setter("useUnscaledTime", [](PS& ps, const Json& j, FieldContext&) { ps.main.useUnscaledTime = j.get<bool>(); });
    // "startColor": colour, or [colour, colour] for random between two.
    r.Setter("startColor", [](PS& ps, const Json& j, FieldContext& ctx) {
        // A single colour may itself be an array of numbers, so length alone does not decide: the
        // pair form also needs a first element that is not a number. [1, 0, 0, 1] is read as one
        // colour, [[1, 0, 0, 1], [0, 0, 1, 1]] as two.
        if (j.is_array() && j.size() == 2 && !j[0].is_number()) ps.main.startColor = MinMaxGradient(j[0].get<Color>(), j[1].get<Color>());
        else ps.main.startColor = MinMaxGradient(j.get<Color>());
    });
    r.Setter("simulationSpace", [](PS& ps, const Json& j, FieldContext& ctx) {
        if (!ParseEnum<ParticleSystemSimulationSpace>(j, {{"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}},
                                                       ps.main.simulationSpace))
            ctx.Error("\"simulationSpace\" is \"Local\" or \"World\"");
    });
    r.Setter("stopAction", [](PS& ps, const Json& j, FieldContext& ctx) {
        if (!ParseEnum<ParticleSystemStopAction>(j, {{"None", ParticleSystemStopAction::None}, {"Disable", ParticleSystemStopAction::Disable},
                                                     {"Destroy", ParticleSystemStopAction::Destroy}}, ps.main.stopAction))
            ctx.Error("\"stopAction\" is \"None\", \"Disable\" or \"Destroy\"");
    });
    r.Setter("rateOverTime", [](PS& ps, const Json& j, FieldContext&) { ps.emission.rateOverTime = j.get<float>(); });
    // "bursts": [{"time": 0, "count": 20, "cycles": 1, "repeatInterval": 0.1}]
    r.Setter("bursts", [](PS& ps, const Json& j, FieldContext& ctx) {
        // The template's list replaces earlier bursts rather than adding to them; a value that is
        // not a list leaves none.
        ps.emission.bursts.clear();
        if (!j.is_array()) { ctx.Error("\"bursts\" must be a list"); return; }
        for (const auto& b : j) {
            PS::Burst burst;
            burst.time = b.value("time", 0.f);
            burst.count = b.value("count", 1);
            // At least one cycle and a positive spacing are enforced, so cycle times rise
            // strictly. With time 0, count 20, cycles 3 and repeatInterval 0.1, 20 particles are
            // due at 0, 0.1 and 0.2 seconds. An omitted interval is 0.01.
            burst.cycles = std::max(1, b.value("cycles", 1));
            burst.repeatInterval = std::max(0.001f, b.value("repeatInterval", 0.01f));
            ps.emission.bursts.push_back(burst);
        }
    });
    // "shape": {"type": "Cone"|"Circle"|"Point", "radius": 0, "angle": 25, "arc": 360, "randomDirection": false}
    r.Setter("shape", [](PS& ps, const Json& j, FieldContext& ctx) {
        if (!j.is_object()) { ctx.Error("\"shape\" must be an object"); return; }
        if (j.contains("type") &&
            !ParseEnum<ParticleSystemShapeType>(j["type"], {{"Point", ParticleSystemShapeType::Point}, {"Circle", ParticleSystemShapeType::Circle},
                                                            {"Cone", ParticleSystemShapeType::Cone}}, ps.shape.shapeType))
            ctx.Error("shape \"type\" is \"Point\", \"Circle\" or \"Cone\"");
        // Omitted keys keep the shape's current values, so a template may change just one of them.
        // The exception is "enabled": naming a shape turns it on unless the key says otherwise.
        ps.shape.radius = j.value("radius", ps.shape.radius);
        ps.shape.angle = j.value("angle", ps.shape.angle);
        ps.shape.arc = j.value("arc", ps.shape.arc);
        ps.shape.randomDirection = j.value("randomDirection", ps.shape.randomDirection);
        ps.shape.enabled = j.value("enabled", true);
    });
    // "colorOverLifetime": {"from": colour, "to": colour}  (e.g. a fade: "to": [1, 1, 1, 0])
    r.Setter("colorOverLifetime", [](PS& ps, const Json& j, FieldContext&) {
        // The presence of the key enables the module. A missing end keeps its current colour,
        // whereas sizeOverLifetime below falls back to 1 for a missing end.
        ps.colorOverLifetime.enabled = true;
        if (j.contains("from")) ps.colorOverLifetime.from = j["from"].get<Color>();
        if (j.contains("to")) ps.colorOverLifetime.to = j["to"].get<Color>();
    });
    r.Setter("sizeOverLifetime", [](PS& ps, const Json& j, FieldContext&) {
        ps.sizeOverLifetime.enabled = true;
        ps.sizeOverLifetime.from = j.value("from", 1.f);
        ps.sizeOverLifetime.to = j.value("to", 1.f);
    });
    r.Setter("angularVelocityDeg", [](PS& ps, const Json& j, FieldContext& ctx) {
        MinMaxCurve c;
        FieldReader<MinMaxCurve>::Read(j, c, ctx);
        ps.rotationOverLifetime.enabled = true;
        ps.rotationOverLifetime.angularVelocity = DegreesToRadians(c);
    });
});

// Steps every live system once a frame, after the animators.
FrameModule particleModule("particles", [] {
    FrameHooks::Add(Phase::Animation, 50, [] {
        // Both deltas are read once and handed down, so all systems of a frame advance by the same
        // amounts and pick one by useUnscaledTime.
        const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
        ParticleSystem::StepAll(scaled, unscaled);
    });
});

// Counts generator seedings, not constructions: it grows on a system's first random draw. It gives
// systems without a randomSeed different sequences, and makes those sequences depend on the order
// of first draws.
std::uint64_t systemsCreated = 0;

} // namespace

const std::vector<ParticleSystem*>& ParticleSystem::live() { return LiveList(); }

float ParticleSystem::Random01() {
    // Zero marks a generator not seeded yet. Xorshift can never leave zero, so a seed that comes
    // out as zero is replaced by a fixed non-zero value below.
    if (rng_ == 0) {
        // An own generator, so effects never shift the game's random sequence; seeded from it for replays.
        ++systemsCreated;
        rng_ = randomSeed ? randomSeed
                          : static_cast<std::uint32_t>((Random::seed() * 0x9E3779B97F4A7C15ull + systemsCreated * 0x632BE59BD9B4E019ull) >> 32);
        if (rng_ == 0) rng_ = 0x6D2B79F5u;
    }
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24. The result is at
    // least 0 and below 1; using all 32 bits could round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnRendererEnabled() {
    auto& list = LiveList();
    // Remembers its own slot, so that disabling can remove the system without searching the list.
    liveIndex_ = static_cast<int>(list.size());
    list.push_back(this);
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnRendererDisabled() {
    auto& list = LiveList();
    // Removes by moving the last entry into this slot and telling it its new index. The identity
    // check skips a system that is not at the slot it remembers. This reorders the list, so it
    // must not happen while StepAll walks it.
    if (liveIndex_ >= 0 && liveIndex_ < static_cast<int>(list.size()) && list[liveIndex_] == this) {
        list[liveIndex_] = list.back();
        list[liveIndex_]->liveIndex_ = liveIndex_;
        list.pop_back();
    }
    liveIndex_ = -1;
    // Clearing also ends playback, so disabling a system does not count as finishing and triggers
    // no stop action.
    Stop(true);
}

void ParticleSystem::EnsurePool() {
    // Follows a maxParticles changed at run time. The pool keeps emission order, so shrinking it
    // drops the newest particles.
    if (static_cast<int>(pool_.size()) != main.maxParticles) {
        pool_.resize(static_cast<std::size_t>(main.maxParticles));
        count_ = std::min(count_, main.maxParticles);
    }
    // A changed number of bursts sets all cycle counts back to zero, keeping one counter per burst
    // for Step to index.
    if (burstCyclesDone_.size() != emission.bursts.size()) burstCyclesDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Play() {
    EnsurePool();
    // After a pause this only resumes: time, delay and burst counts stay as they were. Playing
    // while already emitting changes nothing; in other cases a new run starts, and particles still
    // alive from an earlier one remain.
    if (paused_) { paused_ = false; return; }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    delayLeft_ = main.startDelay;
    std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    paused_ = false;
    if (clear) count_ = 0;
    // With particles left, playing_ stays true so that Step can let them die and then report the
    // finish. With none left the system ends here, and no stop action follows.
    if (count_ == 0) playing_ = false;
}

void ParticleSystem::Emit(int n) {
    EnsurePool();
    for (int i = 0; i < n; ++i) SpawnOne();
    // Marks the system as playing without turning emission on. Particles emitted by hand into an
    // idle system thus live out their time, and the stop action runs after the last one.
    if (count_ > 0) playing_ = true;
}

void ParticleSystem::SpawnOne() {
    // A full pool silently drops the request; living particles are never replaced.
    if (count_ >= static_cast<int>(pool_.size())) return;
    // Slots are reused without being reset, so the fields a later step or draw reads must be
    // assigned below.
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    // Position and direction in the emitter's own space.
    Vector2 pos{}, dir{0, 1};
    if (shape.enabled) {
        switch (shape.shapeType) {
        case ParticleSystemShapeType::Point: {
            const float a = Random01() * 2 * Mathf::PI;
            dir = {std::cos(a), std::sin(a)};
            break;
        }
        case ParticleSystemShapeType::Circle: {
            const float a = Random01() * shape.arc * Mathf::Deg2Rad;
            dir = {std::cos(a), std::sin(a)};
            // The square root spreads particles evenly over the area. A draw of 0.25 gives half
            // the radius, and the disc inside half the radius is a quarter of the whole; without
            // the root they would crowd the centre.
            pos = dir * (shape.radius * std::sqrt(Random01()));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // The angle is the spread to either side of straight up: 25 gives directions from -25
            // to 25 degrees. The radius is likewise half the width of the line they start from.
            const float a = (Random01() * 2 - 1) * shape.angle * Mathf::Deg2Rad;
            dir = {-std::sin(a), std::cos(a)};
            const float off = (Random01() * 2 - 1) * shape.radius;
            pos = {off, 0};
            break;
        }
        }
        // Replaces only the direction; the starting position chosen by the shape stays.
        if (shape.randomDirection) {
            const float a = Random01() * 2 * Mathf::PI;
            dir = {std::cos(a), std::sin(a)};
        }
    }
    const float speed = main.startSpeed.Evaluate(Random01());
    p.velocity = dir * speed;
    p.position = pos;
    // World particles are converted once, at birth, and then ignore the emitter's movement. Local
    // ones stay in emitter space and are transformed when bounds or drawing need them.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = *transform();
        const Vector3 wp = t.TransformPoint({pos.x, pos.y, 0});
        const Vector3 wd = t.TransformVector({dir.x, dir.y, 0});
        p.position = {wp.x, wp.y};
        // Normalising the transformed direction keeps the speed the curve gave, however long the
        // transformed vector is.
        p.velocity = Vector2{wd.x, wd.y}.normalized() * speed;
    }
    p.age = 0;
    // A tiny minimum keeps the division of age by lifetime in Step defined.
    p.lifetime = std::max(0.0001f, main.startLifetime.Evaluate(Random01()));
    p.startSize = p.size = main.startSize.Evaluate(Random01());
    p.rotation = main.startRotation.Evaluate(Random01());
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Evaluate(Random01()) : 0;
    p.startColor = p.color = main.startColor.Evaluate(Random01());
    // Applies the start of the colour and size ramps here, because a newborn can be drawn before
    // its first step.
    if (colorOverLifetime.enabled) {
        const Color& m = colorOverLifetime.from;
        p.color = {p.startColor.r * m.r, p.startColor.g * m.g, p.startColor.b * m.b, p.startColor.a * m.a};
    }
    if (sizeOverLifetime.enabled) p.size = p.startSize * sizeOverLifetime.from;
}

void ParticleSystem::StepAll(float scaledDt, float unscaledDt) {
    // Stop actions change the live list, so they wait until every system has stepped.
    static std::vector<Handle<ParticleSystem>> finished;
    finished.clear();
    auto& list = LiveList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        ParticleSystem* ps = list[i];
        if (ps->Step(ps->main.useUnscaledTime ? unscaledDt : scaledDt)) finished.emplace_back(ps);
    }
    for (auto& h : finished)
        if (ParticleSystem* ps = h.get()) ps->ApplyStopAction();
    finished.clear();
}

// Steps this one system by hand, outside the frame hook. The stop action runs at once, so the
// object may be disabled or marked for destruction when this returns.
void ParticleSystem::Simulate(float dt) {
    if (Step(dt)) ApplyStopAction();
}

bool ParticleSystem::Step(float dt) {
    // A zero delta is let through, since it can still release bursts due at time 0.
    if (paused_ || (!playing_ && count_ == 0) || dt < 0) return false;
    EnsurePool();
    // Age and move; keep the survivors in emission order.
    const float g = 9.81f * main.gravityModifier;
    int w = 0;
    for (int i = 0; i < count_; ++i) {
        // Works on a copy and writes it back at w. As w never passes i, survivors close the gaps
        // in place without overwriting a particle not yet visited.
        Particle p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so the move already uses this step's gravity. Gravity
        // pulls along y of the simulation space.
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        const float t = p.age / p.lifetime;
        if (colorOverLifetime.enabled) {
            const Color m = Color::Lerp(colorOverLifetime.from, colorOverLifetime.to, t);
            p.color = {p.startColor.r * m.r, p.startColor.g * m.g, p.startColor.b * m.b, p.startColor.a * m.a};
        }
        if (sizeOverLifetime.enabled) p.size = p.startSize * Mathf::LerpUnclamped(sizeOverLifetime.from, sizeOverLifetime.to, t);
        pool_[static_cast<std::size_t>(w++)] = p;
    }
    count_ = w;

    if (playing_ && emitting_) {
        float step = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= step;
            // Time beyond the delay goes to emission: with 0.05 left and a step of 0.2, the system
            // emits for 0.15.
            step = delayLeft_ < 0 ? -delayLeft_ : 0;
            if (delayLeft_ < 0) delayLeft_ = 0;
        }
        // The second condition lets a run start on a step with no time left over, as when the
        // delta is 0 or the delay ends exactly, so a burst at time 0 goes off without waiting for
        // another frame.
        if (step > 0 || (time_ == 0 && delayLeft_ <= 0)) {
            time_ += step;
            const float duration = std::max(0.0001f, main.duration);
            const float within = std::min(time_, duration);
            if (emission.enabled) {
                for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
                    const Burst& burst = emission.bursts[b];
                    int& done = burstCyclesDone_[b];
                    // Catches up on all cycles due by now, so a long frame loses none of them.
                    // With time 0, interval 0.1 and 3 cycles, reaching 0.15 fires two and leaves
                    // the third for 0.2. The count rises even if a full pool dropped the
                    // particles.
                    while (done < burst.cycles && burst.time + done * burst.repeatInterval <= within) {
                        for (int k = 0; k < burst.count; ++k) SpawnOne();
                        ++done;
                    }
                }
                // Time past the end of the duration is taken off. From 0.9 with a step of 0.2 and
                // a duration of 1, only 0.1 counts, which at a rate of 50 adds 5. The fraction
                // below one particle carries over, so low rates still emit at high frame rates.
                emitCarry_ += emission.rateOverTime * (step - std::max(0.f, time_ - duration));
                while (emitCarry_ >= 1) {
                    SpawnOne();
                    emitCarry_ -= 1;
                }
            }
            if (time_ >= duration) {
                if (main.loop) {
                    // Keeps the overshoot so the loop does not drift: 1.1 with a duration of 1
                    // continues at 0.1. Cleared burst counts let bursts inside that overshoot fire
                    // on the next step.
                    time_ = std::fmod(time_ - duration, duration);
                    std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    // Clearing playing_ makes the finish come back as true just once per run. A looping system
    // does not get here until something stops its emission.
    if (playing_ && !emitting_ && count_ == 0) {
        playing_ = false;
        return true;
    }
    return false;
}

void ParticleSystem::ApplyStopAction() {
    switch (main.stopAction) {
    case ParticleSystemStopAction::None: break;
    case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleSystemStopAction::Destroy: World::Get().Destroy(gameObject()); break;
    }
}

bool ParticleSystem::GetWorldBounds(WorldBounds& out) {
    // Without particles there are no bounds, and out is left untouched.
    if (count_ == 0) return false;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform& t = *transform();
    float maxSize = 0;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<std::size_t>(i)];
        Vector2 w = p.position;
        if (local) {
            const Vector3 v = t.TransformPoint({w.x, w.y, 0});
            w = {v.x, v.y};
        }
        if (i == 0) out = WorldBounds::At(w);
        else out.Add(w);
        // Gathers the centres and the largest size in one pass; a single margin is then added
        // around all of them, generous for smaller particles.
        maxSize = std::max(maxSize, p.size);
    }
    const float scale = local ? std::fabs(t.lossyScale().x) : 1.f;
    const float aspect = sprite && sprite->height > 0 ? std::max(1.f, static_cast<float>(sprite->width) / sprite->height) : 1.f;
    // For a square of size 1 the margin is 0.75 against a true half diagonal of about 0.71, so any
    // rotation fits. A sprite twice as wide as high gets 1.5 against about 1.12.
    const float pad = maxSize * scale * aspect * 0.75f; // half the diagonal, roughly
    out.x0 -= pad; out.y0 -= pad; out.x1 += pad; out.y1 += pad;
    return true;
}

void ParticleSystem::Render(const RenderView& view) {
    if (count_ == 0 || !view.renderer) return;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform& t = *transform();
    const float scale = local ? std::fabs(t.lossyScale().x) : 1.f;
    // World particles do not turn with the emitter, so their turn is 0. The emitter's angle is
    // counter-clockwise and the particle's clockwise, hence the subtraction below.
    const float emitterTurn = local ? t.eulerAngles().z * Mathf::Deg2Rad : 0.f; // counter-clockwise
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<std::size_t>(i)];
        Vector2 w = p.position;
        if (local) {
            const Vector3 v = t.TransformPoint({w.x, w.y, 0});
            w = {v.x, v.y};
        }
        const float sizeWorld = p.size * scale;
        if (sizeWorld <= 0 || p.color.a <= 0) continue;
        const float clockwise = p.rotation - emitterTurn;
        const float cs = std::cos(clockwise), sn = std::sin(clockwise);
        const Vector2 centre = view.WorldToPixel(w);
        if (sprite && sprite->height > 0) {
            // The sprite's height spans the particle size; its width follows the sprite's aspect.
            const float k = view.pixelsPerUnit * sizeWorld / static_cast<float>(sprite->height);
            // Pixel y grows downwards, so at rotation 0 the x axis points right and the y axis,
            // (0, -1), points up the screen. Both are scaled to pixels per sprite pixel.
            SpritePlacement pl{centre, Vector2{cs, sn} * k, Vector2{sn, -cs} * k};
            // Particles are centred whatever the sprite's pivot.
            const float cx = (0.5f - sprite->pivot.x) * sprite->width, cy = (0.5f - sprite->pivot.y) * sprite->height;
            // Moves the origin from the particle's centre to where the pivot belongs. For a pivot
            // of (0.5, 0) and a height of 32, cy is 16 and the origin shifts half the height
            // against axisY.
            pl.origin = pl.origin - pl.axisX * cx - pl.axisY * cy;
            SpriteDrawOptions opt;
            opt.color = p.color;
            DrawSprite(view.renderer, *sprite, pl, opt);
        } else {
            // Without a usable sprite the particle is a plain coloured square. h is half its side,
            // because the corners lie one axis to either side of the centre.
            const float h = 0.5f * view.pixelsPerUnit * sizeWorld;
            const Vector2 ax = Vector2{cs, sn} * h, ay = Vector2{sn, -cs} * h;
            const SDL_Color c{p.color.R8(), p.color.G8(), p.color.B8(), p.color.A8()};
            auto vert = [&](Vector2 q) {
                SDL_Vertex v;
                v.position = {q.x, q.y};
                v.color = c;
                v.tex_coord = {0, 0};
                return v;
            };
            // The corners go round the square in order, so the two triangles in idx share the
            // diagonal from 0 to 2 and cover it without overlap.
            const SDL_Vertex v[4] = {vert(centre - ax + ay), vert(centre + ax + ay), vert(centre + ax - ay), vert(centre - ax - ay)};
            static const int idx[6] = {0, 1, 2, 0, 2, 3};
            SpriteBatch::Get().Add(view.renderer, nullptr, v, 4, idx, 6);
        }
    }
}

} // namespace ef
