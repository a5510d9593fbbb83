#pragma once
// The registry names of every page and popup: the names screens are shown, found and closed by
// (UIManager), the keys of the resource cache's screen tables (ResManager), and what the state dump,
// the tutorial and the bot read back. Letter for letter what the screen templates carry as their
// UIName, misspellings included; a screen's template file may be named differently.
//
// Character arrays rather than string views, so that they also build std::string table keys; compare
// them only with std::string or std::string_view, never with a bare const char*.

namespace ScreenNames {

// Pages.
inline constexpr char LOBBY_PAGE[] = "LobbyPage";
inline constexpr char LOBBY_PAGE_V2[] = "LobbyPage_V2";
// The in-run HUD: a page despite its name.
inline constexpr char IN_GAME_POPUP[] = "InGamePopup";

// Lobby popups. The heroes screen is registered as a page too.
inline constexpr char HEROES_POPUP[] = "HeroesPopup";
inline constexpr char HEROES_BUY_POPUP[] = "HeroesBuyPopup";
inline constexpr char GET_CHARACTER_POPUP[] = "GetCharacterPopup";
inline constexpr char TRAITS_POPUP[] = "TraitsPopup";
inline constexpr char ENOUGH_GOLD_POPUP[] = "EnoughGoldPopup";
inline constexpr char STAGE_SELECT_POPUP[] = "StageSelectPopup";
inline constexpr char LOBBY_SETTING_POPUP[] = "LobbySettingPopup";
inline constexpr char CLOUD_SAVE_POPUP[] = "CloudSavePopup";

// Run popups.
inline constexpr char SKILL_POPUP[] = "SkillPopup";
inline constexpr char IN_GAME_SETTING_POPUP[] = "InGameSettingPopup";
inline constexpr char IN_GAME_GET_BOX_POPUP[] = "InGameGetBoxPopup";
inline constexpr char TIME_STOP_POPUP[] = "TimeStopPopup";
inline constexpr char IN_GAME_BOSS_POPUP[] = "InGameBossPopup";
inline constexpr char IN_GAME_RESULT_CLEAR[] = "InGameResult_Clear";
inline constexpr char IN_GAME_RESULT_FAIL[] = "InGameResult_Fail";

// Asks before leaving a run or quitting (lobby and run).
inline constexpr char CONFIRM_POPUP[] = "ConfirmPopup";

// The tutorial's popup (lobby and run).
inline constexpr char TUTORIAL_POPUP[] = "TutorialPopup";

// Registered, shown as plain notices, opened by nothing yet.
inline constexpr char BUY_TRIATS_POPUP[] = "BuyTriatsPopup";
inline constexpr char IN_GAME_RESULT_CONTINUE_POPUP[] = "InGameResultContinuePopup";
inline constexpr char IN_GAME_RESULT_HOME_POPUP[] = "InGameResultHomePopup";
inline constexpr char DRAGON_EFFECT_POPUP[] = "DragonEffectPopup";

} // namespace ScreenNames
