/*
 * Lays out marked-up text, renders it to a surface, keeps that as a texture and draws it as one
 * image inside the widget. Two snapshots of the fields steer the work: one stands for the current
 * layout, the other, which also counts the colours, for the texture. The measuring getters and
 * Draw first compare the present fields with the layout snapshot, so fields may be written
 * directly with no call to announce a change. Layout runs in screen pixels, design units times the
 * pixel scale, and its results are divided by that scale again.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITypes.h"

namespace ef {

// SDL frees a renderer's textures together with the renderer, so once the engine has no renderer
// the pointer is stale and must not be destroyed again.
UILabel::~UILabel() {
    if (texture_ && Engine::Get().renderer()) SDL_DestroyTexture(texture_);
}

// Stores the text and leaves the layout to the next getter or Draw, so several changes in a row
// cost one layout. The new string is built before text_ is replaced, so a view into text_ itself
// still works.
void UILabel::set_text(std::string_view value) {
    if (value == text_) return;
    text_ = std::string(value);
}

// A side that the label measures itself, or that does not limit the text, is stored as 0.
// Otherwise the sizes UpdateLayout writes back would look like a change and force another layout.
void UILabel::FillKey(Key& k) const {
    k.text = text_;
    k.font = font;
    k.fontSize = fontSize;
    k.maxLines = maxLineCount;
    k.width = overflowMethod == UILabelOverflow::ResizeFreely ? 0 : width;
    k.height = overflowMethod == UILabelOverflow::ShrinkContent || overflowMethod == UILabelOverflow::ClampContent ? height : 0;
    k.spacing = spacingY;
    k.scale = UIRoot::PixelScale();
    k.bold = bold;
    k.multiLine = multiLine;
    k.encoding = supportEncoding;
    k.alignment = alignment;
    k.overflow = overflowMethod;
    k.effect = effectStyle;
    // Alpha is pinned to 1 because it is applied when drawing; a fading label keeps its layout and
    // texture.
    k.color = {color.r, color.g, color.b, 1};
    k.effectColor = effectColor;
    k.effectDistance = effectDistance;
}

// Mirrors FillKey field by field, with the same zeroed sides. A field added to one must be added
// to the other, or changes go unseen.
bool UILabel::Matches(const Key& k, bool withColor) const {
    const bool resizesWidth = overflowMethod == UILabelOverflow::ResizeFreely;
    const bool fitsHeight = overflowMethod == UILabelOverflow::ShrinkContent || overflowMethod == UILabelOverflow::ClampContent;
    if (k.text != text_ || k.font != font || k.fontSize != fontSize || k.maxLines != maxLineCount || k.spacing != spacingY ||
        k.width != (resizesWidth ? 0 : width) || k.height != (fitsHeight ? height : 0) || k.scale != UIRoot::PixelScale() ||
        k.bold != bold || k.multiLine != multiLine || k.encoding != supportEncoding || k.alignment != alignment ||
        k.overflow != overflowMethod || k.effect != effectStyle || !(k.effectDistance == effectDistance))
        return false;
    return !withColor || (k.color == Color{color.r, color.g, color.b, 1} && k.effectColor == effectColor);
}

UITextAlign UILabel::ResolvedAlign() const {
    switch (alignment) {
    case UILabelAlignment::Left: return UITextAlign::Left;
    case UILabelAlignment::Right: return UITextAlign::Right;
    case UILabelAlignment::Center: return UITextAlign::Center;
    // Automatic splits the pivot range into thirds: x = 0 gives Left, 0.5 Center, 1 Right.
    default: return pivot.x < 0.34f ? UITextAlign::Left : pivot.x > 0.66f ? UITextAlign::Right : UITextAlign::Center;
    }
}

// Brings parsed_, settings_, layout_ and finalSize_ in line with the fields, and in the resizing
// modes writes width and height. Draw and InkRect render from these same members, so the last
// Layout call here must be the one at the final size.
void UILabel::UpdateLayout() {
    // Colours change only the picture, not the layout.
    if (layoutValid_ && Matches(layoutKey_, false)) return;
    Key key;
    FillKey(key);
    const float k = key.scale;
    ParseTextMarkup(text_, parsed_, supportEncoding);
    UITextSettings& s = settings_;
    s.spacingY = spacingY * k;
    s.align = ResolvedAlign();
    s.color = key.color;
    s.bold = bold;
    s.family = font;
    s.maxLines = maxLineCount;
    s.effect = effectStyle;
    s.effectColor = effectColor;
    s.effectDistance = effectDistance * k;
    s.wrap = multiLine && overflowMethod != UILabelOverflow::ResizeFreely;
    // Outlines and shadows are drawn around the text, so they take their room from the box too.
    float effectX = 0, effectY = 0;
    // An outline needs room on both sides. With effectDistance.x = 2 at scale 1.5 it is 3 pixels
    // wide, so 6 come off the width and the height. A shadow falls to one side, so it takes its
    // offset once, whatever the sign.
    if (effectStyle == UITextEffect::Outline) effectX = effectY = 2 * std::max(1.f, std::round(s.effectDistance.x));
    else if (effectStyle == UITextEffect::Shadow) effectX = std::abs(s.effectDistance.x), effectY = std::abs(s.effectDistance.y);
    // The limit stays at 1 or more, since 0 is what the modes without a limit pass.
    s.maxWidth = overflowMethod == UILabelOverflow::ResizeFreely ? 0 : std::max(1.f, width * k - effectX);
    s.maxHeight = key.height > 0 ? std::max(1.f, height * k - effectY) : 0;

    // Each call overwrites layout_ and s.pixelSize, so after a search they hold the last size
    // tried, not the size chosen.
    auto layoutAt = [&](int designSize) {
        s.pixelSize = std::max(1, static_cast<int>(std::lround(designSize * k)));
        return layout_.Layout(parsed_, s);
    };
    finalSize_ = fontSize;
    if (overflowMethod == UILabelOverflow::ShrinkContent) {
        // The largest size that fits with every word whole (sizes fit monotonically, so halve the
        // range); only when even the smallest size has a word wider than the box, cut inside words.
        const int smallest = std::max(4, fontSize / 4);
        auto largestFitting = [&](bool breakWords) {
            s.breakWords = breakWords;
            int lo = smallest, hi = fontSize;
            if (layoutAt(hi) && layout_.fits()) return hi;
            while (lo < hi) {
                // Rounding up makes lo = mid advance when the two are neighbours; rounding down
                // would loop forever. With fontSize 24 and 17 the largest that fits: 24 fails, 15
                // fits, 20 fails, 17 fits, 18 fails, and lo = hi = 17.
                const int mid = (lo + hi + 1) / 2;
                if (layoutAt(mid) && layout_.fits()) lo = mid;
                else hi = mid - 1;
            }
            return lo;
        };
        finalSize_ = largestFitting(false);
        // The search can end on the smallest size without having tried it, so the result is laid
        // out and checked before words may be cut.
        if (!(layoutAt(finalSize_) && layout_.fits())) finalSize_ = largestFitting(true);
        // Restores the layout of the chosen size after the probes; breakWords keeps the value of
        // the search that chose it.
        layoutAt(finalSize_);
    } else {
        s.breakWords = true;
        layoutAt(fontSize);
    }
    if (overflowMethod == UILabelOverflow::ResizeFreely) {
        // Rounding up to whole design units keeps the box from being narrower or lower than the
        // text.
        width = std::ceil(layout_.width() / k);
        height = std::ceil(layout_.height() / k);
    } else if (overflowMethod == UILabelOverflow::ResizeHeight) {
        height = std::ceil(layout_.height() / k);
    }
    FillKey(layoutKey_);
    layoutValid_ = true;
}

// The reference points into parsed_, which the next layout fills anew; copy it to keep the text
// across changes.
const std::string& UILabel::processedText() {
    UpdateLayout();
    return parsed_.text;
}

Vector2 UILabel::printedSize() {
    UpdateLayout();
    const float k = UIRoot::PixelScale();
    return {layout_.width() / k, layout_.height() / k};
}

int UILabel::finalFontSize() {
    UpdateLayout();
    return finalSize_;
}

int UILabel::lineCount() {
    UpdateLayout();
    return layout_.lineCount();
}

bool UILabel::textFits() {
    UpdateLayout();
    return layout_.fits();
}

bool UILabel::brokeInsideWord() {
    UpdateLayout();
    return layout_.brokeInsideWord();
}

std::string UILabel::LineText(int line) {
    UpdateLayout();
    return layout_.LineText(parsed_, line);
}

void UILabel::Draw(const UIDrawContext& ctx) {
    UpdateLayout();
    // A new layout implies a new texture, as the texture's snapshot holds the layout's fields plus
    // the colours.
    if (!textureTried_ || !Matches(textureKey_, true)) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        textureTried_ = true; // empty text makes no texture; try again only when something changes
        FillKey(textureKey_);
        // The layout check ignores colours, so settings_ may still hold old ones here.
        settings_.color = textureKey_.color;
        settings_.effectColor = effectColor;
        SDL_Surface* surface = layout_.Render(parsed_, settings_, marginLeft_, marginTop_);
        if (surface) {
            texture_ = SDL_CreateTextureFromSurface(ctx.renderer, surface);
            texW_ = surface->w;
            texH_ = surface->h;
            SDL_FreeSurface(surface);
            if (texture_) {
                SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
            }
        }
    }
    if (!texture_) return;
    // Uses the scale the texture was rendered at to turn its pixels back into design units.
    const Rect dst = ImageRect(textureKey_.scale, texW_, texH_, marginLeft_, marginTop_);
    UIDrawImage(ctx, texture_, {0, 0, static_cast<float>(texW_), static_cast<float>(texH_)}, dst, Color::white());
}

// Places the text block in the widget first, then widens it by the margins Render reported, so
// that an effect around the letters does not shift the letters themselves.
Rect UILabel::ImageRect(float k, int imageW, int imageH, int marginLeft, int marginTop) const {
    const Rect r = localRect();
    const float bw = layout_.width() / k, bh = layout_.height() / k;
    const UITextAlign align = settings_.align;
    float bx = r.x;
    if (align == UITextAlign::Center) bx = r.x + (r.width - bw) * 0.5f;
    else if (align == UITextAlign::Right) bx = r.x + r.width - bw;
    float top = r.y + r.height;
    // With y upwards, top is the block's upper edge. For a box 60 high and text 20 high, a middle
    // pivot gives r.y + 40, leaving 20 above and below.
    if (pivot.y < 0.34f) top = r.y + bh;
    else if (pivot.y <= 0.66f) top = r.y + (r.height + bh) * 0.5f;
    // The returned y is the image's bottom edge, hence the subtraction of its full height.
    return {bx - marginLeft / k, top + marginTop / k - imageH / k, imageW / k, imageH / k};
}

Rect UILabel::InkRect() {
    UpdateLayout();
    int ml = 0, mt = 0;
    settings_.color = Color{color.r, color.g, color.b, 1};
    settings_.effectColor = effectColor;
    SDL_Surface* image = layout_.Render(parsed_, settings_, ml, mt);
    if (!image) return {};
    // The rows and columns that hold visible pixels.
    int x0 = image->w, y0 = image->h, x1 = -1, y1 = -1;
    SDL_LockSurface(image);
    for (int y = 0; y < image->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; ++x) {
            // Faint pixels, with alpha under 48 of 255, do not count as ink. The alpha is read
            // from the top byte of a 32-bit pixel.
            if (((row[x] >> 24) & 0xFF) < 48) continue;
            x0 = std::min(x0, x); x1 = std::max(x1, x);
            y0 = std::min(y0, y); y1 = std::max(y1, y);
        }
    }
    SDL_UnlockSurface(image);
    const int w = image->w, h = image->h;
    SDL_FreeSurface(image);
    // x1 is still -1 when no pixel passed the threshold, for example in a text of spaces.
    if (x1 < 0) return {};
    const float k = UIRoot::PixelScale();
    const Rect all = ImageRect(k, w, h, ml, mt);
    // Image rows run downwards, design y upwards.
    return {all.x + x0 / k, all.y + (h - 1 - y1) / k, (x1 - x0 + 1) / k, (y1 - y0 + 1) / k};
}

namespace {
Register<UILabel> regLabel("UILabel", [](auto& r) {
    r.template Base<UIWidget>();
    // A null in the template becomes an empty text.
    r.Setter("text", [](UILabel& l, const Json& j, FieldContext&) { l.set_text(j.is_null() ? "" : j.get<std::string>()); });
    r.Field("fontSize", &UILabel::fontSize);
    r.Field("font", &UILabel::font);
    r.Field("bold", &UILabel::bold);
    r.Field("multiLine", &UILabel::multiLine);
    r.Field("maxLineCount", &UILabel::maxLineCount);
    r.Field("spacingY", &UILabel::spacingY);
    r.Field("supportEncoding", &UILabel::supportEncoding);
    r.Field("effectColor", &UILabel::effectColor);
    r.Field("effectDistance", &UILabel::effectDistance);
    r.Setter("alignment", [](UILabel& l, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, l.alignment,
                     {{"Automatic", UILabelAlignment::Automatic}, {"Left", UILabelAlignment::Left},
                      {"Center", UILabelAlignment::Center}, {"Right", UILabelAlignment::Right}},
                     ctx);
    });
    auto overflow = [](UILabel& l, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, l.overflowMethod,
                     {{"ShrinkContent", UILabelOverflow::ShrinkContent}, {"ClampContent", UILabelOverflow::ClampContent},
                      {"ResizeFreely", UILabelOverflow::ResizeFreely}, {"ResizeHeight", UILabelOverflow::ResizeHeight}},
                     ctx);
    };
    r.Setter("overflowMethod", overflow);
    // Both template names write the same field.
    r.Setter("overflow", overflow);
    r.Setter("effectStyle", [](UILabel& l, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, l.effectStyle,
                     {{"None", UITextEffect::None}, {"Shadow", UITextEffect::Shadow}, {"Outline", UITextEffect::Outline}}, ctx);
    });
});
} // namespace

} // namespace ef
