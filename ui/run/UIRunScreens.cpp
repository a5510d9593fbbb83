// The run's screen requests answered by the screen manager.
#include "app/ScreenNames.h"
#include "data/TableManager.h"
#include "stage/RunScreens.h"
#include "stage/StageController.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"

namespace {

// Answers each RunScreens call by opening or querying a popup or page through UIManager. It holds
// no state of its own, so one instance serves the whole program.
class UIRunScreens final : public RunScreens {
public:
    void ShowHud() override {
        StageController* stage = StageController::TryGetInstance();
        // The page still opens without a stage; its data then carries a null player.
        UIManager::Instance()->ShowPage(ScreenNames::IN_GAME_POPUP, std::make_shared<InGamePopupData>(stage ? stage->player : nullptr));
    }
    void ShowBossArrival() override { UIManager::Instance()->Show(ScreenNames::IN_GAME_BOSS_POPUP, nullptr, true, true); }
    void ShowStageClear() override { UIManager::Instance()->ShowPopup(ScreenNames::IN_GAME_RESULT_CLEAR); }
    void ShowRunFailed(bool firstDeath) override {
        UIManager::Instance()->Show(ScreenNames::IN_GAME_RESULT_FAIL, std::make_shared<InGameResultData>(firstDeath), true, true);
    }
    void ShowTutorialDeath() override {
        auto data = std::make_shared<TutorialPopupData>(TableManager::Instance()->GetTutorialInfo("TutorialDead"), true);
        UIManager::Instance()->Show(ScreenNames::TUTORIAL_POPUP, data, true, true);
    }
    void ShowSkillChoice() override {
        UIManager* ui = UIManager::Instance();
        // A second popup must not be stacked on an open choice. The refresh reaches
        // SkillPopup::OnReflush, which shows the evolved forms when evolutionList has entries and
        // otherwise leaves the cards alone.
        if (ui->IsExistPopup(ScreenNames::SKILL_POPUP)) ui->UIReflush(ScreenNames::SKILL_POPUP);
        else ui->Show(ScreenNames::SKILL_POPUP, nullptr, true, true);
    }
    // Asks for the popup directly, without the check for an open one that ShowSkillChoice makes.
    void ShowTraits() override { UIManager::Instance()->Show(ScreenNames::SKILL_POPUP, nullptr, true, true); }
    bool IsBoxRewardOpen() override { return UIManager::Instance()->IsExistPopup(ScreenNames::IN_GAME_GET_BOX_POPUP); }
    void ShowBoxReward(BoxTier boxTier) override {
        UIManager::Instance()->ShowPopup(ScreenNames::IN_GAME_GET_BOX_POPUP, std::make_shared<InGameGetBoxData>(boxTier), true, true);
    }
    void ShowTimeStop() override { UIManager::Instance()->ShowPopup(ScreenNames::TIME_STOP_POPUP, nullptr, true, true); }
};

// Installed with the program's other registrations, before anything runs.
UIRunScreens screens;
// The comma expression exists to run Install during static initialisation. It must stay below
// screens, since objects in one source file are initialised in order of definition.
[[maybe_unused]] const bool installed = (RunScreens::Install(&screens), true);

} // namespace
