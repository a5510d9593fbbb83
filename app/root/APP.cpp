/*
 * Runs the game's root object from creation to quitting: it makes the save store on awake,
 * initialises it on start and lets the store's callback carry the start-up on. Scene changes then
 * follow one path: a bus handler calls LoadScene, a coroutine waits for the load, and its
 * completion callback runs the entry that NextScene selects. CurrentScene changes only near the
 * end of an entry, while sceneLoading_ keeps a second request out in between.
 */
#include "app/root/APP.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/CurrentScene.h"
#include "app/EventManager.h"
#include "app/GameAudio.h"
#include "app/UpdateManager.h"
#include "app/root/AppManagers.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Engine.h"
#include "hero/DataStoreImpl.h"
#include "services/AnalyticsEvents.h"
#include "stage/CurrentStage.h"
#include "ui/UIManager.h"

namespace {
ef::Register<APP> reg("APP", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

// --- Lifecycle ---

void APP::SubclassAwake() {
    // A new root starts where the game starts: in the start scene, with no stage chosen.
    CurrentScene::Set(SceneType::None);
    CurrentStage::Clear();
    dataStore = AppManagers::Current().CreateDataStore(); // none stops the start-up (SubclassStart)
    if (ef::Engine::Get().initialized()) GameAudio::Open();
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
    // The callback holds a handle instead of `this`, so a store that reports back after this
    // object is gone finds null and does nothing.
    dataStore->Init([self](bool success) {
        if (APP* app = self.get()) app->OnDataStoreInit(success);
    });
}

void APP::SubclassOnDestroy() {
    GameAudio::Close();
}

void APP::OnApplicationQuit() {
    // Quitting during the tutorial run sends nothing, because its entry sets SceneType::Tutorial.
    if (CurrentScene::Get() == SceneType::Ingame) SendAnalyticsEvent("ZTRQV_Ingame_game_quit_Unfinish");
}

// --- Scene changes ---

void APP::LoadScene(SceneType scene) {
    if (scene == CurrentScene::Get()) return;
    if (sceneLoading_) {
        // The flow never asks twice; a second request would run two entry sequences.
        ef::Log::Error(std::string("APP: a scene is still loading; the request for '") + std::string(SceneTypeName(scene)) + "' is ignored");
        return;
    }
    PreviousScene = CurrentScene::Get();
    NextScene = scene;
    const std::string_view name = SceneAssetName(scene);
    if (name.empty()) return;
    // Raised only after the empty-name return above; no load would follow there to lower it again.
    sceneLoading_ = true;
    StartCoroutine(LoadSceneRoutine(std::string(name)));
}

// The name is taken by value because the coroutine outlives the call that starts it and still
// needs the text for the error message.
ef::Routine APP::LoadSceneRoutine(std::string sceneName) {
    ef::Handle<APP> self(this);
    auto op = ef::SceneManager::LoadSceneAsync(sceneName, [self] {
        if (APP* app = self.get()) app->OnLoadSceneComplete();
    });
    while (!op->isDone) co_await ef::NextFrame{};
    // A successful load lowers the flag in OnLoadSceneComplete; a failed one must do it here, or
    // every later LoadScene would be refused.
    if (op->failed) {
        sceneLoading_ = false;
        ef::Log::Error("APP: the scene '" + sceneName + "' could not be loaded (Scene/" + sceneName + ".json)");
    }
}

void APP::OnLoadSceneComplete() {
    // Lowered before the entry runs, so that an exception from the switch does not leave it set.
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
    CurrentStage::SetSawStartLevelAD(false);
    UIManager::Instance()->ShowPage(ScreenNames::LOBBY_PAGE);
    CurrentScene::Set(SceneType::Lobby);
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
    const EventParam param{{EventNames::KEY_stageID, CurrentStage::ID()}};
    // Handlers called during this event still read the scene being left from CurrentScene, as the
    // new one is set on the next line.
    EventManager::Instance()->InvokeEvent(EventNames::ENTER_INGAME_AFTER, &param);
    CurrentScene::Set(isTutorial ? SceneType::Tutorial : SceneType::Ingame);
    // Both kinds of run report under this name, the tutorial included.
    ReportEntry("EnterIngame", true);
}

// --- Bus handlers ---

void APP::CLICK_GO_INGAME(const EventParam* param) {
    const auto stageID = GetEventString(param, EventNames::KEY_stageID);
    // A missing stage ID or one that CurrentStage refuses leaves the player in the present scene.
    if (stageID && CurrentStage::Set(*stageID)) LoadScene(SceneType::Ingame);
}

void APP::CLICK_GO_LOBBY(const EventParam*) { LoadScene(SceneType::Lobby); }

void APP::CLICK_GO_STAGESELECT(const EventParam*) {
    UIManager::Instance()->Show(ScreenNames::STAGE_SELECT_POPUP, nullptr, true, false);
}

// --- Analytics ---

void APP::ReportEntry(std::string_view eventName, bool withStage) {
    // ordered_json keeps insertion order, so QXID is written ahead of StageID; a plain json object
    // would sort its keys.
    nlohmann::ordered_json j;
    j["QXID"] = AppManagers::Current().PlayerUserId();
    if (withStage) j["StageID"] = CurrentStage::ID();
    ReportAnalyticsJson(eventName, j);
}
