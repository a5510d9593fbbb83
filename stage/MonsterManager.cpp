/*
 * Keeps the stage supplied with monsters: Init builds a pool for each kind, and every change of
 * the run's clock spawns a random batch. A spawn is drawn by weight, taken from its pool, given
 * its stats, listed and then placed where crowd_ reports room. spawnEnemyList is the shared record
 * of who is out, used for separation, mass kills and the living count, until RemoveEnemy takes an
 * entry off. A boss drawn this way also turns the camera and gets a ring of blockers around it and
 * the hero.
 */
#include "stage/MonsterManager.h"

#include <algorithm>
#include <cmath>

#include "stage/CurrentStage.h"
#include "app/MyStopWatch.h"
#include "app/ObjectPoolManager.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "data/MonsterInfo.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Template.h"
#include "stage/Enemy.h"
#include "stage/FieldHero.h"
#include "stage/FollowCamera.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"

namespace {
constexpr const char* POOL_TEMPLATE = "Prefab/Manager/ObjectPool_Temp";
}

MonsterManager::MonsterManager() = default;
MonsterManager::~MonsterManager() = default;

// The hero is read once, here, so it must have entered the field before this call; otherwise
// playerTf is null, rings are not spawned and the spawn circle is centred on the origin.
void MonsterManager::Init() {
    player = FieldHero::Current();
    playerTf = player ? player->transform() : nullptr;
    currentStageInfo = CurrentStage::Info();
    spawnEnemyList.reserve(1024);
    CreateMonsterPool();
}

void MonsterManager::CreateMonsterPool() {
    auto holder = ef::Resources::Load<ef::Template>(POOL_TEMPLATE);
    if (!holder) {
        ef::Log::Error(std::string("MonsterManager: the pool holder template is missing: ") + POOL_TEMPLATE);
        return;
    }
    ef::GameObject* go = holder->Instantiate(nullptr);
    go->name = "MonsterPool";
    monsterPool = go->GetComponent<ObjectPoolManager>();
    if (!monsterPool || !currentStageInfo) return;
    const StageController* stage = StageController::TryGetInstance();
    for (const auto& [id, entry] : currentStageInfo->monsterInfoList) {
        // A kind without a record or prefab is skipped alone; the other kinds still get their
        // pools.
        auto record = TableManager::Instance()->GetMonsterInfo(entry->MonsterID);
        if (!record) {
            ef::Log::Error("MonsterManager: no monster record '" + entry->MonsterID + "' for stage " + currentStageInfo->StageID);
            continue;
        }
        auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(record->Prefab);
        if (!tmpl) continue;
        monsterPool->AddPool(tmpl, stage ? PoolCopiesFor(stage->scenario, record->ID) : POOL_COPIES, record->ID);
    }
}

// Sizes a pool for the busiest scenario. With SpawnMax 11 and a weight of 1 out of 4, a batch
// brings at most 10 monsters, 2.5 of them of this kind on average; that peak times
// POOL_CROWD_SECONDS, rounded up, is the count, with POOL_COPIES as the floor.
int MonsterManager::PoolCopiesFor(const RunScenario& run, const std::string& monsterId) {
    if (!run.Stage()) return POOL_COPIES;
    float peak = 0;
    for (const ScenarioInfo& scenario : run.Stage()->ScenarioInfos) {
        // The weights while this scenario holds: the run's at its start, with the scenario's raises.
        float sum = 0, mine = 0;
        for (const auto& [id, weight] : run.Weights()) {
            float w = weight;
            // Percent replaces the weight instead of adding to it, and the last matching entry
            // wins.
            for (const ScenarioAffactInfo& a : scenario.Affact)
                if (a.Type == "SpawnUP" && a.MonsterID == id) w = a.Percent;
            sum += w;
            if (id == monsterId) mine = w;
        }
        if (sum <= 0) continue;
        const float perSecond = static_cast<float>(std::max(0, scenario.SpawnMax - 1)) * mine / sum;
        peak = std::max(peak, perSecond);
    }
    return std::max(POOL_COPIES, static_cast<int>(std::ceil(peak * POOL_CROWD_SECONDS)));
}

// Tops up each kind for its own largest share, so the shares may add up to more than 1. Weights of
// 3 and 1 now give 0.75 and 0.25; a scenario raising both equally gives 0.5 each; the kinds are
// then sized for 0.75 and 0.5 of the crowd.
void MonsterManager::ReserveCrowd(std::size_t living) {
    if (!monsterPool || !currentStageInfo) return;
    // Each kind's largest share of the spawns: now, and in every mix the stage's scenarios bring
    // later (a kind that joins at 30 s fills its part of the crowd from then on).
    std::vector<std::pair<std::string, double>> peak;
    // Keeps one entry per kind and only ever raises its share, so the order in which the mixes are
    // noted doesn't matter.
    auto note = [&peak](const std::string& id, double share) {
        auto it = std::find_if(peak.begin(), peak.end(), [&](const auto& p) { return p.first == id; });
        if (it == peak.end()) peak.emplace_back(id, share);
        else it->second = std::max(it->second, share);
    };
    float sum = 0;
    if (const StageController* stage = StageController::TryGetInstance()) {
        const OrderedMap<std::string, float>& weights = stage->scenario.Weights();
        for (const auto& [id, weight] : weights) sum += std::max(0.f, weight);
        if (sum > 0)
            for (const auto& [id, weight] : weights)
                if (weight > 0) note(id, weight / sum);
    }
    // Here a scenario's mix is made of its own raises alone; the standing weights were noted
    // above.
    for (const ScenarioInfo& scenario : currentStageInfo->ScenarioInfos) {
        float total = 0;
        for (const ScenarioAffactInfo& a : scenario.Affact)
            if (a.Type == "SpawnUP") total += std::max(0.f, a.Percent);
        if (total <= 0) continue;
        for (const ScenarioAffactInfo& a : scenario.Affact)
            if (a.Type == "SpawnUP" && a.Percent > 0) note(a.MonsterID, a.Percent / total);
    }
    const int crowd = static_cast<int>(living);
    for (const auto& [id, share] : peak) {
        // The shares are keyed by the stage list's ids, while the pools are asked by MonsterID,
        // hence the lookup. An id that is not in the list is passed over.
        const std::shared_ptr<MonsterListInfo>* entry = currentStageInfo->monsterInfoList.Find(id);
        if (!entry || !*entry) continue;
        monsterPool->TopUp((*entry)->MonsterID, static_cast<std::size_t>(CopiesForShare(crowd, share)));
    }
}

void MonsterManager::OnEnable() {
    // The controller must exist by now: without it nothing is subscribed, and clock changes spawn
    // nothing.
    QXSingleton<MonsterManager>::OnEnable();
    // The spawning follows the run's clock.
    if (StageController* stage = StageController::TryGetInstance()) stage->clock.OnChangedTime.Add(this, &MonsterManager::ElapsedTimeEvent);
}

void MonsterManager::OnDisable() {
    if (StageController* stage = StageController::TryGetInstance()) stage->clock.OnChangedTime.Remove(this, &MonsterManager::ElapsedTimeEvent);
    QXSingleton<MonsterManager>::OnDisable();
}

void MonsterManager::ElapsedTimeEvent(int32_t) { SpawnEnemy(); }

void MonsterManager::SpawnEnemy() {
    StageController* stage = StageController::TryGetInstance();
    if (!stage) return;
    const auto& scenario = stage->CurrentApplyScenario;
    // The upper bound is left out: SpawnMin 2 and SpawnMax 5 give 2, 3 or 4 monsters.
    CreateEnemy(ef::Random::Range(scenario.SpawnMin, scenario.SpawnMax));
}

void MonsterManager::CreateEnemy(int _createCount) {
    for (int i = 0; i < _createCount; ++i) {
        Enemy* monster = PickRandomEnemy();
        // A null pick, such as when the weights sum to zero or the pool gives no copy, ends the
        // batch.
        if (!monster) return;
        // Keeps entries unique even if the pool hands out a copy that is still listed; RemoveEnemy
        // erases just one.
        if (std::find(spawnEnemyList.begin(), spawnEnemyList.end(), monster) == spawnEnemyList.end())
            spawnEnemyList.push_back(monster);
        monster->transform()->set_position(FreeSpawnPosition(EnemyRandomPosition(), CrowdSeparation::RadiusOf(*monster)));
        // This has to follow the placing: the camera aims its pan at the boss's position right
        // away, and BlockingPlayer centres its ring by it.
        if (monster->MonsterRank == MonsterInfo::RANK_BOSS) {
            if (StageController* stage = StageController::TryGetInstance(); stage && stage->playerCamera)
                stage->playerCamera->ChangeCameraType(CameraFollowType::BossFollow);
            BlockingPlayer(monster);
            if (StageController* stage = StageController::TryGetInstance()) stage->summary.bossSpawnSecond = stage->ElapsedTime;
        }
    }
    if (StageController* stage = StageController::TryGetInstance()) stage->summary.NoteLiving(spawnEnemyList.size());
}

void MonsterManager::SpawnRing(const std::string& _monsterId, int _count) {
    if (playerTf) SpawnRing(_monsterId, _count, playerTf->position(), RING_RADIUS);
}

void MonsterManager::SpawnRing(const std::string& _monsterId, int _count, ef::Vector3 _centre, float _radius) {
    if (!currentStageInfo || !monsterPool || !playerTf || _count <= 0) return;
    const std::shared_ptr<MonsterListInfo>* entry = currentStageInfo->monsterInfoList.Find(_monsterId);
    if (!entry || !*entry) {
        ef::Log::Error("MonsterManager: a ring of '" + _monsterId + "', which is not in the MonsterList of stage " +
                     currentStageInfo->StageID);
        return;
    }
    const ef::Vector3 c = _centre;
    // One random turn for the whole ring varies where it starts while keeping the gaps equal: four
    // monsters stand at turn, turn + 90, + 180 and + 270 degrees.
    const float turn = ef::Random::Range(0.f, 2 * ef::Mathf::PI);
    for (int i = 0; i < _count; ++i) {
        Enemy* monster = monsterPool->GetParts<Enemy>((*entry)->MonsterID);
        if (!monster) return;
        monster->ApplyStat(**entry);
        monster->Init();
        // Rings take no bosses. The copy goes back before it is listed or placed, and the ring
        // ends there because every further copy would be of the same kind.
        if (monster->MonsterRank == MonsterInfo::RANK_BOSS) {
            monsterPool->ReturnParts(monster->gameObject(), (*entry)->MonsterID);
            return;
        }
        if (std::find(spawnEnemyList.begin(), spawnEnemyList.end(), monster) == spawnEnemyList.end())
            spawnEnemyList.push_back(monster);
        const float a = turn + 2 * ef::Mathf::PI * static_cast<float>(i) / static_cast<float>(_count);
        const ef::Vector3 spot{c.x + _radius * std::cos(a), c.y + _radius * std::sin(a), 0};
        monster->transform()->set_position(FreeSpawnPosition(spot, CrowdSeparation::RadiusOf(*monster)));
    }
    if (StageController* stage = StageController::TryGetInstance()) stage->summary.NoteLiving(spawnEnemyList.size());
}

// Example: hero at (0, 0), spot (10, 0), radius 0.5. Each step moves one diameter outwards, so
// with 10 and 11 taken the newcomer stands at 12. After SPAWN_SEARCH_STEPS moves the place reached
// is used even if it is occupied.
ef::Vector3 MonsterManager::FreeSpawnPosition(ef::Vector3 spot, float radius) {
    // Where a crowd already stands on the spawn circle, the newcomer joins it from behind: further
    // out along the same line from the hero, at the first place with room.
    const ef::Vector2 hero = playerTf ? ef::Vector2(playerTf->position()) : ef::Vector2{};
    ef::Vector2 at(spot);
    const ef::Vector2 out = at - hero;
    const float len = out.magnitude();
    // A spot right on the hero has no outward direction; it is used as it is, which also avoids
    // dividing by zero.
    if (len > 1e-5f) {
        const ef::Vector2 dir = out * (1.f / len);
        for (int k = 0; k < SPAWN_SEARCH_STEPS && crowd_.Occupied(at, radius); ++k) at = at + dir * (2.f * radius);
    }
    crowd_.NotePlaced(at, radius);
    return {at.x, at.y, spot.z};
}

Enemy* MonsterManager::PickRandomEnemy() {
    StageController* stage = StageController::TryGetInstance();
    if (!currentStageInfo || !monsterPool || !stage) return nullptr;
    const OrderedMap<std::string, float>& weights = stage->scenario.Weights();
    float sum = 0;
    for (const auto& [id, weight] : weights) sum += weight;
    if (sum <= 0) return nullptr;
    // Walks the weights until the draw falls inside one. With weights 3 and 1 the sum is 4; a draw
    // of 3.4 passes the first, leaving 0.4, and lands in the second.
    float r = ef::Random::value() * sum;
    const std::string* chosenId = nullptr;
    for (const auto& [id, weight] : weights) {
        if (r <= weight) { chosenId = &id; break; }
        r -= weight;
    }
    // Rounding in the subtractions can leave r slightly above the last weight, so no choice is a
    // possible outcome.
    if (!chosenId) return nullptr;
    const std::shared_ptr<MonsterListInfo>* entry = currentStageInfo->monsterInfoList.Find(*chosenId);
    if (!entry || !*entry) return nullptr;
    const std::shared_ptr<MonsterListInfo>& chosen = *entry;
    Enemy* monster = monsterPool->GetParts<Enemy>(chosen->MonsterID);
    if (!monster) return nullptr;
    monster->ApplyStat(*chosen);
    monster->Init();
    if (monster->MonsterRank == MonsterInfo::RANK_BOSS) {
        // Takes the boss's share out of later draws, so that it isn't picked again while it is
        // fighting. BossMonster is set here, before CreateEnemy turns the camera, which reads it.
        stage->scenario.SetWeight(chosen->MonsterID, 0);
        BossMonster = monster;
    }
    return monster;
}

// Picks a point on the circle around the hero: x at random, then the y that fits, above or below.
// An x offset of 0.6 radius gives a y offset of 0.8 radius. Because x is uniform and not the
// angle, spots are sparser towards the left and right ends.
ef::Vector3 MonsterManager::EnemyRandomPosition() const {
    const ef::Vector3 p = playerTf ? playerTf->position() : ef::Vector3{};
    const float x = ef::Random::Range(p.x - SPAWN_RADIUS, p.x + SPAWN_RADIUS);
    const float s = ef::Random::Range(0, 2) == 0 ? -1.f : 1.f;
    const float dx = x - p.x;
    // The floor at zero guards the root against a tiny negative value when rounding puts dx at or
    // past the radius.
    const float y = p.y + s * std::sqrt(std::max(0.f, SPAWN_RADIUS * SPAWN_RADIUS - dx * dx));
    return {x, y, 0};
}

ef::GameObject* MonsterManager::TakeBlocker() {
    // The boss ring's blockers live in the pickup pool.
    PropManager* props = PropManager::TryGetInstance();
    return props ? props->GetGameObject(BLOCK_ENEMY_ID) : nullptr;
}

// Rings the midpoint between hero and boss, so both stand inside as long as half their distance is
// less than BLOCK_RADIUS. Steps of 4 degrees make 90 blockers, starting at the top and going
// clockwise.
void MonsterManager::BlockingPlayer(Enemy* _boss) {
    if (!_boss || !playerTf) return;
    const ef::Vector3 a = playerTf->position(), b = _boss->transform()->position();
    const ef::Vector3 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
    for (int deg = 0; deg < 360; deg += 4) {
        const float t = static_cast<float>(deg) * ef::Mathf::Deg2Rad;
        ef::GameObject* blocker = TakeBlocker();
        if (!blocker) return;
        blocker->transform()->set_position({m.x + BLOCK_RADIUS * std::sin(t), m.y + BLOCK_RADIUS * std::cos(t), 0});
    }
}

// An enemy that isn't listed is ignored. Erasing shifts the later entries, so a loop over the list
// that can lead here must walk a copy, as AllMonsterKill does.
void MonsterManager::RemoveEnemy(Enemy* _enemy) {
    auto it = std::find(spawnEnemyList.begin(), spawnEnemyList.end(), _enemy);
    if (it != spawnEnemyList.end()) spawnEnemyList.erase(it);
}

void MonsterManager::SeparateCrowd() {
    if (!isActiveAndEnabled()) return;
    // The step length is the fixed one, so this belongs in the physics step, once each time.
    crowd_.Step(spawnEnemyList, ef::Time::fixedDeltaTime());
}

void MonsterManager::AllMonsterKill() {
    // Copy: killing does not change the set now, but deaths later in the frame do.
    for (Enemy* e : std::vector<Enemy*>(spawnEnemyList))
        if (ef::IsValid(e) && e->MonsterRank == MonsterInfo::RANK_NORMAL) e->KillEnemy();
}

void MonsterManager::AllMonsterFreeze(float _endTime) {
    // The flag is static and shared by all enemies, so monsters spawned during the freeze come
    // under it too.
    Enemy::IsFreeze = true;
    if (!freezeStopWatch) {
        freezeStopWatch = std::make_unique<MyStopWatch>(_endTime, [] { Enemy::IsFreeze = false; });
    }
    // A freeze taken while one runs extends it: it lasts the new duration from now, or the rest of the
    // running one if that is longer.
    const float left = freezeStopWatch->IsStart() ? freezeStopWatch->EndTime() - freezeStopWatch->AddTime() : 0.0f;
    // With 3 seconds left, a new freeze of 2 keeps 3, while one of 4 gives 4.
    const float duration = std::max(_endTime, left);
    if (freezeStopWatch->EndTime() != duration) freezeStopWatch->ChangeTime(duration);
    freezeStopWatch->TimerStart();
}

static ef::Register<MonsterManager> regMonsterManager("MonsterManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
