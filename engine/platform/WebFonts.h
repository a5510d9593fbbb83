#pragma once
// Fonts in the browser, which has no system fonts and no fontconfig: the page ships the families the
// game asks for (cmake/Web.cmake packages them into /fonts) and they are found here by family name.
#include <string>

namespace ef::WebFonts {

// The shipped file of a family ("" when the page does not ship it); case-insensitive family names.
std::string FileFor(const std::string& family, bool bold);

} // namespace ef::WebFonts
