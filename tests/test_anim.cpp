// The sprite animator: transitions, triggers, events, normalised time, child-path curves, sprite frames,
// starting over on reactivation, the frame-loop module and clear messages for broken assets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SpriteFlipbook.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace ef;

namespace {

// Records the animation events it receives; may "return itself to the pool" on one of them.
class AnimReceiver : public Behaviour {
public:
    // What the handlers noted, in call order. Tests compare the whole list where order matters and
    // use Count where it does not.
    std::vector<std::string> calls;
    // Compared with the noted text, such as "On", not with the method's name.
    std::string deactivateOn;
    void Footstep() { Note("Footstep"); }
    void AttackAnimOnEvent() { Note("On"); }
    // The event's int becomes part of the note, so finding "Off2" proves that the argument 2
    // reached the handler.
    void AttackAnimOffEvent(int n) { Note("Off" + std::to_string(n)); }
    // A handler that changes what the transitions read, in the middle of the animator's frame.
    void StartRunning() {
        Note("StartRunning");
        GetComponent<Animator>()->SetBool("Run", true);
    }

private:
    void Note(const std::string& what) {
        // Noted before the deactivation, so the event that switches the object off still appears
        // in calls.
        calls.push_back(what);
        if (what == deactivateOn) gameObject()->SetActive(false);
    }
};

// Templates name the component by this string, and the "function" of an animation event is looked
// up among these method names. A new handler has to be added here before a clip can call it.
Register<AnimReceiver> regReceiver("TestAnimReceiver", [](auto& r) {
    r.template Base<Behaviour>();
    r.Method("Footstep", &AnimReceiver::Footstep);
    r.Method("AttackAnimOnEvent", &AnimReceiver::AttackAnimOnEvent);
    r.Method("AttackAnimOffEvent", &AnimReceiver::AttackAnimOffEvent);
    r.Method("StartRunning", &AnimReceiver::StartRunning);
});

int Count(const std::vector<std::string>& calls, const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

std::shared_ptr<const AnimatorController> Inline(const std::string& text) {
    std::string error;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(text), "test controller", &error);
    // A failed expectation does not stop the helper: it reports the loader's message and returns
    // null, which Make then hands to the animator.
    EXPECT_TRUE(c) << error;
    return c;
}

// Bool, trigger, int and float conditions, an exit time and an any-state transition.
const char* kStates = R"({
  "parameters": [{"name": "Run", "type": "bool"}, {"name": "Hit", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                 {"name": "Level", "type": "int"}, {"name": "Heat", "type": "float"}],
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true}, "transitions": [
      {"to": "Run", "conditions": [["Run", "If"]]},
      {"to": "Strong", "conditions": [["Level", "Greater", 2]]},
      {"to": "Cold", "conditions": [{"parameter": "Heat", "mode": "Less", "threshold": -1}]},
      {"to": "Hurt", "conditions": [["Hit", "If"]]}]},
    {"name": "Run", "clip": {"length": 1, "loop": true}, "transitions": [{"to": "Idle", "conditions": [["Run", "IfNot"]]},
      {"to": "Cold", "exitTime": 0.5, "conditions": [["Heat", "Less", -1]]}]},
    {"name": "Hurt", "clip": {"length": 0.5}, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Strong"},
    {"name": "Cold"},
    {"name": "Dead", "tag": "OnDie", "clip": {"length": 0.5}}
  ],
  "anyState": [{"to": "Dead", "conditions": [["Die", "If"]], "canTransitionToSelf": false}]
})";

// Builds a small slime per test and steps its animator by hand, so that times are exact and no
// frame loop is needed. The pointers below belong to the latest Make call and are stale once the
// world is cleared.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        Time::Reset();
    }
    void TearDown() override {
        World::Get().Clear();
        // The frame-loop test stops time with a scale of 0; putting it back here also covers a
        // test that ends early on a failed ASSERT.
        Time::set_timeScale(1);
    }

    // A slime: the animator and an event receiver on the root, a sprite "Body" and a "Shadow" below it.
    Animator* Make(std::shared_ptr<const AnimatorController> controller) {
        root = World::Get().CreateGameObject("Slime");
        body = World::Get().CreateGameObject("Body", root->transform());
        bodyRenderer = body->AddComponent<SpriteRenderer>();
        shadow = World::Get().CreateGameObject("Shadow", root->transform());
        receiver = root->AddComponent<AnimReceiver>();
        anim = root->AddComponent<Animator>();
        // Set last, when "Body" and "Shadow" already exist, so the paths in the controller's
        // curves have objects to find.
        anim->set_runtimeAnimatorController(std::move(controller));
        return anim;
    }
    // Uses a controller asset instead of inline text. Tests built on it depend on the timing,
    // events and curves of its clips, so editing that asset can change their expected numbers.
    Animator* MakeSlime() { return Make(Resources::Load<AnimatorController>("Anim/Test/Slime")); }

    std::string State() const {
        auto info = anim->GetCurrentAnimatorStateInfo(0);
        // Without a current state this gives a readable mismatch instead of following a null
        // pointer.
        return info.state ? info.state->name : "(none)";
    }
    // Time counted in clip lengths: 0.1 s into a clip of 0.5 s is 0.2.
    float Normalized() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* shadow = nullptr;
    SpriteRenderer* bodyRenderer = nullptr;
    AnimReceiver* receiver = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersDriveTheTransitions) {
    // script gets a fresh animator; state and normalized are what it must show afterwards.
    struct Case {
        const char* what;
        std::function<void(Animator&)> script;
        const char* state;
        float normalized;
    };
    // Transitions are checked before time moves, so a parameter set ahead of a step gives that
    // whole step to the new state: Hurt lasts 0.5 s and stands at 0.2 after 0.1 s. Strong and Cold
    // have no clip and report 1. The looping exit time of 0.5 comes round at 1.5: going from 0.6
    // to 1.1 misses it, going from 0.6 to 1.6 passes it.
    const std::vector<Case> cases = {
        {"bool If", [](Animator& a) { a.SetBool("Run", true); a.Step(0.1f); }, "Run", 0.1f},
        {"bool IfNot", [](Animator& a) { a.SetBool("Run", true); a.Step(0.1f); a.SetBool("Run", false); a.Step(0.1f); }, "Idle", 0.1f},
        {"int Greater", [](Animator& a) { a.SetInteger("Level", 3); a.Step(0.1f); }, "Strong", 1},
        {"int Greater, not at equal", [](Animator& a) { a.SetInteger("Level", 2); a.Step(0.1f); }, "Idle", 0.1f},
        {"float Less", [](Animator& a) { a.SetFloat("Heat", -1.5f); a.Step(0.1f); }, "Cold", 1},
        {"trigger", [](Animator& a) { a.SetTrigger("Hit"); a.Step(0.1f); }, "Hurt", 0.2f},
        // Hurt ends 0.4 s into the second step; Idle gets the remaining 0.2 s.
        {"exit time hands on the rest of the frame", [](Animator& a) { a.SetTrigger("Hit"); a.Step(0.1f); a.Step(0.6f); }, "Idle", 0.2f},
        // An exit time below 1 on a loop is a point that comes round every turn.
        {"looping exit time, point not reached", [](Animator& a) { a.SetBool("Run", true); a.Step(0.1f); a.SetFloat("Heat", -2); a.Step(0.2f); }, "Run", 0.3f},
        {"looping exit time, point missed this turn", [](Animator& a) { a.SetBool("Run", true); a.Step(0.6f); a.SetFloat("Heat", -2); a.Step(0.5f); }, "Run", 1.1f},
        {"looping exit time, next turn", [](Animator& a) { a.SetBool("Run", true); a.Step(0.6f); a.SetFloat("Heat", -2); a.Step(1.0f); }, "Cold", 1},
        {"any state before the state's own", [](Animator& a) { a.SetBool("Run", true); a.SetTrigger("Die"); a.Step(0.1f); }, "Dead", 0.2f},
        {"ids from StringToHash", [](Animator& a) { a.SetTrigger(Animator::StringToHash("Hit")); a.Step(0.1f); }, "Hurt", 0.2f},
        {"Play at a normalised time", [](Animator& a) { a.Play("Hurt", 0, 0.5f); a.Step(0.1f); }, "Hurt", 0.7f},
        {"animator speed", [](Animator& a) { a.speed = 2; a.Step(0.1f); }, "Idle", 0.2f},
        {"speed 0 stops time, not transitions", [](Animator& a) { a.speed = 0; a.SetTrigger("Hit"); a.Step(0.1f); }, "Hurt", 0},
    };
    // One controller serves all cases, since parameter values and the current state belong to the
    // animator.
    auto controller = Inline(kStates);
    for (const Case& c : cases) {
        // A new world for each case, so no parameter or trigger leaks in from the case before.
        World::Get().Clear();
        Make(controller);
        c.script(*anim);
        EXPECT_EQ(State(), c.state) << c.what;
        EXPECT_NEAR(Normalized(), c.normalized, 1e-4) << c.what;
    }
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionConsumesThem) {
    auto controller = Inline(kStates);
    Make(controller);
    anim->SetTrigger("Hit");
    anim->Step(0.1f);
    // Hurt has 0.4 s left of its 0.5 s, so this step ends it and runs Idle for the last 0.1 s.
    anim->Step(0.5f);
    ASSERT_EQ(State(), "Idle");
    anim->Step(1.0f);
    EXPECT_EQ(State(), "Idle") << "the trigger was used up by the first transition";

    // Run has no use for "Hit": it stays set and fires as soon as Idle is back.
    anim->SetBool("Run", true);
    anim->Step(0.1f);
    anim->SetTrigger("Hit");
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Run");
    anim->SetBool("Run", false);
    // One step takes two transitions here: Run to Idle because Run is false, then Idle to Hurt
    // because the trigger is still set.
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Hurt");

    // ResetTrigger takes it back.
    World::Get().Clear();
    Make(controller);
    anim->SetTrigger("Hit");
    anim->ResetTrigger("Hit");
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Idle");

    // An any-state transition that may not lead to itself does not restart the state.
    anim->SetTrigger("Die");
    // 0.3 s of the 0.5 s clip is 0.6. The second trigger must not restart it: another 0.1 s gives
    // 0.8, where a restart would show 0.2.
    anim->Step(0.3f);
    anim->SetTrigger("Die");
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Dead");
    EXPECT_NEAR(Normalized(), 0.8f, 1e-4);
}

TEST_F(AnimatorTest, EventsFireOnceEachTimeTheirTimeIsCrossed) {
    struct Case {
        bool loop;
        std::vector<float> steps;
        int footsteps, ons, offs; // events at 0, 0.1 and 0.3 of a 0.5 s clip
    };
    // A frame covers its end point but not its start, except that the very first one includes time
    // 0. Three steps of 0.2 end at 0.6, which is 0.1 in the second turn, so "On" counts twice. Two
    // steps of 0.25 end right on the wrap at 0.5, which already fires the next turn's start event.
    // Over 5 s that event falls at 0, 0.5 and so on up to 5.0, eleven times.
    const std::vector<Case> cases = {
        {false, {0.05f, 0.05f, 0.05f}, 1, 1, 0},
        {false, {0.1f, 0.1f}, 1, 1, 0},       // an event on a frame boundary fires in one frame only
        {false, {2.0f}, 1, 1, 1},             // a long frame passes them all, once
        {true, {0.2f, 0.2f, 0.2f}, 2, 2, 1},  // the wrap at 0.5 fires the start event again
        {true, {0.25f, 0.25f}, 2, 1, 1},
        {true, {5.0f}, 11, 10, 10},           // ten turns in one frame
    };
    for (const Case& c : cases) {
        World::Get().Clear();
        // The events are listed out of time order on purpose: the order check below passes only if
        // they are called by time.
        Make(Inline(std::string(R"({"states": [{"name": "Swing", "clip": {"length": 0.5, "loop": )") + (c.loop ? "true" : "false") +
                    R"(, "events": [{"time": 0.3, "function": "AttackAnimOffEvent", "int": 2},
                                   {"time": 0, "function": "Footstep"}, {"time": 0.1, "function": "AttackAnimOnEvent"}]}}]})"));
        for (float dt : c.steps) anim->Step(dt);
        const std::string label = std::string(c.loop ? "loop" : "once") + " x" + std::to_string(c.steps.size());
        EXPECT_EQ(Count(receiver->calls, "Footstep"), c.footsteps) << label;
        EXPECT_EQ(Count(receiver->calls, "On"), c.ons) << label;
        EXPECT_EQ(Count(receiver->calls, "Off2"), c.offs) << label;
        // Limited to the single long step without a loop, where each of the three events fires
        // once and the list has one right order.
        if (!c.loop && c.offs) {
            EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Footstep", "On", "Off2"})) << "in time order";
        }
    }
}

TEST_F(AnimatorTest, AnEventThatDeactivatesTheObjectStopsTheRest) {
    MakeSlime();
    receiver->deactivateOn = "On";
    anim->SetTrigger("Attack");
    // One long step, so events of the clip that lie behind "On" would be due within it; the list
    // must still end at "On".
    anim->Step(1.0f);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"On"});
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(AnimatorTest, NormalisedTimeKeepsGrowingAndNamesTheState) {
    MakeSlime();
    anim->Step(1.5f);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 1.5f, 1e-4) << "a loop counts whole turns";
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.IsName("Idle"));
    // A state answers to its short name and to the name with the layer in front.
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Die"));
    EXPECT_FALSE(info.IsTag("OnDie"));

    anim->SetTrigger("Die");
    // The numbers imply a Die clip of 0.5 s: 0.4 s is 0.8, still below 1, and 0.8 s is 1.6. Code
    // that waits for the end can therefore test for >= 1 at any later time.
    anim->Step(0.4f);
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1);
    anim->Step(0.4f);
    info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsTag("OnDie"));
    EXPECT_NEAR(info.normalizedTime, 1.6f, 1e-4) << "a finished clip keeps counting too";
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Die"));
}

TEST_F(AnimatorTest, CurvesDriveChildPathsAndLeaveWhatTheNextStateDoesNotAnimate) {
    MakeSlime();
    anim->Step(0.25f);
    EXPECT_NEAR(body->transform()->localPosition().y, 0.1f, 1e-5) << "halfway up the idle bob";

    anim->SetTrigger("Die");
    anim->Step(0.2f);
    // The bob had lifted y to 0.1. A property that the new state has no curve for goes back to the
    // value it had before the animator drove it, not to its last pose.
    EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 0.f) << "the death clip does not animate the bob";
    EXPECT_NEAR(bodyRenderer->color.a, 0.6f, 1e-5);
    EXPECT_TRUE(shadow->activeSelf());
    // Now 0.3 s into Die, past the key that switches the shadow off; at 0.2 s it was still on.
    anim->Step(0.1f);
    EXPECT_FALSE(shadow->activeSelf()) << "the shadow goes at 0.25 s";
    anim->Step(1.0f);
    EXPECT_FLOAT_EQ(bodyRenderer->color.a, 0.f) << "a finished clip holds its last key";
}

TEST_F(AnimatorTest, ReactivationAndRebindStartOver) {
    MakeSlime();
    anim->SetTrigger("Die");
    // Long enough for Die to fade the body and hide the shadow, so the checks after reactivation
    // have something to undo.
    anim->Step(0.6f);
    ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("OnDie"));

    // A pooled copy going back to its pool and out again.
    root->SetActive(false);
    // No Step follows before the checks: reactivation itself must restore the state, the colour
    // and the shadow, or a reused copy would show its old pose until the next update.
    root->SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Normalized(), 0.f);
    EXPECT_FLOAT_EQ(bodyRenderer->color.a, 1.f);
    EXPECT_TRUE(shadow->activeSelf());
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Idle") << "the used trigger is not set again";

    anim->SetBool("Run", true);
    anim->Step(0.15f);
    ASSERT_EQ(State(), "Run");
    // Makes sure the animator has really drawn a sprite; otherwise the null check after Rebind
    // would prove nothing.
    ASSERT_NE(bodyRenderer->sprite, nullptr);
    // Rebind also clears parameters. If Run stayed true, the next step would leave Idle again.
    anim->Rebind();
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_EQ(bodyRenderer->sprite, nullptr) << "the sprite it had before the animator drew on it";
}

TEST_F(AnimatorTest, SpriteFramesStepThroughTheRenderer) {
    const Sprite* frames[] = {SpriteCache::Get("Effect/Hit_0"), SpriteCache::Get("Effect/Hit_1"), SpriteCache::Get("Effect/Hit_2")};
    for (const Sprite* s : frames) ASSERT_NE(s, nullptr);
    MakeSlime();
    anim->SetBool("Run", true);
    // The sample times fall in the middle of frames of 0.1 s, so rounding in the summed steps
    // cannot tip a check into the neighbouring frame.
    const std::vector<std::pair<float, const Sprite*>> steps = {
        {0.05f, frames[0]}, {0.1f, frames[1]}, {0.1f, frames[2]}, {0.1f, frames[0]}}; // 0.05, 0.15, 0.25, 0.35 (wrapped)
    for (const auto& [dt, expected] : steps) {
        anim->Step(dt);
        EXPECT_EQ(bodyRenderer->sprite, expected) << "at normalised " << Normalized();
    }
    EXPECT_EQ(Count(receiver->calls, "Footstep"), 2);
}

TEST_F(AnimatorTest, TheFrameLoopDrivesTemplatesAnimatorsInScaledOrUnscaledTime) {
    // The engine is one shared object that may be running from an earlier test, so it is started
    // only when needed. Each test that uses Frame does this, as tests can also run alone or in
    // another order.
    if (!Engine::Get().initialized()) {
        EngineConfig config;
        config.headless = true;
        std::string error;
        ASSERT_TRUE(Engine::Get().Init(config, &error)) << error;
    }
    // Builds the slime from template JSON, the way assets describe it, with updateMode as the one
    // difference. These objects do not go through Make, so the fixture's pointers stay null and
    // State() cannot be used in this test.
    auto slime = [](const char* mode) {
        nlohmann::json j = {{"name", "Slime"},
                            {"components", {{{"type", "Animator"}, {"controller", "Anim/Test/Slime"}, {"updateMode", mode}},
                                            {{"type", "TestAnimReceiver"}}}},
                            {"children", {{{"name", "Body"}, {"components", {{{"type", "SpriteRenderer"}}}}}, {{"name", "Shadow"}}}}};
        std::vector<std::string> errors;
        auto t = Template::FromJson(j, "test slime", &errors);
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return t->Instantiate();
    };
    GameObject* scaled = slime("Normal");
    GameObject* unscaled = slime("UnscaledTime");
    // 15 frames of 1/60 s make 0.25 s, which is 0.25 of the one-second Idle.
    for (int i = 0; i < 15; ++i) Engine::Get().Frame(1.f / 60.f);
    EXPECT_NEAR(scaled->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3);

    Time::set_timeScale(0); // a pausing popup is open
    unscaled->GetComponent<Animator>()->SetTrigger("Attack");
    // The same 0.25 s again: the scaled animator must stay at its old value while the unscaled one
    // leaves Idle and plays its attack.
    for (int i = 0; i < 15; ++i) Engine::Get().Frame(1.f / 60.f);
    EXPECT_NEAR(scaled->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3) << "paused";
    EXPECT_TRUE(unscaled->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_EQ(unscaled->GetComponent<AnimReceiver>()->calls, (std::vector<std::string>{"On"})) << "0.25 s into the attack";
    EXPECT_NEAR(unscaled->transform()->Find("Body")->localScale().x, 1.5f, 1e-3);
}

TEST_F(AnimatorTest, AParameterSetByAnEventIsSeenInTheSameFrame) {
    Make(Inline(R"({"parameters": [{"name": "Run", "type": "bool"}],
      "states": [{"name": "Idle", "clip": {"length": 1, "loop": true, "events": [{"time": 0.2, "function": "StartRunning"}]},
                  "transitions": [{"to": "Run", "conditions": [["Run", "If"]]}]},
                 {"name": "Run", "clip": {"length": 1, "loop": true}}]})"));
    anim->Step(0.1f);
    EXPECT_EQ(State(), "Idle");
    anim->Step(0.2f); // the event at 0.2 s sets Run; the check after the event takes the transition
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"StartRunning"});
    EXPECT_EQ(State(), "Run");
    // The 0.2 s step was spent on Idle before the check after the event, so Run starts at 0. A
    // parameter set before the step would have given Run the whole step instead.
    EXPECT_FLOAT_EQ(Normalized(), 0.f) << "nothing of the frame is left for the new state";
}

TEST_F(AnimatorTest, ManyParametersKeepTheirOwnValues) {
    // More parameters than an animator keeps in place: the rest live apart, and all must still work.
    nlohmann::json params = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) params.push_back({{"name", "P" + std::to_string(i)}, {"type", "int"}});
    for (const int count : {4, 12}) {
        World::Get().Clear();
        // The condition reads the last parameter, which is the one stored furthest along: P3 of 4,
        // then P11 of 12.
        nlohmann::json controller = {{"parameters", nlohmann::json(std::vector<nlohmann::json>(params.begin(), params.begin() + count))},
                                     {"states", {{{"name", "A"}, {"transitions", {{{"to", "B"}, {"conditions", {{"P" + std::to_string(count - 1), "Greater", 5}}}}}}},
                                                 {{"name", "B"}}}}};
        std::string error;
        auto c = AnimatorController::FromJson(controller, "test controller", &error);
        ASSERT_TRUE(c) << error;
        Make(c);
        // Gives each parameter ten times its index but leaves the last at 0: with 4 parameters the
        // values are 0, 10, 20, 0.
        for (int i = 0; i < count; ++i) anim->SetInteger("P" + std::to_string(i), i * 10 - (i == count - 1 ? i * 10 : 0));
        for (int i = 0; i < count - 1; ++i) EXPECT_EQ(anim->GetInteger("P" + std::to_string(i)), i * 10) << count << " parameters, P" << i;
        // A lookup that slipped to the neighbour would read 20 or 100, pass "Greater 5" and leave
        // A too early.
        anim->Step(0.1f);
        EXPECT_EQ(State(), "A") << count << " parameters: the last one is still 0";
        anim->SetInteger("P" + std::to_string(count - 1), 6);
        anim->Step(0.1f);
        EXPECT_EQ(State(), "B") << count << " parameters";
    }
}

TEST_F(AnimatorTest, ANewControllerPosesEverythingItsClipsAnimate) {
    // Both keys hold the same value, so the pose does not depend on the time reached.
    Make(Inline(R"({"states": [{"name": "Bob", "clip": {"length": 1, "loop": true,
      "curves": [{"path": "Body", "property": "position.y", "keys": [[0, 0.5], [1, 0.5]]}]}}]})"));
    anim->Step(0.1f);
    ASSERT_FLOAT_EQ(body->transform()->localPosition().y, 0.5f);

    // The second controller has no curve for position.y and brings three properties that the first
    // did not animate, so the swap must both release and bind.
    anim->set_runtimeAnimatorController(Inline(R"({"states": [{"name": "Squash", "clip": {"length": 1, "loop": true,
      "curves": [{"path": "Body", "property": "scale.x", "keys": [[0, 2], [1, 2]]},
                 {"path": "Body", "property": "scale.y", "keys": [[0, 0.5], [1, 0.5]]},
                 {"path": "Body", "component": "SpriteRenderer", "property": "alpha", "keys": [[0, 0.25], [1, 0.25]]}]}}]})"));
    anim->Step(0.1f);
    EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 0.f) << "the old controller's property gets its value back";
    EXPECT_FLOAT_EQ(body->transform()->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(body->transform()->localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(bodyRenderer->color.a, 0.25f);

    // Someone else writes an animated property: the next pose puts it back, as every frame does.
    bodyRenderer->color.a = 1;
    anim->Step(0.1f);
    EXPECT_FLOAT_EQ(bodyRenderer->color.a, 0.25f);
}

TEST_F(AnimatorTest, AFlipbookStepsThroughItsFramesAndTakesANewList) {
    if (!Engine::Get().initialized()) {
        EngineConfig config;
        config.headless = true;
        std::string error;
        ASSERT_TRUE(Engine::Get().Init(config, &error)) << error;
    }
    const Sprite* hit[] = {SpriteCache::Get("Effect/Hit_0"), SpriteCache::Get("Effect/Hit_1"), SpriteCache::Get("Effect/Hit_2")};
    for (const Sprite* s : hit) ASSERT_NE(s, nullptr);
    nlohmann::json j = {{"name", "Walker"},
                        {"components", {{{"type", "SpriteRenderer"}},
                                        {{"type", "SpriteFlipbook"}, {"frames", {"Effect/Hit_0", "Effect/Hit_1", "Effect/Hit_2"}}, {"framesPerSecond", 10}}}}};
    std::vector<std::string> errors;
    auto t = Template::FromJson(j, "test walker", &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* walker = t->Instantiate();
    auto* renderer = walker->GetComponent<SpriteRenderer>();
    auto* flipbook = walker->GetComponent<SpriteFlipbook>();
    ASSERT_EQ(flipbook->frames().size(), 3u);

    // Half a frame in, then a frame a step: through the list and round again.
    const std::vector<std::pair<float, const Sprite*>> steps = {{0.05f, hit[0]}, {0.1f, hit[1]}, {0.1f, hit[2]}, {0.1f, hit[0]}, {0.1f, hit[1]}};
    // At 10 frames a second the times are 0.05, 0.15, 0.25, 0.35 and 0.45 s; the last two are
    // frames 3 and 4, which wrap to 0 and 1 in a list of three.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Engine::Get().Frame(steps[i].first);
        EXPECT_EQ(renderer->sprite, steps[i].second) << "step " << i;
    }

    // A new list, longer than the flipbook keeps in place, plays from where the time is.
    std::vector<const Sprite*> long_(9, hit[0]);
    long_[8] = hit[2];
    flipbook->SetFrames(long_);
    std::vector<const Sprite*> seen;
    // Nine steps of one frame each make a full turn, so the counts hold wherever in the list the
    // playback starts.
    for (int i = 0; i < 9; ++i) {
        Engine::Get().Frame(0.1f);
        seen.push_back(renderer->sprite);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), hit[2]), 1) << "the ninth frame shows once in nine";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), hit[1]), 0) << "nothing of the old list is left";

    flipbook->SetFrames({hit[1]});
    Engine::Get().Frame(0.1f);
    EXPECT_EQ(renderer->sprite, hit[1]) << "a shorter new list replaces the kept frames";
}

TEST_F(AnimatorTest, BrokenAssetsNameTheKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text is well-formed JSON, so parse succeeds and the complaint has to come from the
    // controller loader. The messages are matched as parts of the error, leaving its other wording
    // free.
    const std::vector<Case> cases = {
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["Nope", "If"]]}]}]})",
         "states[0].transitions[0].conditions[0]: no parameter 'Nope'"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}]})", "states[0].transitions[0].to: no state 'Nowhere'"},
        {R"({"parameters": [{"name": "Level", "type": "int"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["Level", "If"]]}]}]})",
         "use Greater, Less, Equals or NotEqual"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"path": "Body", "property": "wobble", "keys": [[0, 1]]}]}}]})",
         "curves[0].property: unknown property 'wobble'"},
        {R"({"states": [{"name": "A", "clip": {"length": 0.5, "events": [{"time": 0.8, "function": "Boom"}]}}]})", "lies beyond the clip length"},
        {R"({"states": [{"name": "A", "clip": "Anim/Test/Missing"}]})", "states[0].clip: no clip 'Anim/Test/Missing'"},
        {R"({"states": [], "defaultState": "A"})", "states: expected a non-empty array"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(c.json), "Anim/Broken", &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The error must also carry the asset's name, so that a message in a log leads to the
        // right asset.
        EXPECT_NE(error.find("Anim/Broken"), std::string::npos) << error;
    }
}

} // namespace

TEST_F(AnimatorTest, EveryCurveOfEveryClipReachesItsTargetAcrossStateChangesAndRebinds) {
    // One clip with more curves than the animator keeps at hand, one with fewer, switching back and forth.
    Make(Inline(R"({"parameters": [{"name": "Small", "type": "bool"}],
      "states": [
        {"name": "Wide", "clip": {"length": 1, "loop": true, "curves": [
          {"path": "Body", "property": "position.x", "keys": [[0, 1], [1, 1]]},
          {"path": "Body", "property": "position.y", "keys": [[0, 2], [1, 2]]},
          {"path": "Body", "property": "scale.x", "keys": [[0, 3], [1, 3]]},
          {"path": "Body", "property": "scale.y", "keys": [[0, 4], [1, 4]]},
          {"path": "Body", "property": "rotation.z", "keys": [[0, 5], [1, 5]]},
          {"path": "Body", "component": "SpriteRenderer", "property": "alpha", "keys": [[0, 0.5], [1, 0.5]]},
          {"path": "Shadow", "property": "position.x", "keys": [[0, 7], [1, 7]]}]},
         "transitions": [{"to": "Narrow", "conditions": [["Small", "If"]]}]},
        {"name": "Narrow", "clip": {"length": 1, "loop": true, "curves": [
          {"path": "Shadow", "property": "position.x", "keys": [[0, -7], [1, -7]]},
          {"path": "Body", "property": "scale.y", "keys": [[0, -4], [1, -4]]}]},
         "transitions": [{"to": "Wide", "conditions": [["Small", "IfNot"]]}]}]})"));
    // Wide's seven curves hold seven different constants, so a curve that reaches the wrong
    // property shows up as a wrong number.
    auto wide = [this](const char* when) {
        const Transform* b = body->transform();
        EXPECT_FLOAT_EQ(b->localPosition().x, 1.f) << when;
        EXPECT_FLOAT_EQ(b->localPosition().y, 2.f) << when;
        EXPECT_FLOAT_EQ(b->localScale().x, 3.f) << when;
        EXPECT_FLOAT_EQ(b->localScale().y, 4.f) << when;
        EXPECT_FLOAT_EQ(b->localEulerAngles().z, 5.f) << when;
        EXPECT_FLOAT_EQ(bodyRenderer->color.a, 0.5f) << when;
        EXPECT_FLOAT_EQ(shadow->transform()->localPosition().x, 7.f) << when;
    };
    // Both properties also appear in Wide, but at other positions in its list: Shadow's position.x
    // is seventh there and first here. A target remembered by list position from the other clip
    // would fail these checks.
    auto narrow = [this](const char* when) {
        EXPECT_FLOAT_EQ(shadow->transform()->localPosition().x, -7.f) << when;
        EXPECT_FLOAT_EQ(body->transform()->localScale().y, -4.f) << when;
        EXPECT_FLOAT_EQ(body->transform()->localPosition().x, 0.f) << when << ": back to its bound value";
    };
    anim->Step(0.1f);
    wide("first pose");
    anim->SetBool("Small", true);
    anim->Step(0.1f);
    narrow("after switching");
    anim->SetBool("Small", false);
    anim->Step(0.1f);
    wide("switched back");

    // The hierarchy changes: a new shadow and a new body take the old ones' names, and a rebind finds them.
    World::Get().DestroyImmediate(shadow);
    // Removed at once, before the replacements are created, so that Rebind finds just one child
    // under each name.
    World::Get().DestroyImmediate(body);
    // The fixture's pointers must move to the new objects, because wide and narrow read through
    // them.
    body = World::Get().CreateGameObject("Body", root->transform());
    bodyRenderer = body->AddComponent<SpriteRenderer>();
    shadow = World::Get().CreateGameObject("Shadow", root->transform());
    // Small is false and Wide is the first state, so the next step poses Wide. The new objects
    // start at their default values, which is why narrow can again expect position.x to return to
    // 0.
    anim->Rebind();
    anim->Step(0.1f);
    wide("after a rebind");
    anim->SetBool("Small", true);
    anim->Step(0.1f);
    narrow("after a rebind and a switch");
}
