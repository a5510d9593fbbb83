#pragma once
// How a device's own progress changes are replayed onto newer save documents from the sync
// service, so two devices that played apart both keep what they earned and bought:
//  - info: gold moves by this device's change (earned minus spent, never below 0); a hero chosen
//    here is kept; id and name stay the account's;
//  - heroes: every hero bought here is added to the account's list;
//  - abilities: each trait moves by this device's change of level (never below 0).
// The rule is given to the cloud store's service client at start (CloudSyncClient::DocumentRules).
#include <optional>
#include <string>
#include <string_view>

namespace CloudSaveReplay {

// The document under key after replaying base -> mine onto theirs, or nothing when a text does not
// parse (the service's copy is then kept, the device's stays set aside by the store's checks).
std::optional<std::string> Replay(std::string_view key, std::string_view base, std::string_view mine, std::string_view theirs);

} // namespace CloudSaveReplay
