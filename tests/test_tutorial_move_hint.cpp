// The first lesson of the tutorial run: the movement hint shows over the HUD of a tutorial run only,
// takes no taps, and goes once the hero has moved.
#include <gtest/gtest.h>

#include "app/CurrentScene.h"
#include "app/root/APP.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "test_hud_fixture.h"
#include "ui/UIData.h"
#include "ui/tutorial/TutorialMoveHint.h"

namespace {

class MoveHintTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        // The hint's watcher is an engine module: it needs the engine's frame loop.
        if (!ef::Engine::Get().initialized()) {
            ef::EngineConfig config;
            config.headless = true;
            std::string error;
            ASSERT_TRUE(ef::Engine::Get().Init(config, &error)) << error;
        }
        HudTest::SetUp();
    }
    void OpenHud(SceneType scene) {
        APP* app = APP::Instance();
        app->set_enabled(false);
        CurrentScene::Set(scene);
        ASSERT_NE(ui->ShowPage("InGamePopup", std::make_shared<InGamePopupData>(hero)), nullptr);
        Frame();
        Frame();
    }
};

TEST_F(MoveHintTest, ShowsInTheTutorialRunTakesNoTapsAndGoesOnceTheHeroMoves) {
    OpenHud(SceneType::Tutorial);
    TutorialMoveHint* hint = TutorialMoveHint::Current();
    ASSERT_NE(hint, nullptr);
    std::vector<ef::UILabel*> labels;
    hint->gameObject()->GetComponentsInChildren<ef::UILabel>(labels);
    ASSERT_FALSE(labels.empty());
    EXPECT_FALSE(labels.front()->text().empty());
    std::vector<ef::UIWidget*> widgets;
    hint->gameObject()->GetComponentsInChildren<ef::UIWidget>(widgets);
    for (ef::UIWidget* w : widgets) EXPECT_FALSE(w->collider) << w->gameObject()->name << " would take taps meant for the field";

    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(TutorialMoveHint::Current(), hint) << "standing still keeps the hint";
    const ef::Vector3 p = hero->transform()->position();
    hero->transform()->set_position({p.x + 0.3f, p.y, p.z});
    Frame();
    Frame();
    EXPECT_EQ(TutorialMoveHint::Current(), nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(TutorialMoveHint::Current(), nullptr) << "one hint per tutorial run";
}

TEST_F(MoveHintTest, AnOrdinaryRunHasNoHint) {
    OpenHud(SceneType::Ingame);
    EXPECT_EQ(TutorialMoveHint::Current(), nullptr);
}

} // namespace
