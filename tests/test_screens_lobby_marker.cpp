// The lobby's bottom-bar marker slides to the pressed button and stays whole inside the bar (and so
// on screen) on the way, also at the outermost buttons (its slide overshoots a little).
#include <gtest/gtest.h>

#include <string>

#include "data/StringConstants.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "test_screens_fixture.h"

namespace {

using screens_test::ScreensTest;

class LobbyMarkerTest : public ScreensTest {};

TEST_F(LobbyMarkerTest, TheMarkerStaysWholeInsideTheBarAtEveryButton) {
    ASSERT_NE(UIManager::Instance()->ShowPage("LobbyPage_V2"), nullptr);
    Run(0.5f);
    ef::GameObject* marker = Find("LobbyPage_V2/BottomBar/Highlight/Back");
    ef::GameObject* bar = Find("LobbyPage_V2/BottomBar/Back");
    ASSERT_TRUE(marker && bar);
    auto* markerWidget = marker->GetComponent<ef::UIWidget>();
    auto* barWidget = bar->GetComponent<ef::UIWidget>();
    ASSERT_TRUE(markerWidget && barWidget);
    // The bar itself lies inside the design width, so inside the bar is on screen.
    EXPECT_LE(barWidget->width, ef::UIRoot::kDesignWidth);
    for (const char* button : {"BtnSetting", "BtnHeroes", "BtnAbility", "BtnSetting", "BtnHeroes"}) {
        SCOPED_TRACE(button);
        // (Home is left out: it shows this page afresh.)
        Click(std::string("LobbyPage_V2/BottomBar/") + button);
        UIManager::Instance()->ClearPopupStack();
        for (int frame = 0; frame < 20; ++frame) {
            ef::Vector3 corners[4];
            markerWidget->GetWorldCorners(corners);
            for (const ef::Vector3& c : corners) {
                const ef::Vector3 inBar = bar->transform()->InverseTransformPoint(c);
                const ef::Rect r = barWidget->localRect();
                EXPECT_TRUE(inBar.x >= r.x - 0.5f && inBar.x <= r.x + r.width + 0.5f) << "frame " << frame << ": x " << inBar.x;
            }
            if (frame == 3) Shot(std::string("marker-") + button);
            Step();
        }
    }
}

} // namespace
