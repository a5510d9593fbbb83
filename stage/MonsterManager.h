#pragma once
// Fills the field with monsters: once per run second a random number of them, chosen by the
// current scenario's weights, on a circle of radius 7 around the hero. Owns the monster pools and the
// set of living monsters, handles the boss's arrival, and offers the freeze-all and kill-all effects.
#include <memory>
#include <vector>

#include "app/QXSingleton.h"
#include "engine/core/Math.h"
#include "stage/CrowdSeparation.h"

namespace ef {
class GameObject;
class Transform;
}
class Enemy;
class MyStopWatch;
class ObjectPoolManager;
class FieldHero;
class RunScenario;
struct StageInfo;

class MonsterManager : public QXSingleton<MonsterManager> {
public:
    static constexpr const char* kClassName = "MonsterManager";
    static constexpr int POOL_COPIES = 100;
    // A kind's pool holds what its peak spawn rate brings in this many seconds (at least POOL_COPIES),
    // so that the pools do not grow during a run.
    static constexpr float POOL_CROWD_SECONDS = 30.f;
    static constexpr float SPAWN_RADIUS = 7.f;
    static constexpr int SPAWN_SEARCH_STEPS = 64;
    static constexpr float BLOCK_RADIUS = 8.f;
    // A wave's ring: just outside the view (7 units high, 4 wide), so it closes in from every side.
    static constexpr float RING_RADIUS = 8.5f;
    static constexpr const char* BLOCK_ENEMY_ID = "BlockEnemy";

    MonsterManager();
    ~MonsterManager() override;

    FieldHero* player = nullptr;
    ef::Transform* playerTf = nullptr;
    std::shared_ptr<StageInfo> currentStageInfo;
    ObjectPoolManager* monsterPool = nullptr;
    // Spawned and not yet dead, in spawn order (a set in meaning: no repeats).
    std::vector<Enemy*> spawnEnemyList;
    std::unique_ptr<MyStopWatch> freezeStopWatch;
    Enemy* BossMonster = nullptr;

    void Init();
    void CreateMonsterPool();
    // Copies made for a monster kind: its peak spawns per second over the run's stage's scenarios (the
    // scenario's spawn count times the kind's share of the weights) for POOL_CROWD_SECONDS.
    static int PoolCopiesFor(const RunScenario& run, const std::string& monsterId);
    // Tops every kind's pool up to a crowd of `living` monsters (the dying among them, who leave the
    // set only when their death has played) drawn by the run's weights - its largest share now or
    // in any of the stage's later mixes - so that holding such a crowd makes no copy.
    void ReserveCrowd(std::size_t living);
    // The run clock's count.
    void ElapsedTimeEvent(int32_t _hash);
    void SpawnEnemy();
    void CreateEnemy(int _createCount);
    // A wave: `_count` monsters of one kind at once, evenly round a closed ring about the hero (those
    // that find the ring full wait behind it). Bosses never come this way.
    void SpawnRing(const std::string& _monsterId, int _count);
    // The same round any centre (a boss's summons).
    void SpawnRing(const std::string& _monsterId, int _count, ef::Vector3 _centre, float _radius);
    Enemy* PickRandomEnemy();
    ef::Vector3 EnemyRandomPosition() const;
    // `spot` if a monster of `radius` has room there, else the first point with room further out
    // along the line from the hero (at most SPAWN_SEARCH_STEPS of one body width).
    ef::Vector3 FreeSpawnPosition(ef::Vector3 spot, float radius);
    void BlockingPlayer(Enemy* _boss);
    void RemoveEnemy(Enemy* _enemy);
    void AllMonsterKill();
    void AllMonsterFreeze(float _endTime);

    std::size_t LivingCount() const { return spawnEnemyList.size(); }
    // Once per fixed step: pushes overlapping monsters apart (they do not collide with each other).
    void SeparateCrowd();
    const CrowdSeparation& crowd() const { return crowd_; }

protected:
    bool IsDontDestroyOnLoad() override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    ef::GameObject* TakeBlocker();
    CrowdSeparation crowd_;
};
