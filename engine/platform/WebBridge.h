#pragma once
// What the page's JavaScript may ask of the running game (tests and the page itself). The engine
// knows nothing of the game's state, so the game hands in a function that describes it.
#include <functional>
#include <string>

namespace ef::WebBridge {

// The game's state as JSON text, returned to the page by ef_state_dump().
void SetStateProvider(std::function<std::string()> provider);

} // namespace ef::WebBridge
