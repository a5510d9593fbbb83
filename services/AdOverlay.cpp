/*
 * Draws the local ad network's rewarded ad and banner over the game and steers input to the ad
 * while one is up. Two engine hooks drive it: CaptureInput turns taps and Back into calls on
 * LocalAdNetwork, and Draw paints whatever that object says is showing. The ad's state lives in
 * LocalAdNetwork and is read afresh every frame. The layout functions work in pixels from the top
 * left and are shared, so the close button is hit where it is drawn.
 */
#include "services/AdOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/platform/BackGesture.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "services/LocalAdNetwork.h"
#include "services/PixelFont.h"

namespace AdOverlay {

// Scales with the width but stays at least 40 pixels so that it can be hit on small windows. At w
// = 1080 the size is 108 and the margin 32.4, which puts the left edge at 939.6.
ef::Rect CloseButtonRect(int w, int h) {
    const float size = std::max(40.f, w * 0.1f);
    const float margin = w * 0.03f;
    return {w - size - margin, margin, size, size};
}

// Keeps a 360 by 50 shape across the full width: at w = 1080 the height is 150, and a bottom
// banner starts at h - 150.
ef::Rect BannerRect(int w, int h, bool top) {
    const float height = std::round(w * 50.f / 360.f);
    return {0, top ? 0.f : h - height, static_cast<float>(w), height};
}

// The answer tells whether an ad was up and took the tap, not whether the close button was hit; a
// tap anywhere else counts as a click on the ad.
bool TapRewardedAd(ef::Vector2 inputPosition, int w, int h) {
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    if (!sdk.IsShowingAd()) return false;
    // Input positions count y from the bottom, the layout from the top. With h = 2000, a tap at y
    // = 1950 is 50 pixels below the top edge.
    const ef::Vector2 topLeft{inputPosition.x, h - inputPosition.y};
    if (CloseButtonRect(w, h).Contains(topLeft)) sdk.CloseShownAd();
    else sdk.ClickShownAd();
    return true;
}

namespace {

void SetColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
}

void FillRect(SDL_Renderer* r, float x, float y, float w, float h) {
    // Position is cut to whole pixels while size is rounded up, so neighbouring areas with
    // fractional sizes overlap a little instead of leaving gaps.
    SDL_Rect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
    SDL_RenderFillRect(r, &rect);
}

// Fills the disc with one horizontal line per pixel row, whose half length follows from
// Pythagoras: radius 5 at dy = 3 gives 4.
void FillCircle(SDL_Renderer* r, float cx, float cy, float radius) {
    for (int dy = static_cast<int>(-radius); dy <= static_cast<int>(radius); ++dy) {
        const float half = std::sqrt(std::max(0.f, radius * radius - float(dy * dy)));
        SDL_RenderDrawLine(r, static_cast<int>(cx - half), static_cast<int>(cy + dy), static_cast<int>(cx + half), static_cast<int>(cy + dy));
    }
}

// The largest scale up to maxScale at which the text fits in maxWidth pixels (at least 1).
int FitScale(std::string_view text, float maxWidth, int maxScale) {
    // Counts down from the largest scale. At 1 it stops even if the text is still too wide, so
    // very long text can run past maxWidth.
    int scale = std::max(1, maxScale);
    while (scale > 1 && PixelFont::TextWidth(text, scale) > maxWidth) --scale;
    return scale;
}

void CenteredText(SDL_Renderer* r, std::string_view text, float cx, float y, int scale) {
    PixelFont::DrawText(r, text, static_cast<int>(cx - PixelFont::TextWidth(text, scale) / 2.f), static_cast<int>(y), scale);
}

// The box is the text plus 2 * scale of padding on every side, hence the 4 * scale in both sizes.
// DrawBanner repeats this sum to place the badge, so the two must change together.
void DrawBadge(SDL_Renderer* r, float x, float y, int scale) {
    SetColor(r, 255, 203, 62);
    FillRect(r, x, y, PixelFont::TextWidth("AD", scale) + 4.f * scale, PixelFont::TextHeight(scale) + 4.f * scale);
    SetColor(r, 40, 24, 16);
    PixelFont::DrawText(r, "AD", static_cast<int>(x + 2 * scale), static_cast<int>(y + 2 * scale), scale);
}

// Four discs painted from the dark rim to the bright core, each over the last, so the order
// matters. The inner two sit lower, yet stay inside the main disc: 0.15 + 0.68 and 0.28 + 0.36 are
// both below 1.
void DrawEmber(SDL_Renderer* r, float cx, float cy, float radius) {
    SetColor(r, 120, 40, 20);
    FillCircle(r, cx, cy, radius * 1.08f);
    SetColor(r, 235, 96, 36);
    FillCircle(r, cx, cy, radius);
    SetColor(r, 255, 160, 60);
    FillCircle(r, cx, cy + radius * 0.15f, radius * 0.68f);
    SetColor(r, 255, 226, 140);
    FillCircle(r, cx, cy + radius * 0.28f, radius * 0.36f);
}

void DrawRewardedAd(SDL_Renderer* r, int w, int h) {
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    const LocalAdNetworkSettings& n = sdk.settings().localNetwork;
    // Background: a dark, warm gradient in bands.
    const int bands = 16;
    // From top to bottom the colour runs from (22, 14, 34) to (67, 29, 19). The extra pixel of
    // height overlaps the next band and hides rounding seams.
    for (int i = 0; i < bands; ++i) {
        SetColor(r, static_cast<Uint8>(22 + i * 3), static_cast<Uint8>(14 + i), static_cast<Uint8>(34 - i), 255);
        FillRect(r, 0, h * i / float(bands), static_cast<float>(w), h / float(bands) + 1);
    }
    // The base for text scales and gaps, so the page grows with the window: 9 at w = 1080, and at
    // least 1 in narrow windows.
    const int unit = std::max(1, w / 120);
    DrawBadge(r, w * 0.04f, w * 0.04f, unit * 2);
    DrawEmber(r, w * 0.5f, h * 0.34f, w * 0.2f);

    float y = h * 0.55f;
    int scale = FitScale("EMBERFIELD", w * 0.85f, unit * 2);
    SetColor(r, 255, 236, 200);
    CenteredText(r, "EMBERFIELD", w * 0.5f, y, scale);
    y += PixelFont::TextHeight(scale) + unit * 4;
    scale = FitScale(n.networkName, w * 0.85f, unit);
    SetColor(r, 230, 180, 120);
    CenteredText(r, n.networkName, w * 0.5f, y, scale);

    // Rounded up for display, so 4.2 seconds reads as 5 and the last fraction of a second still
    // shows 1.
    const float left = sdk.SecondsToReward();
    char status[32];
    if (sdk.RewardGranted()) std::snprintf(status, sizeof status, "REWARD EARNED!");
    else std::snprintf(status, sizeof status, "REWARD IN %d", static_cast<int>(std::ceil(left)));
    y = h * 0.76f;
    scale = FitScale(status, w * 0.85f, unit);
    SetColor(r, 255, 255, 255);
    CenteredText(r, status, w * 0.5f, y, scale);

    // Progress to the reward.
    const float barW = w * 0.7f, barH = unit * 2.f, barX = (w - barW) / 2, barY = y + PixelFont::TextHeight(scale) + unit * 4;
    // The lower bound avoids dividing by zero when the ad is set to last no time. With 10 seconds
    // in total and 4 left, the bar is 0.6 full.
    const float total = std::max(0.001f, n.rewardedSeconds);
    const float done = sdk.RewardGranted() ? 1.f : std::clamp(1.f - left / total, 0.f, 1.f);
    SetColor(r, 70, 50, 60);
    FillRect(r, barX, barY, barW, barH);
    SetColor(r, 255, 160, 60);
    FillRect(r, barX, barY, barW * done, barH);

    // The close button, always there: closing before the reward forfeits it.
    const ef::Rect c = CloseButtonRect(w, h);
    SetColor(r, 0, 0, 0, 200);
    FillRect(r, c.x, c.y, c.width, c.height);
    SetColor(r, 255, 255, 255);
    const float inset = c.width * 0.28f;
    const int thickness = std::max(2, static_cast<int>(c.width * 0.06f));
    // Thickness comes from drawing the cross several times, shifted sideways by a pixel. A button
    // 108 wide gives thickness 6, so t runs from -3 to 3.
    for (int t = -thickness / 2; t <= thickness / 2; ++t) {
        SDL_RenderDrawLine(r, int(c.x + inset + t), int(c.y + inset), int(c.x + c.width - inset + t), int(c.y + c.height - inset));
        SDL_RenderDrawLine(r, int(c.x + c.width - inset + t), int(c.y + inset), int(c.x + inset + t), int(c.y + c.height - inset));
    }
}

void DrawBanner(SDL_Renderer* r, int w, int h) {
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    const ef::Rect b = BannerRect(w, h, sdk.BannerPosition() == AdBannerPosition::TopCenter);
    SetColor(r, 34, 24, 40);
    FillRect(r, b.x, b.y, b.width, b.height);
    SetColor(r, 255, 160, 60);
    // The accent line goes on the edge that faces the game: the lower one for a top banner, the
    // upper one for a bottom banner.
    FillRect(r, b.x, sdk.BannerPosition() == AdBannerPosition::TopCenter ? b.y + b.height - 2 : b.y, b.width, 2);
    const int badgeScale = std::max(1, static_cast<int>(b.height / 28));
    const float badgeX = b.x + b.height * 0.2f;
    DrawBadge(r, badgeX, b.y + (b.height - PixelFont::TextHeight(badgeScale) - 4 * badgeScale) / 2, badgeScale);
    DrawEmber(r, b.x + b.width - b.height * 0.6f, b.y + b.height * 0.5f, b.height * 0.3f);
    // The name in the room between the badge and the ember.
    const float textLeft = badgeX + PixelFont::TextWidth("AD", badgeScale) + 4.f * badgeScale + b.height * 0.2f;
    // The ember's centre is 0.6 heights from the right and its rim reaches 0.324 further, so
    // stopping at 1.1 leaves a gap of about 0.18 heights.
    const float textRight = b.x + b.width - b.height * 1.1f;
    const std::string_view name = sdk.settings().localNetwork.networkName;
    const int scale = FitScale(name, textRight - textLeft, std::max(1, static_cast<int>(b.height / 20)));
    SetColor(r, 255, 236, 200);
    CenteredText(r, name, (textLeft + textRight) / 2, b.y + (b.height - PixelFont::TextHeight(scale)) / 2, scale);
}

// While a rewarded ad is up, the first tap of the frame goes to it and the game sees no input.
void CaptureInput() {
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    if (!sdk.IsShowingAd()) return;
    const int w = ef::Screen::width(), h = ef::Screen::height();
    bool tapped = false;
    // Stops at the first touch that began this frame, so one frame passes at most one touch to the
    // ad.
    for (int i = 0; i < ef::Input::touchCount() && !tapped; ++i) {
        const ef::Touch& t = ef::Input::GetTouch(i);
        if (t.phase == ef::TouchPhase::Began) tapped = TapRewardedAd(t.position, w, h);
    }
    // The mouse is asked only when no touch was taken, so a tap that is reported as both counts
    // once.
    if (!tapped && ef::Input::GetMouseButtonDown(0)) TapRewardedAd(ef::Input::mousePosition(), w, h);
    // Back (Escape, the phone's or the browser's Back, a pad's B) is the close button.
    if (ef::Input::GetBackDown()) {
        sdk.CloseShownAd();
        ef::BackGesture::Arm();
    }
    // Must come last, because the checks above read the input it clears. It also runs in the frame
    // that closes the ad, so the closing tap does not reach the game underneath.
    ef::Input::Reset();
}

void Draw() {
    SDL_Renderer* r = ef::Engine::Get().renderer();
    if (!r) return;
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    // A rewarded ad takes precedence below: while one is up, the banner is not drawn.
    if (!sdk.IsShowingAd() && !sdk.BannerOnScreen()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_BlendMode previous;
    SDL_GetRenderDrawBlendMode(r, &previous);
    // Needed for the half-transparent close button. The earlier mode is put back at the end so
    // that later drawing is not affected.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (sdk.IsShowingAd()) DrawRewardedAd(r, w, h);
    else DrawBanner(r, w, h);
    SDL_SetRenderDrawBlendMode(r, previous);
}

// CaptureInput and Draw are private to this namespace and are reached only through these hooks.
// The order constants place them among the other hooks of their phase.
ef::EngineModule adOverlayModule("AdOverlay", [](ef::Engine& engine) {
    engine.AddHook(ef::Phase::Input, kAdOverlayInputOrder, CaptureInput);
    engine.AddHook(ef::Phase::RenderOverlay, kAdOverlayRenderOrder, Draw);
});

} // namespace
} // namespace AdOverlay
