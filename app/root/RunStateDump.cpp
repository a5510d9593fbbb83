/*
 * Builds one JSON object from the live stage, hero, monster manager and run summary. The stage is
 * required; the hero and the monster manager are optional, and most fields that depend on them
 * become null when they are absent. The keys are still written then, so a reader can tell "not
 * known" from zero.
 */
#include "app/root/RunStateDump.h"

#include "app/CurrentScene.h"
#include "app/root/APP.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/run/InGamePopup.h"

namespace {

template <class List>
nlohmann::json SkillsOf(const List& list) {
    // Starting from an array makes an empty list dump as [], while null is left to mean that there
    // is no hero.
    nlohmann::json out = nlohmann::json::array();
    // Empty slots are skipped, so an index in the output need not match the slot in the list.
    for (const auto& s : list)
        if (s) out.push_back({{"id", s->SkillID}, {"level", s->CurrentLevel()}});
    return out;
}

} // namespace

nlohmann::json BuildRunStateDump() {
    const StageController* stage = StageController::TryGetInstance();
    const SceneType scene = CurrentScene::Get();
    if (!APP::HasInstance() || !stage || (scene != SceneType::Ingame && scene != SceneType::Tutorial)) return nullptr;

    nlohmann::json run;
    run["stage"] = CurrentStage::ID();
    // Stays null unless the current page is an InGamePopup; the cast also yields null when there
    // is no page.
    run["seconds"] = nullptr;
    if (const UIManager* ui = UIManager::TryGetInstance())
        if (dynamic_cast<const InGamePopup*>(ui->GetCurrentPageBase())) run["seconds"] = stage->clock.Time_Second();
    run["kills"] = stage->EnemyDeadCount;
    run["gold"] = stage->GetGold;

    const Player* hero = ef::IsValid(stage->player) ? stage->player : nullptr;
    // Both branches must share a type, hence the wrapping; a default-constructed json is null.
    run["level"] = hero ? nlohmann::json(hero->CurrentLevel()) : nlohmann::json();
    run["hp"] = hero ? nlohmann::json(hero->CurrentHp()) : nlohmann::json();
    run["maxHp"] = hero ? nlohmann::json(hero->maxHP) : nlohmann::json();
    run["exp"] = hero ? nlohmann::json(hero->CurrentExp()) : nlohmann::json();
    run["skills"] = hero ? SkillsOf(hero->skillList) : nlohmann::json();
    run["passives"] = hero ? SkillsOf(hero->passiveSkillList) : nlohmann::json();
    if (hero) {
        const ef::Vector3 at = hero->transform()->position();
        run["heroPosition"] = {{"x", at.x}, {"y", at.y}};
    } else {
        run["heroPosition"] = nullptr;
    }

    run["monsters"] = nullptr;
    run["boss"] = {{"spawned", nullptr}, {"dead", nullptr}};
    if (const MonsterManager* monsters = MonsterManager::TryGetInstance()) {
        run["monsters"] = monsters->LivingCount();
        const Enemy* boss = ef::IsValid(monsters->BossMonster) ? monsters->BossMonster : nullptr;
        // With a manager but no valid boss, both values are false rather than null. This replaces
        // the whole object, so the keys added from the summary must come later.
        run["boss"] = {{"spawned", boss != nullptr}, {"dead", boss ? nlohmann::json(boss->isDie) : nlohmann::json(false)}};
    }

    const RunSummary& summary = stage->summary;
    run["peakMonsters"] = summary.peakMonsters;
    run["damageTaken"] = {{"monsters", summary.damageMonsters}, {"boss", summary.damageBoss}, {"traps", summary.damageTraps}};
    run["bossSeconds"] = summary.BossSpawned() ? nlohmann::json(summary.BossSeconds(stage->ElapsedTime)) : nlohmann::json();
    run["evolutions"] = summary.evolutions;
    if (summary.BossSpawned()) {
        run["boss"]["spawnSecond"] = summary.bossSpawnSecond;
        // A negative end second gives null, while 0 counts as a real time.
        run["boss"]["deathSecond"] = summary.bossEndSecond >= 0 ? nlohmann::json(summary.bossEndSecond) : nlohmann::json();
    }
    run["monstersByMinute"] = summary.livingByMinute;
    return run;
}
