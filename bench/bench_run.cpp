// A real run, headless, with a fixed frame time: Stage01 (EF_BENCH_STAGE=Stage05 for another) with K
// living monsters around the hero while the hero's four daggers fire, the dead are replaced at once
// and their gems are collected. The crowd is spread evenly over a ring from the game's spawn circle
// (7 m) outwards, one monster per m², as a swarm closing in from every side stands: well below the
// packing the separation can hold apart (about 2.5 per m²).
// For each K it prints
//   K=2000 frame_p50_ms=... frame_p99_ms=... ns_per_monster=... step_ms=... box2d_ms=... ratio=...
//   p99/p50=... allocs_per_frame=... pool_copies=... density_core=... density_peak=... (details)
// ns_per_monster: frame_p50 over K; pool_copies: copies any pool made while measuring (0: the pools
// were made for the crowd); density_core: monsters per m² within 10 m of the hero; density_peak:
// the most in any 2 x 2 m square, per m²; gems_in_view: gems inside the camera's view.
// frame_*: one whole frame of game logic including the frame's spawns (nothing is drawn headless),
// median and 99th percentile, in CPU time of the thread (the machine may be shared: time spent
// waiting for a core is not the frame's); wall_*: the same in wall-clock time;
// step_ms: median fixed step, wall clock (behaviours' FixedUpdate, the physics-step lists, the
// crowd separation, the physics step and the contact callbacks);
// box2d_ms: median step of a bare Box2D world of K colliding circles (radius and speed of the
// game's monsters) chasing the hero, which ages and churns as the game does: as many circles as the
// game killed are taken out and put back on the spawn circle each step, and as many sensor pickups as
// the game has gems in flight are moved by transform; ratio = frame_p50_ms / box2d_ms.
// allocs_per_frame: calls of the global operator new per frame over the whole frame, spawns
// included, once warm (10 s of play per K, and on until 2 s pass without an allocation, at most 30 s
// more, before 5 s are measured).
// Details: living monsters, bodies (crowd members included) and touching pairs in the game's world,
// bodies and contacts in the bare one, live skill
// effectors, gems on the field and gems flying, monsters killed while measuring.
// Arguments, if any, replace the list of K (bench_run 500 2000).
// Diagnostics: EF_BENCH_ALLOC_TRACE=1 prints the busiest allocation call chains (addresses for
// addr2line) and allocations per hooked phase; EF_BENCH_CONTACTS=1 prints contacts by layer pair;
// EF_BENCH_NO_SKILLS=1 runs the same stage with no skill firing; EF_BENCH_SPIKES=1 prints the
// slowest measured frames split by frame phase, and the pools that made copies while measuring;
// EF_BENCH_NO_BARE=1 leaves the bare Box2D world out (quick runs: box2d_ms and ratio read 0);
// EF_BENCH_SHOT=PREFIX writes PREFIX-K.png of the field after measuring each K; EF_BENCH_GEMS=1 keeps
// the hero's own pickup circle, so gems pile up and the field's merging holds them down (gem pools
// then grow while measuring: pool_copies and allocs_per_frame count them).
// Run by hand on a Release build.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <time.h>
#include <execinfo.h>
#include <unistd.h>

#include <box2d/box2d.h>

#include "app/CurrentScene.h"
#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/EventParam.h"
#include "app/ObjectPoolManager.h"
#include "app/PrefKeys.h"
#include "app/root/StateDump.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/SkillEffector.h"
#include "skills/SkillManager.h"
#include "stage/Enemy.h"
#include "stage/Exp.h"
#include "stage/MonsterManager.h"
#include "engine/render/Camera.h"
#include "stage/PickupField.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"

// --- Allocation counter: every global operator new of the process ---

namespace {
std::atomic<unsigned long long> g_allocs{0};

// EF_BENCH_ALLOC_TRACE=1: the call sites of the allocations made in measured frames are kept
// (fixed buffers, nothing allocated while recording) and printed at the end.
constexpr int kTraceDepth = 12;
constexpr int kTraceMax = 8192;
void* g_traces[kTraceMax][kTraceDepth];
int g_traceDepth[kTraceMax];
std::atomic<int> g_traceCount{0};
bool g_tracing = false;
thread_local bool t_inTrace = false;

void Record() {
    if (!g_tracing || t_inTrace) return;
    const int i = g_traceCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kTraceMax) return;
    t_inTrace = true;
    g_traceDepth[i] = backtrace(g_traces[i], kTraceDepth);
    t_inTrace = false;
}

void* Allocate(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    Record();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 600;     // 10 s of play: crowds form, pools reach their size
constexpr int kMeasuredFrames = 300; // 5 s
constexpr int kQuietFrames = 120;
constexpr int kMaxExtraWarmFrames = 1800;
constexpr int kResnapFrames = 30;
constexpr const char* kStage = "Stage01";  // EF_BENCH_STAGE=Stage05 plays another

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of this thread, in milliseconds.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Fixed-step timing through the frame loop's hooks: a step runs from the end of the input phase
// (or the end of the previous step) to the end of its contact callbacks.
struct StepTimer {
    bool on = false;
    Clock::time_point mark;
    std::vector<double> steps;
    int stepsThisFrame = 0;

    // Allocations made inside each hooked phase (trace mode), by phase index.
    unsigned long long phaseAllocs[static_cast<int>(ef::Phase::Count)] = {};
    unsigned long long phaseMark = 0;

    // CPU time of this frame by stretch: slot 2p = from the previous mark to the start of phase p's
    // hooks (the world's own passes: starts, FixedUpdate, Update, ...), slot 2p+1 = phase p's hooks.
    static constexpr int kSlots = 2 * static_cast<int>(ef::Phase::Count);
    double split[kSlots] = {};
    double splitMark = 0;

    void BeginFrame() {
        for (double& d : split) d = 0;
        splitMark = CpuMs();
    }
    void Mark(int slot) {
        const double now = CpuMs();
        split[slot] += now - splitMark;
        splitMark = now;
    }

    void Install() {
        ef::Engine& e = ef::Engine::Get();
        for (int p = 0; p < static_cast<int>(ef::Phase::Count); ++p) {
            const auto phase = static_cast<ef::Phase>(p);
            e.AddHook(phase, -(1 << 30), [this, p] {
                Mark(2 * p);
                phaseMark = g_allocs.load(std::memory_order_relaxed);
            });
            e.AddHook(phase, (1 << 30) - 1, [this, p] {
                if (on) phaseAllocs[p] += g_allocs.load(std::memory_order_relaxed) - phaseMark;
                Mark(2 * p + 1);
            });
        }
        e.AddHook(ef::Phase::Input, 1 << 30, [this] { mark = Clock::now(); stepsThisFrame = 0; });
        e.AddHook(ef::Phase::Contacts, 1 << 30, [this] {
            const auto now = Clock::now();
            if (on) steps.push_back(Ms(now - mark));
            mark = now;
            ++stepsThisFrame;
        });
    }
};

bool Frames(int n, const std::function<bool()>& until = {}) {
    for (int i = 0; i < n; ++i) {
        ef::Engine::Get().Frame(kFrame);
        if (until && until()) return true;
    }
    return !until;
}

// The yardstick: a bare Box2D world of K colliding circles chasing the hero, the way a crowd is
// simulated without a separation of its own. It lives as long as the game's crowd does and churns
// with it (kills and respawns, pickups moved by transform). No listener, no filter beyond sensors.
class BareWorld {
public:
    BareWorld(std::size_t k, float radius, float speed, ef::Vector2 hero, unsigned seed)
        : world_(b2Vec2(0, 0)), radius_(radius), speed_(speed), rng_(seed) {
        world_.SetAllowSleeping(false);
        // As the game steps its world: without the continuous pass (it finds nothing in a crowd that
        // moves a fraction of its size per step, and would only slow the yardstick down).
        world_.SetContinuousPhysics(false);
        b2BodyDef heroDef;
        heroDef.type = b2_kinematicBody;
        heroDef.position.Set(hero.x, hero.y);
        hero_ = world_.CreateBody(&heroDef);
        b2CircleShape heroShape;
        heroShape.m_radius = 0.3f;
        hero_->CreateFixture(&heroShape, 1);
        // A crowd gathered round the hero without overlaps: a hexagonal lattice, nearest first.
        const float gap = radius * 2.1f;
        std::vector<b2Vec2> spots;
        const int rings = static_cast<int>(std::sqrt(static_cast<float>(k))) + 4;
        for (int row = -rings; row <= rings; ++row)
            for (int col = -rings; col <= rings; ++col) {
                const b2Vec2 p((static_cast<float>(col) + 0.5f * static_cast<float>(row & 1)) * gap,
                               static_cast<float>(row) * gap * 0.8660254f);
                if (p.Length() > 1.f) spots.push_back(p);
            }
        std::sort(spots.begin(), spots.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.LengthSquared() < b.LengthSquared(); });
        for (std::size_t i = 0; i < k && i < spots.size(); ++i)
            circles_.push_back(Make(b2Vec2(hero.x + spots[i].x, hero.y + spots[i].y)));
    }

    // Takes `kills` circles out and puts them back on the spawn circle; `pickups` sensors are moved
    // by transform towards the hero (a gem's flight); then one step.
    void Step(float dt, ef::Vector2 hero, int kills, int pickups) {
        hero_->SetTransform(b2Vec2(hero.x, hero.y), 0);
        for (int i = 0; i < kills && !circles_.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(Uniform() * static_cast<float>(circles_.size())) % circles_.size();
            world_.DestroyBody(circles_[at]);
            const float a = Uniform() * 6.2831853f;
            circles_[at] = Make(b2Vec2(hero.x + 7 * std::cos(a), hero.y + 7 * std::sin(a)));
        }
        while (static_cast<int>(pickups_.size()) < pickups) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            const float a = Uniform() * 6.2831853f;
            def.position.Set(hero.x + 3 * std::cos(a), hero.y + 3 * std::sin(a));
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape shape;
            shape.m_radius = 0.2f;
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = true;
            body->CreateFixture(&fd);
            pickups_.push_back(body);
        }
        for (int i = 0; i < pickups; ++i) {
            b2Body* p = pickups_[static_cast<std::size_t>(i)];
            b2Vec2 d = b2Vec2(hero.x, hero.y) - p->GetPosition();
            const float len = d.Length();
            if (len < 0.3f) {
                const float a = Uniform() * 6.2831853f;
                p->SetTransform(b2Vec2(hero.x + 3 * std::cos(a), hero.y + 3 * std::sin(a)), 0);
            } else {
                p->SetTransform(p->GetPosition() + (dt * 8.f / len) * d, 0);
            }
        }
        for (b2Body* c : circles_) {
            b2Vec2 d = b2Vec2(hero.x, hero.y) - c->GetPosition();
            const float len = d.Length();
            c->SetLinearVelocity(len > 1e-5f ? (speed_ / len) * d : b2Vec2_zero);
        }
        world_.Step(dt, 8, 3);
    }

    std::size_t BodyCount() const { return static_cast<std::size_t>(world_.GetBodyCount()); }
    int ContactCount() const { return world_.GetContactCount(); }
    b2World& world() { return world_; }

private:
    float Uniform() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }
    b2Body* Make(b2Vec2 at) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position = at;
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = radius_;
        body->CreateFixture(&shape, 1);
        return body;
    }

    b2World world_;
    float radius_, speed_;
    std::mt19937 rng_;
    b2Body* hero_ = nullptr;
    std::vector<b2Body*> circles_;
    std::vector<b2Body*> pickups_;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    return v[at];
}

// The typical monster of the run: collider radius and chase speed (medians over the living).
void CrowdShape(float& radius, float& speed) {
    std::vector<float> rs, ss;
    if (MonsterManager* m = MonsterManager::TryGetInstance())
        for (Enemy* e : m->spawnEnemyList) {
            if (auto* c = dynamic_cast<ef::CircleCollider2D*>(e->hitCollider)) {
                const ef::Vector3 sc = c->transform()->lossyScale();
                rs.push_back(c->radius() * std::max(std::fabs(sc.x), std::fabs(sc.y)));
            }
            ss.push_back(e->applyMoveSpeed);
        }
    radius = rs.empty() ? 0.34f : static_cast<float>(Median(std::vector<double>(rs.begin(), rs.end())));
    speed = ss.empty() ? 1.f : static_cast<float>(Median(std::vector<double>(ss.begin(), ss.end())));
}

// Gems on the field and gems in flight.
void GemCounts(std::size_t& onField, int& flying) {
    onField = 0;
    flying = 0;
    if (PropManager* props = PropManager::TryGetInstance()) {
        onField = props->spawningExpObjectList.size();
        for (Exp* g : props->spawningExpObjectList) flying += g->isMoving ? 1 : 0;
    }
}

int LiveEffectors() {
    int n = 0;
    for (SkillEffector* e : ef::World::Get().FindObjectsOfType<SkillEffector>()) n += e->isActiveAndEnabled() ? 1 : 0;
    return n;
}

b2World* GameWorld(Player* hero) {
    if (hero && hero->playerRigid && hero->playerRigid->body()) return hero->playerRigid->body()->GetWorld();
    for (auto* rb : ef::World::Get().FindObjectsOfType<ef::Rigidbody2D>())
        if (rb->body()) return rb->body()->GetWorld();
    return nullptr;
}

// Monsters per square metre the crowd is spread at: well below packing (about 2.5 for the game's
// monsters, radius 0.34), as a swarm that closes in from all sides is, and where the separation can
// keep them apart. Spawned all on the game's circle of 7 m, K=16000 packed itself at 3.6 per m².
constexpr double kCrowdDensity = 1.0;
constexpr float kSpawnInner = 7.f;  // the game's spawn circle
constexpr std::size_t kCrowdPerEffect = 24;  // hit flashes and damage numbers made per this many monsters

// The spawn ring's outer radius for a crowd of k at kCrowdDensity.
float SpreadRadius(std::size_t k) {
    return static_cast<float>(std::sqrt(static_cast<double>(k) / (3.14159265358979 * kCrowdDensity) +
                                        double(kSpawnInner) * kSpawnInner));
}

// The benchmark's own draws (the game's generator stays the game's).
std::mt19937& SpreadRng() {
    static std::mt19937 rng(777u);
    return rng;
}

// Keeps the run going: no death, no level-up screen (it would stop time), K monsters alive, and a
// pickup radius over the whole crowd so that the gems of the dead go back to their pool (a hero
// standing still would otherwise leave a growing carpet of them). Newcomers are spread evenly over
// the ring from the game's spawn circle out to SpreadRadius(k) (uniform by area).
void Sustain(Player* hero, std::size_t k) {
    hero->isInvincibility = true;
    hero->maxExp = 1e12f;
    // EF_BENCH_GEMS=1 keeps the hero's own pickup circle: the gems of the dead lie where they fell and
    // the field's merging is what keeps their number down (see gems_in_view in the readout).
    static const bool ownPickup = std::getenv("EF_BENCH_GEMS") != nullptr;
    if (!ownPickup && hero->expCollider && hero->expCollider->radius() < 10) hero->expCollider->set_radius(10);
    MonsterManager* monsters = MonsterManager::TryGetInstance();
    if (!monsters || monsters->LivingCount() >= k) return;
    const std::size_t before = monsters->LivingCount();
    monsters->CreateEnemy(static_cast<int>(k - before));
    const ef::Vector3 h = hero->transform()->position();
    const float r0 = kSpawnInner, r1 = SpreadRadius(k);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    auto& list = monsters->spawnEnemyList;
    for (std::size_t i = before; i < list.size(); ++i) {
        const float a = unit(SpreadRng()) * 6.2831853f;
        const float r = std::sqrt(r0 * r0 + unit(SpreadRng()) * (r1 * r1 - r0 * r0));
        list[i]->transform()->set_position({h.x + r * std::cos(a), h.y + r * std::sin(a), 0});
    }
}

void LearnDaggers(Player* hero) {
    SkillManager* skills = SkillManager::Instance();
    for (const char* id : {"SKILL_DAGGER01", "SKILL_DAGGER02", "SKILL_DAGGER03", "SKILL_DAGGER04"}) {
        bool known = false;
        for (const auto& s : hero->CurrentSkillList()) known = known || (s && s->SkillID == id);
        if (known) continue;
        auto info = TableManager::Instance()->GetSkillInfo(id);
        if (!info) continue;
        if (auto skill = skills->CreateSkill(*info, false, -1)) hero->AcquireSkill(skill);
    }
}

// Groups the recorded allocations by their first frames outside the allocator and prints the
// busiest call chains as addresses relative to the program (addr2line -f -C -e bench_run ...).
void PrintTraces() {
    const int n = std::min(g_traceCount.load(), kTraceMax);
    if (n == 0) return;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&PrintTraces), &info);
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::vector<std::pair<std::string, int>> groups;
    for (int i = 0; i < n; ++i) {
        std::string key;
        for (int d = 1; d < g_traceDepth[i] && d < 9; ++d) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%zx ", static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(g_traces[i][d]) - base));
            key += buf;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (it == groups.end()) groups.emplace_back(key, 1);
        else ++it->second;
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(stderr, "allocation call chains (%d recorded):\n", n);
    for (std::size_t g = 0; g < groups.size() && g < 12; ++g)
        std::fprintf(stderr, "%6d  %s\n", groups[g].second, groups[g].first.c_str());
}

// Contacts of a world by layer pair and kind (diagnostics): "a-b:count" for pairs with at least 50.
template <class LayerOf>
std::string ContactHistogram(b2World& w, LayerOf layerOf) {
    std::vector<std::pair<std::string, int>> counts;
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
        int a = layerOf(c->GetFixtureA()), b = layerOf(c->GetFixtureB());
        if (a > b) std::swap(a, b);
        const std::string key = std::to_string(a) + "-" + std::to_string(b) + (c->IsTouching() ? "t" : "");
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == key; });
        if (it == counts.end()) counts.emplace_back(key, 1);
        else ++it->second;
    }
    std::string out;
    for (const auto& [k, n] : counts) if (n >= 50) out += k + ":" + std::to_string(n) + " ";
    return out;
}

// The bodies with the longest contact lists (diagnostics): Box2D walks such a list for every new pair.
std::string BusiestBodies(b2World& w) {
    std::vector<std::pair<int, std::string>> rows;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        int n = 0;
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) ++n;
        int fixtures = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
        std::string name = "?";
        if (b2Fixture* f = b->GetFixtureList())
            if (auto* c = reinterpret_cast<ef::Collider2D*>(f->GetUserData().pointer); c && c->gameObject())
                name = c->gameObject()->name + "/L" + std::to_string(c->gameObject()->layer);
        rows.emplace_back(n, name + "(f" + std::to_string(fixtures) + ")");
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (std::size_t i = 0; i < rows.size() && i < 6; ++i) out += rows[i].second + ":" + std::to_string(rows[i].first) + " ";
    return out;
}

const char* const kPhaseNames[] = {"Input", "FixedUpdate", "Physics", "Contacts", "Update", "Animation", "Tweens",
                                   "LateUpdate", "Render", "RenderOverlay", "EndOfFrame", "Shutdown"};

// Copies made so far by every pool of the run, as "holder/key" -> count.
std::vector<std::pair<std::string, std::size_t>> PoolCopies() {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (ObjectPoolManager* holder : ef::World::Get().FindObjectsOfType<ObjectPoolManager>(true))
        holder->ForEachPool([&](const std::string& key, const ObjectPool& pool) {
            out.emplace_back(holder->gameObject()->name + "/" + key, pool.Made());
        });
    return out;
}

// Broad-phase churn of a world (diagnostics): fixtures whose box moved since the last call (Box2D
// re-queries its tree for those that left their fattened box), and the fixtures those boxes overlap
// (a measure of how dense the crowd is where it moves).
struct ProxyChurn {
    std::vector<std::pair<b2Fixture*, b2AABB>> last;
    int moved = 0;
    long long candidates = 0;

    void Measure(b2World& w) {
        moved = 0;
        candidates = 0;
        std::vector<std::pair<b2Fixture*, b2AABB>> now;
        now.reserve(last.size() + 64);
        for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                now.emplace_back(f, f->GetAABB(0));
        std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        struct Counter : b2QueryCallback {
            long long n = 0;
            bool ReportFixture(b2Fixture*) override { ++n; return true; }
        } counter;
        for (const auto& [f, box] : now) {
            auto it = std::lower_bound(last.begin(), last.end(), f, [](const auto& e, b2Fixture* key) { return e.first < key; });
            const bool same = it != last.end() && it->first == f && it->second.lowerBound == box.lowerBound &&
                              it->second.upperBound == box.upperBound;
            if (same) continue;
            ++moved;
            w.QueryAABB(&counter, box);
        }
        candidates = counter.n;
        last = std::move(now);
    }
};

// How tightly the crowd stands: monsters per m² within 10 m of the hero (the core), and the most in
// any 2 x 2 m square (the peak). Packing is about 2.5 per m² for the game's monsters.
struct CrowdDensity {
    double core = 0, peak = 0;
};
CrowdDensity MeasureDensity(ef::Vector2 hero) {
    CrowdDensity out;
    MonsterManager* m = MonsterManager::TryGetInstance();
    if (!m) return out;
    constexpr float kCore = 10.f, kCell = 2.f;
    std::vector<std::pair<std::int64_t, int>> cells;
    std::vector<std::int64_t> keys;
    int core = 0;
    for (Enemy* e : m->spawnEnemyList) {
        const ef::Vector2 p = ef::Vector2(e->transform()->position());
        if ((p - hero).sqrMagnitude() < kCore * kCore) ++core;
        const auto cx = static_cast<std::int64_t>(std::floor(p.x / kCell)), cy = static_cast<std::int64_t>(std::floor(p.y / kCell));
        keys.push_back((cx << 32) ^ (cy & 0xFFFFFFFF));
    }
    std::sort(keys.begin(), keys.end());
    int best = 0;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        best = std::max(best, static_cast<int>(j - i));
        i = j;
    }
    out.core = core / (3.14159265358979 * kCore * kCore);
    out.peak = best / double(kCell * kCell);
    return out;
}

int Fail(const char* what) {
    std::fprintf(stderr, "bench_run: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> ks = {2000, 4000};
    if (argc > 1) {
        ks.clear();
        for (int i = 1; i < argc; ++i) ks.push_back(static_cast<std::size_t>(std::atoll(argv[i])));
    }

    // A private data folder whose first-start tutorial is already done, so the start goes to the lobby.
    char pattern[] = "/tmp/ef-bench-run-XXXXXX";
    if (!mkdtemp(pattern)) return Fail("cannot make a temporary data folder");
    const fs::path dataDir = pattern;
    ef::Log::SetQuiet(true);
    ef::Paths::SetAssetsDir(ef::Paths::FindDefaultAssetsDir(argv[0]));
    ef::Paths::SetDataDir(dataDir);
    ef::Prefs::Open(dataDir / "prefs.db");
    ef::Prefs::SetInt(PrefKeys::Tutorial, 1);
    ef::Prefs::Close();
    ef::Random::InitState(12345);

    ef::EngineConfig config;
    config.headless = true;
    config.fixedFrameTime = kFrame;
    std::string error;
    if (!ef::Engine::Get().Init(config, &error)) return Fail(error.c_str());
    LaunchOptions options;
    options.headless = true;
    options.fixedDt = kFrame;
    SetLaunchOptions(options);
    StepTimer timer;
    timer.Install();
    if (!ef::SceneManager::LoadScene("Start")) return Fail("cannot load the start scene");

    // The lobby's entry runs only at the end of the start-up.
    if (!Frames(600, [] { return CurrentScene::Get() == SceneType::Lobby; }))
        return Fail("the game did not reach the lobby");
    const char* stageEnv = std::getenv("EF_BENCH_STAGE");
    const EventParam param{{EventNames::KEY_stageID, std::string(stageEnv && *stageEnv ? stageEnv : kStage)}};
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_INGAME, &param);
    Player* hero = nullptr;
    if (!Frames(600, [&] {
            StageController* stage = StageController::TryGetInstance();
            hero = stage ? stage->player : nullptr;
            return hero && CurrentScene::Get() == SceneType::Ingame;
        }))
        return Fail("the run did not start");
    // EF_BENCH_NO_SKILLS=1: the same run without any skill firing (for comparison).
    const bool noSkills = std::getenv("EF_BENCH_NO_SKILLS") != nullptr;
    if (noSkills) {
        for (const auto& s : hero->CurrentSkillList())
            if (s) s->isShieldEquip = true;
    } else {
        LearnDaggers(hero);
    }

    for (std::size_t k : ks) {
        // The pools are made for the crowd asked for, as a stage makes them for its spawn tables.
        if (MonsterManager* monsters = MonsterManager::TryGetInstance()) monsters->ReserveCrowd(k);
        // So are the hit flashes and damage numbers, which a larger crowd has more of at once.
        if (PropManager* props = PropManager::TryGetInstance(); props && props->propsPool)
            for (const char* key : {"HitEffect", "FloatingText"})
                if (props->propsPool->IsExist(key)) props->propsPool->TopUp(key, std::max<std::size_t>(k / kCrowdPerEffect, 64));
        for (int i = 0; i < kWarmFrames / 2; ++i) {
            Sustain(hero, k);
            ef::Engine::Get().Frame(kFrame);
        }
        b2World* gameWorld = GameWorld(hero);
        if (!gameWorld) return Fail("the run has no physics world");
        float radius = 0, speed = 0;
        CrowdShape(radius, speed);
        StageController* stage = StageController::Instance();
        // The yardstick ages with the game through the second half of the warm-up.
        const bool noBare = std::getenv("EF_BENCH_NO_BARE") != nullptr;
        BareWorld bare(noBare ? 0 : k, radius, speed, hero->transform()->position(), 12345u + static_cast<unsigned>(k));
        auto bareFrame = [&](int steps, int kills, std::vector<double>* times) {
            if (noBare) return;
            std::size_t gems = 0;
            int flying = 0;
            GemCounts(gems, flying);
            for (int s = 0; s < steps; ++s) {
                const double b0 = CpuMs();
                bare.Step(ef::Time::fixedDeltaTime(), hero->transform()->position(), s == 0 ? kills : 0, flying);
                if (times) times->push_back(CpuMs() - b0);
            }
        };
        // Then on until the pools have grown to the crowd: 2 s without an allocation (at most 30 s more).
        int quiet = 0;
        for (int i = 0; i < kWarmFrames / 2 || (quiet < kQuietFrames && i < kWarmFrames / 2 + kMaxExtraWarmFrames); ++i) {
            const int dead0 = stage->EnemyDeadCount;
            const unsigned long long a0 = g_allocs.load(std::memory_order_relaxed);
            Sustain(hero, k);
            ef::Engine::Get().Frame(kFrame);
            quiet = g_allocs.load(std::memory_order_relaxed) == a0 ? quiet + 1 : 0;
            bareFrame(timer.stepsThisFrame, stage->EnemyDeadCount - dead0, nullptr);
        }

        const bool spikes = std::getenv("EF_BENCH_SPIKES") != nullptr;
        const auto copiesBefore = PoolCopies();
        const bool trace = std::getenv("EF_BENCH_ALLOC_TRACE") != nullptr;
        struct FrameSplit {
            double ms, startS;  // CPU time; start on the monotonic clock (for perf record -k CLOCK_MONOTONIC)
            int frame, steps, kills, contacts, bodies, moved;
            long long candidates;
            float crowdRadius, treeQuality;
            int treeHeight, overlaps, tested;
            double split[StepTimer::kSlots];
        };
        std::vector<FrameSplit> splits(spikes ? kMeasuredFrames : 0);
        ProxyChurn churn;
        if (spikes) churn.Measure(*gameWorld);
        std::vector<double> frameMs, wallMs, bareMs;
        frameMs.reserve(kMeasuredFrames);
        wallMs.reserve(kMeasuredFrames);
        bareMs.reserve(kMeasuredFrames * 2);
        timer.steps.reserve(kMeasuredFrames * 2);
        timer.steps.clear();
        unsigned long long allocs = 0;
        std::size_t living = 0;
        const int deadBefore = stage->EnemyDeadCount;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const int dead0 = stage->EnemyDeadCount;
            timer.on = true;
            g_tracing = trace;
            const unsigned long long a0 = g_allocs.load(std::memory_order_relaxed);
            const auto t0 = Clock::now();
            timespec mono{};
            if (spikes) clock_gettime(CLOCK_MONOTONIC, &mono);
            const double c0 = CpuMs();
            timer.BeginFrame();
            Sustain(hero, k);
            ef::Engine::Get().Frame(kFrame);
            const double c1 = CpuMs();
            const auto t1 = Clock::now();
            allocs += g_allocs.load(std::memory_order_relaxed) - a0;
            g_tracing = false;  // the readout below is not the frame's
            if (spikes) {
                FrameSplit& f = splits[static_cast<std::size_t>(i)];
                f.ms = c1 - c0;
                f.startS = static_cast<double>(mono.tv_sec) + static_cast<double>(mono.tv_nsec) * 1e-9;
                f.frame = i;
                f.steps = timer.stepsThisFrame;
                f.kills = stage->EnemyDeadCount - dead0;
                f.contacts = gameWorld->GetContactCount();
                f.bodies = gameWorld->GetBodyCount();
                churn.Measure(*gameWorld);
                f.moved = churn.moved;
                f.treeQuality = gameWorld->GetTreeQuality();
                f.treeHeight = gameWorld->GetTreeHeight();
                f.overlaps = MonsterManager::Instance()->crowd().grid().overlaps();
                f.tested = MonsterManager::Instance()->crowd().grid().pairsTested();
                f.candidates = churn.candidates;
                double sum = 0;
                const ef::Vector2 h = ef::Vector2(hero->transform()->position());
                for (Enemy* e : MonsterManager::Instance()->spawnEnemyList)
                    sum += (ef::Vector2(e->transform()->position()) - h).magnitude();
                f.crowdRadius = static_cast<float>(sum / std::max<std::size_t>(1, MonsterManager::Instance()->spawnEnemyList.size()));
                std::copy(std::begin(timer.split), std::end(timer.split), f.split);
                f.split[StepTimer::kSlots - 1] += c1 - timer.splitMark;  // after the last hook
            }
            timer.on = false;
            frameMs.push_back(c1 - c0);
            wallMs.push_back(Ms(t1 - t0));
            // The bare world takes as many steps as the game took, in turn with it.
            bareFrame(timer.stepsThisFrame, stage->EnemyDeadCount - dead0, &bareMs);
            living += MonsterManager::TryGetInstance() ? MonsterManager::Instance()->LivingCount() : 0;
        }
        g_tracing = false;
        if (std::getenv("EF_BENCH_CONTACTS")) {
            std::fprintf(stderr, "game contacts: %s\n", ContactHistogram(*gameWorld, [](b2Fixture* f) {
                auto* c = reinterpret_cast<ef::Collider2D*>(f->GetUserData().pointer);
                return c && c->gameObject() ? c->gameObject()->layer : -1;
            }).c_str());
            std::fprintf(stderr, "busiest game bodies: %s\n", BusiestBodies(*gameWorld).c_str());
            std::fprintf(stderr, "continuous: game %d bare %d\n", gameWorld->GetContinuousPhysics(),
                         bare.world().GetContinuousPhysics());
        }
        if (std::getenv("EF_BENCH_ALLOC_TRACE")) {
            PrintTraces();
            for (int p = 0; p < static_cast<int>(ef::Phase::Count); ++p)
                if (timer.phaseAllocs[p]) std::fprintf(stderr, "  phase %s: %.2f allocs/frame\n", kPhaseNames[p], double(timer.phaseAllocs[p]) / kMeasuredFrames);
        }
        if (spikes) {
            if (std::getenv("EF_BENCH_SERIES")) {
                std::fprintf(stderr, "frame ms physics tree_quality tree_height moved candidates contacts crowd_radius separation_overlaps/tested:\n");
                for (const FrameSplit& f : splits)
                    std::fprintf(stderr, "  %d %.1f %.1f %.0f %d %d %lld %d %.2f %d/%d\n", f.frame, f.ms,
                                 f.split[2 * static_cast<int>(ef::Phase::Physics) + 1], f.treeQuality, f.treeHeight, f.moved,
                                 f.candidates, f.contacts, f.crowdRadius, f.overlaps, f.tested);
            }
            // Each stretch's median over the measured frames.
            std::fprintf(stderr, "median stretches:");
            for (int slot = 0; slot < StepTimer::kSlots; ++slot) {
                std::vector<double> v;
                for (const FrameSplit& f : splits) v.push_back(f.split[slot]);
                const double m = Percentile(v, 0.5);
                if (m >= 0.05) std::fprintf(stderr, " %s%s=%.2f", slot % 2 ? "" : "before-", kPhaseNames[slot / 2], m);
            }
            std::fprintf(stderr, "\n");
            // The slowest frames, each split into its costliest stretches.
            std::sort(splits.begin(), splits.end(), [](const FrameSplit& a, const FrameSplit& b) { return a.ms > b.ms; });
            std::fprintf(stderr, "slowest frames, then the median one:\n");
            for (std::size_t f = 0; f < splits.size() && f < 9; ++f) {
                const FrameSplit& s = f < 8 ? splits[f] : splits[splits.size() / 2];
                std::fprintf(stderr, "  frame %3d at %.6f %.2f ms steps=%d kills=%d contacts=%d bodies=%d moved=%d candidates=%lld"
                             " crowd_radius=%.2f tree_quality=%.2f tree_height=%d:", s.frame, s.startS, s.ms, s.steps, s.kills,
                             s.contacts, s.bodies, s.moved, s.candidates, s.crowdRadius, s.treeQuality, s.treeHeight);
                for (int slot = 0; slot < StepTimer::kSlots; ++slot)
                    if (s.split[slot] >= 1.0)
                        std::fprintf(stderr, " %s%s=%.1f", slot % 2 ? "" : "before-", kPhaseNames[slot / 2], s.split[slot]);
                std::fprintf(stderr, "\n");
            }
            for (const auto& [name, made] : PoolCopies()) {
                std::size_t before = 0;
                for (const auto& [n0, m0] : copiesBefore) if (n0 == name) before = m0;
                if (made != before) std::fprintf(stderr, "  pool %s made %zu copies while measuring (now %zu)\n", name.c_str(), made - before, made);
            }
        }
        for (auto& a : timer.phaseAllocs) a = 0;
        g_traceCount = 0;
        const double step = Median(timer.steps), b2 = Median(bareMs);
        const double p50 = Percentile(frameMs, 0.5), p99 = Percentile(frameMs, 0.99);
        std::size_t gems = 0;
        int flying = 0;
        GemCounts(gems, flying);
        std::size_t poolCopies = 0;
        for (const auto& [name, made] : PoolCopies()) {
            std::size_t was = 0;
            for (const auto& [n0, m0] : copiesBefore) if (n0 == name) was = m0;
            poolCopies += made > was ? made - was : 0;
        }
        const CrowdDensity density = MeasureDensity(ef::Vector2(hero->transform()->position()));
        std::size_t inView = 0;
        if (PropManager* props = PropManager::TryGetInstance(); props && ef::Camera::main())
            inView = PickupField::CountInView(props->spawningExpObjectList, ef::Vector2(ef::Camera::main()->transform()->position()),
                                              ef::Camera::main()->halfExtents());
        std::printf("K=%zu frame_p50_ms=%.3f frame_p99_ms=%.3f ns_per_monster=%.0f step_ms=%.3f box2d_ms=%.3f ratio=%.2f"
                    " p99/p50=%.2f allocs_per_frame=%.2f pool_copies=%zu density_core=%.2f density_peak=%.2f gems_in_view=%zu"
                    " (wall_p50_ms=%.3f wall_p99_ms=%.3f living=%.0f bodies=%d/%zu contacts=%d/%d"
                    " effectors=%d gems=%zu flying=%d kills=%d radius=%.2f speed=%.2f)\n",
                    k, p50, p99, p50 * 1e6 / static_cast<double>(std::max<std::size_t>(1, k)), step, b2,
                    b2 > 0 ? p50 / b2 : 0.0, p50 > 0 ? p99 / p50 : 0.0,
                    double(allocs) / kMeasuredFrames, poolCopies, density.core, density.peak, inView,
                    Percentile(wallMs, 0.5), Percentile(wallMs, 0.99),
                    double(living) / kMeasuredFrames, ef::Physics2D::bodyCount(),
                    bare.BodyCount(), ef::Physics2D::contactCount(), bare.ContactCount(), LiveEffectors(), gems, flying,
                    stage->EnemyDeadCount - deadBefore, radius, speed);
        std::fflush(stdout);
        // EF_BENCH_SHOT=/tmp/field: a picture of the crowded field, /tmp/field-K.png (after measuring).
        if (const char* shot = std::getenv("EF_BENCH_SHOT"); shot && *shot) {
            ef::Engine::Get().RequestDraw();
            ef::Engine::Get().Frame(kFrame);
            const std::string file = std::string(shot) + "-" + std::to_string(k) + ".png";
            if (!ef::Engine::Get().SaveScreenshot(file)) std::fprintf(stderr, "bench_run: could not write %s\n", file.c_str());
        }
    }
    ef::Engine::Get().Shutdown();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    return 0;
}
