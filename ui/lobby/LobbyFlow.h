#pragma once
// The steps the lobby screens share: starting a run (at once, or five levels ahead after a
// watched advertisement), the lobby music, and opening the meta popups.
#include <string>
#include <string_view>

// Raises "Entry_InGame_Event", selects the stage, reports "CLICK_GO_INGAME" and
// "ZTRQV_Ingame_Start_Btn_Click" and raises "CLICK_GO_INGAME" with the stage id.
void LobbyStartRun(const std::string& stageID);
// Shows a rewarded advertisement when one is ready; a watched one sets IsSawStartLevelAD and
// starts the run ("OnClick_Stage_AD"). Every outcome reports "ZTRQV_Ingame_Start5Plus_Btn_Click".
// False when no advertisement was ready (nothing happens then).
bool LobbyStartRunWithAd(const std::string& stageID);
// Resumes the music and plays the lobby track at volume 50.
void LobbyPlayMusic();
// Shows a popup by registry name; a screen whose template is not in the game yet opens nothing
// and says so in the log.
void LobbyShowPopup(std::string_view uiName, bool bStack);
// Sends an analytics event without pairs.
void LobbySendEvent(std::string_view eventName);
// The sprite path of a stage picture named in the stage table ("stage_01" -> "Stage/stage_01").
std::string StageSpritePath(const std::string& stageImg);
// A hero's portrait named in the hero table ("portrait_aren" -> "Portrait/portrait_aren").
std::string PortraitSpritePath(const std::string& charImg);
// A trait's icon named in the ability table ("trait_hp_up" -> "Trait/trait_hp_up").
std::string TraitSpritePath(const std::string& abilityImg);
// A hero's standing figure from its template name ("Hero_Aren" -> "Hero/Aren_0").
std::string HeroFigureSpritePath(const std::string& prefabName);
// Whether a stage may be started: only the first UNLOCK_STAGE_COUNT stages of the list are open.
bool IsStageUnlocked(const std::string& stageID);
