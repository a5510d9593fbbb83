// The tutorial popup: a chapter's steps in order, the pause rule, and event methods called by name.
#include <gtest/gtest.h>
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/QXPrefs.h"
#include "app/ResManager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Paths.h"
#include <vector>
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "engine/ui/UIRoot.h"
#include "engine/core/Transform.h"
#include <algorithm>
#include <cmath>
#include "ui/UIManager.h"
#include "ui/tutorial/TutorialPopup.h"

namespace {

// Test listener for the go-to-lobby event. Tests register it by the address of a local, so they
// must remove it again before that local goes out of scope.
struct HomeCounter {
    int count = 0;
    void OnHome(const EventParam*) { ++count; }
};

// An empty method gives a plain step that a tap leaves; a named one gives a button step, which a
// tap elsewhere does not leave. Fields not set here keep their defaults, so mask tests fill them
// in afterwards.
TutorialTextInfo Step(int text, std::string method = {}) {
    TutorialTextInfo s;
    s.Text = text;
    s.EventMethodName = std::move(method);
    return s;
}

// The id doubles as the preferences key under which the chapter's completion is recorded, so each
// test uses its own.
TutorialInfo Chapter(std::string id, std::initializer_list<TutorialTextInfo> steps) {
    TutorialInfo c;
    c.TutorialID = std::move(id);
    c.TutorialTextList = steps;
    return c;
}

class TutorialPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // The database sits at a fixed path and outlives the process, so it is deleted before
        // opening; otherwise completion flags from an earlier run would still be set.
        const auto db = std::filesystem::temp_directory_path() / "emberfield_test_tutorial_prefs.db";
        std::filesystem::remove(db);
        ef::Prefs::Open(db);
        ef::World::Get().Clear();
        ef::Time::Reset();
        // A paused chapter sets the global scale to 0, so every test starts from 1 whatever the
        // one before it left.
        ef::Time::set_timeScale(1);
        ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
        ef::Resources::ClearCache();
        std::vector<std::string> errors;
        // The message is only evaluated when the load fails, so errors.front() is not touched on
        // an empty list after a good load.
        ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
        EventManager::Instance()->Init();
        ResManager::Instance()->Init();
        UIManager::Instance()->Init();
    }
    void TearDown() override {
        // Objects go first, while the preferences are still open. The scale is then set by hand,
        // because a failed assertion can end a test with a paused chapter still on screen.
        ef::World::Get().Clear();
        ef::Time::set_timeScale(1);
        ef::Prefs::Close();
    }

    TutorialPopup* Open(TutorialInfo chapter, bool pause) {
        // Clears the completion flag first, so a true value read later can only come from this
        // showing of the chapter.
        QXPrefs::SetBool(chapter.TutorialID, false);
        auto* ui = UIManager::Instance()->Show("TutorialPopup", std::make_shared<TutorialPopupData>(chapter, pause), true, true);
        // One frame runs before the popup is handed out, so tests look at it after its first
        // update.
        ef::Engine::Get().Frame(1.0f / 60);
        // Gives null when nothing was shown or the popup is of another type; callers assert on
        // that before they use the pointer.
        return dynamic_cast<TutorialPopup*>(ui);
    }

    // A press and a release on two frames, injected where the frame reads its input.
    static void Tap() {
        // The hook is added once and stays for the whole process, so what it reads must be static:
        // it still runs in frames of later tests, where pending is 0 and it does nothing.
        static int pending = 0; // 2: press next, 1: release next
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            ef::Engine::Get().AddHook(ef::Phase::Input, [] {
                if (pending == 2) ef::Input::InjectMouseButton(0, true, {360, 100});
                if (pending == 1) ef::Input::InjectMouseButton(0, false, {360, 100});
                // The countdown comes after both checks, so one frame never injects press and
                // release together: pending 2 presses and becomes 1, the next frame releases and
                // it becomes 0.
                if (pending > 0) --pending;
            });
        }
        pending = 2;
        ef::Engine::Get().Frame(1.0f / 60);
        ef::Engine::Get().Frame(1.0f / 60);
        // The third frame injects nothing; it lets the popup finish reacting to the release before
        // the test looks.
        ef::Engine::Get().Frame(1.0f / 60);
    }

    static bool IsOpen() { return UIManager::Instance()->IsExistPopup("TutorialPopup"); }
};

TEST_F(TutorialPopupTest, TapsWalkTheStepsAndTheLastTapRecordsTheChapter) {
    // Three steps need three taps: the first two move the index 0 to 1 to 2, the third leaves the
    // last step and closes the popup.
    TutorialPopup* popup = Open(Chapter("Test_Taps", {Step(60001), Step(60002), Step(60003)}), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->textIndex, 0);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f); // paused chapter
    EXPECT_FALSE(popup->bottomTutorial_label->text().empty());

    Tap();
    EXPECT_EQ(popup->textIndex, 1);
    // Taps must work at scale 0, and moving on to another step must not let the game run again.
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    Tap();
    EXPECT_EQ(popup->textIndex, 2);
    // Reaching the last step is not enough; the chapter counts as done only once that step is
    // left.
    EXPECT_FALSE(QXPrefs::GetBool("Test_Taps"));
    Tap();
    EXPECT_TRUE(QXPrefs::GetBool("Test_Taps"));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(ef::Time::timeScale(), 1.0f); // restored when it goes away
}

// A key pressed and released on two frames, where the frame reads its input.
void PressKey(SDL_Keycode key) {
    // Kept apart from the state in Tap, as both hooks stay installed side by side. The key is
    // static because the hook reads it during the frames that follow, not when it is added.
    static SDL_Keycode pendingKey = SDLK_UNKNOWN;
    static int pending = 0;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        ef::Engine::Get().AddHook(ef::Phase::Input, [] {
            if (pending == 2) ef::Input::InjectKey(pendingKey, true);
            if (pending == 1) ef::Input::InjectKey(pendingKey, false);
            if (pending > 0) --pending;
        });
    }
    pendingKey = key;
    pending = 2;
    // Press, release, and one frame for the effects, as in Tap.
    for (int i = 0; i < 3; ++i) ef::Engine::Get().Frame(1.0f / 60);
}

TEST_F(TutorialPopupTest, OnlyEnterAndSpaceAdvanceATipMovingKeysDoNot) {
    // Five steps leave room for the four advances below: three keys bring the index to 3 and the
    // tap to 4, the last step, so the popup is still open and its pointer usable at every check.
    TutorialPopup* popup = Open(Chapter("Test_Keys", {Step(60001), Step(60002), Step(60003), Step(60004), Step(60005)}), true);
    ASSERT_NE(popup, nullptr);
    for (SDL_Keycode moving : {SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_ESCAPE, SDLK_x}) {
        PressKey(moving);
        // The index is checked after each key, so a failure names the key that moved it.
        EXPECT_EQ(popup->textIndex, 0) << SDL_GetKeyName(moving);
    }
    int expected = 0;
    for (SDL_Keycode next : {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER}) {
        PressKey(next);
        // Each accepted key must move exactly one step; a key that counted on both press and
        // release would put the index ahead of expected.
        EXPECT_EQ(popup->textIndex, ++expected) << SDL_GetKeyName(next);
    }
    Tap(); // a click still does
    EXPECT_EQ(popup->textIndex, 4);
}

TEST_F(TutorialPopupTest, ClosedEarlyTheChapterStaysIncomplete) {
    TutorialPopup* popup = Open(Chapter("Test_Early", {Step(60001), Step(60002)}), true);
    ASSERT_NE(popup, nullptr);
    // Closes the popup without leaving its last step. The popup pointer must not be used after
    // this.
    UIManager::Instance()->ClearPopupStack();
    ef::Engine::Get().Frame(1.0f / 60);
    // Going away early restores the time scale just as finishing does, but must not record the
    // chapter.
    EXPECT_FALSE(QXPrefs::GetBool("Test_Early"));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

TEST_F(TutorialPopupTest, ButtonStepIgnoresTapsAndItsButtonCallsTheNamedMethod) {
    // "OnClickTutorialButton" unbinds the mask button: a visible, side-effect-only event method.
    TutorialPopup* popup = Open(Chapter("Test_Button", {Step(60001, "OnClickTutorialButton"), Step(60002)}), false);
    ASSERT_NE(popup, nullptr);
    Tap();
    EXPECT_EQ(popup->textIndex, 0); // a tap elsewhere does not leave a button step
    // Makes the final check meaningful: the list has to hold a handler first, so finding it empty
    // later shows that the named method ran.
    ASSERT_FALSE(popup->tutorialMaskButton->onClick.empty());
    // Runs the button's handlers directly, with no pointer position involved.
    ef::ExecuteAll(popup->tutorialMaskButton->onClick);
    EXPECT_TRUE(popup->tutorialMaskButton->onClick.empty());
}

TEST_F(TutorialPopupTest, EventMethodsAreCalledByName) {
    TutorialPopup* popup = Open(Chapter("Test_Names", {Step(60001), Step(60002)}), false);
    ASSERT_NE(popup, nullptr);
    HomeCounter home;
    EventManager::Instance()->AddEvent(EventNames::CLICK_GO_LOBBY, &home, &HomeCounter::OnHome);
    // No frame runs between the call and the count, so the method has to raise the lobby event
    // before it returns.
    EXPECT_TRUE(ef::InvokeMethod(popup, "OnInGameTutorialDeadEvent"));
    EXPECT_EQ(home.count, 1);
    EventManager::Instance()->RemoveEvent(EventNames::CLICK_GO_LOBBY, &home, &HomeCounter::OnHome);
    // Only some names are accepted as event methods, so a chapter's data cannot name just
    // anything.
    EXPECT_TRUE(TutorialPopup::IsEventMethod("StartGame"));
    EXPECT_FALSE(TutorialPopup::IsEventMethod("GoHome"));
    // Without a stage selection open, starting the run is an error.
    EXPECT_THROW(popup->StartGame(), std::logic_error);
}

TEST_F(TutorialPopupTest, NextTutorialEventAdvancesLikeATap) {
    TutorialPopup* popup = Open(Chapter("Test_Bus", {Step(60001), Step(60002)}), false);
    ASSERT_NE(popup, nullptr);
    // The step changes inside the call; no frame is needed before the index is read.
    EventManager::Instance()->InvokeEvent(EventNames::NEXT_TUTORIAL_EVENT);
    EXPECT_EQ(popup->textIndex, 1);
}

TEST_F(TutorialPopupTest, TutorialDeadChapterCloseEventGoesHome) {
    // The table's chapter, less its experience-bar mask (this fixture has no HUD page).
    TutorialInfo dead = TableManager::Instance()->GetTutorialInfo("TutorialDead");
    // Works on a local copy, so the table's own chapter keeps its flags for other tests.
    for (TutorialTextInfo& step : dead.TutorialTextList) step.IsGetExp = step.IsMask = false;
    TutorialPopup* popup = Open(dead, true);
    ASSERT_NE(popup, nullptr);
    HomeCounter home;
    EventManager::Instance()->AddEvent(EventNames::CLICK_GO_LOBBY, &home, &HomeCounter::OnHome);
    // One tap for each step of the table's chapter, however many it has. The pause is checked
    // before each tap, so it must hold until the last one closes the popup.
    for (std::size_t i = 0; i < dead.TutorialTextList.size(); ++i) {
        EXPECT_EQ(ef::Time::timeScale(), 0.0f) << "step " << i;
        Tap();
    }
    EXPECT_FALSE(IsOpen());
    // Exactly one event for the whole chapter: walking the steps must not send the player home,
    // and closing must not do it twice.
    EXPECT_EQ(home.count, 1);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_TRUE(TableManager::Instance()->IsTutorialClear("TutorialDead"));
    EventManager::Instance()->RemoveEvent(EventNames::CLICK_GO_LOBBY, &home, &HomeCounter::OnHome);
}

} // namespace

// What the highlight points at stays visible: apart from see-through hit areas, nothing of the popup
// is drawn over the hole's middle or its edges - the dim pieces end at the hole and the outline is
// drawn around it, at the hole's size whatever the step's scale.
TEST_F(TutorialPopupTest, TheMaskDarkensAroundAClearHoleOverItsTarget) {
    // Wide, square and very wide holes, so that a frame or dim piece that is right only for equal
    // scales shows up.
    for (ef::Vector2 scale : {ef::Vector2{2.6f, 1.1f}, ef::Vector2{1.2f, 1.2f}, ef::Vector2{6.4f, 1.0f}}) {
        SCOPED_TRACE(scale.x);
        TutorialTextInfo step = Step(60006, "OnClickTutorialButton");
        step.IsMask = true;
        step.Position = {0, -470};
        step.Scale = scale;
        TutorialPopup* popup = Open(Chapter("Test_Mask", {step}), false);
        ASSERT_NE(popup, nullptr);
        const ef::Vector3 centre = popup->alphaMask->transform()->position();
        // The step's Position is in the popup's own space, so the mask's world position is brought
        // back there before comparing.
        const ef::Vector3 local = popup->transform()->InverseTransformPoint(centre);
        EXPECT_NEAR(local.x, 0, 0.01f);
        EXPECT_NEAR(local.y, -470, 0.01f);
        // The middle and points just inside the hole's edges.
        const float hx = TutorialPopup::MASK_HOLE_SIZE * scale.x / 2 - 2, hy = TutorialPopup::MASK_HOLE_SIZE * scale.y / 2 - 2;
        std::vector<ef::UIWidget*> widgets;
        popup->gameObject()->GetComponentsInChildren<ef::UIWidget>(widgets);
        for (ef::Vector2 d : {ef::Vector2{0, 0}, ef::Vector2{hx, 0}, ef::Vector2{-hx, 0}, ef::Vector2{0, hy}, ef::Vector2{0, -hy}}) {
            // The offset is in popup units, while TransformPoint applies the mask's scale, so it
            // is divided out first. At scale 2.6 an offset of 26 becomes 10 and lands 26 from the
            // centre again, keeping the samples 2 units inside the edge at every scale.
            const ef::Vector3 at = popup->alphaMask->transform()->TransformPoint({d.x / scale.x, d.y / scale.y, 0});
            for (ef::UIWidget* w : widgets) {
                if (w->finalAlpha() < 0.05f) continue; // hit areas only
                const ef::Vector3 p = w->transform()->InverseTransformPoint(at);
                if (!w->ContainsLocal({p.x, p.y})) continue;
                auto* sprite = dynamic_cast<ef::UISprite*>(w);
                // A sprite without a filled centre draws only its border, so its rectangle may
                // contain the point without hiding what lies there.
                const bool outline = sprite && !sprite->fillCenter;
                if (!outline) ADD_FAILURE() << w->gameObject()->name << " covers the hole at (" << d.x << ", " << d.y << ")";
            }
        }
        // The outline frames the hole at its size.
        ASSERT_NE(popup->maskRing, nullptr);
        // The ring is scaled by its own transform and by the step, so its drawn width is the
        // product of all three. It must equal the hole plus a fixed margin, which means the ring's
        // own scale has to make up for the step's.
        EXPECT_NEAR(popup->maskRing->width * popup->maskRing->transform()->localScale().x * scale.x,
                    TutorialPopup::MASK_HOLE_SIZE * scale.x + TutorialPopup::MASK_RING_MARGIN, 0.01f);
        // The popup is closed and a frame run before the next scale opens its own, so the cases do
        // not stack.
        UIManager::Instance()->ClearPopupStack();
        ef::Engine::Get().Frame(1.0f / 60);
    }
}

// A highlight near a corner of the screen (the heroes and traits screens' close buttons) shows its
// whole frame: the hole moves in by what the edge would cut off and stays over its target.
TEST_F(TutorialPopupTest, AHighlightNearTheScreensEdgeKeepsItsWholeFrameOnScreen) {
    struct Case {
        ef::Vector2 position, scale;
    };
    // Both upper corners, the lower edge, and the screen's middle as a control where nothing
    // sticks out and the hole must not move.
    for (const Case& c : {Case{{-300, 560}, {1.2f, 1.2f}}, Case{{300, 560}, {1.2f, 1.2f}}, Case{{0, -600}, {2.6f, 1.1f}},
                          Case{{0, 0}, {1.2f, 1.2f}}}) {
        SCOPED_TRACE(std::to_string(c.position.x) + ", " + std::to_string(c.position.y));
        TutorialTextInfo step = Step(60012, "OnClickTutorialButton");
        step.IsMask = true;
        step.Position = c.position;
        step.Scale = c.scale;
        TutorialPopup* popup = Open(Chapter("Test_Edge", {step}), false);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->maskRing, nullptr);
        ef::GameObject* root = UIManager::Instance()->UiRoot();
        ASSERT_NE(root, nullptr);
        const ef::Rect screen = ef::UIRoot::VisibleRect();
        ef::Vector3 corners[4];
        popup->maskRing->GetWorldCorners(corners);
        for (const ef::Vector3& corner : corners) {
            // Corners come in world space; the visible rectangle is compared in the UI root's
            // space, so they are converted first.
            const ef::Vector3 p = root->transform()->InverseTransformPoint(corner);
            EXPECT_TRUE(p.x >= screen.x - 0.01f && p.x <= screen.x + screen.width + 0.01f && p.y >= screen.y - 0.01f &&
                        p.y <= screen.y + screen.height + 0.01f)
                << "a corner of the frame at (" << p.x << ", " << p.y << ")";
        }
        // Still over its target: moved by no more than what stuck out.
        const ef::Vector3 centre = root->transform()->InverseTransformPoint(popup->alphaMask->transform()->position());
        const float half = (TutorialPopup::MASK_HOLE_SIZE * c.scale.x + TutorialPopup::MASK_RING_MARGIN) / 2;
        // The allowed shift is the part that would stick out. With a half width of 100 and a
        // screen 720 wide, x = 300 gives 300 + 100 - 360 = 40; a frame that fits gives a negative
        // number, clamped to 0, so it may not move at all.
        EXPECT_LE(std::abs(centre.x - c.position.x), std::max(0.f, std::abs(c.position.x) + half - screen.width / 2) + 0.01f);
        if (c.position.x == 0 && c.position.y == 0) EXPECT_NEAR(centre.x, 0, 0.01f);
        UIManager::Instance()->ClearPopupStack();
        ef::Engine::Get().Frame(1.0f / 60);
    }
}

