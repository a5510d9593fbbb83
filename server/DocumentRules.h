#pragma once
// The shape rules of the three save documents as the game checks them on load (an info object, a
// hero array, an ability array), so the service never stores a document the game would refuse.
// A test holds these rules to the game's own check case by case.
#include <optional>
#include <string>
#include <string_view>

namespace efsync::DocumentRules {

// Whether the service keeps documents under this key ("INFO_KEY", "CHARA_KEY", "ABILITY_KEY").
bool IsDocumentKey(std::string_view key);
// What is wrong with the text as the document under key, or nothing.
std::optional<std::string> FindProblem(std::string_view key, std::string_view text);

inline constexpr std::size_t MAX_DOCUMENT_BYTES = 64 * 1024;

} // namespace efsync::DocumentRules
