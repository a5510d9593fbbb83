#pragma once
// A text widget. The text may carry colour and style markup ("[FFCB3E]Gold +10%[-]", see UIText.h);
// each script is drawn in its own system font (UIFonts). The rendered text is kept as a texture and
// redone only when the text, size, colour, effect or the screen scale change; alpha is applied when
// drawing. Text is placed by `alignment` (Automatic: from the pivot) horizontally and by the pivot
// vertically (top pivots put it at the top).
//
// Overflow: ShrinkContent (wrap inside the width when multiLine, then shrink the font until it fits
// the rectangle; a word wider than the rectangle even at the smallest size is then cut inside), ClampContent (wrap, drop the lines that do not fit), ResizeFreely (one line per
// paragraph, the widget takes the text's size), ResizeHeight (wrap, the widget takes the height).
//
// Template: {"type": "UILabel", "text": "Start", "fontSize": 36, "width": 300, "height": 60,
//            "color": "#FFFFFF", "effectStyle": "Outline", "effectColor": "#5A2A10", "effectDistance": [2, 2]}
#include <string>
#include <string_view>

#include "engine/ui/UITextLayout.h"
#include "engine/ui/UIWidget.h"

struct SDL_Texture;

namespace ef {

enum class UILabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class UILabelAlignment { Automatic, Left, Center, Right };

class UILabel : public UIWidget {
public:
    ~UILabel() override;

    int fontSize = 24;               // design pixels
    std::string font;                // a Latin family instead of DejaVu Sans ("" = default)
    bool bold = false;
    UILabelAlignment alignment = UILabelAlignment::Automatic;
    UILabelOverflow overflowMethod = UILabelOverflow::ShrinkContent;
    bool multiLine = true;
    int maxLineCount = 0;
    float spacingY = 0;
    bool supportEncoding = true;     // read markup
    UITextEffect effectStyle = UITextEffect::None;
    Color effectColor = Color::black();
    Vector2 effectDistance{1, 1};    // design pixels

    const std::string& text() const { return text_; }
    void set_text(std::string_view value);
    // The text without markup.
    const std::string& processedText();
    // The laid-out text's size in design pixels, and the font size after shrinking.
    Vector2 printedSize();
    int finalFontSize();
    int lineCount();
    // The whole text lies inside the rectangle (ShrinkContent and ClampContent), nothing dropped.
    bool textFits();
    // A word had to be cut inside to fit.
    bool brokeInsideWord();
    // The text of one laid-out line, without markup.
    std::string LineText(int line);
    // Where the drawn text's visible pixels lie, in the widget's local design units (the same
    // space as localRect()); empty without text. Renders the text once (checks and tools).
    Rect InkRect();

    void Draw(const UIDrawContext& ctx) override;
    Vector2 ContentSize() override { return printedSize(); }

private:
    struct Key {
        std::string text, font;
        int fontSize = 0, maxLines = 0;
        float width = 0, height = 0, spacing = 0, scale = 0;
        bool bold = false, multiLine = false, encoding = false;
        UILabelAlignment alignment{};
        UILabelOverflow overflow{};
        UITextEffect effect{};
        Color color, effectColor;
        Vector2 effectDistance;
        bool operator==(const Key&) const = default;
    };
    void FillKey(Key& k) const;
    // True when `k` describes the label as it is now (colours only when `withColor`); no copies.
    bool Matches(const Key& k, bool withColor) const;
    void UpdateLayout();
    UITextAlign ResolvedAlign() const;
    // Where the rendered image of the text sits in local design units.
    Rect ImageRect(float scale, int imageW, int imageH, int marginLeft, int marginTop) const;

    std::string text_;
    ParsedText parsed_;
    UITextLayout layout_;
    UITextSettings settings_;
    Key layoutKey_, textureKey_;
    bool layoutValid_ = false;
    int finalSize_ = 0;
    SDL_Texture* texture_ = nullptr;
    bool textureTried_ = false;
    int texW_ = 0, texH_ = 0, marginLeft_ = 0, marginTop_ = 0;
};

} // namespace ef
