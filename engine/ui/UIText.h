#pragma once
// Label text markup and scripts. Markup: [RRGGBB] or [RRGGBBAA] starts a colour, [-] returns to
// the colour before it; [b] [i] [u] [s] with [/b] [/i] [/u] [/s] switch bold, italic, underline and
// strike-through. Brackets that are none of these stay in the text as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ef {

enum TextStyleBits : std::uint8_t { kTextBold = 1, kTextItalic = 2, kTextUnderline = 4, kTextStrike = 8 };

// A stretch of the plain text with one colour and style. Byte offsets into ParsedText::text.
struct TextStyleRun {
    std::size_t begin = 0, end = 0;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    std::uint8_t style = 0;
};

struct ParsedText {
    std::string text;               // without the markup
    std::vector<TextStyleRun> runs; // cover the text in order, never empty ranges
};

// Reuses `out`'s storage. With `encoding` false the text is taken as it stands.
void ParseTextMarkup(std::string_view in, ParsedText& out, bool encoding = true);
std::string StripTextMarkup(std::string_view in);

// Writing systems with their own fonts. Common characters (spaces, digits, punctuation) join the
// script around them.
enum class TextScript : std::uint8_t { Common, Latin, Hangul, Thai };
TextScript ScriptOf(char32_t codepoint);

// Decodes one UTF-8 character at `i` and moves `i` past it; bad bytes decode as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i);

// Thai and other combining marks that must stay on the character before them.
bool IsCombiningMark(char32_t cp);

} // namespace ef
