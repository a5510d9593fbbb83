// The "New hero!" popup covers the heroes screen it opens over: in a drawn frame, points where the
// heroes screen shows its light window (the roster, the Use button) show the popup's dark backdrop
// once it is open.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Engine.h"
#include "engine/ui/UIRoot.h"
#include "test_environment.h"
#include "test_screens_fixture.h"
#include "ui/UIData.h"

namespace {

using screens_test::ScreensTest;

class NewHeroCoverTest : public ScreensTest {
protected:
    // The brightness (r + g + b) of the drawn frame at each design point.
    std::vector<int> Brightness(const std::vector<ef::Vector2>& points, const char* name) {
        std::vector<int> out;
        const std::string file = test_env::UniqueTempPath(name).string() + ".png";
        ef::Engine::Get().RequestDraw();
        Step();
        EXPECT_TRUE(ef::Engine::Get().SaveScreenshot(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (!raw) return out;
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        for (ef::Vector2 design : points) {
            const ef::Vector2 p = ef::UIRoot::DesignToScreen(design);
            const int x = static_cast<int>(p.x), y = shot->h - 1 - static_cast<int>(p.y);
            SDL_Color c{};
            if (x >= 0 && y >= 0 && x < shot->w && y < shot->h)
                SDL_GetRGBA(static_cast<Uint32*>(shot->pixels)[y * shot->pitch / 4 + x], shot->format, &c.r, &c.g, &c.b, &c.a);
            out.push_back(c.r + c.g + c.b);
        }
        SDL_FreeSurface(shot);
        return out;
    }
};

TEST_F(NewHeroCoverTest, TheNewHeroPopupHidesTheRosterAndTheUseButtonBehindIt) {
    // Inside the heroes window, away from what the new hero popup itself draws (its rays, figure,
    // name and OK button): the roster's lower rows, the window's lower corners, below the OK button.
    const std::vector<ef::Vector2> points{{-300, -560}, {300, -560}, {-250, -300}, {250, -300}, {0, -510}};
    ASSERT_NE(UIManager::Instance()->Show("HeroesPopup", nullptr, true, false), nullptr);
    Run(0.6f);
    const std::vector<int> before = Brightness(points, "heroes");
    UIManager::Instance()->Show("GetCharacterPopup", std::make_shared<HeroesUIData>(TableManager::Instance()->GetCharacterInfo("1009")),
                                true, true);
    Run(0.6f);
    const std::vector<int> after = Brightness(points, "new-hero");
    ASSERT_EQ(before.size(), points.size());
    ASSERT_EQ(after.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(std::to_string(points[i].x) + ", " + std::to_string(points[i].y));
        EXPECT_GT(before[i], 3 * 60) << "the heroes screen shows something there";
        EXPECT_LT(after[i], 3 * 30) << "the new hero popup's backdrop hides it";
    }
}

} // namespace
