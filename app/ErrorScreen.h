#pragma once
// What the player sees when the game cannot go on (broken data at start-up, a failed frame): the
// lines on stderr always, and with a window also an error window listing them, so that a windowed
// player never just sees the game close.
#include <string>
#include <vector>

void ShowErrorScreen(const std::string& title, const std::vector<std::string>& lines);
