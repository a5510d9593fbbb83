#pragma once
// The lobby and stage-end screens on the shipped templates and tables: a player on private save
// files, the application root (not started), the UI manager, a local ad network that fills in half
// a second, and clicks through the UI script - the path a person's tap takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/root/APP.h"
#include "app/EventManager.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScript.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "test_progress_fixture.h"
#include "ui/UIManager.h"

namespace screens_test {

class ScreensTest : public progress_test::ProgressStoreTest {
protected:
    void SetUp() override {
        events_.clear();
        ProgressStoreTest::SetUp();
        if (!ef::Engine::Get().initialized()) {
            ef::EngineConfig config;
            config.headless = true;
            std::string error;
            ASSERT_TRUE(ef::Engine::Get().Init(config, &error)) << error;
        }
        ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
        ef::Resources::ClearCache();
        std::vector<std::string> errors;
        ASSERT_TRUE(TableManager::Instance()->Load(EMBERFIELD_SOURCE_ASSETS, errors)) << data_test::Joined(errors);
        LocalAdNetwork::Get().Reset();
        player_ = Start();
        startGold_ = player_->OwnGold();
        // The application root without its start-up: the screens only use its stage and flags.
        app_ = APP::Instance();
        app_->set_enabled(false);
        ResManager::Instance()->Init();
        EventManager::Instance()->Init();
        UpdateManager::Instance()->Init();
        UIManager::Instance()->Init();
        for (const char* name : {EventNames::CLICK_GO_INGAME, EventNames::CLICK_GO_LOBBY, EventNames::Entry_InGame_Event,
                                 EventNames::BOSS_ARRIVAL_END_EVENT}) {
            EventManager::Instance()->AddEvent(name, EventAction::Bind(CallbackKey::Tagged(this, events_.size() + 1),
                                                                       [this, name](const EventParam* p) {
                const auto stage = GetEventString(p, EventNames::KEY_stageID);
                events_.push_back(std::string(name) + (stage ? " " + *stage : ""));
            }));
        }
    }
    void TearDown() override {
        ef::UIScript::Stop();
        LocalAdNetwork::Get().Reset();
        ef::Time::set_timeScale(1);
        ef::Physics2D::set_autoSyncTransforms(false);
        ProgressStoreTest::TearDown();
    }

    // A local ad network whose ads fill after half a second (or whose loads fail at that rate) and
    // reward after a 3-second countdown unless closed first.
    static MediationSettings TestAdSettings(float loadFailureRate = 0) {
        MediationSettings s;
        s.sdkKey = std::string(80, 'k') + "-AB-12";
        s.rewardedAdUnitId = "0123456789abcdef";
        s.bannerAdUnitId = "fedcba9876543210";
        LocalAdNetworkSettings& n = s.localNetwork;
        n.initSeconds = 0;
        n.loadSeconds = 0.5f;
        n.fillRate = 1;
        n.loadFailureRate = loadFailureRate;
        n.displayFailureRate = 0;
        n.rewardedSeconds = 3;
        n.closeAfterRewardSeconds = -1;
        return s;
    }

    // Ads fill after half a second and reward after a 3-second countdown unless closed first.
    MediationManager* StartAds() {
        const MediationSettings s = TestAdSettings();
        MediationManager* ads = MediationManager::Instance();
        ads->Init(s);
        for (int i = 0; i < 40 && !ads->IsRewardedAdReady(); ++i) Step();
        EXPECT_TRUE(ads->IsRewardedAdReady());
        return ads;
    }
    // Ends the ad on screen: watched to its reward, or closed before it.
    void FinishAd(bool watched) {
        ASSERT_TRUE(LocalAdNetwork::Get().IsShowingAd());
        if (watched) Run(3.3f);
        LocalAdNetwork::Get().CloseShownAd();
        Run(0.1f);
    }

    static void Step(float dt = 1.f / 30) { ef::Engine::Get().Frame(dt); }
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 30) Step();
    }
    // Clicks an object by its path under the UI root, as the UI script does.
    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(ef::UIScript::StartText("click " + path, "test", error)) << error;
        for (int i = 0; i < 90 && ef::UIScript::running(); ++i) Step();
        ASSERT_TRUE(ef::UIScript::failure().empty()) << ef::UIScript::failure();
        Step();
    }
    // With EF_SCREENS_SHOTS=<folder> set, writes what the screen shows now as <folder>/<name>.png.
    static void Shot(const std::string& name) {
        const char* dir = std::getenv("EF_SCREENS_SHOTS");
        if (!dir || !*dir) return;
        ef::Engine::Get().AddScreenshot(std::string(dir) + "/" + name + ".png", 0);
        Step(0);
    }
    static ef::GameObject* Find(const std::string& path) { return ef::UIRoot::FindAny(path); }
    static bool Shown(const std::string& path) {
        ef::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }

    PlayerController* player_ = nullptr;
    APP* app_ = nullptr;
    int32_t startGold_ = 0;
    std::vector<std::string> events_;
};

} // namespace screens_test
