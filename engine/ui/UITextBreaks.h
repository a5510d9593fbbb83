#pragma once
// Where text may be broken, from ICU: line-break opportunities (the Unicode line-breaking rules;
// Thai, which has no spaces, by ICU's dictionary) and grapheme-cluster boundaries (a consonant with
// its vowel and tone marks is one cluster). This file is the only one that talks to ICU, so a build
// with a reduced ICU data set (the web build) changes nothing else.
//
// Korean words stay whole, as Korean is set: ICU allows a break between any two Hangul syllables,
// the text layout only at spaces and punctuation ("keep-all").
#include <cstddef>
#include <string_view>
#include <vector>

namespace ef {

// Byte offsets into the UTF-8 `text` (one paragraph, no newline) at which a new line may start,
// ascending, without 0 and ending with text.size(). An opportunity after spaces lies after them.
void FindLineBreaks(std::string_view text, std::vector<std::size_t>& out);

// Byte offsets of the grapheme-cluster boundaries inside [begin, end) of `text`, ascending, without
// `begin`, ending with `end`.
void FindGraphemeBreaks(std::string_view text, std::size_t begin, std::size_t end, std::vector<std::size_t>& out);

// False when ICU could not open its break rules (its data is missing); the functions above then
// break at spaces and keep combining marks on their characters.
bool TextBreaksAvailable();

} // namespace ef
