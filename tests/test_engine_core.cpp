// The engine core: lifecycle order, deferred destruction and handles, templates, scenes, time, routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DelayedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "test_environment.h"

using namespace ef;

namespace {

// Shared log for the whole file: the recorders append one line per callback, so the order of the
// lines is the order in which the engine made the calls.
std::vector<std::string> journal;

// Writes "label.Callback" for each lifecycle call. The label is read at the moment of the call, so
// lines logged inside AddComponent still carry the default "r" unless a template set the label
// first.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    int hits = 0;
    // Filled by the template loader from a path such as "Body/Eye", which has to resolve to the
    // clone's own child.
    Transform* target = nullptr;
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }
};

// The same, also reporting the late frame callback.
class LateRecorder : public Recorder {
public:
    // Kept out of Recorder so that tests comparing the exact journal of plain recorders see no
    // LateUpdate lines.
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
};

// Runs during static initialisation, before any test. The strings are the keys that template JSON
// and SendMessage use, so renaming one breaks the tests that spell it. The word template before
// Base is required because r has a deduced type inside the generic lambda.
Register<Recorder> regRecorder("TestRecorder", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("label", &Recorder::label);
    r.Field("target", &Recorder::target);
    r.Method("Hit", &Recorder::Hit);
    r.Method("HitBy", &Recorder::HitBy);
});

class CoreTest : public ::testing::Test {
protected:
    // World, routines, delayed calls and clock are process-wide, so each test resets them. The
    // journal is emptied last, so that anything logged while the old world is torn down does not
    // leak into the new test.
    void SetUp() override {
        World::Get().Clear();
        RoutineRunner::Get().Clear();
        DelayedCall::Clear();
        Time::Reset();
        journal.clear();
    }
    void TearDown() override { World::Get().Clear(); }
    // Runs one whole engine frame. The step is real time; the time scale is applied inside the
    // engine, which lets tests pass frames while scaled time stands still.
    void Frame(float dt = 1.f / 60.f) { Engine::Get().Frame(dt); }
    // Returns the lines since the last call and empties the journal, so each check covers only
    // what happened in between. Calling it without using the result discards setup noise.
    static std::vector<std::string> Take() { auto j = journal; journal.clear(); return j; }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(CoreTest, LifecycleOrderIncludingPooledReactivation) {
    GameObject* go = World::Get().CreateGameObject("A");
    auto* r = go->AddComponent<LateRecorder>();
    // On an active object Awake and OnEnable run inside AddComponent itself; Start waits for the
    // next frame, just ahead of the first Update.
    EXPECT_EQ(Take(), (Lines{"r.Awake", "r.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"r.Start", "r.Update", "r.LateUpdate"}));
    // Deactivating and reactivating (a pool) repeats only the enable pair; Start and Awake never again.
    go->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Lines{"r.OnDisable"})) << "an inactive behaviour gets no frame callbacks";
    go->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"r.OnEnable", "r.Update", "r.LateUpdate"}));
    // A behaviour disabled before it ever ran gets Awake but not Start until enabled.
    GameObject* b = World::Get().CreateGameObject("B");
    // The object is inactive before the component is added, so even Awake is held back until
    // activation. That also leaves time to set the label before the first line is written.
    b->SetActive(false);
    auto* late = b->AddComponent<LateRecorder>();
    late->label = "late";
    EXPECT_TRUE(Take().empty());
    b->SetActive(true);
    Frame();
    // Every Update of the frame comes before every LateUpdate.
    EXPECT_EQ(Take(), (Lines{"late.Awake", "late.OnEnable", "late.Start", "r.Update", "late.Update", "r.LateUpdate",
                             "late.LateUpdate"}));
    (void)r;
}

TEST_F(CoreTest, ChildActivityFollowsParent) {
    GameObject* parent = World::Get().CreateGameObject("P");
    GameObject* child = World::Get().CreateGameObject("C", parent->transform());
    child->AddComponent<Recorder>()->label = "c";
    Take();
    parent->SetActive(false);
    // The child's own flag stays true while its effective state follows the parent; OnDisable is
    // driven by the effective state.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    // The child is already inactive through its parent, so clearing its own flag logs nothing.
    // When the parent returns, that flag keeps the child asleep, and the journal stays empty
    // across both calls.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CoreTest, DestroyTakesEffectAtEndOfFrameAndHandlesGoNull) {
    GameObject* go = World::Get().CreateGameObject("Doomed");
    auto* r = go->AddComponent<Recorder>();
    GameObject* child = World::Get().CreateGameObject("Kid", go->transform());
    // Handles can be tested after the object is gone. The raw pointers go, r and child must not be
    // used once the second frame has run.
    Handle<Recorder> h(r);
    Handle<GameObject> hc(child);
    Frame();
    Take();
    // Called between frames, so the removal happens at the end of the following Frame. The child
    // is not named here; it goes with its parent.
    Destroy(go);
    EXPECT_TRUE(h);  // still there until the frame ends
    EXPECT_EQ(World::Get().Find("Doomed"), nullptr) << "a doomed object is no longer found";
    Frame();
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    Lines lines = Take();
    // Only the last two lines are compared, so the test does not depend on whether the doomed
    // behaviour still gets an Update in its final frame.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "r.OnDisable");
    EXPECT_EQ(lines.back(), "r.OnDestroy");
}

TEST_F(CoreTest, TemplateCloneNamingFieldsReferencesAndVariants) {
    // The target is given as a path below the template's root, so it can only be resolved once the
    // children of the clone exist.
    Json base = Json::parse(R"({
        "name": "Slime", "tag": "Enemy", "layer": 6,
        "components": [ {"type": "TestRecorder", "label": "slime", "target": "Body/Eye"} ],
        "children": [ {"name": "Body", "transform": {"position": [0, 1, 0]}, "children": [ {"name": "Eye"} ]} ]
    })");
    std::vector<std::string> errors;
    auto t = Template::FromJson(base, "Prefab/Test/Slime", &errors);
    ASSERT_TRUE(t);
    // The streamed message is evaluated only when the check fails, which is when the list has a
    // first element to read.
    EXPECT_TRUE(errors.empty()) << errors.front();
    GameObject* a = t->Instantiate();
    // A second clone shows that the suffix is neither numbered nor repeated, and that
    // instantiating leaves the template's own name alone.
    GameObject* b = t->Instantiate();
    EXPECT_EQ(a->name, "Slime(Clone)");
    EXPECT_EQ(b->name, "Slime(Clone)");
    EXPECT_EQ(a->layer, 6);
    auto* r = a->GetComponent<Recorder>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->label, "slime");
    ASSERT_TRUE(r->target);
    EXPECT_EQ(r->target->gameObject()->name, "Eye");
    // Eye has no offset of its own and Body sits at y = 1 under a root at the origin, so the world
    // height is 0 + 1 + 0 = 1.
    EXPECT_EQ(r->target->position().y, 1.f);
    // Fields are set before Awake runs.
    EXPECT_EQ(journal.front(), "slime.Awake");
    // Methods by name.
    EXPECT_TRUE(a->SendMessage("Hit"));
    MethodArg three = MethodArg::Int(3);
    EXPECT_TRUE(a->SendMessage("HitBy", &three));
    EXPECT_FALSE(a->SendMessage("NoSuchMethod"));
    // Hit adds 1 and HitBy adds 3, giving 4; the unknown name returned false and changed nothing.
    EXPECT_EQ(r->hits, 4);

    // Unknown types and fields are reported with the template and the key.
    errors.clear();
    // Loading goes on past the first problem: the unknown type in component 0 and the misspelt
    // field in component 1 each give one message, in that order.
    Template::FromJson(Json::parse(R"({"components": [{"type": "Nope"}, {"type": "TestRecorder", "lable": "x"}]})"), "Prefab/Test/Bad", &errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Prefab/Test/Bad"), std::string::npos);
    EXPECT_NE(errors[0].find("components[0].type"), std::string::npos);
    EXPECT_NE(errors[1].find("TestRecorder.lable"), std::string::npos);
}

TEST_F(CoreTest, TemplateVariantOverridesBase) {
    namespace fs = std::filesystem;
    fs::path dir = test_env::UniqueTempPath("core-variant");
    fs::create_directories(dir / "Prefab");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(dir / "Prefab/Base.json") << R"({"tag": "Enemy", "components": [{"type": "TestRecorder", "label": "base"}],
        "children": [{"name": "Shadow", "transform": {"position": [0, -1, 0]}}]})";
    std::ofstream(dir / "Prefab/Bat.json") << R"({"base": "Prefab/Base", "components": [{"type": "TestRecorder", "label": "bat"}],
        "children": [{"name": "Shadow", "transform": {"position": [0, -2, 0]}}, {"name": "Wing"}]})";
    // The assets directory is global, so the old value is kept and put back at the end. The cache
    // is cleared after both switches, because entries are looked up by key and could otherwise
    // answer from the other directory.
    fs::path old = Paths::AssetsDir();
    Paths::SetAssetsDir(dir);
    Resources::ClearCache();
    auto t = Resources::Load<Template>("Prefab/Bat");
    ASSERT_TRUE(t);
    GameObject* bat = t->Instantiate();
    // Neither JSON file has a name, so the clone takes the last part of the resource key.
    EXPECT_EQ(bat->name, "Bat(Clone)");
    EXPECT_EQ(bat->tag, "Enemy");
    EXPECT_EQ(bat->GetComponent<Recorder>()->label, "bat");
    // Children are merged by name: the variant's Shadow replaces the base's offset of -1 with -2
    // instead of adding a second Shadow, and Wing is new, which makes 2 and not 3.
    ASSERT_EQ(bat->transform()->childCount(), 2);
    EXPECT_EQ(bat->transform()->Find("Shadow")->localPosition().y, -2.f);
    // The cache hands out the same template; a miss answers null.
    EXPECT_EQ(Resources::Load<Template>("Prefab/Bat"), t);
    EXPECT_EQ(Resources::Load<Template>("Prefab/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("../etc/passwd"), nullptr);
    Paths::SetAssetsDir(old);
    Resources::ClearCache();
}

TEST_F(CoreTest, SceneLoadKeepsPersistentObjectsAndCompletesLater) {
    namespace fs = std::filesystem;
    fs::path dir = test_env::UniqueTempPath("core-scene");
    fs::create_directories(dir / "Scene");
    std::ofstream(dir / "Scene/Two.json") << R"({"objects": [{"name": "Fresh"}]})";
    fs::path old = Paths::AssetsDir();
    Paths::SetAssetsDir(dir);
    GameObject* keep = World::Get().CreateGameObject("Keeper");
    DontDestroyOnLoad(keep);
    // Carries no mark of its own; it must survive the load purely because its parent does.
    GameObject* child = World::Get().CreateGameObject("KeeperChild", keep->transform());
    World::Get().CreateGameObject("Temporary");
    bool completed = false;
    std::shared_ptr<AsyncOperation> op;
    // Requested during a frame, as game code does.
    DelayedCall::After(0, [&] { op = SceneManager::LoadSceneAsync("Two", [&] { completed = true; }); });
    Frame();  // the request frame itself does not load
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(completed);
    // The load happens here: unmarked objects go, the scene's objects appear, and both the flag
    // and the callback report completion within this one frame.
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_NE(World::Get().Find("Keeper"), nullptr);
    EXPECT_TRUE(IsValid(child));
    EXPECT_EQ(World::Get().Find("Temporary"), nullptr);
    EXPECT_NE(World::Get().Find("Fresh"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    Paths::SetAssetsDir(old);
}

TEST_F(CoreTest, TimeScaleZeroStopsFixedStepsAndScaledTime) {
    struct Counter : Behaviour { int fixed = 0; void FixedUpdate() override { ++fixed; } };
    auto* c = World::Get().CreateGameObject("T")->AddComponent<Counter>();
    // 10 frames of 0.1 s make 1 s, and 1 / 0.02 = 50 steps.
    for (int i = 0; i < 10; ++i) Frame(0.1f);   // 1 s: 50 fixed steps of 0.02
    EXPECT_EQ(c->fixed, 50);
    Time::set_timeScale(0);
    float before = Time::time();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(c->fixed, 50);
    // Exact equality is meant: at scale 0 nothing may be added, not even a rounding error.
    // Unscaled time meanwhile reaches 20 × 0.1 = 2 s.
    EXPECT_EQ(Time::time(), before);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4);
    Time::set_timeScale(1);
    Frame(1.0f);  // a stall counts as at most a third of a second
    EXPECT_NEAR(Time::time() - before, Time::maximumDeltaTime, 1e-5);
}

TEST_F(CoreTest, RoutineWaitsAndCancellation) {
    struct Runner : Behaviour {
        std::vector<std::string> log;
        // Each await kind is followed by its own log line, so the last line tells which wait the
        // routine is sitting in.
        Routine Steps() {
            log.push_back("start");
            co_await NextFrame{};
            log.push_back("frame");
            co_await WaitForSeconds{0.5f};
            log.push_back("scaled");
            co_await WaitForSecondsRealtime{0.5f};
            log.push_back("real");
            co_await Child();
            log.push_back("after-child");
        }
        Routine Child() {
            log.push_back("child");
            co_await NextFrame{};
            log.push_back("child-end");
        }
    };
    GameObject* go = World::Get().CreateGameObject("R");
    auto* r = go->AddComponent<Runner>();
    // The routine runs up to its first co_await inside StartCoroutine, so "start" is logged before
    // any frame.
    r->StartCoroutine(r->Steps());
    EXPECT_EQ(r->log, (Lines{"start"}));
    Frame(0.1f);
    EXPECT_EQ(r->log.back(), "frame");
    Time::set_timeScale(0);
    // A full second of real time passes here, twice the wait, and the scaled wait must not move.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(r->log.back(), "frame") << "scaled waits stand still at time scale 0";
    Time::set_timeScale(1);
    // 4 × 0.1 = 0.4 s of scaled time falls short of 0.5; the two frames after it bring 0.6.
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(r->log.back(), "frame") << "half a second has not passed yet";
    for (int i = 0; i < 2; ++i) Frame(0.1f);
    EXPECT_EQ(r->log.back(), "scaled");
    // The count is tight. The real-time wait has to end on the sixth frame exactly, since the
    // child waits just one frame and an earlier end would already show "child-end".
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_EQ(r->log.back(), "child") << "the child starts as soon as the parent awaits it";
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(r->log, (Lines{"start", "frame", "scaled", "real", "child", "child-end", "after-child"}));

    // Disabling the owner stops its routines for good.
    r->log.clear();
    r->StartCoroutine(r->Steps());
    // Enabling again straight away must not revive the routine: 2 s later only "start" is logged
    // and the runner holds no entry.
    r->set_enabled(false);
    r->set_enabled(true);
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_EQ(r->log, (Lines{"start"}));
    EXPECT_EQ(RoutineRunner::Get().Count(), 0u);
}

TEST_F(CoreTest, DelayedCallsScaledUnscaledAndOwned) {
    int scaled = 0, unscaled = 0, owned = 0;
    GameObject* owner = World::Get().CreateGameObject("Owner");
    DelayedCall::After(0.25f, [&] { ++scaled; });
    DelayedCall::After(0.25f, [&] { ++unscaled; }, true);
    // The third argument selects unscaled time and the fourth ties the call to an owner. This one
    // is due at 0.25 s of real time, but its owner is destroyed first, so it must not run.
    DelayedCall::After(0.25f, [&] { ++owned; }, true, owner);
    Destroy(owner);
    Time::set_timeScale(0);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(owned, 0);
    Time::set_timeScale(1);
    // The scaled call starts counting only now, so it fires within these 0.5 s; the unscaled one
    // already ran during the freeze.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(scaled, 1);
}

TEST(RandomTest, SeededRangesAreRepeatableAndInBounds) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 3));
    Random::InitState(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    bool sawTwo = false;
    // The integer range excludes its upper bound. Seeing a 2 shows that the range is not narrower
    // than 0 to 2.
    for (int v : first) { EXPECT_GE(v, 0); EXPECT_LT(v, 3); sawTwo |= v == 2; }
    EXPECT_TRUE(sawTwo);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-2.f, 2.f);
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 2.f);
        // The float range may reach its upper bound, and the circle check leaves a little room for
        // rounding in the magnitude.
        EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0001f);
    }
}

TEST(TransformTest, WorldPlacementAndReparenting) {
    // These tests do not use the CoreTest fixture, so the world is cleared by hand.
    World::Get().Clear();
    GameObject* p = World::Get().CreateGameObject("P");
    GameObject* c = World::Get().CreateGameObject("C");
    p->transform()->set_position({10, 0, 0});
    p->transform()->set_localEulerAngles({0, 0, 90});
    p->transform()->set_localScale({2, 2, 1});
    c->transform()->set_position({10, 2, 0});
    // True keeps the world placement and recomputes the local one: the offset (0, 2) turned back
    // by 90 degrees is (2, 0), and divided by the scale 2 it is (1, 0).
    c->transform()->SetParent(p->transform(), true);
    Vector3 local = c->transform()->localPosition();
    EXPECT_NEAR(local.x, 1.f, 1e-5);
    EXPECT_NEAR(local.y, 0.f, 1e-5);
    EXPECT_NEAR(c->transform()->position().y, 2.f, 1e-5);
    p->transform()->set_position({0, 0, 0});
    EXPECT_NEAR(c->transform()->position().x, 0.f, 1e-5);
    EXPECT_NEAR(c->transform()->position().y, 2.f, 1e-5);
    // False keeps the local placement instead, so without a parent the local (1, 0) becomes the
    // world position.
    c->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(c->transform()->position().x, 1.f, 1e-5);
    // Mirroring by a half turn about y.
    GameObject* m = World::Get().CreateGameObject("M");
    GameObject* mk = World::Get().CreateGameObject("MK", m->transform());
    mk->transform()->set_localPosition({1, 0, 0});
    m->transform()->set_localEulerAngles({0, 180, 0});
    EXPECT_NEAR(mk->transform()->position().x, -1.f, 1e-5);
    World::Get().Clear();
}

TEST(TransformTest, EveryMoveOfAParentFlagsItsChildrenWhetherOrNotTheirPlacementWasRead) {
    GameObject* p = World::Get().CreateGameObject("P");
    GameObject* c = World::Get().CreateGameObject("C", p->transform());
    (void)c->transform()->position(); // read once (drawing does this in drawn frames only)
    p->transform()->set_position({1, 0, 0});
    // Clearing the flag by hand plays the part of a consumer. The second move must set it again
    // although the child's placement was not read in between; marking that stops at children
    // already known to be stale would miss it.
    c->transform()->hasChanged = false; // physics took the first move; nobody read the child since
    const std::uint32_t version = c->transform()->worldVersion();
    p->transform()->set_position({2, 0, 0});
    EXPECT_TRUE(c->transform()->hasChanged);
    EXPECT_GT(c->transform()->worldVersion(), version);
    EXPECT_NEAR(c->transform()->position().x, 2.f, 1e-5);
}

TEST_F(CoreTest, ABehaviourPutAwayBeforeItsStartStartsOnceWhenItComesBack) {
    // A pool of copies that woke and went to sleep at once, and one that comes out twice in a frame.
    std::vector<GameObject*> pool;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = World::Get().CreateGameObject("Copy");
        go->AddComponent<Recorder>()->label = "c" + std::to_string(i);
        // Each copy has had Awake and OnEnable but is put away before any frame could run its
        // Start. The first lines still say "r", and the Take below drops them.
        go->SetActive(false);
        pool.push_back(go);
    }
    Take();
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty()) << "sleeping copies do not start";
    // Enabled twice before the frame, the copy must still be queued once: one Start and one
    // Update, not two.
    pool[7]->SetActive(true);
    pool[7]->SetActive(false);
    pool[7]->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"c7.OnEnable", "c7.OnDisable", "c7.OnEnable", "c7.Start", "c7.Update"}));
    // Having started already, the copy gets only the enable pair and a single Update on its
    // return.
    pool[7]->SetActive(false);
    pool[7]->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"c7.OnDisable", "c7.OnEnable", "c7.Update"}));
}

namespace {

// Destroys another object at once from its Update.
class ImmediateDestroyer : public Recorder {
public:
    GameObject* victim = nullptr;
    // Logs its own Update before destroying, and then drops the pointer, so the next frame does
    // not destroy the same object again.
    void Update() override {
        Recorder::Update();
        if (victim) World::Get().DestroyImmediate(victim);
        victim = nullptr;
    }
};

} // namespace

TEST_F(CoreTest, UpdatesFollowEnableOrderThroughPoolChurn) {
    // Copies go back to the pool and come out again in a scrambled pattern; every frame the updates
    // run in the order the running copies were last enabled, however the list closes its gaps.
    constexpr int kCopies = 64;
    std::vector<GameObject*> pool;
    for (int i = 0; i < kCopies; ++i) {
        GameObject* go = World::Get().CreateGameObject("Copy");
        go->AddComponent<Recorder>()->label = std::to_string(i);
        pool.push_back(go);
    }
    // The test's own model of the update list: a disabled copy is erased, an enabled one goes to
    // the back.
    std::vector<int> order(kCopies); // enable order of the running copies
    for (int i = 0; i < kCopies; ++i) order[static_cast<std::size_t>(i)] = i;
    Frame();
    Take();
    unsigned state = 12345;
    // A fixed seed gives the same churn on each run. The low 8 bits are dropped because in this
    // kind of generator they repeat with very short periods.
    auto next = [&state] { state = state * 1103515245u + 12345u; return (state >> 8) % kCopies; };
    // From a single gap to more than half the list gone in one frame.
    for (int churn : {1, 2, 5, 9, 0, 3, 40, 1, 0, 17, 2, 6}) {
        for (int k = 0; k < churn; ++k) {
            // The same copy can be drawn twice in one round; it then goes off and on within a
            // frame and must end up last.
            const int i = static_cast<int>(next());
            GameObject* go = pool[static_cast<std::size_t>(i)];
            // Meaningful only for a running copy. For a sleeping one it is the end iterator, which
            // the branch that enables it does not use.
            const auto at = std::find(order.begin(), order.end(), i);
            if (go->activeSelf()) {
                go->SetActive(false);
                order.erase(at);
            } else {
                go->SetActive(true);
                order.push_back(i);
            }
        }
        Frame();
        // Toggling also logs enable and disable lines, so only the Update lines are compared with
        // the model.
        Lines expected;
        for (int i : order) expected.push_back(std::to_string(i) + ".Update");
        Lines updates;
        for (const std::string& line : Take())
            if (line.ends_with(".Update")) updates.push_back(line);
        ASSERT_EQ(updates, expected) << "after churning " << churn;
    }
}

TEST_F(CoreTest, ADestroyImmediateDuringUpdatesSkipsNoOneElse) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        GameObject* go = World::Get().CreateGameObject("O" + std::to_string(i));
        objects.push_back(go);
        if (i == 3) go->AddComponent<ImmediateDestroyer>()->label = "3";
        else go->AddComponent<Recorder>()->label = std::to_string(i);
    }
    Frame();
    Take();
    // The victim sits before the destroyer in update order, so removing it at once while the list
    // is being walked could shift object 4 into the slot just visited and skip it.
    objects[3]->GetComponent<ImmediateDestroyer>()->victim = objects[1];
    Frame();
    Lines updates;
    for (const std::string& line : Take())
        if (line.ends_with(".Update")) updates.push_back(line);
    // Object 1 is still listed because it updated before object 3 destroyed it; it is missing only
    // from the next frame.
    EXPECT_EQ(updates, (Lines{"0.Update", "1.Update", "2.Update", "3.Update", "4.Update", "5.Update"}));
    Frame();
    updates.clear();
    for (const std::string& line : Take())
        if (line.ends_with(".Update")) updates.push_back(line);
    EXPECT_EQ(updates, (Lines{"0.Update", "2.Update", "3.Update", "4.Update", "5.Update"}));
}
