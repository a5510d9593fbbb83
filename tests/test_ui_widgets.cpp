// Widgets: which widget a press reaches, handlers called by name, grid layout, fill geometry and
// anchors on phones of different shapes. Input goes through Input and the widget router.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"
#include "engine/ui/UIWidget.h"

using namespace ef;

namespace {

// Records handler calls in order, as the visible result of a click. Root puts one beside UIRoot,
// where handlers without a target find it; a test can add another to a child to see which object
// was reached. OnNamed also records its argument, so "start" is logged as "named:start".
class ClickLog : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnClickA() { calls.push_back("A"); }
    void OnClickB() { calls.push_back("B"); }
    void OnNamed(std::string s) { calls.push_back("named:" + s); }
};
// Makes the class known to the templates and its methods callable by name. The names have to match
// the JSON strings in Root, Button and the handler tests.
Register<ClickLog> regClickLog("UITestClickLog", [](auto& r) {
    r.template Base<Behaviour>();
    r.Method("OnClickA", &ClickLog::OnClickA);
    r.Method("OnClickB", &ClickLog::OnClickB);
    r.Method("OnNamed", &ClickLog::OnNamed);
});

// Drives the widget router without the engine's frame loop: a test builds a tree, then Mouse and
// Click each play whole input frames. Nothing else runs between them, so layout steps such as
// Apply, Reposition or UpdateScale have to be called by the test itself.
class UIWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        Time::Reset();
        Input::Reset();
        UIInput::Reset();
        // At the design size one design unit is one pixel. The size is global and some tests
        // change it, so TearDown sets it back as well.
        Screen::SetSize(720, 1280);
    }
    void TearDown() override {
        World::Get().Clear();
        Screen::SetSize(720, 1280);
    }

    // Errors in the JSON fail the test but do not end it. The result is null when no template
    // could be made.
    GameObject* Build(const Json& j) {
        std::vector<std::string> errors;
        auto t = Template::FromJson(j, "test", &errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        return t ? t->Instantiate() : nullptr;
    }
    // One frame of the widget router with the mouse at a design point.
    void Mouse(Vector2 design, bool down, bool up) {
        // Starts a new input frame, so the press or release of the previous call is not seen a
        // second time. The injected events must come after this and before Process, which reads
        // them.
        Input::BeginFrame();
        const Vector2 s = UIRoot::DesignToScreen(design);
        // The pointer moves even when no button changes, which is how the tests hover and drag.
        Input::InjectMouseMove(s);
        if (down) Input::InjectMouseButton(0, true, s);
        if (up) Input::InjectMouseButton(0, false, s);
        UIInput::Process();
    }
    // Press and release fall in two separate frames, as with an ordinary click; the case where
    // both fall in one has its own test below.
    void Click(Vector2 design) {
        Mouse(design, true, false);
        Mouse(design, false, true);
    }
};

// The rectangle is centred on pos: 200 x 100 at (-200, 0) covers x -300..-100 and y -50..50. The
// component order is relied on: tests edit components[0] as the widget and components[1] as the
// button.
Json Button(const std::string& name, Vector2 pos, int depth, const std::string& method) {
    return {{"name", name}, {"transform", {{"position", {pos.x, pos.y, 0}}}},
            {"components", {{{"type", "UIWidget"}, {"width", 200}, {"height", 100}, {"depth", depth}},
                            {{"type", "UIButton"}, {"onClick", {{{"method", method}}}}}}}};
}

// The panel has no transform entry, so positions of its children read as design coordinates when
// it hangs directly under the root.
Json Panel(const std::string& name, int depth, Json children) {
    return {{"name", name}, {"components", {{{"type", "UIPanel"}, {"depth", depth}}}}, {"children", std::move(children)}};
}

Json Root(Json children) {
    return {{"name", "UIRoot"}, {"components", {{{"type", "UIRoot"}}, {{"type", "UITestClickLog"}}}}, {"children", std::move(children)}};
}

TEST_F(UIWidgetTest, PanelDepthDecidesBeforeWidgetDepthAndBlockersStopPresses) {
    // Both buttons cover the centre. B has the greater widget depth, 100 against 0, and A the
    // greater panel depth, 10 against 5, so the two rules give different answers.
    GameObject* root = Build(Root({Panel("Low", 5, {Button("B", {0, 0}, 100, "OnClickB")}),
                                   Panel("High", 10, {Button("A", {0, 0}, 0, "OnClickA")})}));
    auto* log = root->GetComponent<ClickLog>();
    UIRoot* ui = root->GetComponent<UIRoot>();

    // The higher panel wins although its widget's own depth is lower.
    ASSERT_NE(ui->WidgetAt({0, 0}), nullptr);
    EXPECT_EQ(ui->WidgetAt({0, 0})->gameObject()->name, "A");
    Click({0, 0});
    EXPECT_EQ(log->calls, (std::vector<std::string>{"A"}));

    // Raising the other screen's panel puts it on top.
    ui->Find("Low")->GetComponent<UIPanel>()->depth = 20;
    Click({0, 0});
    EXPECT_EQ(log->calls.back(), "B");

    // Inside one panel the widget depth decides.
    ui->Find("High/A")->GetComponent<UIWidget>()->depth = 200;
    ui->Find("High")->GetComponent<UIPanel>()->depth = 20;
    ui->Find("Low")->transform()->SetParent(ui->Find("High")->transform());
    // Both panels now have depth 20, with Low inside High. A's widget depth of 200 still loses to
    // B's 100, because widget depths are not compared across panels; the tie is settled by tree
    // order.
    ui->Find("High/Low")->GetComponent<UIPanel>()->depth = 20;
    Click({0, 0});
    EXPECT_EQ(log->calls.back(), "B") << "same panel depth: the later panel in the tree is on top";

    // A full-screen blocker with no handler above everything swallows the press.
    GameObject* blocker = World::Get().CreateGameObject("Blocker", root->transform());
    blocker->AddComponent<UIPanel>()->depth = 100;
    auto* bw = blocker->AddComponent<UIWidget>();
    // The blocker has no button, so it takes part in hit tests through its collider flag.
    bw->collider = true;
    // Sizes the widget to the screen at once. The click near the corner at (300, -600) below
    // checks that the blocker really covers more than the centre.
    blocker->AddComponent<UIStretch>()->Apply();
    const std::size_t before = log->calls.size();
    Click({0, 0});
    Click({300, -600});
    EXPECT_EQ(log->calls.size(), before);
    // The press is not lost on the way: the hit test returns the blocker itself, and having no
    // handler it calls nothing.
    EXPECT_EQ(ui->WidgetAt({0, 0}), bw);

    // Hidden blockers let presses through again.
    blocker->SetActive(false);
    Click({0, 0});
    EXPECT_EQ(log->calls.size(), before + 1);
}

TEST_F(UIWidgetTest, ClickNeedsPressAndReleaseOnTheSameWidgetAndAnEnabledButton) {
    // A covers x -300..-100 and B covers 100..300, so the two never overlap and each point used
    // below belongs to one button at most.
    GameObject* root = Build(Root({Button("A", {-200, 0}, 0, "OnClickA"), Button("B", {200, 0}, 0, "OnClickB")}));
    auto* log = root->GetComponent<ClickLog>();
    auto* a = root->transform()->Find("A")->gameObject()->GetComponent<UIButton>();

    Mouse({-200, 0}, true, false);
    Mouse({200, 0}, false, true); // released over another button (a drag away)
    // Neither button fires: A saw no release, and B saw no press.
    EXPECT_TRUE(log->calls.empty());

    a->set_isEnabled(false);
    Click({-200, 0});
    EXPECT_TRUE(log->calls.empty());
    a->set_isEnabled(true);
    Click({-200, 0});
    EXPECT_EQ(log->calls, (std::vector<std::string>{"A"}));
    // Half the height is 50, so y 49 hits and y 51 misses. The log grows from 1 entry to 2, not to
    // 3.
    Click({-200, 49});  // inside the 200 x 100 rectangle
    Click({-200, 51});  // just outside
    EXPECT_EQ(log->calls.size(), 2u);
}

// A phone tap shorter than a slow frame reaches the game as a touch that began and ended in one frame.
TEST_F(UIWidgetTest, ATapThatBeginsAndEndsWithinOneFrameStillClicks) {
    GameObject* root = Build(Root({Button("A", {-200, 0}, 0, "OnClickA")}));
    auto* log = root->GetComponent<ClickLog>();
    const Vector2 at = UIRoot::DesignToScreen({-200, 0});
    // Both touch phases go in before a single Process, so the router has to handle a press and its
    // release in the same pass. Reading just the final state, no finger down, would lose the tap.
    Input::BeginFrame();
    Input::InjectTouch(7, at, TouchPhase::Began);
    Input::InjectTouch(7, at, TouchPhase::Ended);
    UIInput::Process();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"A"}));
    // An empty frame follows, to show that the tap is used up and does not click again.
    Input::BeginFrame();
    UIInput::Process();
    EXPECT_EQ(log->calls.size(), 1u) << "once";
}

TEST_F(UIWidgetTest, HandlersAreFoundByTargetComponentAndMethodName) {
    // The three entries run in one click. The first has no target and reaches the log on the root;
    // "." with a component also means the root here; "Other" is a path from the root to its child.
    // The root's log thus gets A and named:start, and Other's own log gets B.
    Json btn = Button("Btn", {0, 0}, 0, "OnClickA");
    btn["components"][1]["onClick"] = {
        {{"method", "OnClickA"}},
        {{"target", "."}, {"component", "UITestClickLog"}, {"method", "OnNamed"}, {"arg", "start"}},
        {{"target", "Other"}, {"method", "OnClickB"}}};
    Json other = {{"name", "Other"}, {"components", {{{"type", "UITestClickLog"}}}}};
    GameObject* root = Build(Root({btn, other}));
    Click({0, 0});
    EXPECT_EQ(root->GetComponent<ClickLog>()->calls, (std::vector<std::string>{"A", "named:start"}));
    EXPECT_EQ(root->transform()->Find("Other")->gameObject()->GetComponent<ClickLog>()->calls, (std::vector<std::string>{"B"}));

    // A method no component of the target has is reported when the screen is built.
    Json bad = Button("Bad", {0, 0}, 0, "OnClickMissing");
    std::vector<std::string> errors;
    auto t = Template::FromJson(Root({bad}), "bad", &errors);
    ASSERT_TRUE(t);
    auto* badButton = t->Instantiate()->transform()->Find("Bad")->gameObject()->GetComponent<UIButton>();
    // The entry with the unknown method is kept in the list, and Resolve shows the failure by
    // returning null. The size check comes first so that the index below is valid.
    ASSERT_EQ(badButton->onClick.size(), 1u);
    EXPECT_EQ(badButton->onClick[0].Resolve(), nullptr);
}

TEST_F(UIWidgetTest, PressTintFollowsTheTintTargetAndAClearedTargetKeepsItsColour) {
    GameObject* root = Build(Root({Button("Btn", {0, 0}, 0, "OnClickA")}));
    GameObject* go = root->transform()->Find("Btn")->gameObject();
    auto* w = go->GetComponent<UIWidget>();
    auto* b = go->GetComponent<UIButton>();
    // Mouse does not advance the clock, so a tint that took time would not have arrived when the
    // colour is read. With duration 0 it applies within the same call.
    b->duration = 0;
    Mouse({0, 0}, true, false);
    EXPECT_LT(w->color.r, 0.9f);
    EXPECT_FLOAT_EQ(w->color.a, 1.f) << "tints leave alpha alone";
    Mouse({0, 0}, false, true);
    EXPECT_FLOAT_EQ(w->color.r, 1.f);
    // From here on the button has nothing to tint, so a press must leave the widget's red at 1.
    b->ClearTweenTarget();
    Mouse({0, 0}, true, false);
    EXPECT_FLOAT_EQ(w->color.r, 1.f);
    Mouse({0, 0}, false, true);
}

TEST_F(UIWidgetTest, ToggleGroupsActLikeRadioButtons) {
    // The shared group number ties the toggles together. At 100 wide and 200 apart they cover
    // -250..-150, -50..50 and 150..250, so each click lands on one.
    auto toggle = [](const std::string& name, float x, bool on) {
        return Json{{"name", name}, {"transform", {{"position", {x, 0, 0}}}},
                    {"components", {{{"type", "UIWidget"}, {"width", 100}, {"height", 100}},
                                    {{"type", "UIToggle"}, {"group", 3}, {"value", on}}}}};
    };
    GameObject* root = Build(Root({toggle("One", -200, true), toggle("Two", 0, false), toggle("Three", 200, false)}));
    auto value = [&](const char* n) { return root->transform()->Find(n)->gameObject()->GetComponent<UIToggle>()->value(); };
    Click({0, 0});
    EXPECT_FALSE(value("One"));
    EXPECT_TRUE(value("Two"));
    Click({0, 0}); // the one that is on stays on
    EXPECT_TRUE(value("Two"));
    Click({200, 0});
    EXPECT_FALSE(value("Two"));
    EXPECT_TRUE(value("Three"));
}

// One grid setting and the local positions it must give. A perLine of 0 means no wrapping: five
// cells then make a single line.
struct GridCase {
    const char* name;
    UIGridArrangement arrangement;
    int perLine;
    Vector2 pivot;
    std::vector<Vector2> expected;  // the active children, in order
};

TEST_F(UIWidgetTest, GridPlacesActiveChildrenInCells) {
    // Cells are 100 x 50 and the pivot shifts the block as a whole. Five cells in rows of three
    // make 3 columns and 2 rows, so the cell centres span 200 x 50. Pivot (0.5, 0.5) starts at
    // (-100, 25), and pivot (1, 0) starts at (-200, 50). The short last row is not centred: it
    // starts in the same column as the first.
    const std::vector<GridCase> cases = {
        {"top-left rows of three", UIGridArrangement::Horizontal, 3, {0, 1}, {{0, 0}, {100, 0}, {200, 0}, {0, -50}, {100, -50}}},
        {"centred block", UIGridArrangement::Horizontal, 3, {0.5f, 0.5f}, {{-100, 25}, {0, 25}, {100, 25}, {-100, -25}, {0, -25}}},
        {"one line", UIGridArrangement::Horizontal, 0, {0, 1}, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
        {"columns of two", UIGridArrangement::Vertical, 2, {0, 1}, {{0, 0}, {0, -50}, {100, 0}, {100, -50}, {200, 0}}},
        {"bottom-right", UIGridArrangement::Horizontal, 3, {1, 0}, {{-200, 50}, {-100, 50}, {0, 50}, {-200, 0}, {-100, 0}}},
    };
    for (const GridCase& c : cases) {
        // Drops the previous case's grid and cells, so each case starts from an empty world.
        World::Get().Clear();
        GameObject* gridObj = World::Get().CreateGameObject("Grid");
        std::vector<Transform*> kids;
        for (int i = 0; i < 6; ++i) {
            GameObject* k = World::Get().CreateGameObject("Cell" + std::to_string(i), gridObj->transform());
            kids.push_back(k->transform());
        }
        // Five cells remain, and Cell3 must move up into the third place; a gap left for the
        // hidden one would shift each later position.
        kids[2]->gameObject()->SetActive(false); // skipped
        auto* grid = gridObj->AddComponent<UIGrid>();
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.perLine;
        grid->cellWidth = 100;
        grid->cellHeight = 50;
        grid->pivot = c.pivot;
        grid->Reposition();
        std::size_t e = 0;
        for (Transform* k : kids) {
            // e advances for active children alone, so it stays in step with expected while the
            // hidden cell is passed over.
            if (!k->gameObject()->activeSelf()) continue;
            ASSERT_LT(e, c.expected.size()) << c.name;
            EXPECT_NEAR(k->localPosition().x, c.expected[e].x, 1e-3) << c.name << " child " << e;
            EXPECT_NEAR(k->localPosition().y, c.expected[e].y, 1e-3) << c.name << " child " << e;
            ++e;
        }
    }
}

// Shoelace formula: the cross products of neighbouring corners add up to twice the area, and the
// modulo joins the last corner to the first. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2
// and gives 1. The absolute value makes the result the same for either winding, which matters
// because an inverted fill may run the other way.
float PolygonArea(const Vector2* p, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

TEST_F(UIWidgetTest, SideFillsCutTheRectangleFromTheChosenSide) {
    GameObject* go = World::Get().CreateGameObject("Bar");
    auto* s = go->AddComponent<UISprite>();
    s->SetDimensions(200, 100);
    s->type = UISpriteType::Filled;
    Rect part, uv;
    struct Case { UIFillDirection dir; bool invert; float amount; Rect part; Rect uv; };
    // The sprite covers x -100..100 and y -50..50, and part is given by its lower-left corner.
    // Inverted horizontal at 0.25 is 50 wide and ends at the right edge, so it starts at x 50 and
    // u 0.75. Inverted vertical at 0.3 is 30 high and ends at the top, so it starts at y 20; the
    // image's top row is v 0, so uv.y is 0 there.
    const Case cases[] = {
        {UIFillDirection::Horizontal, false, 0.25f, {-100, -50, 50, 100}, {0, 0, 0.25f, 1}},
        {UIFillDirection::Horizontal, true, 0.25f, {50, -50, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {UIFillDirection::Vertical, false, 0.5f, {-100, -50, 200, 50}, {0, 0.5f, 1, 0.5f}},  // from the bottom; uv rows from the top
        {UIFillDirection::Vertical, true, 0.3f, {-100, 20, 200, 30}, {0, 0, 1, 0.3f}},
    };
    for (const Case& c : cases) {
        s->fillDirection = c.dir;
        s->invert = c.invert;
        s->fillAmount = c.amount;
        ASSERT_TRUE(s->FilledPart(part, uv));
        EXPECT_NEAR(part.x, c.part.x, 1e-3); EXPECT_NEAR(part.y, c.part.y, 1e-3);
        EXPECT_NEAR(part.width, c.part.width, 1e-3); EXPECT_NEAR(part.height, c.part.height, 1e-3);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-3); EXPECT_NEAR(uv.y, c.uv.y, 1e-3);
        EXPECT_NEAR(uv.width, c.uv.width, 1e-3); EXPECT_NEAR(uv.height, c.uv.height, 1e-3);
    }
    // An empty fill is reported through the return value, so the caller has nothing to draw and
    // the rectangles are not checked.
    s->fillAmount = 0;
    EXPECT_FALSE(s->FilledPart(part, uv));
}

TEST_F(UIWidgetTest, RadialFillsCoverTheSweptShareOfASquare) {
    GameObject* go = World::Get().CreateGameObject("Cooldown");
    auto* s = go->AddComponent<UISprite>();
    s->SetDimensions(100, 100);
    s->type = UISpriteType::Filled;
    // Share is the covered part of the square's area. The point is needed as well, since a sweep
    // in the wrong direction could have the right area.
    struct Case { UIFillDirection dir; UIFillOrigin origin; bool invert; float amount; float share; Vector2 inside; };
    // Shares are exact for a square at multiples of 45 degrees; `inside` is a point the region covers.
    const Case cases[] = {
        {UIFillDirection::Radial360, UIFillOrigin::Top, false, 0.125f, 0.125f, {10, 40}},
        {UIFillDirection::Radial360, UIFillOrigin::Top, false, 0.25f, 0.25f, {30, 30}},   // clockwise: the top-right quarter
        {UIFillDirection::Radial360, UIFillOrigin::Top, true, 0.25f, 0.25f, {-30, 30}},   // anticlockwise: top-left
        {UIFillDirection::Radial360, UIFillOrigin::Top, false, 0.5f, 0.5f, {30, -30}},
        {UIFillDirection::Radial360, UIFillOrigin::Top, false, 0.75f, 0.75f, {-30, -30}},
        {UIFillDirection::Radial360, UIFillOrigin::Top, false, 1.f, 1.f, {-30, 30}},
        {UIFillDirection::Radial180, UIFillOrigin::Bottom, false, 0.5f, 0.5f, {-30, 10}},
        {UIFillDirection::Radial90, UIFillOrigin::BottomLeft, false, 0.5f, 0.5f, {-40, 0}},
    };
    for (const Case& c : cases) {
        s->fillDirection = c.dir;
        s->fillOrigin = c.origin;
        s->invert = c.invert;
        s->fillAmount = c.amount;
        Vector2 pts[12];
        // The array's size is passed along and the number of points written comes back. Below 3
        // points there is no area, and the loops that follow could not form a triangle.
        const int n = s->RadialFan(pts, 12);
        ASSERT_GE(n, 3);
        EXPECT_NEAR(PolygonArea(pts, n) / (100 * 100), c.share, 1e-3) << "amount " << c.amount;
        // The fan around pts[0] contains `inside`.
        bool found = false;
        // The outline is split into triangles (pts[0], pts[i], pts[i + 1]), and the search ends at
        // the first one that holds the point.
        for (int i = 1; i + 1 < n && !found; ++i) {
            const Vector2 a = pts[0], b = pts[i], d = pts[i + 1], p = c.inside;
            // Each value tells on which side of one edge the point lies; equal signs on all three
            // mean it is inside. For the triangle (0,0), (0,50), (50,50) and the point (10, 40)
            // they are -500, -500 and -1500. Both sign patterns are accepted, as the winding is
            // not fixed. Zero counts as inside, which (30, 30) needs: it lies on the diagonal
            // shared by two triangles of the quarter fill.
            const float s1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            const float s2 = (d.x - b.x) * (p.y - b.y) - (d.y - b.y) * (p.x - b.x);
            const float s3 = (a.x - d.x) * (p.y - d.y) - (a.y - d.y) * (p.x - d.x);
            found = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        }
        EXPECT_TRUE(found) << "amount " << c.amount << " should cover (" << c.inside.x << ", " << c.inside.y << ")";
    }
}

// The insets are in the order top, right, bottom, left, in screen pixels, while the expected place
// is in design units, so each inset is divided by 1.5 on the way.
struct SafeAnchorCase {
    SafeInsets insets;  // screen pixels of a 1080 x 2400 phone (1.5 pixels per design pixel)
    UIAnchorSide side;
    Vector2 design;     // expected place in the root's design units
};

TEST_F(UIWidgetTest, AnchorsAtSidesAndCornersKeepInsideTheSafeArea) {
    // The insets are global. A destructor puts them back even when a failed ASSERT leaves the test
    // early, so later tests do not inherit a notch.
    struct Reset {
        ~Reset() { UISafeArea::SetInsets({}); }
    } reset;
    // The visible area is 720 x 1600 design units, so its edges are at x -360..360 and y
    // -800..800. Insets of 90 and 51 move the top to 740 and the bottom to -766. A side anchor
    // sits at the middle of what remains, (740 - 766) / 2 = -13, while Center stays at 0. The
    // negative inset counts as zero and leaves the top at 800.
    const SafeAnchorCase cases[] = {
        // No insets (every native window): the visible area, as before.
        {{}, UIAnchorSide::Top, {0, 800}},
        {{}, UIAnchorSide::BottomLeft, {-360, -800}},
        // A notch of 90 pixels (60 design) and a home indicator of 51 (34 design).
        {{90, 0, 51, 0}, UIAnchorSide::Top, {0, 740}},
        {{90, 0, 51, 0}, UIAnchorSide::TopRight, {360, 740}},
        {{90, 0, 51, 0}, UIAnchorSide::Bottom, {0, -766}},
        {{90, 0, 51, 0}, UIAnchorSide::Left, {-360, -13}},
        // The centre is the screen's: popups stay centred whatever the insets.
        {{90, 0, 51, 0}, UIAnchorSide::Center, {0, 0}},
        // Held sideways with the notch on the left.
        {{0, 0, 0, 30}, UIAnchorSide::Left, {-340, 0}},
        // Nonsense from the page never turns the area inside out.
        {{-5, 0, 0, 0}, UIAnchorSide::Top, {0, 800}},
    };
    GameObject* root = Build(Root({{{"name", "Bar"}, {"components", {{{"type", "UIAnchor"}}}}}}));
    UIRoot* ui = root->GetComponent<UIRoot>();
    auto* anchor = ui->Find("Bar")->GetComponent<UIAnchor>();
    Screen::SetSize(1080, 2400);
    // No frame runs here, so the root has to take up the new screen size explicitly before anchors
    // are applied or positions converted.
    ui->UpdateScale();
    for (const SafeAnchorCase& c : cases) {
        UISafeArea::SetInsets(c.insets);
        anchor->side = c.side;
        // Places the anchor anew from the current insets and side; changing either has no effect
        // on the position read below until this is called.
        anchor->Apply();
        // The world position is converted back to design units, so the expected values do not
        // depend on the root's scale.
        const Vector2 d = ui->WorldToDesign(anchor->transform()->position());
        EXPECT_NEAR(d.x, c.design.x, 1e-2) << "insets " << c.insets.top << "/" << c.insets.left << " side " << static_cast<int>(c.side);
        EXPECT_NEAR(d.y, c.design.y, 1e-2) << "insets " << c.insets.top << "/" << c.insets.left << " side " << static_cast<int>(c.side);
    }
}

// Works in plain screen pixels with y upwards, and needs no UI tree.
TEST_F(UIWidgetTest, APointIsMovedOutOfTheInsetBandsOnly) {
    struct Reset {
        ~Reset() { UISafeArea::SetInsets({}); }
    } reset;
    Screen::SetSize(1080, 2400);
    struct Case {
        SafeInsets insets;
        Vector2 in, out;
    };
    // The margin of 40 counts only on a side that has an inset, so x 5 stays put when the sides
    // have none. At the top, 2390 comes down to 2400 - 90 - 40 = 2270. In the last case the left
    // limit is 640 and the right limit 440; as they cross, x goes to their middle, 540, while y
    // has no inset and keeps its 600.
    const Case cases[] = {
        {{}, {5, 3}, {5, 3}},                           // no insets: nothing moves, even at the edge
        {{90, 0, 51, 0}, {540, 10}, {540, 51 + 40}},    // the home indicator's band: up by the margin
        {{90, 0, 51, 0}, {5, 1200}, {5, 1200}},         // the sides have no inset
        {{90, 0, 51, 0}, {540, 2390}, {540, 2400 - 90 - 40}},
        {{0, 600, 0, 600}, {10, 600}, {540, 600}},      // too narrow for the margin: the middle
    };
    for (const Case& c : cases) {
        UISafeArea::SetInsets(c.insets);
        const Vector2 p = UISafeArea::KeepInside(c.in, 40);
        EXPECT_NEAR(p.x, c.out.x, 1e-3) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(p.y, c.out.y, 1e-3) << c.in.x << "," << c.in.y;
    }
}

// One screen size and anchor setting. The relative offset is a fraction of the visible area, the
// pixel offset is in design units, and both are added to the chosen side.
struct AnchorCase {
    int w, h;
    UIAnchorSide side;
    Vector2 relative, pixels;
    Vector2 design;  // expected place in the root's design units
};

TEST_F(UIWidgetTest, AnchorsFollowTheVisibleAreaOfEachScreen) {
    // The scale is the smaller of width / 720 and height / 1280, so the design rectangle always
    // fits. For 1080 x 2400 that is 1.5 and 1600 units of height are visible; for 1536 x 2048 it
    // is 1.6 and 960 units of width are. The relative offset follows the visible height: 0.04
    // gives 51.2 of 1280 and 64 of 1600. Left on the tablet is -480 + 10 = -470.
    const AnchorCase cases[] = {
        // 1080 x 1920 is the design shape scaled by 1.5: the design rectangle fills the screen.
        {1080, 1920, UIAnchorSide::Top, {}, {}, {0, 640}},
        {1080, 1920, UIAnchorSide::BottomRight, {}, {}, {360, -640}},
        {1080, 1920, UIAnchorSide::Center, {0, 0.04f}, {}, {0, 51.2f}},
        // A tall phone: the width fits, the height shows 1600 design pixels.
        {1080, 2400, UIAnchorSide::Top, {}, {0, -20}, {0, 780}},
        {1080, 2400, UIAnchorSide::Bottom, {}, {}, {0, -800}},
        {1080, 2400, UIAnchorSide::Center, {0, 0.04f}, {}, {0, 64}},
        // A tablet: the height fits, the width shows 960 design pixels.
        {1536, 2048, UIAnchorSide::TopRight, {}, {}, {480, 640}},
        {1536, 2048, UIAnchorSide::Left, {}, {10, 0}, {-470, 0}},
        {1536, 2048, UIAnchorSide::Center, {0, 0.04f}, {}, {0, 51.2f}},
    };
    // The holder stands off the centre on purpose. With the parent at the origin, local and root
    // positions would be equal and a missing conversion would go unnoticed.
    GameObject* root = Build(Root({{{"name", "Holder"}, {"transform", {{"position", {100, 50, 0}}}},
                                    {"children", {{{"name", "Bar"}, {"components", {{{"type", "UIAnchor"}}}}}}}}}));
    UIRoot* ui = root->GetComponent<UIRoot>();
    auto* anchor = ui->Find("Holder/Bar")->GetComponent<UIAnchor>();
    for (const AnchorCase& c : cases) {
        Screen::SetSize(c.w, c.h);
        // Must follow SetSize and come before Apply, as the anchor's result depends on the scale
        // and visible area that the root holds.
        ui->UpdateScale();
        anchor->side = c.side;
        anchor->relativeOffset = c.relative;
        anchor->pixelOffset = c.pixels;
        anchor->Apply();
        const Vector2 d = ui->WorldToDesign(anchor->transform()->position());
        EXPECT_NEAR(d.x, c.design.x, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(d.y, c.design.y, 1e-2) << c.w << "x" << c.h;
        // The parent's offset is taken out: the local position is relative to "Holder".
        EXPECT_NEAR(anchor->transform()->localPosition().x, c.design.x - 100, 1e-2);
    }
    // Corners land on the screen's own corners.
    Screen::SetSize(1080, 2400);
    ui->UpdateScale();
    anchor->side = UIAnchorSide::TopRight;
    // The last case's offsets are still set on the anchor and would push it away from the corner.
    anchor->relativeOffset = anchor->pixelOffset = {};
    anchor->Apply();
    // Goes the whole way from world to design to screen: the corner (360, 800) times 1.5, measured
    // from the centre, is the pixel (1080, 2400).
    const Vector2 s = UIRoot::DesignToScreen(ui->WorldToDesign(anchor->transform()->position()));
    EXPECT_NEAR(s.x, 1080, 1e-2);
    EXPECT_NEAR(s.y, 2400, 1e-2);
}

// Presses, releases and hover in one frame all read one list; only a change of the tree makes a new one.
TEST_F(UIWidgetTest, HitTestsInOneFrameShareOneDrawList) {
    GameObject* root = Build(Root({Panel("Low", 5, {Button("B", {0, 0}, 0, "OnClickB")}),
                                   Panel("High", 10, {Button("A", {0, 0}, 0, "OnClickA"), Button("C", {0, 300}, 0, "OnClickA")})}));
    UIRoot* ui = root->GetComponent<UIRoot>();
    UIRenderer& renderer = UIRenderer::Get();

    // The renderer is shared by the whole process, so the counter may already hold builds of
    // earlier tests. Only the difference is compared.
    const std::uint64_t before = renderer.builds();
    // Makes 160 hit tests: a covered point, a point with one button, an empty point that must give
    // null, and the entry that takes screen pixels.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(ui->WidgetAt({0, 0})->gameObject()->name, "A");
        EXPECT_EQ(ui->WidgetAt({0, 300})->gameObject()->name, "C");
        EXPECT_EQ(ui->WidgetAt({0, -500}), nullptr);
        EXPECT_NE(UIRoot::HitTestScreen(UIRoot::DesignToScreen({0, 0})), nullptr);
    }
    Mouse({0, 300}, false, false); // hover
    Click({0, 0});
    // The one build belongs to the first hit test above. Mouse and Click start new input frames,
    // and these must not cause another build while the tree is unchanged.
    EXPECT_EQ(renderer.builds() - before, 1u);
    EXPECT_EQ(root->GetComponent<ClickLog>()->calls, (std::vector<std::string>{"A"}));

    // Moving a widget changes no order: it is found where it went, from the same list.
    ui->Find("High/C")->transform()->set_localPosition({0, -300, 0});
    EXPECT_EQ(ui->WidgetAt({0, -300})->gameObject()->name, "C");
    EXPECT_EQ(renderer.builds() - before, 1u);
}

// A change to the tree between two hit tests of a frame is seen by the second one.
TEST_F(UIWidgetTest, AChangedTreeIsSeenByTheNextHitTest) {
    // One change to a fresh tree, made between two hit tests with no frame in between, and the
    // name that must then be on top at the centre.
    struct Case {
        const char* change;
        std::function<void(UIRoot*)> apply;
        const char* expected;  // the widget at (0, 0) afterwards; nullptr for none
    };
    const Case cases[] = {
        {"a widget added on top", [](UIRoot* ui) {
             GameObject* go = World::Get().CreateGameObject("New", ui->Find("High")->transform());
             // Its depth of 5 beats the 1 of A and D in the same panel, and the collider makes it
             // count although it has no button.
             go->AddComponent<UIWidget>()->collider = true;
             go->GetComponent<UIWidget>()->depth = 5;
         }, "New"},
        {"the top widget disabled", [](UIRoot* ui) { ui->FindWidget("High/A")->set_enabled(false); }, "D"},
        {"the top object deactivated", [](UIRoot* ui) { ui->Find("High/A")->SetActive(false); }, "D"},
        {"the top panel disabled", [](UIRoot* ui) { ui->Find("High")->GetComponent<UIPanel>()->set_enabled(false); }, "B"},
        {"a hidden widget enabled", [](UIRoot* ui) { ui->FindWidget("High/Hidden")->set_enabled(true); }, "Hidden"},
        {"a hidden object activated", [](UIRoot* ui) { ui->Find("High/Off")->SetActive(true); }, "Off"},
        {"the lower panel raised", [](UIRoot* ui) { ui->Find("Low")->GetComponent<UIPanel>()->depth = 20; }, "B"},
        {"a widget depth raised", [](UIRoot* ui) { ui->FindWidget("High/D")->depth = 10; }, "D"},
        {"the top widget destroyed", [](UIRoot* ui) {
             World::Get().Destroy(ui->Find("High/A"));
             // Destroy alone does not finish the removal, and no frame end comes to do it, so the
             // pending list is emptied here.
             World::Get().FlushDestroyed();
         }, "D"},
        {"a widget moved under the top panel", [](UIRoot* ui) {
             // B now belongs to High's panel, so its widget depth of 100 is compared with A's 1
             // directly and wins; before, Low's lower panel depth held it back.
             ui->Find("Low/B")->transform()->SetParent(ui->Find("High")->transform());
         }, "B"},
        {"a widget moved to the front of its siblings", [](UIRoot* ui) {
             // A and D both have depth 1, and the later sibling is on top. Moving A to the front
             // of the list therefore puts D over it.
             ui->Find("High/A")->transform()->SetAsFirstSibling();
         }, "D"},
        {"everything switched off", [](UIRoot* ui) {
             for (const char* name : {"High", "Low"}) ui->Find(name)->SetActive(false);
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        World::Get().Clear();
        Json hidden = Button("Hidden", {0, 0}, 50, "OnClickA");
        // Components[0] is the widget in what Button returns. At depth 50 this one would cover A
        // if it were enabled; the same goes for Off, whose whole object starts inactive.
        hidden["components"][0]["enabled"] = false;
        Json off = Button("Off", {0, 0}, 50, "OnClickA");
        off["active"] = false;
        GameObject* root = Build(Root({Panel("Low", 5, {Button("B", {0, 0}, 100, "OnClickB")}),
                                       Panel("High", 10, {Button("D", {0, 0}, 1, "OnClickA"), Button("A", {0, 0}, 1, "OnClickA"), hidden, off})}));
        ASSERT_NE(root, nullptr);
        UIRoot* ui = root->GetComponent<UIRoot>();
        ASSERT_NE(ui->WidgetAt({0, 0}), nullptr);
        // These first hit tests matter beyond the check itself: they make the renderer build its
        // list for the old tree. Without them the second test would build a new list anyway and
        // prove nothing about noticing the change.
        ASSERT_EQ(ui->WidgetAt({0, 0})->gameObject()->name, "A");
        c.apply(ui);
        // Asked once and kept, so the null check and the name check look at the same answer.
        UIWidget* hit = ui->WidgetAt({0, 0});
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr);
        } else {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->gameObject()->name, c.expected);
        }
    }
}

TEST_F(UIWidgetTest, ScrollViewDragsItsContentAndKeepsTheClipInPlace) {
    Json rows = Json::array();
    // Rows are 50 high with centres at 75, 25, -25 and so on down to -275. The first four exactly
    // fill the clip from 100 to -100, and the other four start below it.
    for (int i = 0; i < 8; ++i)
        rows.push_back({{"name", "Row" + std::to_string(i)}, {"transform", {{"position", {0, 75 - 50 * i, 0}}}},
                        {"components", {{{"type", "UIWidget"}, {"width", 200}, {"height", 50}}, {{"type", "UIButton"}, {"onClick", {{{"method", "OnClickA"}}}}}}}});
    // The panel and the scroll view share one object, and the rows are its children, so moving
    // that object moves the rows and the clip together unless the clip is offset the other way.
    Json scroll = {{"name", "Scroll"},
                   {"components", {{{"type", "UIPanel"}, {"depth", 5}, {"clipping", true}, {"clipRegion", {0, 0, 200, 200}}},
                                   {{"type", "UIScrollView"}, {"movement", "Vertical"}}}},
                   {"children", rows}};
    GameObject* root = Build(Root({scroll}));
    UIRoot* ui = root->GetComponent<UIRoot>();
    auto* view = ui->Find("Scroll")->GetComponent<UIScrollView>();
    auto* panel = view->panel();

    // A row outside the clip takes no presses.
    EXPECT_EQ(ui->WidgetAt({0, -275}), nullptr);
    // Drag up by 120: the content follows, the clip stays where it was on screen.
    Mouse({0, 0}, true, false);
    // The pointer travels in six steps of 20 with the button still held, as no release is injected
    // until the next line. The rows are 400 high in a window of 200, so after a shift of 120 they
    // reach from 220 to -180 and still fill it.
    for (int i = 1; i <= 6; ++i) Mouse({0, 20.f * i}, false, false);
    Mouse({0, 120}, false, true);
    EXPECT_NEAR(view->transform()->localPosition().y, 120, 1e-3);
    // The object went up by 120, so the clip has to go down by 120 within it to stay still on
    // screen.
    EXPECT_NEAR(panel->clipOffset.y, -120, 1e-3);
    // Reads the clip the renderer would really use, after position and offset are combined: 120 -
    // 120 - 100 gives a lower edge of -100, the same as before the drag.
    const Rect clip = UIRenderer::Get().ListFor(*ui).panels.back().clip;
    EXPECT_NEAR(clip.y, -100, 1e-3);
    EXPECT_NEAR(clip.height, 200, 1e-3);
    EXPECT_TRUE(root->GetComponent<ClickLog>()->calls.empty()) << "a drag is not a click";
    // Row5's centre is now -175 + 120 = -55, so it covers -80..-30. It was outside the clip before
    // and could not be hit; now the same row takes presses.
    EXPECT_EQ(ui->WidgetAt({0, -60})->gameObject()->name, "Row5"); // was at -175, moved up by 120
}

} // namespace
