// APP's start-up, from the save store's report to the first scene. The order is fixed: later steps
// rely on the earlier ones.
#include <exception>
#include <iostream>

#include <SDL.h>

#include "app/CrashReporter.h"
#include "app/ErrorScreen.h"
#include "app/EventManager.h"
#include "app/GameAudio.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/QXUtility.h"
#include "app/ResManager.h"
#include "app/SubUpdateManager.h"
#include "app/SystemLanguage.h"
#include "app/UpdateManager.h"
#include "app/root/APP.h"
#include "app/root/AppManagers.h"
#include "app/root/StateDump.h"
#include "data/DataChecker.h"
#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "services/PushMessageHandlers.h"
#include "stage/CurrentStage.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

// A read-only or full data folder: the game still reads what is there and plays, but the player
// must know that nothing of this session will be kept.
static void TellWhenProgressCannotBeSaved() {
    const bool folderLocked = ef::DataFolderLock::Process().state() != ef::DataFolderLock::State::Unlockable;
    if (ef::Prefs::Writable() && folderLocked) return;
    std::string text = StringConstants::GetString(TextIds::PROGRESS_NOT_SAVED);
    // Tables of an older content set may lack the row; the player is told all the same.
    if (text.empty()) text = "Progress cannot be saved: the data folder is read-only or full.";
    std::cerr << "emberfield: warning: " << text << "\n";
    ef::Log::Info("data folder " + ef::Paths::DataDir().string() + ": progress cannot be saved this session");
    ef::Engine& engine = ef::Engine::Get();
    if (!engine.headless() && engine.window())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Emberfield", text.c_str(), engine.window());
}

void APP::StartServiceCheck() {
    // Completes later; start-up does not wait for it. Until then analytics events skip the product
    // analytics service.
    StartAnalyticsServiceCheck();
}

void APP::OnDataStoreInit(bool) {
    try {
        StartServiceCheck();
        ef::Time::set_targetFrameRate(60);

        int language = QXPrefs::GetInt(PrefKeys::Language, PrefKeys::LANGUAGE_NOT_CHOSEN);
        if (language == PrefKeys::LANGUAGE_NOT_CHOSEN) language = GetSystemLanguageCode();
        StringConstants::StringTableInit(language);

        AppManagers::Current().InitMediation();
        TableManager::Instance()->Init();
        // A table the game would trip over later (a missing drop record, an absurd spawn count)
        // stops it here, before any run starts.
        if (std::vector<std::string> errors = FindDataErrors(*TableManager::Instance(), ef::Paths::AssetsDir()); !errors.empty()) {
            // In log.txt; the console gets the list once, from the error screen.
            for (const std::string& e : errors) ef::Log::Info("data error: " + e);
            throw TableLoadError(std::move(errors));
        }
        TellWhenProgressCannotBeSaved();
        ResManager::Instance()->Init();
        EventManager::Instance()->Init();
        UpdateManager::Instance()->Init();
        UIManager::Instance()->Init();
        SubUpdateManager::Instance()->Init();

        ScreenWidth = QXUtility::GetScreenWidth();
        ScreenHeight = QXUtility::GetScreenHeight();
        GameAudio::LoadSoundInfo();

        EventManager* events = EventManager::Instance();
        events->AddEvent(EventNames::CLICK_GO_INGAME, this, &APP::CLICK_GO_INGAME);
        events->AddEvent(EventNames::CLICK_GO_LOBBY, this, &APP::CLICK_GO_LOBBY);
        events->AddEvent(EventNames::CLICK_GO_STAGESELECT, this, &APP::CLICK_GO_STAGESELECT);

        AppManagers::Current().InitPlayerController();
        started_ = true;

        const std::string& devStage = GetLaunchOptions().stage;
        if (!devStage.empty()) {
            // --stage: straight into a run, for development, tests and the bot.
            if (CurrentStage::Set(devStage)) {
                LoadScene(SceneType::Ingame);
            } else {
                ShowErrorScreen("--stage: no stage '" + devStage + "' in Data/Stage", {});
                ef::Engine::Get().Quit(2);
            }
        } else if (QXPrefs::GetInt(PrefKeys::Tutorial, 0) != 0) {
            LoadScene(SceneType::Lobby);
        } else if (CurrentStage::Set(StageInfo::TUTORIAL_STAGE_ID)) {
            LoadScene(SceneType::Tutorial);
        } else {
            ef::Log::Error(std::string("APP: the stage '") + StageInfo::TUTORIAL_STAGE_ID +
                         "' is not in the tables (Data/Stage); the tutorial cannot start");
        }
    } catch (const TableLoadError& e) {
        // The game cannot run on broken data: each problem is in the log already.
        ShowErrorScreen("the game data has " + std::to_string(e.Problems().size()) +
                            " problem(s) (file: record: key: problem); no run can start",
                        e.Problems());
        ef::Engine::Get().Quit(2);
    } catch (const std::exception& e) {
        FailStartUp(e.what());
    }
}

void APP::FailStartUp(const std::string& why) {
    ReportCrash("APP start-up failed: " + why);
    ShowErrorScreen("start-up failed", {why});
    ef::Engine::Get().Quit(1);
}
