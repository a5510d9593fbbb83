#pragma once
// Lays label text out in lines (at ICU's line-break opportunities, see UITextBreaks; explicit
// newlines always break) and
// rasterises it into one image. Each run of text uses the font of its script (see UIFonts) and is
// shaped as a whole; runs share a baseline. Works in screen pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIText.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace ef {

enum class UITextAlign { Left, Center, Right };
enum class UITextEffect { None, Shadow, Outline };

struct UITextSettings {
    int pixelSize = 24;
    float maxWidth = 0;    // 0: no limit
    float maxHeight = 0;   // 0: no limit
    bool wrap = true;
    bool breakWords = true; // cut a word wider than the line between grapheme clusters
    int maxLines = 0;      // 0: no limit
    float spacingY = 0;
    UITextAlign align = UITextAlign::Left;
    Color color = Color::white();   // unmarked text
    bool bold = false;
    std::string family;             // Latin family instead of DejaVu Sans
    UITextEffect effect = UITextEffect::None;
    Color effectColor = Color::black();
    Vector2 effectDistance{1, 1};   // shadow offset (right, down) or outline width (x)
};

class UITextLayout {
public:
    // False when no font could be opened.
    bool Layout(const ParsedText& text, const UITextSettings& settings);
    float width() const { return width_; }    // widest line
    float height() const { return height_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Everything fitted inside maxWidth/maxHeight/maxLines without dropping text.
    bool fits() const { return fits_; }
    // A word had to be cut inside (only with breakWords).
    bool brokeInsideWord() const { return brokeWord_; }
    // The text of each line (for tests and tools).
    std::string LineText(const ParsedText& text, int line) const;

    // A new ARGB image of the laid-out text (the caller frees it), null when empty. The text's
    // top-left corner sits at (marginLeft, marginTop) inside it (room for shadows and outlines).
    SDL_Surface* Render(const ParsedText& text, const UITextSettings& settings, int& marginLeft, int& marginTop);

private:
    struct Segment { std::size_t begin, end; int run; TextScript script; TTF_Font* font; std::uint8_t style; };
    struct Line { std::size_t begin, end; float width; };
    float Measure(const ParsedText& t, const Segment& s, std::size_t a, std::size_t b);
    float RangeWidth(const ParsedText& t, std::size_t a, std::size_t b);
    std::size_t TrimEnd(const ParsedText& t, std::size_t a, std::size_t b) const;

    std::vector<Segment> segs_;
    std::vector<Line> lines_;
    std::vector<std::size_t> breaks_;
    std::vector<TextScript> scripts_;
    std::vector<std::size_t> clusters_;
    std::string scratch_;
    float width_ = 0, height_ = 0, lineHeight_ = 0, spacing_ = 0;
    int ascent_ = 0;
    int belowLine_ = 0; // image rows below the last line for marks deeper than its line box
    bool fits_ = true;
    bool brokeWord_ = false;
};

} // namespace ef
