/*
 * Prints the title and all lines to stderr first, then repeats a capped list in a modal message
 * box, so the text is out before the box blocks.
 */
#include "app/ErrorScreen.h"

#include <iostream>

#include <SDL.h>

#include "engine/platform/Engine.h"

namespace {
// A message box holds a screenful; the full list is on stderr and in log.txt.
constexpr std::size_t MAX_SHOWN_LINES = 30;
} // namespace

void ShowErrorScreen(const std::string& title, const std::vector<std::string>& lines) {
    std::cerr << "emberfield: " << title << "\n";
    for (const std::string& line : lines) std::cerr << "  " << line << "\n";
    ef::Engine& engine = ef::Engine::Get();
    if (engine.headless() || !engine.window()) return;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < MAX_SHOWN_LINES; ++i) text += lines[i] + "\n";
    // The remainder is counted from the full list: 42 lines show 30 and then "... and 12 more".
    if (lines.size() > MAX_SHOWN_LINES) text += "... and " + std::to_string(lines.size() - MAX_SHOWN_LINES) + " more (see log.txt)\n";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ("Emberfield: " + title).c_str(), text.c_str(), engine.window());
}
