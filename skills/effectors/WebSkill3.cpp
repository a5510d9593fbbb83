/*
 * Slows monsters by camera visibility instead of by contact. Action takes a pointer to the
 * manager's spawn list and starts the clock; MainUpdate then runs OnSkill each tick, which
 * compares the position of each valid monster with the screen and updates applySlowDownEnemyList
 * to match. When the holding time is over, EndEvent lifts the remaining slows before the object is
 * returned.
 */
#include "skills/effectors/WebSkill3.h"

#include "app/UpdateManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"

namespace {
ef::Register<WebSkill3> reg("WebSkill3", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("targetCamera", &WebSkill3::targetCamera);
});
} // namespace

// Room for 128 handles up front; a larger crowd still fits, at the cost of a reallocation.
WebSkill3::WebSkill3() { applySlowDownEnemyList.reserve(128); }

void WebSkill3::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    ApplySkillRange();
    if (!targetCamera)
        if (StageController* stage = StageController::TryGetInstance()) targetCamera = stage->gameCamera;
    MonsterManager* monsters = MonsterManager::TryGetInstance();
    // A pointer to the live list, so monsters spawned during the skill are seen as well.
    enemyList = monsters ? &monsters->spawnEnemyList : nullptr;
    applySlowDownEnemyList.clear();
    playerTf = hero->transform();
    myTf = transform();
    myTf->set_position(playerTf->position());
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
    addTime = 0;
}

void WebSkill3::MainUpdate(float deltaTime) {
    if (!running_ || !isActiveAndEnabled() || !baseSkill) return;
    // Tested before the clock advances: with a holding time of 3 s and ticks of 0.5 s, 3.0 still
    // passes and the eighth tick, at 3.5, ends the skill.
    if (addTime > baseSkill->CalculateHoldingTime()) {
        EndEvent();
        running_ = false;
        ReturnObject();
        return;
    }
    OnSkill();
    addTime += deltaTime;
}

bool WebSkill3::IsListed(const Enemy* _enemy) const {
    for (const auto& e : applySlowDownEnemyList)
        if (e.get() == _enemy) return true;
    return false;
}

void WebSkill3::OnSkill() {
    if (!enemyList || !baseSkill) return;
    // StartSlowDown and EndSlowDown must not add to or remove from this list, as that could
    // invalidate the loop's iterators.
    for (Enemy* enemy : *enemyList) {
        if (!ef::IsValid(enemy)) continue;
        const bool inside = ExtentionMethod::IsInsideCameraScreen(targetCamera, enemy->transform()->position());
        if (inside) {
            if (!IsListed(enemy)) {
                applySlowDownEnemyList.emplace_back(enemy);
                enemy->StartSlowDown(baseSkill->EMoveSpeed);
            }
        } else if (IsListed(enemy)) {
            enemy->EndSlowDown();
            for (std::size_t i = 0; i < applySlowDownEnemyList.size(); ++i)
                if (applySlowDownEnemyList[i].get() == enemy) {
                    applySlowDownEnemyList.erase(applySlowDownEnemyList.begin() + static_cast<std::ptrdiff_t>(i));
                    // A monster is listed at most once, so the scan can stop at the first match.
                    break;
                }
        }
    }
}

void WebSkill3::EndEvent() {
    // Only monsters that still exist get their speed back.
    for (const auto& e : applySlowDownEnemyList)
        if (Enemy* enemy = e.get()) enemy->EndSlowDown();
    applySlowDownEnemyList.clear();
}

void WebSkill3::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void WebSkill3::OnDisable() { running_ = false; }
