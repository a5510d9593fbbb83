/*
 * Holds the actions and naming rules that several lobby screens call as free functions. Both ways
 * of starting a run pass the same lock test, store the stage in CurrentStage and end in
 * RaiseStart, which hands over to the listeners of the start event. The path helpers turn names
 * from the data tables into sprite paths, and popups are opened only after their template has been
 * found.
 */
#include "ui/lobby/LobbyFlow.h"

#include "app/EventManager.h"
#include "app/ResManager.h"
#include "data/Sounds.h"
#include "data/TableManager.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Log.h"
#include "services/AnalyticsEvents.h"
#include "services/MediationManager.h"
#include "stage/CurrentStage.h"
#include "ui/UIManager.h"
#include "ui/lobby/StageSelectPopup.h"

#include <algorithm>
#include <vector>

namespace {
void RaiseStart(const std::string& stageID) {
    const EventParam param{{EventNames::KEY_stageID, stageID}};
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_INGAME, &param);
}
} // namespace

void LobbyStartRun(const std::string& stageID) {
    if (!IsStageUnlocked(stageID)) {
        ef::Log::Debug("Lobby: the stage '" + stageID + "' is locked; no run starts");
        return;
    }
    // Order matters to listeners: this event goes out while CurrentStage still has its earlier
    // value, whereas CLICK_GO_INGAME follows once the new stage is set.
    EventManager::Instance()->InvokeEvent(EventNames::Entry_InGame_Event);
    CurrentStage::Set(stageID);
    SendAnalyticsEvent("CLICK_GO_INGAME", {{"StageID", stageID}});
    SendAnalyticsEvent("ZTRQV_Ingame_Start_Btn_Click", {{"StageID", stageID}});
    RaiseStart(stageID);
}

bool LobbyStartRunWithAd(const std::string& stageID) {
    if (!IsStageUnlocked(stageID)) {
        ef::Log::Debug("Lobby: the stage '" + stageID + "' is locked; no advertisement start");
        return false;
    }
    MediationManager* ads = MediationManager::Instance();
    if (!ads->IsRewardedAdReady()) return false;
    // The id is captured by value because the callback may outlive the caller's string.
    ads->ShowRewardAd([stageID](const nlohmann::json& info) {
        // A result without WATCH_SUCCESS counts as not watched, so no run starts, but the click is
        // still reported.
        const bool watched = info.value("WATCH_SUCCESS", false);
        if (watched) {
            CurrentStage::SetSawStartLevelAD(true);
            EventManager::Instance()->InvokeEvent(EventNames::Entry_InGame_Event);
            CurrentStage::Set(stageID);
            SendAnalyticsEvent("OnClick_Stage_AD", {{"StageID", stageID}});
            RaiseStart(stageID);
        }
        SendAnalyticsEvent("ZTRQV_Ingame_Start5Plus_Btn_Click", {{"StageID", stageID}, {"Success", watched ? "TRUE" : "FALSE"}});
    });
    // True says that an advertisement was requested, not that a run began.
    return true;
}

void LobbyPlayMusic() {
    ef::AudioManager& audio = ef::AudioManager::Get();
    audio.ResumeMusic();
    audio.PlayMusic(MusicName(Music::LobbyBGM));
    audio.SetMusicVolume(50);
}

void LobbyShowPopup(std::string_view uiName, bool bStack) {
    if (!ResManager::Instance()->GetPopupUiBase(uiName)) {
        ef::Log::Debug("Lobby: the screen '" + std::string(uiName) + "' is not in this build yet; nothing opens");
        return;
    }
    UIManager::Instance()->Show(uiName, nullptr, true, bStack);
}

void LobbySendEvent(std::string_view eventName) { SendAnalyticsEvent(eventName); }

namespace {
std::string InFolder(const char* folder, const std::string& name) {
    // An empty name stays empty instead of becoming a bare folder, and a name with a slash is
    // taken as a full path: "Event/stage_01" is returned as it is.
    if (name.empty() || name.find('/') != std::string::npos) return name;
    return std::string(folder) + name;
}
} // namespace

std::string StageSpritePath(const std::string& stageImg) { return InFolder("Stage/", stageImg); }

std::string PortraitSpritePath(const std::string& charImg) { return InFolder("Portrait/", charImg); }

std::string TraitSpritePath(const std::string& abilityImg) { return InFolder("Trait/", abilityImg); }

std::string HeroFigureSpritePath(const std::string& prefabName) {
    std::string figure = prefabName;
    if (figure.rfind("Hero_", 0) == 0) figure = figure.substr(5);
    return "Hero/" + figure + "_0";
}

bool IsStageUnlocked(const std::string& stageID) {
    const std::vector<std::string>& stages = TableManager::Instance()->GetStageIDList_RemoveTutorial();
    const auto it = std::find(stages.begin(), stages.end(), stageID);
    // The list position is zero-based, so the third stage is tested as 2. An id outside the list
    // counts as locked.
    return it != stages.end() && StageSelectPopup::IsStageOpen(static_cast<int>(it - stages.begin()));
}
