#pragma once
// Runs one stage from the moment the run scene has loaded until the player leaves it: creates the
// hero, starts the run clock and opens the HUD, applies the stage's timed scenarios on the clock (the
// monster changes go to the run's own block, the tables stay as loaded), counts kills and pays
// the kill bonus, holds the run's gold and answers the hero's death with the failure screen (or, in
// the tutorial, with the tutorial's death sequence). Lives with the run scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXSingleton.h"
#include "data/RandomCreateObject.h"
#include "data/StageInfo.h"
#include "stage/RunClock.h"
#include "stage/RunMonsterChanges.h"
#include "stage/RunScenario.h"
#include "stage/RunSummary.h"

namespace ef {
class Camera;
}
class Player;
class FollowCamera;
class BaseSkill;
struct CharacterInfo;

class StageController : public QXSingleton<StageController> {
public:
    static constexpr const char* kClassName = "StageController";
    static constexpr int32_t KILLBONUS_COUNT = 10;
    // The hero the tutorial run always plays.
    static constexpr const char* TUTORIAL_HERO_ID = "1008";
    // Seconds of play the tutorial's hero lasts after the Dread Knight's warning at most: the run
    // ends with the death chapter then even when the hero has somehow kept the knight off.
    static constexpr int32_t TUTORIAL_BOSS_GRACE = 20;

    // The stage being played: the table manager's record, read only.
    std::shared_ptr<StageInfo> currentStageInfo;
    // The run's place in the stage's scenarios and its spawn weights, which the monster manager reads.
    RunScenario scenario;
    // The scenario applied last; the monster manager reads its spawn counts every second.
    ScenarioInfo CurrentApplyScenario;
    // The run second after which the next scenario is applied.
    int32_t currentTargetTime = 0;
    // Monsters whose spawn weight the current scenario set.
    std::vector<std::string> spawnRateChangedMonsterInfoList;
    // The current scenario's gimmicks (id, weight), in scenario order.
    std::vector<RandomCreateObject<std::string>> targetGimmickPropList;
    int32_t EnemyDeadCount = 0;
    int32_t currentKillBonusCount = KILLBONUS_COUNT;
    int32_t GetGold = 0;
    // The run's play time in whole seconds, kept in step with the run clock; reported as "PlayTime".
    int32_t ElapsedTime = 0;
    bool isFirstDie = true;
    // Peak crowd, damage by source, boss time and evolutions of this run.
    RunSummary summary;
    // The run clock: scheduled from the moment the HUD opens; the HUD shows it.
    RunClock clock;
    // The scenarios' changes to monster figures in this run; cleared when a run starts.
    RunMonsterChanges monsterChanges;
    // The boss-arrival screen has played out (the follow camera returns to the hero).
    OnEndedBossEvent OnEndedBoss;

    // The run's hero as the skills and screens above see it; the hero sets it when its run starts
    // (the field itself asks FieldHero::Current()).
    Player* player = nullptr;
    ef::Camera* gameCamera = nullptr;
    FollowCamera* playerCamera = nullptr;
    // Skills ready to evolve, kept for the level-up skill choice.
    std::vector<std::shared_ptr<BaseSkill>> evolutionList;

    // Starts the run with the hero the player chose (the tutorial plays its own hero).
    void Init(bool _isTutorial, const std::string& _selectedHeroId);
    void CreatePlayer(const std::string& heroId);
    void CreateTutorialPlayer();

    // The run clock's count (clock.OnChangedTime).
    void ElapsedTimeEvent(int32_t _hash);
    // Enemy::OnDeadEnemy.
    void OnEnemyDied();
    void IncreaseGetGold(int32_t _gold);
    void PlayerDie();
    void ShowTraits();
    void FlashProEffect();
    void Clear();

    void CheckTimeStageScenario(int32_t _currentTime);
    void NextScenario();
    void ApplyScenario(const ScenarioInfo& _info);
    void SpawnRateClear();

    bool IsTutorialRun() const { return isTutorialRun_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsDontDestroyOnLoad() override { return false; }

private:
    bool isTutorialRun_ = false;
    // The run second of the tutorial boss's warning, or -1 before it.
    int32_t tutorialBossSecond_ = -1;

    // The tutorial's ending: the hero falls to the Dread Knight at the latest TUTORIAL_BOSS_GRACE
    // seconds after its warning.
    void CheckTutorialEnding(int32_t _currentTime);
    // Creates the hero from its record and opens the HUD; nothing when the record is missing.
    void SpawnPlayer(const std::string& heroId, bool isTutorial);
};
