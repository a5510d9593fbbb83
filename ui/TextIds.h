#pragma once
// Localisation ids that the screens use directly (rows of "Data/LocalizeTable"); the texts of
// records (names, descriptions) are named by the records themselves.
#include <string_view>

namespace TextIds {
inline constexpr int PROGRESS_NOT_SAVED = 904; // a read-only or full data folder, told at start-up
inline constexpr int TRAIT_LEVEL = 71018;    // "Lv. {0}" on a traits frame
inline constexpr int MAX_LEVEL = 71019;      // "MAX": a trait at its last level, and its price
inline constexpr int LEVEL_UP = 72000;
inline constexpr int EVOLUTION = 72001;      // a card whose skill evolves (the data key "Evolusion")
inline constexpr int EVOLVES_INTO = 74102;   // "Evolves into {0}": the forms an evolving skill's card names
inline constexpr int AD_NOT_READY = 74101;   // a rewarded button pressed while no ad has loaded
inline constexpr int SKILL_ACTIVE = 72002;   // the card type "ACTIVE"
inline constexpr int SKILL_PASSIVE = 72003;  // the card type "PASSIVE"
inline constexpr int GOLD_PERCENT = 72004;   // "Gold +{0}%"
inline constexpr int BOSS_ARRIVAL = 72005;
inline constexpr int LEVEL_SPACED = 72008;   // "Lv . {0}"
inline constexpr int LEVEL_TIGHT = 72009;    // "Lv.{0}"
inline constexpr int GOLD_AMOUNT = 72010;    // "{0}G"
inline constexpr int POPUP_TYPE_FIRST = 72012; // SHOP, HEROES, HOME, ABILITY, SETTING in PopupType order
inline constexpr int CANCEL = 71004;
inline constexpr int CONFIRM_LEAVE_RUN = 73600; // "Leave the run? The gold of this run will be lost."
inline constexpr int LEAVE = 73601;
inline constexpr int CONFIRM_QUIT = 73602;
inline constexpr int QUIT = 73603;

// The card type text of a skill type key of the skill table; 0 for a key without one.
constexpr int SkillTypeText(std::string_view skillType) {
    return skillType == "ACTIVE" ? SKILL_ACTIVE : skillType == "PASSIVE" ? SKILL_PASSIVE : 0;
}
} // namespace TextIds
