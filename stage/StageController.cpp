/*
 * Drives a run from the clock's count: each announced second is recorded, may apply one due
 * scenario and, in the tutorial, is then tested against the ending. A scenario turns its effects
 * into spawn weights, monster changes, rings, a boss arrival or a gimmick event. Weights it set
 * and gimmicks go when the next scenario is applied, while monster changes stay for the run. Init
 * resets the scenario state before creating the hero, because that step also schedules the clock
 * that acts on it.
 */
#include "stage/StageController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/CurrentScene.h"
#include "services/AnalyticsEvents.h"
#include "stage/CurrentStage.h"
#include "app/EventManager.h"
#include "app/PrefKeys.h"
#include "engine/core/Log.h"
#include "app/QXPrefs.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "stage/Enemy.h"
#include "stage/FieldHero.h"
#include "stage/MonsterManager.h"
#include "stage/RunScreens.h"

namespace {

ef::Register<StageController> reg("StageController", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Method("FlashProEffect", &StageController::FlashProEffect);
});

} // namespace

void StageController::Init(bool _isTutorial, const std::string& _selectedHeroId) {
    spawnRateChangedMonsterInfoList.clear();
    targetGimmickPropList.clear();
    evolutionList.clear();
    monsterChanges.Clear();
    currentStageInfo = CurrentStage::Info();
    // The scenarios set the weights; the tutorial's run starts from those of its stage's file.
    scenario.Start(currentStageInfo, _isTutorial);
    // Zero lies below the first announced second, so the first scenario is applied at second 1.
    currentTargetTime = 0;
    GetGold = 0;
    summary = RunSummary{};
    currentKillBonusCount = KILLBONUS_COUNT;
    gameObject()->name = "GameManager";
    isFirstDie = true;
    isTutorialRun_ = _isTutorial;
    tutorialBossSecond_ = -1;
    if (_isTutorial) CreateTutorialPlayer();
    else CreatePlayer(_selectedHeroId);
}

void StageController::CreatePlayer(const std::string& heroId) { SpawnPlayer(heroId, false); }

void StageController::CreateTutorialPlayer() { SpawnPlayer(TUTORIAL_HERO_ID, true); }

// Every failed lookup logs and returns before the clock is scheduled, so without a hero no seconds
// are counted and no scenario comes due.
void StageController::SpawnPlayer(const std::string& heroId, bool isTutorial) {
    std::shared_ptr<const CharacterInfo> info = TableManager::Instance()->GetCharacterInfo(heroId);
    if (!info) {
        ef::Log::Error("StageController: the hero '" + heroId + "' is not in Data/CharList; the run has no hero");
        return;
    }
    const std::string path = std::string(CharacterInfo::PREFAB_PATH) + info->Char_PrefabName;
    std::shared_ptr<ef::Template> tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(path);
    if (!tmpl) {
        ef::Log::Error("StageController: no hero template at '" + path + "' (Char_PrefabName of hero '" + heroId + "')");
        return;
    }
    ef::GameObject* copy = tmpl->Instantiate();
    player = nullptr;  // the hero sets itself here when its run starts
    FieldHero* hero = copy ? copy->GetComponent<FieldHero>() : nullptr;
    if (!hero) {
        ef::Log::Error("StageController: the hero template '" + path + "' has no Player part");
        return;
    }
    hero->Init(info, isTutorial);
    // The clock joins the scheduler just ahead of the HUD, so the HUD draws the count of the same frame.
    clock.Reset();
    UpdateManager::Instance()->AddUpdate(&clock);
    if (RunScreens* screens = RunScreens::Current()) screens->ShowHud();
}

void StageController::OnEnable() {
    clock.OnChangedTime.Add(this, &StageController::ElapsedTimeEvent);
    // This event is static and not owned by the controller, so OnDisable has to take the listener
    // off again.
    Enemy::OnDeadEnemy.Add(this, &StageController::OnEnemyDied);
}

void StageController::OnDisable() {
    clock.OnChangedTime.Remove(this, &StageController::ElapsedTimeEvent);
    Enemy::OnDeadEnemy.Remove(this, &StageController::OnEnemyDied);
}

void StageController::ElapsedTimeEvent(int32_t _hash) {
    // Stored before the scenario check, because a boss spawn takes its warning second from
    // ElapsedTime.
    ElapsedTime = _hash;
    if (const MonsterManager* monsters = MonsterManager::TryGetInstance()) summary.NoteSecond(_hash, monsters->LivingCount());
    CheckTimeStageScenario(_hash);
    if (isTutorialRun_) CheckTutorialEnding(_hash);
}

void StageController::CheckTutorialEnding(int32_t _currentTime) {
    // With a warning at second 300 and a grace of 20, counts up to 319 return here and 320 goes
    // on.
    if (tutorialBossSecond_ < 0 || _currentTime < tutorialBossSecond_ + TUTORIAL_BOSS_GRACE) return;
    FieldHero* hero = FieldHero::Current();
    if (!ef::IsValid(hero) || hero->CurrentHp() <= 0) return;
    ef::Log::Debug("StageController: the tutorial hero falls to the Dread Knight at second " + std::to_string(_currentTime));
    // Cleared before the hero's HP is set, so the following counts stop at the first test.
    tutorialBossSecond_ = -1;
    hero->CurrentHp(0);
}

void StageController::OnEnemyDied() {
    EnemyDeadCount += 1;
    // Kill 10 pays one gold and moves the threshold to 20, kill 20 moves it to 30, and so on.
    if (EnemyDeadCount >= currentKillBonusCount) {
        currentKillBonusCount += KILLBONUS_COUNT;
        IncreaseGetGold(1);
    }
}

void StageController::IncreaseGetGold(int32_t _gold) {
    // Added before the event, which carries no amount, so a listener that reads GetGold sees the
    // new total.
    GetGold += _gold;
    EventManager::Instance()->InvokeEvent(EventNames::INGAME_GETGOLD_EVENT);
}

void StageController::PlayerDie() {
    SendAnalyticsEvent("Player Die", {{"StageID", CurrentStage::ID()}, {"PlayTime", std::to_string(ElapsedTime)}});
    RunScreens* screens = RunScreens::Current();
    if (CurrentScene::Get() == SceneType::Tutorial) {
        if (screens) screens->ShowTutorialDeath();
        // Written even when no screens are installed; this branch also leaves isFirstDie
        // untouched.
        QXPrefs::SetInt(PrefKeys::Tutorial, 1);
        return;
    }
    if (screens) screens->ShowRunFailed(isFirstDie);
    isFirstDie = false;
}

void StageController::ShowTraits() {
    if (RunScreens* screens = RunScreens::Current()) screens->ShowTraits();
}

void StageController::FlashProEffect() {
    MonsterManager::Instance()->AllMonsterKill();
}

// Zeroes the kill count and play time only; gold, the bonus threshold and the summary are reset in
// Init.
void StageController::Clear() {
    EnemyDeadCount = 0;
    ElapsedTime = 0;
}

// --- Scenarios ---

void StageController::CheckTimeStageScenario(int32_t _currentTime) {
    if (!currentStageInfo) return;
    // The target second itself does not trigger: a scenario with Params 30 is applied at count 31.
    // One count applies one scenario at most, so if several are due they follow on successive
    // counts.
    if (currentTargetTime >= _currentTime || scenario.Ended()) return;
    NextScenario();
    if (const ScenarioInfo* next = scenario.CurrentScenario()) currentTargetTime = next->Params;
}

void StageController::NextScenario() {
    const ScenarioInfo* current = scenario.CurrentScenario();
    // A stage with an empty scenario list gets here on the first count, as the list is marked
    // ended only by stepping past its end.
    if (!current) throw std::runtime_error("MonsterManager NextScenario : CurrentScenario is Null");
    // Applied from a copy, as applying may not keep a reference into the stage's list; the copy is
    // the one the controller keeps anyway, which reuses the room of the last one.
    CurrentApplyScenario = *current;
    ApplyScenario(CurrentApplyScenario);
    // Steps on only after applying, so a throw above leaves the level on the same scenario.
    scenario.NextScenario();
}

void StageController::SpawnRateClear() {
    // Weights go to 0, not back to the stage file's value. In the tutorial, a file weight that no
    // scenario has set is not in this list and stays.
    for (const std::string& id : spawnRateChangedMonsterInfoList) scenario.SetWeight(id, 0);
    spawnRateChangedMonsterInfoList.clear();
}

void StageController::ApplyScenario(const ScenarioInfo& _info) {
    // NextScenario passes this same member, so the assignment is then onto itself; it matters for
    // a caller with its own scenario.
    CurrentApplyScenario = _info;
    SpawnRateClear();
    targetGimmickPropList.clear();
    // Room for every kind at the first scenario (the start of the run), so later ones add none.
    const std::size_t kinds = std::max(_info.Affact.size(), currentStageInfo ? currentStageInfo->monsterInfoList.size() : 0);
    if (spawnRateChangedMonsterInfoList.capacity() < kinds) spawnRateChangedMonsterInfoList.reserve(kinds);

    auto spawnUp = [this, &_info](const ScenarioAffactInfo& affect) {
        if (!currentStageInfo) return;
        if (!scenario.SetWeight(affect.MonsterID, affect.Percent)) {
            ef::Log::Error("StageController: scenario '" + _info.ID + "' names the monster '" + affect.MonsterID +
                         "', which is not in the MonsterList of stage '" + currentStageInfo->StageID + "'");
            return;
        }
        // Only ids the stage accepted are noted, so SpawnRateClear never looks up an unlisted one.
        // A monster named twice is noted twice, which just zeroes it twice.
        spawnRateChangedMonsterInfoList.push_back(affect.MonsterID);
    };
    // The record is fetched only to check that the id exists; the change goes to monsterChanges
    // and the table is not written.
    auto monsterRecord = [&_info](const ScenarioAffactInfo& affect) {
        std::shared_ptr<MonsterInfo> record = TableManager::Instance()->GetMonsterInfo(affect.MonsterID);
        if (!record)
            ef::Log::Error("StageController: scenario '" + _info.ID + "' changes the monster '" + affect.MonsterID +
                         "', which is not in Data/MonsterList");
        return record;
    };

    for (const ScenarioAffactInfo& affect : _info.Affact) {
        if (affect.Type == "SpawnUP") {
            spawnUp(affect);
        } else if (affect.Type == "HP") {
            // Percent is the new figure itself, not a factor: 150 makes HP 150 whatever the table
            // holds. Speed and damage work the same way.
            if (monsterRecord(affect)) monsterChanges.SetHP(affect.MonsterID, affect.Percent);
        } else if (affect.Type == "SPEED") {
            if (monsterRecord(affect)) monsterChanges.SetSpeed(affect.MonsterID, affect.Percent);
        } else if (affect.Type == "DAMAGE") {
            if (monsterRecord(affect)) monsterChanges.SetDamage(affect.MonsterID, affect.Percent);
        } else if (affect.Type == "Gimmick") {
            targetGimmickPropList.emplace_back(affect.GimmickID, affect.Percent);
        } else if (affect.Type == "Ring") {
            // Percent is cut to a whole number here, so 12.7 is passed as 12.
            if (MonsterManager* monsters = MonsterManager::TryGetInstance())
                monsters->SpawnRing(affect.MonsterID, static_cast<int>(affect.Percent));
        } else if (affect.Type == "BossSpawn") {
            // An unlisted boss is only logged, and the arrival screen below still opens.
            spawnUp(affect);
            // Keeps the first warning's second, so another boss spawn during the grace does not
            // put off the ending.
            if (isTutorialRun_ && tutorialBossSecond_ < 0) tutorialBossSecond_ = ElapsedTime;
            if (RunScreens* screens = RunScreens::Current()) screens->ShowBossArrival();
        } else {
            // Effects listed before the unknown one stay applied, but the gimmick event below is
            // not sent.
            throw std::runtime_error("StageController ApplyScenario : unknown effect type '" + affect.Type +
                                     "' in scenario '" + _info.ID + "' of stage '" +
                                     (currentStageInfo ? currentStageInfo->StageID : std::string()) + "'");
        }
    }

    // Sent once after the loop, so listeners get the whole weighted list together. The parameter
    // lives only for this block, so a listener must copy what it wants to keep.
    if (!targetGimmickPropList.empty()) {
        const EventParam param{{EventNames::KEY_Gimmick, targetGimmickPropList}};
        EventManager::Instance()->InvokeEvent(EventNames::GIMMICK_SPAWN_EVENT, &param);
    }
}
