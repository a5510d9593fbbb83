#pragma once
// The application root: the first manager to exist. It starts every other manager in a fixed order
// once the save store has reported back, sends a first start to the tutorial run (or a returning
// player to the lobby), and owns the switch between the lobby, the run and the tutorial run.
// It lives in the start scene ("Scene/Start") and survives every scene change.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/EventParam.h"
#include "app/QXSingleton.h"
#include "app/SceneType.h"
#include "data/Sounds.h"
#include "data/StageInfo.h"
#include "data/TutorialInfo.h"
#include "engine/core/Routine.h"

class DataStoreImpl;
class ServiceApp;

class APP : public QXSingleton<APP> {
public:
    static constexpr const char* kClassName = "APP";
    friend class QXSingleton<APP>;
    // Analytics parameters: text pairs in the order sent.
    using EventSet = std::vector<std::pair<std::string, std::string>>;

    SceneType CurrentScene = SceneType::None;
    SceneType PreviousScene = SceneType::Lobby;
    SceneType NextScene = SceneType::Lobby;
    std::string CurrentStageID;
    std::shared_ptr<StageInfo> CurrentStageInfo;
    TutorialInfo CurrentTutorialInfo;
    int CurrentTutorialIndex = 0;
    bool IsTutorial = true;
    bool IsSawStartLevelAD = false;
    std::shared_ptr<DataStoreImpl> dataStore;
    // Set once the analytics service's dependency check has succeeded.
    ServiceApp* serviceApp = nullptr;
    // Screen size in pixels (portrait), recorded at start-up.
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    bool SetCurrentStage(const std::string& stageID);
    void SetCurrentTutorial(const TutorialInfo& _tutorialInfo) { CurrentTutorialInfo = _tutorialInfo; }
    void SetCurrentTutorialTextIndex(int _index) { CurrentTutorialIndex = _index; }
    void TutorialClear() {}
    void CheckTutorialClear() {}

    void LoadSoundInfo();
    void PlaySound(Sounds _sound);
    void PlayMusic(Music _music);

    void LoadScene(SceneType scene);

    // Bus handlers.
    void CLICK_GO_INGAME(const EventParam* param);
    void CLICK_GO_LOBBY(const EventParam* param);
    void CLICK_GO_STAGESELECT(const EventParam* param);

    void EnterLobbyScene();
    void EnterIngameScene();
    void EnterTutorialInGameScene();

    // Fans one analytics event out to the three services.
    void SendEvent(std::string_view _eventKey, const EventSet& _eventSet = {});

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
    bool audioOpened_ = false;
};
