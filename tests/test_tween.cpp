// Tweens: values and eases at given times, curves from templates, delays, loops, completion,
// real-time tweens while the game is paused, and tweens dying with their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweens.h"

using namespace ef;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        TweenManager::Clear();
        Time::Reset();
        go = World::Get().CreateGameObject("Target");
        t = go->transform();
    }
    void TearDown() override {
        TweenManager::Clear();
        World::Get().Clear();
        Time::set_timeScale(1);
    }
    // Advances tweens in steps (scaled and real time alike unless told otherwise).
    static void Run(float seconds, float step = 0.05f, float scale = 1) {
        for (float done = 0; done < seconds - 1e-6f; done += step) TweenManager::Tick(step * scale, step);
    }
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

TEST_F(TweenTest, EasesGiveTheirShapeAtGivenTimes) {
    struct Case { Ease ease; float at; float expected; };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 25},
        {Ease::Linear, 1.0f, 100},
        {Ease::InSine, 0.5f, 100 * (1 - std::cos(Mathf::PI / 4))},   // 29.29: slow start
        {Ease::OutSine, 0.5f, 100 * std::sin(Mathf::PI / 4)},        // 70.71: fast start
        {Ease::OutBack, 0.5f, 100 * (1 + 2.70158f * -0.125f + 1.70158f * 0.25f)}, // 87.7
        {Ease::OutBack, 0.8f, 100 * (1 + 2.70158f * -0.008f + 1.70158f * 0.04f)}, // above the target
        {Ease::InQuad, 0.5f, 25},
    };
    for (const Case& c : cases) {
        TweenManager::Clear();
        t->set_localPosition({0, 7, 0});
        DOLocalMoveX(t, 100, 1).SetEase(c.ease);
        Run(c.at, c.at / 10);
        EXPECT_NEAR(t->localPosition().x, c.expected, 0.05f) << EaseName(c.ease) << " at " << c.at;
        EXPECT_FLOAT_EQ(t->localPosition().y, 7) << "a local x tween leaves y alone";
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.f);
}

TEST_F(TweenTest, KeyframeCurvesFromTemplatesShapeATween) {
    // A scale-in curve as a template gives it: fast start (outTangent 2), settling at 1.
    Json j = {{"keys", {{{"time", 0}, {"value", 0}, {"inTangent", 0}, {"outTangent", 2}}, {{"time", 1}, {"value", 1}}}}};
    TweenCurve curve;
    FieldContext ctx;
    FieldReader<TweenCurve>::Read(j, curve, ctx);
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-5);  // Hermite: h10 * 2 + h01
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.140625f * 2 + 0.15625f, 1e-5);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 1);
    const TweenCurve flat = TweenCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-5);

    // Keys as arrays, over a longer time span: the tween reads the curve over its own span.
    TweenCurve arrays;
    FieldReader<TweenCurve>::Read(Json::parse("[[0, 0, 0, 0], [2, 1, 0, 0]]"), arrays, ctx);
    t->set_localPosition({0, 0, 0});
    DOLocalMoveX(t, -740, 0.4f).SetEase(arrays);
    Run(0.1f, 0.01f);
    EXPECT_NEAR(t->localPosition().x, -740 * arrays.Evaluate(0.5f), 0.5f);
    Run(0.3f, 0.01f);
    EXPECT_NEAR(t->localPosition().x, -740, 1e-3);
}

TEST_F(TweenTest, DelayCompletionAndStartValue) {
    int completed = 0;
    t->set_localScale({0, 0, 0});
    DOScale(t, 1, 0.25f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Run(0.4f);
    EXPECT_FLOAT_EQ(t->localScale().x, 0);
    // Changed during the delay: the tween starts from where the value is when it begins.
    t->set_localScale({0.5f, 0.5f, 0.5f});
    Run(0.1f);
    Run(0.125f, 0.125f);
    EXPECT_NEAR(t->localScale().x, 0.75f, 1e-3);
    Run(0.2f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    GameObject* camObj = World::Get().CreateGameObject("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 7;
    int done = 0;
    Tween move = DOMove(t, {10, 0, -10}, 0.5f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([&] {
        ++done;
        DOOrthoSize(cam, 4, 1).SetEase(Ease::OutSine).SetUpdate(true);
    });
    Tween scaled = DOLocalMoveY(t, 5, 0.5f);
    // Time scale 0: scaled time stands still, real time goes on.
    Run(0.5f, 0.05f, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(t->position().x, 10, 1e-4);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_FLOAT_EQ(t->localPosition().y, 0);
    Run(1.0f, 0.05f, 0);
    EXPECT_NEAR(cam->orthographicSize, 4, 1e-4);

    // Through the frame loop as well (the Tweens phase hook).
    std::string err;
    if (!Engine::Get().initialized()) {
        EngineConfig c;
        c.headless = true;
        ASSERT_TRUE(Engine::Get().Init(c, &err)) << err;
    }
    Time::set_timeScale(0);
    t->set_localPosition({0, 0, 0});
    DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    DOLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i) Engine::Get().Frame(1.f / 60);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(t->localPosition().y, 0);
}

TEST_F(TweenTest, TweensDieWithTheirTargetAndCanBeKilled) {
    int completed = 0;
    Tween a = DOLocalMoveX(t, 10, 1).OnComplete([&] { ++completed; });
    Run(0.5f);
    World::Get().DestroyImmediate(go);
    Run(1.0f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(completed, 0) << "a tween that lost its target ends silently";

    GameObject* other = World::Get().CreateGameObject("Other");
    auto* widget = other->AddComponent<UISprite>();
    Tween fade = DOFade(widget, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Run(0.25f);
    EXPECT_NEAR(widget->alpha(), 0.75f, 1e-3);
    fade.Kill(true);
    EXPECT_FLOAT_EQ(widget->alpha(), 0);
    EXPECT_EQ(completed, 1);
    fade.Kill(true); // a second kill does nothing
    EXPECT_EQ(completed, 1);

    DOLocalMoveX(other->transform(), 3, 1);
    DOScale(other->transform(), 2, 1);
    EXPECT_EQ(DOKill(other->transform()), 2);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

template <class T>
T* Own(GameObject* g) {
    T* c = g->GetComponent<T>();
    return c ? c : g->AddComponent<T>();
}

// The widget and panel tweens start from the value they find, belong to their widget or panel (a kill
// by it stops them) and end silently with it.
TEST_F(TweenTest, WidgetAndPanelTweensMoveTheirValueAndBelongToTheirTarget) {
    struct Case {
        const char* name;
        std::function<Tween(GameObject*)> start;       // from 0.2 (alpha) or black (colour) towards 1 / white
        std::function<float(GameObject*)> read;
        std::function<const Object*(GameObject*)> owner;
    };
    const Case cases[] = {
        {"widget alpha",
         [](GameObject* g) { auto* w = Own<UISprite>(g); w->set_alpha(0.2f); return DOFade(w, 1, 1); },
         [](GameObject* g) { return g->GetComponent<UISprite>()->alpha(); },
         [](GameObject* g) -> const Object* { return g->GetComponent<UISprite>(); }},
        {"panel alpha",
         [](GameObject* g) { auto* p = Own<UIPanel>(g); p->alpha = 0.2f; return DOFade(p, 1, 1); },
         [](GameObject* g) { return g->GetComponent<UIPanel>()->alpha; },
         [](GameObject* g) -> const Object* { return g->GetComponent<UIPanel>(); }},
        {"widget colour",
         [](GameObject* g) {
             auto* w = Own<UISprite>(g);
             w->color = {0.2f, 0.2f, 0.2f, 0.2f};
             return DOColor(w, Color::white(), 1);
         },
         [](GameObject* g) { return g->GetComponent<UISprite>()->color.g; },
         [](GameObject* g) -> const Object* { return g->GetComponent<UISprite>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = World::Get().CreateGameObject(c.name);
        int completed = 0;
        c.start(g).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        Run(0.5f);
        EXPECT_NEAR(c.read(g), 0.6f, 1e-3);
        Run(0.5f);
        EXPECT_NEAR(c.read(g), 1.f, 1e-5);
        EXPECT_EQ(completed, 1);

        c.start(g);
        EXPECT_EQ(DOKill(c.owner(g)), 1);
        c.start(g).OnComplete([&] { ++completed; });
        Run(0.25f);
        World::Get().DestroyImmediate(g);
        Run(1.f);
        EXPECT_EQ(completed, 1) << "ended silently with its target";
        EXPECT_EQ(TweenManager::ActiveCount(), 0);
    }
}

// A tween started after the frame's tween step can take the frame's time at once; the step counts
// for that frame, so the frame's tick (when still to come) does not move it again.
TEST_F(TweenTest, AdvanceStepsNowAndStandsForThisFramesStep) {
    int completed = 0;
    Tween a = DOLocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { ++completed; });
    a.Advance(0.25f);
    EXPECT_NEAR(t->localPosition().x, 2.5f, 1e-4);
    TweenManager::Tick(0.25f, 0.25f); // the same frame
    EXPECT_NEAR(t->localPosition().x, 2.5f, 1e-4);
    Time::BeginFrame(0.25f);
    TweenManager::Tick(0.25f, 0.25f); // the next one
    EXPECT_NEAR(t->localPosition().x, 5.f, 1e-4);
    a.Advance(0.5f);
    EXPECT_NEAR(t->localPosition().x, 10.f, 1e-4);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive());
    a.Advance(1.f); // a finished tween's handle does nothing
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoLoopsReturnAndRecordsAreReused) {
    DOLocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Run(0.75f);
    EXPECT_NEAR(t->localPosition().x, 5, 1e-3);
    Run(0.3f);
    EXPECT_NEAR(t->localPosition().x, 0, 1e-3);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    // Completion callbacks may start the next tween (the pool hands back the same record).
    int chain = 0;
    std::function<void()> again = [&] {
        if (++chain < 5) DOLocalMoveX(t, static_cast<float>(chain), 0.1f).OnComplete(again);
    };
    DOLocalMoveX(t, 0, 0.1f).OnComplete(again);
    Run(1.0f);
    EXPECT_EQ(chain, 5);
    EXPECT_NEAR(t->localPosition().x, 4, 1e-3);
}

} // namespace

TEST_F(TweenTest, KillingATargetsTweensFindsOnlyItsOwnInTheOrderTheyStarted) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(World::Get().CreateGameObject("Crowd"));
        DOMove(crowd.back()->transform(), {1, 1, 0}, 1);
    }
    std::vector<int> order;
    DOLocalMoveX(t, 3, 1).OnComplete([&] { order.push_back(1); });
    DOMove(crowd[5]->transform(), {2, 0, 0}, 1).SetLink(go).OnComplete([&] { order.push_back(2); });
    DOScale(t, 2, 1).OnComplete([&] { order.push_back(3); });
    // Moved over to the target by its link.
    DOMove(crowd[9]->transform(), {3, 0, 0}, 1).SetLink(t).OnComplete([&] { order.push_back(4); });
    EXPECT_EQ(DOKill(t, true), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(DOKill(go, true), 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 200);
    EXPECT_EQ(DOKill(t), 0);
    // A tween that ran to its end is no longer the target's.
    DOScale(t, 3, 0.1f);
    Run(0.2f);
    EXPECT_EQ(DOKill(t), 0);
    EXPECT_EQ(DOKill(crowd[0]->transform()), 1) << "the others keep theirs";
    DOScale(t, 1, 1);
    EXPECT_EQ(DOKill(t), 1);
}
