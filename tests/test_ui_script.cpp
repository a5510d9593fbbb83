// Scripted input through the real frame loop: taps in design coordinates, clicks by object path,
// drags and keys, and the clear stop on a line that cannot be carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScript.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIWidget.h"

using namespace ef;

namespace {

// Stands in for a game screen's handlers. It sits on the UI root, so the buttons' onClick entries,
// which name a method and no target, end up here; calls keeps them in order, so a test can check
// both which button was hit and when.
class ScriptProbe : public Behaviour {
public:
    std::vector<std::string> calls;
    // Counts the frames in which Escape goes down, not the frames it is held, so one scripted key
    // line must give exactly 1.
    int escapes = 0;
    void Update() override {
        if (Input::GetKeyDown("Escape")) ++escapes;
    }
    void OnA() { calls.push_back("A"); }
    void OnB() { calls.push_back("B"); }
};
// Runs during static initialisation, before a test builds its JSON. The string here is the
// component "type" used in SetUp, and the method strings are what onClick entries look up; a
// renamed method must be changed in both places.
Register<ScriptProbe> regProbe("UITestScriptProbe", [](auto& r) {
    r.template Base<Behaviour>();
    r.Method("OnA", &ScriptProbe::OnA);
    r.Method("OnB", &ScriptProbe::OnB);
});

// The position is relative to the parent and marks the centre, so BtnA at (-260, 540) covers x
// -340..-180 and y 500..580. The brace levels matter: onClick must become an array holding one
// object, and one level fewer would make it a plain object.
Json Btn(const std::string& name, float x, float y, const std::string& method) {
    return {{"name", name}, {"transform", {{"position", {x, y, 0}}}},
            {"components", {{{"type", "UIWidget"}, {"width", 160}, {"height", 80}}, {{"type", "UIButton"}, {"onClick", {{{"method", method}}}}}}}};
}

class UIScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine lives as long as the process, so the first test starts it and later ones
        // reuse it. That is why the state below has to be reset for each test.
        if (!Engine::Get().initialized()) {
            EngineConfig c;
            c.headless = true;
            std::string err;
            ASSERT_TRUE(Engine::Get().Init(c, &err)) << err;
        }
        World::Get().Clear();
        Time::Reset();
        Input::Reset();
        UIInput::Reset();
        UIScript::Stop();
        // A button near the design's top-left corner, another inside a screen copy, a slider.
        Json slider = {{"name", "Slider"}, {"transform", {{"position", {0, -300, 0}}}},
                       {"components", {{{"type", "UIWidget"}, {"width", 400}, {"height", 60}}, {{"type", "UISlider"}, {"value", 0}}}}};
        // The scripts say Menu/BtnB, while the real path is Menu(Clone)/Buttons/BtnB. The lookup
        // therefore has to accept the name without its copy suffix and to skip the level in
        // between.
        Json screen = {{"name", "Menu(Clone)"}, {"children", {{{"name", "Buttons"}, {"children", {Btn("BtnB", 0, 0, "OnB")}}}}}};
        Json root = {{"name", "UIRoot"}, {"components", {{{"type", "UIRoot"}}, {{"type", "UITestScriptProbe"}}}},
                     {"children", {Btn("BtnA", -260, 540, "OnA"), screen, slider}}};
        std::vector<std::string> errors;
        auto t = Template::FromJson(root, "script-test", &errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        rootObj = t->Instantiate();
        probe = rootObj->GetComponent<ScriptProbe>();
    }
    void TearDown() override {
        UIScript::Stop();
        World::Get().Clear();
    }
    // Each step is a fixed 1/60 s, so script times turn into frame counts: 0.25 s is 15 frames, 20
    // frames are a third of a second and 90 frames are 1.5 s.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(1.f / 60);
    }
    GameObject* rootObj = nullptr;
    ScriptProbe* probe = nullptr;
};

TEST_F(UIScriptTest, TapsUseTopLeftDesignPixelsAndClicksFindWidgetsByPath) {
    // BtnA sits at design (-260, 540) from the centre: 100 px from the left, 100 px from the top.
    std::string err;
    // A comment line, a blank line and a trailing comment are mixed in to show that they are
    // skipped. The wait lasts about 3 frames, which leaves the other 17 for the tap, the click and
    // the key.
    ASSERT_TRUE(UIScript::StartText("# tap then click\nwait 0.05\ntap 100 100\n\nclick Menu/BtnB   # through the copy's name\n"
                                    "key Escape\n", "test", err)) << err;
    RunFrames(20);
    EXPECT_TRUE(UIScript::finished());
    EXPECT_EQ(UIScript::failure(), "");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(probe->escapes, 1);
    // The centre maps to itself even if y were not flipped, so it proves the scale alone; the (0,
    // 0) check after it proves the flip.
    const Vector2 s = UIScript::ToScreen(360, 640);
    EXPECT_FLOAT_EQ(s.x, 360);
    EXPECT_FLOAT_EQ(s.y, 640);
    EXPECT_FLOAT_EQ(UIScript::ToScreen(0, 0).y, 1280) << "the script's top is the screen's top";
}

TEST_F(UIScriptTest, DragsMoveThroughTheRealInputPath) {
    std::string err;
    // Across the slider, left edge to right edge, in a quarter of a second.
    ASSERT_TRUE(UIScript::StartText("drag 160 940 560 940 0.25\n", "test", err)) << err;
    // The slider's centre (0, -300) is (360, 940) in script coordinates and it is 400 wide, so the
    // drag runs from x 160 to 560, value 0 to 1. It takes 15 frames; the rest leave room for the
    // release.
    RunFrames(30);
    EXPECT_TRUE(UIScript::finished());
    EXPECT_NEAR(rootObj->transform()->Find("Slider")->gameObject()->GetComponent<UISlider>()->value(), 1.f, 1e-3);
}

TEST_F(UIScriptTest, ACoveredOrMissingWidgetStopsTheProgramWithTheLine) {
    GameObject* blocker = World::Get().CreateGameObject("Blocker", rootObj->transform());
    blocker->AddComponent<UIPanel>()->depth = 50;
    auto* w = blocker->AddComponent<UIWidget>();
    w->collider = true;
    w->SetDimensions(720, 1280);
    std::string err;
    ASSERT_TRUE(UIScript::StartText("wait 0\nclick Menu/BtnB\n", "test", err)) << err;
    RunFrames(90); // the one-second grace for screens still opening
    EXPECT_EQ(UIScript::failure(), "script line 2: 'Menu/BtnB' is covered by 'Blocker'");
    EXPECT_TRUE(Engine::Get().quitRequested());
    EXPECT_TRUE(probe->calls.empty());

    // The failed script has asked the engine to quit, but RunFrames calls Frame directly, so a
    // second script can still run in the same test.
    UIScript::Stop();
    ASSERT_TRUE(UIScript::StartText("click Nowhere/Btn\n", "test", err));
    RunFrames(90);
    EXPECT_EQ(UIScript::failure(), "script line 1: no object 'Nowhere/Btn' under the UI root");
}

TEST_F(UIScriptTest, ABlockerThatGoesAwayInTimeIsWaitedFor) {
    GameObject* blocker = World::Get().CreateGameObject("Blocker", rootObj->transform());
    blocker->AddComponent<UIPanel>()->depth = 50;
    auto* w = blocker->AddComponent<UIWidget>();
    w->collider = true;
    w->SetDimensions(720, 1280);
    std::string err;
    ASSERT_TRUE(UIScript::StartText("click Menu/BtnB\n", "test", err));
    // A third of a second is well inside the one-second grace, so the click must still be pending
    // here and not have failed.
    RunFrames(20);
    blocker->SetActive(false); // the screen finished opening
    RunFrames(5);
    EXPECT_EQ(UIScript::failure(), "");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"B"}));
}

TEST_F(UIScriptTest, BadLinesAreReportedBeforeAnythingRuns) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"wait 1\nwiat 2\n", "script line 2: unknown command 'wiat' (wait, click, tap, drag, key)"},
        {"tap 10\n", "script line 1: expected 'tap X Y'"},
        {"tap 10 abc\n", "script line 1: 'abc' is not a number (tap X Y)"},
        {"drag 1 2 3 4\n", "script line 1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
        {"wait -1\n", "script line 1: wait needs a time of 0 seconds or more"},
        {"# fine\nkey NoSuchKey\n", "script line 2: unknown key 'NoSuchKey' (use SDL key names: Escape, Space, Return, A, ...)"},
        {"click\n", "script line 1: expected 'click PATH' (an object path under the UI root, no spaces)"},
        {"tap 1e30 1e30\n", "script line 1: the point (1e30, 1e30) is outside the 720 x 1280 design layout (x 0..720, y 0..1280)"},
        {"wait 1\ntap -1 10\n", "script line 2: the point (-1, 10) is outside the 720 x 1280 design layout (x 0..720, y 0..1280)"},
        {"drag 10 10 721 10 1\n", "script line 1: the point (721, 10) is outside the 720 x 1280 design layout (x 0..720, y 0..1280)"},
        {"tap nan 10\n", "script line 1: 'nan' is not a number (tap X Y)"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the previous one cannot pass for this
        // one's.
        std::string err;
        EXPECT_FALSE(UIScript::StartText(c.text, "bad", err)) << c.text;
        EXPECT_EQ(err, c.error);
    }
    std::string err;
    EXPECT_FALSE(UIScript::Start("/nonexistent/script.txt", err));
    EXPECT_EQ(err, "cannot read the script '/nonexistent/script.txt'");
}

} // namespace
