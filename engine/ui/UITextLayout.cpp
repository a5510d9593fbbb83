/*
 * Turns parsed text into measured lines and then draws them into one ARGB image. Layout cuts the
 * text into segments of one script and one style run, gives each a font, and fills lines by
 * measuring byte ranges across those segments with SDL_ttf. Render walks the stored segments and
 * lines again, once for the effect and once for the text. Both hold byte offsets rather than
 * copies, so Render and LineText need the same ParsedText that Layout was given. Fonts are shared,
 * so a style is set on one only for the length of a scope.
 */
#include "engine/ui/UITextLayout.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/ui/UIFont.h"
#include "engine/ui/UITextBreaks.h"

namespace ef {
namespace {

// Bold has no bit here: it is part of the request to UIFonts::Get, and StyleScope keeps whatever
// bold bit the font already carries.
int StyleBits(std::uint8_t style) {
    int s = 0;
    if (style & kTextItalic) s |= TTF_STYLE_ITALIC;
    if (style & kTextUnderline) s |= TTF_STYLE_UNDERLINE;
    if (style & kTextStrike) s |= TTF_STYLE_STRIKETHROUGH;
    return s;
}

// Sets the markup style on a shared font and puts the old one back when done.
class StyleScope {
public:
    StyleScope(TTF_Font* f, std::uint8_t style) : font_(f), old_(TTF_GetFontStyle(f)) {
        const int want = (old_ & TTF_STYLE_BOLD) | StyleBits(style);
        if (want != old_) TTF_SetFontStyle(font_, want);
    }
    ~StyleScope() {
        if (TTF_GetFontStyle(font_) != old_) TTF_SetFontStyle(font_, old_);
    }

private:
    TTF_Font* font_;
    int old_;
};

// Source-over compositing of straight-alpha ARGB pixels (SDL's own blit would darken the edges of
// glyphs drawn onto a transparent image).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, float alphaMul) {
    SDL_Surface* s = src;
    SDL_Surface* converted = nullptr;
    // The loop below reads 32-bit words with alpha in the top byte, so any other format goes
    // through a temporary copy, freed at the end. If the conversion fails, nothing is drawn.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return;
        s = converted;
    }
    SDL_LockSurface(s);
    SDL_LockSurface(dst);
    // Opacity as a rounded 0..255 integer: 0.5 gives 127.5 + 0.5 = 128.
    const int am = static_cast<int>(std::clamp(alphaMul, 0.f, 1.f) * 255.f + 0.5f);
    for (int y = 0; y < s->h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst->h) continue;
        const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            const Uint32 sp = srow[x];
            const int sa = static_cast<int>((sp >> 24) & 0xFF) * am / 255;
            // Besides saving work, this keeps `oa` above zero for the division in `ch`, since oa
            // >= sa.
            if (sa == 0) continue;
            const Uint32 dp = drow[tx];
            const int da = static_cast<int>((dp >> 24) & 0xFF);
            // `inv` is what remains of the destination under the source. Over an empty pixel (da =
            // 0) it is 0, so the source colour comes through unchanged. With sa = 128 over an
            // opaque pixel it is 127, oa is 255, and white over black gives 128.
            const int inv = (da * (255 - sa)) / 255;
            const int oa = sa + inv;
            auto ch = [&](int shift) {
                const int sc = static_cast<int>((sp >> shift) & 0xFF), dc = static_cast<int>((dp >> shift) & 0xFF);
                return static_cast<Uint32>((sc * sa + dc * inv) / oa);
            };
            drow[tx] = (static_cast<Uint32>(oa) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(s);
    if (converted) SDL_FreeSurface(converted);
}

} // namespace

// Clips [a, b) to the segment, so callers may pass a range that spans several; no overlap gives 0.
// Both ends must lie on character boundaries, as the bytes are measured as UTF-8. Overwrites
// scratch_, which supplies the terminated string SDL_ttf needs.
float UITextLayout::Measure(const ParsedText& t, const Segment& seg, std::size_t a, std::size_t b) {
    a = std::max(a, seg.begin);
    b = std::min(b, seg.end);
    if (b <= a) return 0;
    scratch_.assign(t.text, a, b - a);
    StyleScope style(seg.font, seg.style);
    int w = 0, h = 0;
    TTF_SizeUTF8(seg.font, scratch_.c_str(), &w, &h);
    return static_cast<float>(w);
}

// Adds up the parts of [a, b) that fall in each segment. Skipping and stopping early rely on segs_
// being in ascending text order, as Layout builds it.
float UITextLayout::RangeWidth(const ParsedText& t, std::size_t a, std::size_t b) {
    float w = 0;
    for (const Segment& s : segs_) {
        if (s.end <= a) continue;
        if (s.begin >= b) break;
        w += Measure(t, s, a, b);
    }
    return w;
}

std::size_t UITextLayout::TrimEnd(const ParsedText& t, std::size_t a, std::size_t b) const {
    while (b > a && (t.text[b - 1] == ' ' || t.text[b - 1] == '\t')) --b;
    return b;
}

// Works in stages: scripts, segments, lines, then the line and height limits. When a font cannot
// be opened it returns before any line is added, so Render then yields null.
bool UITextLayout::Layout(const ParsedText& t, const UITextSettings& set) {
    segs_.clear();
    lines_.clear();
    fits_ = true;
    brokeWord_ = false;
    belowLine_ = 0;
    width_ = height_ = 0;
    spacing_ = set.spacingY;
    const std::string& s = t.text;

    // Scripts per character; common characters join the script before them (or after, at the start).
    breaks_.clear();
    scripts_.clear();
    // NextCodepoint moves `i` on. breaks_ and scripts_ stay parallel, one entry per character.
    for (std::size_t i = 0; i < s.size();) {
        breaks_.push_back(i); // character starts, reused below
        scripts_.push_back(ScriptOf(NextCodepoint(s, i)));
    }
    // Scripts Common, Thai, Common, Latin become Common, Thai, Thai, Latin here, and the last loop
    // turns the leading one into Thai. Without this, each common character between letters would
    // split a segment and its shaping.
    TextScript last = TextScript::Common;
    for (TextScript& sc : scripts_) {
        if (sc == TextScript::Common) sc = last;
        else last = sc;
    }
    // Text made only of common characters falls back to Latin, so no Common entry reaches the font
    // lookup below.
    TextScript first = TextScript::Latin;
    for (TextScript sc : scripts_)
        if (sc != TextScript::Common) { first = sc; break; }
    for (TextScript& sc : scripts_) {
        if (sc != TextScript::Common) break;
        sc = first;
    }

    // Opened even when the text has no Latin in it: its metrics are the minimum for the line box,
    // so empty text still has a line height.
    TTF_Font* latin = UIFonts::Get(TextScript::Latin, set.pixelSize, set.bold, 0, set.family);
    if (!latin) return false;
    int ascent = TTF_FontAscent(latin), descent = TTF_FontDescent(latin);

    // Segments: one script and one style run each.
    std::size_t run = 0;
    for (std::size_t k = 0; k < breaks_.size(); ++k) {
        // Characters and runs both ascend, so `run` only moves forward. The last run also takes
        // any characters past its end.
        const std::size_t pos = breaks_[k];
        while (run + 1 < t.runs.size() && pos >= t.runs[run].end) ++run;
        const std::uint8_t style = t.runs.empty() ? 0 : t.runs[run].style;
        const TextScript sc = scripts_[k];
        // Compares the run's index, not its style: Render finds the colour through `seg.run`, so
        // neighbouring runs of equal style must stay apart.
        if (!segs_.empty() && segs_.back().script == sc && segs_.back().run == static_cast<int>(run)) {
            segs_.back().end = k + 1 < breaks_.size() ? breaks_[k + 1] : s.size();
            continue;
        }
        TTF_Font* f = UIFonts::Get(sc, set.pixelSize, set.bold || (style & kTextBold), 0, set.family);
        if (!f) return false;
        ascent = std::max(ascent, TTF_FontAscent(f));
        // Thai fonts (Garuda) reserve far more room below the baseline than Thai marks use; taken
        // whole, it would push Thai lines apart and lift centred Thai text above Latin text.
        // The image still keeps room below for the rare deeper marks (ฐู).
        const int deepest = -static_cast<int>(std::lround(0.4 * set.pixelSize));
        descent = std::min(descent, sc == TextScript::Thai ? std::max(TTF_FontDescent(f), deepest) : TTF_FontDescent(f));
        if (sc == TextScript::Thai) belowLine_ = std::max(belowLine_, deepest - TTF_FontDescent(f));
        segs_.push_back({pos, k + 1 < breaks_.size() ? breaks_[k + 1] : s.size(), static_cast<int>(run), sc, f, style});
    }
    ascent_ = ascent;
    // SDL_ttf descents are negative below the baseline, so an ascent of 22 and a descent of -6
    // make a line of 28.
    lineHeight_ = static_cast<float>(ascent - descent);

    // Lines, paragraph by paragraph.
    std::vector<std::size_t>& opps = breaks_; // the character starts are no longer needed
    const bool wrapping = set.wrap && set.maxWidth > 0;
    std::size_t p0 = 0;
    // The `<=` lets an empty last paragraph through: "a\n" gives two lines, and empty text gives
    // one.
    while (p0 <= s.size()) {
        std::size_t p1 = s.find('\n', p0);
        if (p1 == std::string::npos) p1 = s.size();
        // Break opportunities from ICU, as offsets into the whole text.
        FindLineBreaks(std::string_view(s).substr(p0, p1 - p0), opps);
        for (std::size_t& o : opps) o += p0;

        // The current line starts at `lineStart`; `lastFit` is the furthest opportunity that still
        // fits on it. While the two are equal, nothing has fitted yet.
        std::size_t lineStart = p0, lastFit = p0;
        const std::size_t paragraphFirstLine = lines_.size();
        std::size_t k = 0;
        while (k < opps.size()) {
            const std::size_t o = opps[k];
            // Spaces at the end are not measured, so a line may be exactly as wide as its words:
            // in "ab cd" the opportunity at 3 is tested with the width of "ab".
            if (!wrapping || RangeWidth(t, lineStart, TrimEnd(t, lineStart, o)) <= set.maxWidth) {
                lastFit = o;
                ++k;
                continue;
            }
            if (lastFit > lineStart) {
                const std::size_t e = TrimEnd(t, lineStart, lastFit);
                lines_.push_back({lineStart, e, RangeWidth(t, lineStart, e)});
                lineStart = lastFit;
                continue; // the same opportunity again, on the new line
            }
            // One word wider than the line. Without word breaking it stands alone on its line and
            // the text does not fit (a label then shrinks it); with it, the word is cut between
            // grapheme clusters (never between a Thai consonant and its marks), at least one per line.
            if (!set.breakWords) {
                fits_ = false;
                lines_.push_back({lineStart, TrimEnd(t, lineStart, o), RangeWidth(t, lineStart, TrimEnd(t, lineStart, o))});
                lineStart = lastFit = o;
                ++k;
                continue;
            }
            brokeWord_ = true;
            FindGraphemeBreaks(s, lineStart, o, clusters_);
            // The first cluster is taken whatever its width, so each cut moves forward and the
            // loop ends. With clusters 20 wide and a limit of 50, the cut falls after two (40), as
            // three would need 60.
            std::size_t cut = clusters_.front();
            for (std::size_t c = 1; c < clusters_.size() && RangeWidth(t, lineStart, clusters_[c]) <= set.maxWidth; ++c)
                cut = clusters_[c];
            if (RangeWidth(t, lineStart, cut) > set.maxWidth) fits_ = false;
            lines_.push_back({lineStart, cut, RangeWidth(t, lineStart, cut)});
            // `k` stays put, so the rest of the word is tried on the new line. Once the cut
            // reaches `o`, the remaining range is empty, measures 0 and lets `k` advance.
            lineStart = lastFit = cut;
        }
        // Adds what is left after the last closed line. An empty paragraph still gets its own
        // line, but a paragraph whose last word was already placed gets no extra one.
        if (lineStart < p1 || lines_.size() == paragraphFirstLine) {
            const std::size_t e = TrimEnd(t, lineStart, p1);
            lines_.push_back({lineStart, e, RangeWidth(t, lineStart, e)});
        }
        if (p1 >= s.size()) break;
        p0 = p1 + 1;
    }

    if (set.maxLines > 0 && static_cast<int>(lines_.size()) > set.maxLines) {
        lines_.resize(static_cast<std::size_t>(set.maxLines));
        fits_ = false;
    }
    // Three lines of 28 with a spacing of 4 make 84 + 8 = 92. Zero is handled apart because n - 1
    // would wrap around in an unsigned type.
    auto heightOf = [&](std::size_t n) { return n == 0 ? 0.f : n * lineHeight_ + (n - 1) * spacing_; };
    // Fitting counts lines as they are drawn; a single line only as tall as the font size, as the
    // room its line box keeps above and below (for stacked Thai marks) is mostly empty.
    auto fitHeightOf = [&](std::size_t n) {
        return n == 0 ? 0.f : n == 1 ? static_cast<float>(set.pixelSize) : heightOf(n);
    };
    // Half a pixel of overshoot is tolerated. Lines are dropped from the end, but the first one
    // stays even if it is too tall.
    if (set.maxHeight > 0 && fitHeightOf(lines_.size()) > set.maxHeight + 0.5f) {
        fits_ = false;
        std::size_t keep = lines_.size();
        while (keep > 1 && fitHeightOf(keep) > set.maxHeight + 0.5f) --keep;
        lines_.resize(keep);
    }
    // Runs after the cuts above, so dropped lines do not widen the result.
    for (const Line& l : lines_) width_ = std::max(width_, l.width);
    if (set.maxWidth > 0 && width_ > set.maxWidth + 0.5f) fits_ = false;
    height_ = heightOf(lines_.size());
    return true;
}

std::string UITextLayout::LineText(const ParsedText& t, int line) const {
    if (line < 0 || line >= lineCount()) return {};
    const Line& l = lines_[static_cast<std::size_t>(line)];
    return t.text.substr(l.begin, l.end - l.begin);
}

// Needs a successful Layout with the same text and settings: the lines are stored, but colours,
// alignment and effect are read from `set` again. The margins stay 0 when null is returned.
SDL_Surface* UITextLayout::Render(const ParsedText& t, const UITextSettings& set, int& marginLeft, int& marginTop) {
    marginLeft = marginTop = 0;
    if (lines_.empty() || width_ <= 0 || height_ <= 0) return nullptr;
    int ml = 0, mr = 0, mt = 0, mb = 0, outline = 0, sdx = 0, sdy = 0;
    if (set.effect == UITextEffect::Outline) {
        outline = std::max(1, static_cast<int>(std::lround(set.effectDistance.x)));
        ml = mr = mt = mb = outline;
    } else if (set.effect == UITextEffect::Shadow) {
        sdx = static_cast<int>(std::lround(set.effectDistance.x));
        sdy = static_cast<int>(std::lround(set.effectDistance.y));
        // Room is added only on the side the shadow falls: a distance of (2, -3) gives mr = 2 and
        // mt = 3, the others 0.
        ml = std::max(0, -sdx); mr = std::max(0, sdx);
        mt = std::max(0, -sdy); mb = std::max(0, sdy);
    }
    const int W = static_cast<int>(std::ceil(width_)) + ml + mr + 1;
    // Without the belowLine_ rows, BlendOver would clip deep marks on the last line.
    const int H = static_cast<int>(std::ceil(height_)) + mt + mb + belowLine_;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);

    // Rendered opaque, because BlendOver applies the colour's alpha; passing it here too would
    // apply it twice.
    auto toSdl = [](Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), 255}; };
    // pass 0: the effect underneath; pass 1: the text.
    for (int pass = set.effect == UITextEffect::None ? 1 : 0; pass < 2; ++pass) {
        for (std::size_t li = 0; li < lines_.size(); ++li) {
            const Line& line = lines_[li];
            float x = 0;
            // Lines are aligned within the widest line, not within maxWidth: a line of 60 in a
            // width of 100 starts at 20 when centred and at 40 when right-aligned.
            if (set.align == UITextAlign::Center) x = (width_ - line.width) * 0.5f;
            else if (set.align == UITextAlign::Right) x = width_ - line.width;
            const float baseline = static_cast<float>(li) * (lineHeight_ + spacing_) + static_cast<float>(ascent_);
            for (const Segment& seg : segs_) {
                if (seg.end <= line.begin) continue;
                if (seg.begin >= line.end) break;
                const std::size_t a = std::max(seg.begin, line.begin), b = std::min(seg.end, line.end);
                // Measured with the plain font in both passes, so effect and text advance alike.
                // Measure also writes scratch_, but with the same range that is assigned next.
                const float advance = Measure(t, seg, a, b);
                scratch_.assign(t.text, a, b - a);
                if (scratch_.find_first_not_of(" \t") != std::string::npos) {
                    const TextStyleRun* run = t.runs.empty() ? nullptr : &t.runs[static_cast<std::size_t>(seg.run)];
                    Color c = run && run->hasColor ? run->color : set.color;
                    TTF_Font* font = seg.font;
                    int ox = 0, oy = 0;
                    if (pass == 0) {
                        // The effect fades with its text: an effect alpha of 0.5 under text at 0.5
                        // is drawn at 0.25.
                        c = {set.effectColor.r, set.effectColor.g, set.effectColor.b, set.effectColor.a * c.a};
                        if (outline > 0) {
                            font = UIFonts::Get(seg.script, set.pixelSize, set.bold || (seg.style & kTextBold), outline, set.family);
                            // An outlined glyph image is larger by the outline on each side, so it
                            // is moved back by that much to sit centred under the text.
                            ox = oy = -outline;
                        } else {
                            ox = sdx;
                            oy = sdy;
                        }
                    }
                    // Without an outline font the effect is skipped for this segment; pass 1 still
                    // draws its text.
                    if (font) {
                        StyleScope style(font, seg.style);
                        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, scratch_.c_str(), toSdl(c))) {
                            const int gx = static_cast<int>(std::lround(x)) + ml + ox;
                            // Subtracting the segment's own ascent puts fonts of different heights
                            // on one baseline: with a baseline of 22, a font with an ascent of 20
                            // starts at row 2.
                            const int gy = static_cast<int>(std::lround(baseline)) - TTF_FontAscent(seg.font) + mt + oy;
                            BlendOver(out, glyphs, gx, gy, c.a);
                            SDL_FreeSurface(glyphs);
                        }
                    }
                }
                x += advance;
            }
        }
    }
    marginLeft = ml;
    marginTop = mt;
    return out;
}

} // namespace ef
