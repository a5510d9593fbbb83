#pragma once
// The application root: the first manager to exist. It starts every other manager in a fixed order
// once the save store has reported back, sends a first start to the tutorial run (or a returning
// player to the lobby), and owns the switch between the lobby, the run and the tutorial run.
// It lives in the start scene ("Scene/Start") and survives every scene change. The rest of the game
// never reaches up to it: APP opens the audio (GameAudio), keeps CurrentScene and chooses
// CurrentStage for its start-ups, and starts the analytics service's check.
#include <memory>
#include <string>
#include <string_view>

#include "app/EventParam.h"
#include "app/QXSingleton.h"
#include "app/SceneType.h"
#include "engine/core/Routine.h"

class DataStoreImpl;

class APP : public QXSingleton<APP> {
public:
    static constexpr const char* kClassName = "APP";
    friend class QXSingleton<APP>;

    // The scene current when the last load was requested, and the one being loaded. The scene whose
    // entry ran last is CurrentScene (app/), the stage being played CurrentStage (stage/).
    SceneType PreviousScene = SceneType::Lobby;
    SceneType NextScene = SceneType::Lobby;
    std::shared_ptr<DataStoreImpl> dataStore;
    // Screen size in pixels (portrait), recorded at start-up.
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    void LoadScene(SceneType scene);

    // Bus handlers.
    void CLICK_GO_INGAME(const EventParam* param);
    void CLICK_GO_LOBBY(const EventParam* param);
    void CLICK_GO_STAGESELECT(const EventParam* param);

    void EnterLobbyScene();
    void EnterIngameScene();
    void EnterTutorialInGameScene();

    // True once the start-up sequence has run to its end.
    bool IsStarted() const { return started_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

protected:
    void SubclassAwake() override;
    void SubclassStart() override;
    void SubclassOnDestroy() override;

private:
    // StartupSequence.cpp: everything after the save store has reported back.
    void OnDataStoreInit(bool success);
    // Reports why the game cannot start (crash report, error screen) and quits with status 1.
    void FailStartUp(const std::string& why);
    void StartServiceCheck();
    ef::Routine LoadSceneRoutine(std::string sceneName);
    void OnLoadSceneComplete();
    void EnterRunScene(bool isTutorial);
    // The "QXID"-keyed direct report of the scene entries.
    void ReportEntry(std::string_view eventName, bool withStage);

    bool started_ = false;
    bool sceneLoading_ = false;
};
