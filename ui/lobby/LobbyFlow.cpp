#include "ui/lobby/LobbyFlow.h"

#include "app/APP.h"
#include "app/EventManager.h"
#include "app/QXLog.h"
#include "app/ResManager.h"
#include "engine/audio/AudioManager.h"
#include "services/MediationManager.h"
#include "ui/UIManager.h"

namespace {
void RaiseStart(const std::string& stageID) {
    const EventParam param{{EventNames::KEY_stageID, stageID}};
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_INGAME, &param);
}
} // namespace

void LobbyStartRun(const std::string& stageID) {
    EventManager::Instance()->InvokeEvent(EventNames::Entry_InGame_Event);
    APP* app = APP::Instance();
    app->SetCurrentStage(stageID);
    app->SendEvent("CLICK_GO_INGAME", {{"StageID", stageID}});
    app->SendEvent("ZTRQV_Ingame_Start_Btn_Click", {{"StageID", stageID}});
    RaiseStart(stageID);
}

bool LobbyStartRunWithAd(const std::string& stageID) {
    MediationManager* ads = MediationManager::Instance();
    if (!ads->IsRewardedAdReady()) return false;
    ads->ShowRewardAd([stageID](const nlohmann::json& info) {
        const bool watched = info.value("WATCH_SUCCESS", false);
        APP* app = APP::Instance();
        if (watched) {
            app->IsSawStartLevelAD = true;
            EventManager::Instance()->InvokeEvent(EventNames::Entry_InGame_Event);
            app->SetCurrentStage(stageID);
            app->SendEvent("OnClick_Stage_AD", {{"StageID", stageID}});
            RaiseStart(stageID);
        }
        app->SendEvent("ZTRQV_Ingame_Start5Plus_Btn_Click", {{"StageID", stageID}, {"Success", watched ? "TRUE" : "FALSE"}});
    });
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
        QXLog::DevLog("Lobby: the screen '" + std::string(uiName) + "' is not in this build yet; nothing opens");
        return;
    }
    UIManager::Instance()->Show(uiName, nullptr, true, bStack);
}

void LobbySendEvent(std::string_view eventName) {
    if (APP* app = APP::TryGetInstance()) app->SendEvent(eventName);
}

std::string StageSpritePath(const std::string& stageImg) {
    if (stageImg.empty() || stageImg.find('/') != std::string::npos) return stageImg;
    return "Stage/" + stageImg;
}
