#include "engine/ui/UITextBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "engine/core/Log.h"
#include "engine/ui/UIText.h"

namespace ef {
namespace {

bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// One iterator of each kind, opened on first use and kept: opening compiles rules and loads the
// Thai dictionary, which is far too slow to do per label.
class Breakers {
public:
    static Breakers& Get() {
        static Breakers b;
        return b;
    }
    UBreakIterator* line() { return line_; }
    UBreakIterator* character() { return character_; }
    bool ok() const { return line_ && character_; }

private:
    Breakers() {
        UErrorCode e = U_ZERO_ERROR;
        line_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &e);
        if (U_FAILURE(e)) line_ = nullptr;
        e = U_ZERO_ERROR;
        character_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &e);
        if (U_FAILURE(e)) character_ = nullptr;
        if (!ok())
            Log::Error(std::string("ICU break rules are missing (") + u_errorName(e) +
                       "); text breaks at spaces only. Install libicu72 or the ICU data.");
    }
    ~Breakers() {
        if (line_) ubrk_close(line_);
        if (character_) ubrk_close(character_);
    }
    UBreakIterator* line_ = nullptr;
    UBreakIterator* character_ = nullptr;
};

// Runs `it` over text[begin, end) read in place as UTF-8 (ICU's native indexes are then byte offsets).
template <class F>
bool Walk(UBreakIterator* it, std::string_view text, std::size_t begin, std::size_t end, F&& each) {
    if (!it) return false;
    UErrorCode e = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data() + begin, static_cast<int64_t>(end - begin), &e);
    if (U_FAILURE(e)) return false;
    // The iterator keeps its own shallow copy of `ut`; it reads `text` only until the next call.
    ubrk_setUText(it, &ut, &e);
    if (U_FAILURE(e)) {
        utext_close(&ut);
        return false;
    }
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it)) each(begin + static_cast<std::size_t>(p));
    utext_close(&ut);
    return true;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

} // namespace

bool TextBreaksAvailable() { return Breakers::Get().ok(); }

void FindLineBreaks(std::string_view text, std::vector<std::size_t>& out) {
    out.clear();
    const bool walked = Walk(Breakers::Get().line(), text, 0, text.size(), [&](std::size_t p) {
        if (p >= text.size()) return;
        // keep-all for Korean: no break between two Hangul letters.
        std::size_t before = p;
        while (before > 0 && (static_cast<unsigned char>(text[before - 1]) & 0xC0) == 0x80) --before;
        if (before > 0) --before;
        std::size_t i = before;
        const char32_t prev = NextCodepoint(text, i);
        i = p;
        const char32_t next = NextCodepoint(text, i);
        if (IsHangul(prev) && IsHangul(next)) return;
        out.push_back(p);
    });
    if (!walked) {
        out.clear();
        char32_t prev = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t at = i;
            const char32_t cp = NextCodepoint(text, i);
            if (at > 0 && IsSpace(prev) && !IsSpace(cp)) out.push_back(at);
            prev = cp;
        }
    }
    out.push_back(text.size());
}

void FindGraphemeBreaks(std::string_view text, std::size_t begin, std::size_t end, std::vector<std::size_t>& out) {
    out.clear();
    const bool walked = Walk(Breakers::Get().character(), text, begin, end, [&](std::size_t p) {
        if (p < end) out.push_back(p);
    });
    if (!walked) {
        out.clear();
        std::size_t i = begin;
        if (i < end) NextCodepoint(text, i);
        while (i < end) {
            std::size_t j = i;
            if (!IsCombiningMark(NextCodepoint(text, j))) out.push_back(i);
            i = j;
        }
    }
    out.push_back(end);
}

} // namespace ef
