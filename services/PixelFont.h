#pragma once
// A tiny 5x7 bitmap font drawn with filled rectangles, for the local ad network's overlay, which
// must show its countdown without any font file. Letters are drawn upper-case; unknown characters
// leave a blank cell.
#include <string_view>

struct SDL_Renderer;

namespace PixelFont {

// Width in pixels of text drawn with `scale` pixels per dot (6 dots a character, no trailing gap).
int TextWidth(std::string_view text, int scale);
inline int TextHeight(int scale) { return 7 * scale; }
// Draws with the renderer's current draw colour; (x, y) is the top-left corner.
void DrawText(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale);

} // namespace PixelFont
