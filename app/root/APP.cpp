#include "app/root/APP.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/EventManager.h"
#include "app/PrefKeys.h"
#include "app/QXLog.h"
#include "app/QXPrefs.h"
#include "app/UpdateManager.h"
#include "app/root/AppManagers.h"
#include "data/TableManager.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Engine.h"
#include "hero/DataStoreImpl.h"
#include "services/AnalyticsEvents.h"
#include "ui/UIManager.h"

namespace {
ef::Register<APP> reg("APP", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

// --- Lifecycle ---

void APP::SubclassAwake() {
    dataStore = AppManagers::Current().CreateDataStore(); // none stops the start-up (SubclassStart)
    if (ef::Engine::Get().initialized()) {
        // Off the start-up path; a machine without audio plays silently.
        ef::AudioManager::Get().OpenInBackground();
        audioOpened_ = true;
    }
}

void APP::OnEnable() {
    if (dataStore) dataStore->OnEnable();
}

void APP::OnDisable() {
    if (dataStore) dataStore->OnDisable();
}

void APP::SubclassStart() {
    if (!dataStore) {
        FailStartUp("no save store was made; the player's data has nowhere to load from");
        return;
    }
    // Nothing else starts until the save store has synchronised; its flag does not matter.
    ef::Handle<APP> self(this);
    dataStore->Init([self](bool success) {
        if (APP* app = self.get()) app->OnDataStoreInit(success);
    });
}

void APP::SubclassOnDestroy() {
    if (audioOpened_) ef::AudioManager::Get().Shutdown();
    audioOpened_ = false;
}

void APP::OnApplicationQuit() {
    if (CurrentScene == SceneType::Ingame) SendEvent("ZTRQV_Ingame_game_quit_Unfinish");
}

// --- Stage and sound ---

bool APP::SetCurrentStage(const std::string& stageID) {
    std::shared_ptr<StageInfo> info = TableManager::Instance()->GetStageInfo(stageID);
    if (!info) return false;
    CurrentStageID = info->StageID;
    CurrentStageInfo = std::move(info);
    return true;
}

void APP::LoadSoundInfo() {
    auto& audio = ef::AudioManager::Get();
    audio.SetMusicMute(!QXPrefs::GetBool(PrefKeys::Music_State, true));
    audio.SetSoundMute(!QXPrefs::GetBool(PrefKeys::Sound_State, true));
    audio.SetMusicLevel(QXPrefs::GetInt(PrefKeys::Music_Volume, 100));
    audio.SetSoundLevel(QXPrefs::GetInt(PrefKeys::Sound_Volume, 100));
}

void APP::PlaySound(Sounds _sound) { ef::AudioManager::Get().PlaySound(SoundName(_sound)); }

void APP::PlayMusic(Music _music) { ef::AudioManager::Get().PlayMusic(MusicName(_music)); }

// --- Scene changes ---

void APP::LoadScene(SceneType scene) {
    if (scene == CurrentScene) return;
    if (sceneLoading_) {
        // The flow never asks twice; a second request would run two entry sequences.
        QXLog::Error(std::string("APP: a scene is still loading; the request for '") + std::string(SceneTypeName(scene)) + "' is ignored");
        return;
    }
    PreviousScene = CurrentScene;
    NextScene = scene;
    const std::string_view name = SceneAssetName(scene);
    if (name.empty()) return;
    sceneLoading_ = true;
    StartCoroutine(LoadSceneRoutine(std::string(name)));
}

ef::Routine APP::LoadSceneRoutine(std::string sceneName) {
    ef::Handle<APP> self(this);
    auto op = ef::SceneManager::LoadSceneAsync(sceneName, [self] {
        if (APP* app = self.get()) app->OnLoadSceneComplete();
    });
    while (!op->isDone) co_await ef::NextFrame{};
    if (op->failed) {
        sceneLoading_ = false;
        QXLog::Error("APP: the scene '" + sceneName + "' could not be loaded (Scene/" + sceneName + ".json)");
    }
}

void APP::OnLoadSceneComplete() {
    sceneLoading_ = false;
    switch (NextScene) {
    case SceneType::Lobby: EnterLobbyScene(); break;
    case SceneType::Ingame: EnterIngameScene(); break;
    case SceneType::Tutorial: EnterTutorialInGameScene(); break;
    default: throw std::runtime_error("없는 Scene을 로드하네요!!! 확인이 필요함");
    }
}

void APP::EnterLobbyScene() {
    UpdateManager::Instance()->Clear();
    AppManagers& managers = AppManagers::Current();
    managers.LoadRewardedAd();
    managers.HideBanner();
    managers.ClearFireballBarrage();
    IsSawStartLevelAD = false;
    UIManager::Instance()->ShowPage(ScreenNames::LOBBY_PAGE);
    CurrentScene = SceneType::Lobby;
    ReportEntry("EnterLobby", false);
}

void APP::EnterIngameScene() { EnterRunScene(false); }

// The tutorial run starts from its stage file's spawn weights (StageController::Init).
void APP::EnterTutorialInGameScene() { EnterRunScene(true); }

void APP::EnterRunScene(bool isTutorial) {
    AppManagers& managers = AppManagers::Current();
    managers.InitSkillManager(isTutorial);
    managers.InitPropManager();
    managers.InitStageController(isTutorial);
    managers.InitTileManager();
    managers.InitMonsterManager();
    managers.ShowBanner();
    managers.ClearEnemyFreeze();
    managers.ClearFireballBarrage();
    const EventParam param{{EventNames::KEY_stageID, CurrentStageID}};
    EventManager::Instance()->InvokeEvent(EventNames::ENTER_INGAME_AFTER, &param);
    CurrentScene = isTutorial ? SceneType::Tutorial : SceneType::Ingame;
    ReportEntry("EnterIngame", true);
}

// --- Bus handlers ---

void APP::CLICK_GO_INGAME(const EventParam* param) {
    const auto stageID = GetEventString(param, EventNames::KEY_stageID);
    if (stageID && SetCurrentStage(*stageID)) LoadScene(SceneType::Ingame);
}

void APP::CLICK_GO_LOBBY(const EventParam*) { LoadScene(SceneType::Lobby); }

void APP::CLICK_GO_STAGESELECT(const EventParam*) {
    UIManager::Instance()->Show(ScreenNames::STAGE_SELECT_POPUP, nullptr, true, false);
}

// --- Analytics ---

void APP::ReportEntry(std::string_view eventName, bool withStage) {
    nlohmann::ordered_json j;
    j["QXID"] = AppManagers::Current().PlayerUserId();
    if (withStage) j["StageID"] = CurrentStageID;
    ReportAnalyticsJson(eventName, j);
}

void APP::SendEvent(std::string_view _eventKey, const EventSet& _eventSet) {
    SendAnalyticsEvent(_eventKey, _eventSet, serviceApp);
}
