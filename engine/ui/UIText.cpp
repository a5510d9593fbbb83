/*
 * Splits label markup into plain text and style runs, and holds the UTF-8 and script helpers.
 * ParseTextMarkup looks for '[' and lets ReadTag apply a tag to a copy of the current style. If
 * that succeeds, the text before the tag is appended with the old style and the copy takes over.
 * Run offsets count bytes of the output text, not of the input.
 */
#include "engine/ui/UIText.h"

namespace ef {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Colours nest, but the style bits do not: one [/b] ends bold however many [b] came before it.
struct StyleState {
    std::vector<Color> colors; // the colour stack; empty = the label's colour
    std::uint8_t style = 0;
};

// Extends the last run when the look is unchanged: "a[b][/b]c" gives a single run from 0 to 2.
// Empty pieces add nothing, which keeps empty runs out.
void Append(ParsedText& out, std::string_view piece, const StyleState& st) {
    if (piece.empty()) return;
    const std::size_t begin = out.text.size();
    out.text.append(piece);
    const bool hasColor = !st.colors.empty();
    const Color c = hasColor ? st.colors.back() : Color::white();
    if (!out.runs.empty()) {
        TextStyleRun& last = out.runs.back();
        if (last.end == begin && last.hasColor == hasColor && (!hasColor || last.color == c) && last.style == st.style) {
            last.end = out.text.size();
            return;
        }
    }
    out.runs.push_back({begin, out.text.size(), hasColor, c, st.style});
}

// Length of the markup tag at s[i] ('['), or 0 when it is not one; applies it to `st`.
std::size_t ReadTag(std::string_view s, std::size_t i, StyleState& st) {
    // Takes the nearest ']'. In "[a[b]" the first bracket gives the body "a[b", which is no tag,
    // so it stays as text and the scan goes on to find [b].
    const std::size_t close = s.find(']', i + 1);
    if (close == std::string_view::npos) return 0;
    const std::string_view body = s.substr(i + 1, close - i - 1);
    const std::size_t len = close - i + 1;
    if (body == "-") {
        // A [-] with no colour to return to is still removed from the text.
        if (!st.colors.empty()) st.colors.pop_back();
        return len;
    }
    if (body.size() == 6 || body.size() == 8) {
        bool hex = true;
        for (char c : body) hex = hex && IsHex(c);
        if (hex) {
            Color c;
            Color::FromHex(body.data(), body.size(), c);
            st.colors.push_back(c);
            return len;
        }
    }
    struct Flag { std::string_view on, off; std::uint8_t bit; };
    static constexpr Flag flags[] = {{"b", "/b", kTextBold}, {"i", "/i", kTextItalic}, {"u", "/u", kTextUnderline}, {"s", "/s", kTextStrike}};
    for (const Flag& f : flags) {
        if (body == f.on) { st.style |= f.bit; return len; }
        if (body == f.off) { st.style &= static_cast<std::uint8_t>(~f.bit); return len; }
    }
    return 0;
}

} // namespace

void ParseTextMarkup(std::string_view in, ParsedText& out, bool encoding) {
    out.text.clear();
    out.runs.clear();
    StyleState st;
    std::size_t plainStart = 0, i = 0;
    while (encoding && i < in.size()) {
        if (in[i] == '[') {
            // Works on a copy because the text before the tag must still be appended with the old
            // style.
            StyleState next = st;
            if (const std::size_t len = ReadTag(in, i, next)) {
                Append(out, in.substr(plainStart, i - plainStart), st);
                st = std::move(next);
                i += len;
                plainStart = i;
                continue;
            }
        }
        // Stepping by bytes is fine in UTF-8, as the byte for '[' never occurs inside a longer
        // character.
        ++i;
    }
    Append(out, in.substr(plainStart), st);
}

std::string StripTextMarkup(std::string_view in) {
    ParsedText p;
    ParseTextMarkup(in, p);
    return p.text;
}

// Needs i < s.size(). The lead byte gives the length and top bits, and each following byte adds
// six more: E0 B8 81 becomes U+0E01. `i` moves forward on every path, so a caller's loop always
// ends.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) { ++i; return b; }
    if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
    else { ++i; return 0xFFFD; }
    // A character cut off by the end of the text uses up the rest as one U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Stops at the byte that does not fit, so that byte is decoded by itself in the next call.
        if ((c & 0xC0) != 0x80) { i += static_cast<std::size_t>(k); return 0xFFFD; }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The groups are broader than their names: Hangul also takes CJK ideographs, CJK punctuation and
// fullwidth forms, and Latin also takes Greek and Cyrillic.
TextScript ScriptOf(char32_t cp) {
    if (cp >= 0x0E00 && cp <= 0x0E7F) return TextScript::Thai;
    if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
        (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xD7B0 && cp <= 0xD7FF) || (cp >= 0x3000 && cp <= 0x303F) ||
        (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
        return TextScript::Hangul;
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0x00C0 && cp <= 0x024F) || (cp >= 0x0370 && cp <= 0x04FF))
        return TextScript::Latin;
    return TextScript::Common;
}

// Also counts the zero width joiner (U+200D) and the variation selectors, which likewise must not
// be split from the character before them.
bool IsCombiningMark(char32_t cp) {
    return cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E) || (cp >= 0x0300 && cp <= 0x036F) ||
           cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F);
}

} // namespace ef
