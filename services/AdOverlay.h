#pragma once
// Where the local ad network draws on screen (pixels, origin top-left): the full-screen rewarded
// ad with its close button, and the banner strip (which lets taps through to the game below).
// While a rewarded ad is up it takes all input: its Input hook, at order kAdOverlayInputOrder,
// reacts to taps and the Escape key and then clears the frame's input. Hooks that inject input
// (UI scripts, the autoplay bot) belong below that order, hooks that read it (widgets) above.
#include "engine/core/Math.h"

inline constexpr int kAdOverlayInputOrder = -10000;
inline constexpr int kAdOverlayRenderOrder = 100000;

namespace AdOverlay {
// The close button of the rewarded ad.
ef::Rect CloseButtonRect(int screenWidth, int screenHeight);
// The banner strip (full width, 50/360 of the width tall) at the top or bottom.
ef::Rect BannerRect(int screenWidth, int screenHeight, bool top = true);
// A tap at a point in input coordinates (origin bottom-left) on the rewarded ad: the close button
// closes it, anywhere else counts as a click. False when no ad is up.
bool TapRewardedAd(ef::Vector2 inputPosition, int screenWidth, int screenHeight);
} // namespace AdOverlay
