#pragma once
// The three save documents of the cloud key-value store: their keys, their shape checks, their
// creation values and how they are written from the player's data.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hero/UserAbilityData.h"
#include "hero/UserOwnData.h"

namespace SaveDocuments {

inline constexpr const char* INFO_KEY = "INFO_KEY";        // the info document (object)
inline constexpr const char* CHARA_KEY = "CHARA_KEY";      // the hero document (array)
inline constexpr const char* ABILITY_KEY = "ABILITY_KEY";  // the ability document (array)
inline constexpr const char* ENCRYPT_KEY = "Encrypt";      // 1 once an account was created; nothing reads it
// Keys of the info document after the four first ones (readers take a missing one as an older save).
inline constexpr const char* TUTORIAL_DONE_MEMBER = "TutorialDone";  // bool; missing: finished
inline constexpr const char* OPEN_STAGES_MEMBER = "OpenStageCount";  // int; missing: the first three

inline constexpr int QXID_LENGTH = 10;
inline constexpr int NICKNAME_LENGTH = 8;
inline constexpr int START_CASH = 500;
inline constexpr const char* START_CHARACTER = "1001";
// A document of every hero and ability is well under a kilobyte; a bigger text is damage (a text
// past this is not read whole, and one of its fields past MAX_FIELD_BYTES is not salvaged).
inline constexpr std::size_t MAX_DOCUMENT_BYTES = 64 * 1024;
inline constexpr std::size_t MAX_FIELD_BYTES = 1024;

// What is wrong with a stored text, or nothing when it is a document of the key's shape.
// info: {"QXID": text, "nickname": text, "Cash": 32-bit integer, "SelectedCharacter": text}
// hero: [{"CharacterID": text}, ...]
// ability: [{"AbilityID": text, "Level": 32-bit integer}, ...]
// (Values - negative gold or levels, unknown heroes - are the player controller's to check.)
std::optional<std::string> FindInfoProblem(std::string_view text);
std::optional<std::string> FindHeroProblem(std::string_view text);
std::optional<std::string> FindAbilityProblem(std::string_view text);
// The check of the document stored under key (one of the three keys above).
std::optional<std::string> FindProblem(std::string_view key, std::string_view text);
// What no copy may hold whatever the tables say: negative gold, a negative ability level. (A sync
// keeps the other side's sound value rather than spread one of these.) Nothing for a sound text.
std::optional<std::string> FindValueProblem(std::string_view key, std::string_view text);

// Whether an info document says the first-start tutorial was finished: true when the key is
// missing (an older save) or the text cannot be read; false only when it says so.
bool InfoSaysTutorialDone(std::string_view text);
// The account id ("QXID") an info document names, or nothing.
std::optional<std::string> InfoAccountId(std::string_view text);

// Creation values: a new id and name, 500 gold and hero "1001", the tutorial not yet played; the
// one starting hero; every ability of the list at level 0.
std::string NewInfoDocument();
std::string NewHeroDocument();
std::string NewAbilityDocument(const std::vector<std::string>& abilityIds);

// Compact JSON of the player's data, keys and elements in the documented order.
std::string InfoDocument(const UserOwnData& data);
std::string HeroDocument(const std::vector<std::string>& heroIds);
std::string AbilityDocument(const std::vector<const UserAbilityData*>& abilities);

// A text of `length` characters drawn uniformly from "A-Z0-9" by the id generator (made on first
// use, seeded from the current UTC time; kept apart from the game's seeded generator so that
// making an account does not change how a seeded run plays).
std::string GenerateText(int length);

// A document of the key's shape built from what is still sound in two damaged copies (either may
// be empty): each field or element that is sound is taken - from `first` before `second` - and only
// what neither holds comes from `fresh` (the starting document). Heroes and abilities of both
// copies are merged (first wins for an ability listed in both). Texts too broken to parse are
// searched for whole fields. `report` gets one line per field taken from the starting values.
std::string Salvage(std::string_view key, std::string_view first, std::string_view second, const std::string& fresh,
                    std::vector<std::string>& report);

// "<key>_damaged_<UTC time>": where a damaged document is kept for inspection.
std::string DamagedBackupKey(std::string_view key);
// "<key>_replaced_<UTC time>": where a document is kept before another account's replaces it.
std::string ReplacedBackupKey(std::string_view key);

} // namespace SaveDocuments
