#pragma once
// The browser's Back gesture as the game's Back. The page keeps one history entry of its own on top;
// the browser's Back pops it, which arrives as Input's Back on the next frame. The game arms the
// entry again whenever Back means something on screen, and leaves it popped where it means nothing
// (the lobby with no popup), so that a second Back there leaves the page as a player expects.
// Outside the browser these do nothing: Escape and the phone's Back key arrive as keys.
namespace ef::BackGesture {

// Pushes the history entry unless it is in place.
void Arm();
// True while the entry is in place (always false outside the browser).
bool Armed();

} // namespace ef::BackGesture
