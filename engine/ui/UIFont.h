#pragma once
// System fonts for labels, found through fontconfig and opened with SDL_ttf at the pixel sizes asked
// for. Each script has its own families in order of preference: DejaVu Sans for Latin (and common
// characters), NanumGothic (or Noto Sans CJK KR) for Korean, a TLWG font such as Garuda for Thai.
// A missing family is reported once, naming the package to install, and Latin is used instead.
// Fonts get HarfBuzz shaping (needed for Thai marks) when SDL_ttf was built with it.
#include <string>

#include "engine/ui/UIText.h"

typedef struct _TTF_Font TTF_Font;

namespace ef {

class UIFonts {
public:
    // The file of an installed family ("" when fontconfig has no such family).
    static std::string FindFontFile(const std::string& family, bool bold);
    // The font for a script at a pixel size, cached; `family` overrides the Latin/common choice.
    // Null only when not even a Latin font exists (reported once).
    static TTF_Font* Get(TextScript script, int pixelSize, bool bold, int outline = 0, const std::string& family = {});
    static bool ShapingAvailable();
    // Closes every font (tests; before TTF_Quit).
    static void Clear();
};

} // namespace ef
