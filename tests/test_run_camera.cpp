// The virtual joystick (radius, release, pause), the follow camera's boss sequence, which runs on
// real time while the game stands still, and the simpler stepping follow camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <SDL_keycode.h>

#include "app/EventManager.h"
#include "app/UpdateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "hero/Player.h"
#include "stage/CameraFollow.h"
#include "stage/FollowCamera.h"
#include "stage/JoyStick_Orvix.h"
#include "stage/StageController.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "test_hero.h"

namespace {

// Drives the joystick without running engine frames: a test injects input and then calls
// MainUpdate itself, so one call is exactly one frame of the stick and nothing moves in between.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // World, time, input and screen are global and outlive a test, so they are put into a
        // known state before the template is instantiated. The fixed screen size gives the pixel
        // positions in the tests the same meaning on every machine.
        ef::World::Get().Clear();
        ef::Time::Reset();
        ef::Input::Reset();
        ef::Screen::SetSize(720, 1280);
        // The run scene's own joystick template.
        auto tmpl = ef::Resources::Load<ef::Template>("Prefab/UI/JoyStick");
        ASSERT_TRUE(tmpl);
        ef::GameObject* root = tmpl->Instantiate();
        // No engine frame runs in these tests, so the root's scale is brought up to date by hand
        // before world positions are compared.
        root->GetComponent<ef::UIRoot>()->UpdateScale();
        stick = root->GetComponent<JoyStick_Orvix>();
        ASSERT_NE(stick, nullptr);
        camera = stick->targetCamera;
        base = stick->backGroundSprite;
        knob = stick->debugObj;
        ASSERT_TRUE(camera && base && knob);
    }
    void TearDown() override {
        // The pause test leaves the time scale at 0; without this the next user of the global
        // clock would start paused.
        ef::Time::set_timeScale(1);
        ef::World::Get().Clear();
    }

    // One frame of a finger: the phase the joystick reads this frame.
    void Finger(ef::Vector2 screen, ef::TouchPhase phase) {
        ef::Input::BeginFrame();
        // The finger id stays 1, so successive calls read as one gesture of the same finger:
        // Began, then Moved or Stationary, then Ended.
        ef::Input::InjectTouch(1, screen, phase);
        stick->MainUpdate(1.f / 60);
    }
    // Turns a pixel position into world space through the stick's own camera, so that it can be
    // compared with the widgets' transforms.
    ef::Vector3 WorldOf(ef::Vector2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 0}); }

    ef::UICamera* camera = nullptr;
    ef::UIWidget* base = nullptr;
    ef::UIWidget* knob = nullptr;
    JoyStick_Orvix* stick = nullptr;
};

TEST_F(JoystickTest, RadiusComesFromTheBaseWidthAndTheStickStartsHidden) {
    // The radius is in world units, the width in widget units: a base 200 wide would give 200 *
    // 0.5 * 0.001 = 0.1.
    EXPECT_FLOAT_EQ(stick->radius, base->width * 0.5f * 0.001f);
    EXPECT_FALSE(base->gameObject()->activeSelf());
    EXPECT_FALSE(knob->gameObject()->activeSelf());
}

TEST_F(JoystickTest, ADragBeyondTheRadiusKeepsTheKnobOnTheRing) {
    const ef::Vector2 down{360, 300};
    Finger(down, ef::TouchPhase::Began);
    EXPECT_TRUE(base->gameObject()->activeSelf());
    EXPECT_EQ(stick->GetDirection(), ef::Vector3{}); // a press alone does not steer
    const ef::Vector3 at = WorldOf(down);
    EXPECT_NEAR(base->transform()->position().x, at.x, 1e-5);

    // 300 pixels right and 300 up is a drag of about 424 pixels at 45 degrees. The direction has
    // length 1, so both parts are about 0.707, while the knob's offset from the base is cut to the
    // radius.
    Finger({360 + 300, 300 + 300}, ef::TouchPhase::Moved);
    const ef::Vector3 dir = stick->GetDirection();
    EXPECT_NEAR(dir.magnitude(), 1, 1e-5);
    EXPECT_NEAR(dir.x, dir.y, 1e-5);
    const ef::Vector3 offset = knob->transform()->position() - base->transform()->position();
    EXPECT_NEAR(offset.magnitude(), stick->radius, 1e-5);

    // A short drag still gives a whole unit direction: there is no dead zone.
    Finger({361, 300}, ef::TouchPhase::Moved);
    // The drag is measured from where the finger went down, not from its last position: (361, 300)
    // against (360, 300) is one pixel to the right, hence (1, 0).
    EXPECT_NEAR(stick->GetHorizontal(), 1, 1e-5);
    EXPECT_NEAR(stick->GetVertical(), 0, 1e-5);

    // Resting finger: the direction stays.
    Finger({361, 300}, ef::TouchPhase::Stationary);
    EXPECT_NEAR(stick->GetHorizontal(), 1, 1e-5);

    Finger({361, 300}, ef::TouchPhase::Ended);
    EXPECT_EQ(stick->GetDirection(), ef::Vector3{});
    EXPECT_NEAR(stick->RecentDirection.x, 1, 1e-5); // kept after release for skills that aim
    EXPECT_FALSE(base->gameObject()->activeSelf());
    EXPECT_FALSE(knob->gameObject()->activeSelf());
}

TEST_F(JoystickTest, ATapWithoutMovingLeavesTheDirectionZero) {
    Finger({100, 100}, ef::TouchPhase::Began);
    Finger({100, 100}, ef::TouchPhase::Ended);
    EXPECT_EQ(stick->GetDirection(), ef::Vector3{});
    // The stick is freshly instantiated for this test, so a zero here means the tap itself
    // recorded no direction to aim by.
    EXPECT_EQ(stick->RecentDirection, ef::Vector3{});
}

TEST_F(JoystickTest, APausedGameHidesTheStick) {
    Finger({360, 300}, ef::TouchPhase::Began);
    Finger({460, 300}, ef::TouchPhase::Moved);
    ef::Time::set_timeScale(0);
    // The finger is still down and resting, which in a running game would keep the last direction.
    // At time scale 0 the same input must clear it and hide the base.
    Finger({460, 300}, ef::TouchPhase::Stationary);
    EXPECT_EQ(stick->GetDirection(), ef::Vector3{});
    EXPECT_FALSE(base->gameObject()->activeSelf());
}

TEST_F(JoystickTest, DesktopKeysSteerWhenNoPointerIsDown) {
    if (!stick->isEditor) GTEST_SKIP() << "phone build";
    ef::Input::BeginFrame();
    // One arrow key and one letter key, so both key sets are shown to combine. Up and right give
    // (1, 1), scaled to length 1: 1 / sqrt(2), about 0.707 on each axis.
    ef::Input::InjectKey(SDLK_UP, true);
    ef::Input::InjectKey(SDLK_d, true);
    stick->MainUpdate(1.f / 60);
    const float d = 1 / std::sqrt(2.f);
    EXPECT_NEAR(stick->GetHorizontal(), d, 1e-5);
    EXPECT_NEAR(stick->GetVertical(), d, 1e-5);
    ef::Input::BeginFrame();
    ef::Input::InjectKey(SDLK_UP, false);
    ef::Input::InjectKey(SDLK_d, false);
    stick->MainUpdate(1.f / 60);
    EXPECT_EQ(stick->GetDirection(), ef::Vector3{});
}

// Runs whole engine frames, unlike the joystick tests, because the boss sequence advances over
// frames while the time scale is 0.
class BossCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        EventManager::Instance()->Init();
        ef::World& world = world_();
        hero = world.CreateGameObject("Hero");
        hero->tag = "Player";
        hero->transform()->set_position({2, 3, 0});
        ef::GameObject* camObject = world.CreateGameObject("Main Camera");
        cam = camObject->AddComponent<ef::Camera>();
        follow = camObject->AddComponent<FollowCamera>();
        boss = world.CreateGameObject("Boss")->AddComponent<Enemy>();
        boss->transform()->set_position({6, -4, 0});
        // Nothing is spawned here, so the boss is registered by hand; the pan takes its target
        // from it.
        MonsterManager::Instance()->BossMonster = boss;
        for (const char* name : {EventNames::BOSS_ARRIVAL_EVENT, EventNames::CHANGE_PLAYER_CAMERAMODE})
            EventManager::Instance()->AddEvent(name, EventAction::Bind(CallbackKey::Tagged(this, raised.size()),
                                                                        [this, name](const EventParam*) { raised.push_back(name); }));
        Frames(2); // Start finds the hero; the camera follows it
    }
    void TearDown() override {
        // The boss sequence sets the time scale to 0 and restores it only at its end, so a test
        // that stops early would leave the clock paused.
        ef::Time::set_timeScale(1);
        ef::World::Get().Clear();
    }
    static ef::World& world_() { return ef::World::Get(); }
    static void Frames(int n) {
        // Sixty frames make one second of real time, which is how the frame counts in the tests
        // translate to durations.
        for (int i = 0; i < n; ++i) ef::Engine::Get().Frame(1.f / 60);
    }
    ef::Vector3 CamPos() const { return follow->transform()->position(); }

    ef::GameObject* hero = nullptr;
    ef::Camera* cam = nullptr;
    FollowCamera* follow = nullptr;
    Enemy* boss = nullptr;
    std::vector<std::string> raised;
};

TEST_F(BossCameraTest, FollowsTheHeroAtTheDefaultSize) {
    EXPECT_NEAR(CamPos().x, 2, 1e-5);
    EXPECT_NEAR(CamPos().y, 3 + follow->offsetY, 1e-5);
    EXPECT_NEAR(CamPos().z, -10, 1e-5);
    EXPECT_FLOAT_EQ(cam->orthographicSize, FollowCamera::DEFAULT_CAMERA_SIZE);
    EXPECT_EQ(StageController::Instance()->playerCamera, follow);
}

TEST_F(BossCameraTest, TheBossArrivalPansZoomsAndReturnsOnRealTime) {
    follow->ChangeCameraType(CameraFollowType::BossFollow);
    // The pause and the arrival event happen inside the call itself, before any frame has run.
    EXPECT_EQ(ef::Time::timeScale(), 0);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], EventNames::BOSS_ARRIVAL_EVENT);

    Frames(15); // halfway: on the way, still at the follow size
    EXPECT_GT(CamPos().x, 2.5f);
    EXPECT_LT(CamPos().x, 6.f);
    // 15 + 16 = 31 frames, one more than the 30 that half a second takes, so this test does not
    // depend on the exact frame of arrival. The goal is (6, -4 + 1).
    Frames(16); // 0.5 s of real time: one unit above the boss
    EXPECT_NEAR(CamPos().x, 6, 1e-4);
    EXPECT_NEAR(CamPos().y, -3, 1e-4);
    Frames(62); // the one-second zoom
    EXPECT_NEAR(cam->orthographicSize, FollowCamera::BOSS_ZOOM_SIZE, 1e-4);
    EXPECT_EQ(ef::Time::timeScale(), 0); // the game waits for the warning to close

    // Called here in place of the warning's closing; until then the camera stays on the boss and
    // the game stays paused.
    follow->BossArrivalEndEvent();
    Frames(31);
    EXPECT_NEAR(CamPos().x, 2, 1e-4);
    EXPECT_NEAR(CamPos().y, 3, 1e-4);
    EXPECT_FLOAT_EQ(cam->orthographicSize, FollowCamera::BOSS_CAMERA_SIZE);
    EXPECT_EQ(ef::Time::timeScale(), 1);
    EXPECT_EQ(follow->CurrentFollowType, CameraFollowType::PlayerFollow);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1], EventNames::CHANGE_PLAYER_CAMERAMODE);

    // Back to following, and the wide framing stays.
    hero->transform()->set_position({-1, 1, 0});
    Frames(3);
    EXPECT_NEAR(CamPos().x, -1, 1e-4);
    EXPECT_FLOAT_EQ(cam->orthographicSize, FollowCamera::BOSS_CAMERA_SIZE);
}

// Each part of the sequence takes its first step in the frame it starts in, so at 60 frames per second
// the half-second pan and return end after 29 more frames, and the game resumes then.
TEST_F(BossCameraTest, TheSequenceStepsInTheFrameItStartsAndEndsOnTime) {
    follow->ChangeCameraType(CameraFollowType::BossFollow);
    EXPECT_GT(CamPos().x, 2.f) << "on its way at once";
    // The first step was taken in the call above, so 28 frames make 29 steps, just short of the
    // goal. The next frame is step 30, and 30 / 60 = 0.5 s.
    Frames(28);
    EXPECT_GT(std::fabs(CamPos().x - 6), 1e-3);
    Frames(1);
    EXPECT_NEAR(CamPos().x, 6, 1e-4);
    EXPECT_NEAR(CamPos().y, -3, 1e-4);
    // The one-second zoom needs about 60 frames; the rest is slack, as only the pan and the return
    // are timed to the frame.
    Frames(70);
    EXPECT_NEAR(cam->orthographicSize, FollowCamera::BOSS_ZOOM_SIZE, 1e-4);

    follow->BossArrivalEndEvent();
    EXPECT_LT(CamPos().x, 6.f) << "on its way back at once";
    Frames(28);
    // The game must stay paused up to the last step of the return, so it does not resume while the
    // camera is still away from the hero.
    EXPECT_EQ(ef::Time::timeScale(), 0);
    Frames(1);
    EXPECT_EQ(ef::Time::timeScale(), 1);
    EXPECT_NEAR(CamPos().x, 2, 1e-4);
    EXPECT_FLOAT_EQ(cam->orthographicSize, FollowCamera::BOSS_CAMERA_SIZE);
}

// The development scenes' camera closes in on the hero one world unit per frame and lands on it.
TEST(CameraFollowTest, StepsOneUnitPerFrameAndLandsOnTheHero) {
    ef::Log::SetQuiet(true);
    ef::World& world = ef::World::Get();
    world.Clear();
    ef::Time::Reset();
    Player* hero = test_env::MakeTestHero(); // set up for a run, so it is the hero on the field
    hero->transform()->set_position({0, 0, 0});
    // Set before Start and the updates, as the hero's position is the camera's goal.
    StageController::Instance()->player = hero;
    ef::GameObject* camObject = world.CreateGameObject("Dev Camera");
    auto* cam = camObject->AddComponent<ef::Camera>();
    auto* follow = camObject->AddComponent<CameraFollow>();
    // The camera already has the goal's z, so the distance lies in x and y alone: sqrt(36 + 64) =
    // 10.
    camObject->transform()->set_position({6, 8, -10}); // 10 units from its goal (0, 0, -10)
    follow->Start();
    EXPECT_EQ(StageController::Instance()->gameCamera, cam);
    for (int frame = 1; frame <= 9; ++frame) {
        follow->MainUpdate(1.f / 60);
        const ef::Vector3 p = camObject->transform()->position();
        // Each step shortens the distance by exactly one: after frame 1 the camera is at about
        // (5.4, 7.2), 9 units away.
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 10.f - frame, 1e-4) << "frame " << frame;
    }
    follow->MainUpdate(1.f / 60);
    EXPECT_EQ(camObject->transform()->position(), (ef::Vector3{0, 0, -10})) << "the last step lands on the goal";
    // A further update at the goal must not overshoot or jitter, hence the exact comparison.
    follow->MainUpdate(1.f / 60);
    EXPECT_EQ(camObject->transform()->position(), (ef::Vector3{0, 0, -10}));
    // The controller outlives the world, so its pointers are cleared before the objects they point
    // to are destroyed.
    StageController::Instance()->player = nullptr;
    StageController::Instance()->gameCamera = nullptr;
    world.Clear();
}

} // namespace
