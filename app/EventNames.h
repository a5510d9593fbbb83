/*
 * Gives the raising and the listening side one shared spelling for each event and payload key.
 * EventManager finds listeners by comparing the text, so a mistyped literal would silently reach
 * nobody, while a mistyped constant does not compile.
 */
#pragma once
// Every event name of the bus. Payload keys are given where an event carries one.
namespace EventNames {

// GetEventString reads such a payload whether it was boxed as std::string or const char*.
inline constexpr const char* CLICK_GO_INGAME = "CLICK_GO_INGAME";           // "stageID": text
inline constexpr const char* Entry_InGame_Event = "Entry_InGame_Event";
inline constexpr const char* CLICK_GO_LOBBY = "CLICK_GO_LOBBY";
inline constexpr const char* CLICK_GO_STAGESELECT = "CLICK_GO_STAGESELECT";
inline constexpr const char* ENTER_INGAME_AFTER = "ENTER_INGAME_AFTER";     // "stageID": text
inline constexpr const char* EnemyDeadEvent = "EnemyDeadEvent";
inline constexpr const char* BOSS_ARRIVAL_EVENT = "BOSS_ARRIVAL_EVENT";
inline constexpr const char* CHANGE_PLAYER_CAMERAMODE = "CHANGE_PLAYER_CAMERAMODE";
inline constexpr const char* BOSS_ARRIVAL_END_EVENT = "BOSS_ARRIVAL_END_EVENT";
// GetEventValue matches the boxed type exactly, so raiser and listener must agree on it; a
// different type reads as missing.
inline constexpr const char* GIMMICK_SPAWN_EVENT = "GIMMICK_SPAWN_EVENT";   // "Gimmick": weighted gimmick ids
inline constexpr const char* INGAME_GETGOLD_EVENT = "INGAME_GETGOLD_EVENT";
inline constexpr const char* After_SkillLevelUp_Event = "After_SkillLevelUp_Event";
inline constexpr const char* CHANGE_CHARACTER_EVENT = "CHANGE_CHARACTER_EVENT";
inline constexpr const char* BUY_CHARACTER_EVENT = "BUY_CHARACTER_EVENT";   // "CharID": text
inline constexpr const char* CLICK_HERO_FRAME = "CLICK_HERO_FRAME";         // "CharID": text
inline constexpr const char* CHANGE_ABILITY_UP_EVENT = "CHANGE_ABILITY_UP_EVENT";
inline constexpr const char* CHANGE_ABILITY_DOWN_EVENT = "CHANGE_ABILITY_DOWN_EVENT";
inline constexpr const char* CHANGE_ABILITY_RESET_EVENT = "CHANGE_ABILITY_RESET_EVENT";
inline constexpr const char* NEXT_TUTORIAL_EVENT = "NEXT_TUTORIAL_EVENT";

// Payload keys.
inline constexpr const char* KEY_stageID = "stageID";
inline constexpr const char* KEY_Gimmick = "Gimmick";
// Both BUY_CHARACTER_EVENT and CLICK_HERO_FRAME carry this key, so changing its text affects both
// payloads.
inline constexpr const char* KEY_CharID = "CharID";

} // namespace EventNames
