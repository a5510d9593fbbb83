/*
 * Keeps WebSkill1's launch, fade and release, but calls StartSlowDown without a figure and plays
 * no launch sound.
 */
#include "skills/effectors/WebSkill2.h"

#include "engine/core/Registry.h"
#include "stage/Enemy.h"

namespace {
ef::Register<WebSkill2> reg("WebSkill2", [](auto& r) { r.template Base<WebSkill1>(); });
} // namespace

void WebSkill2::OnLaunch() {}

void WebSkill2::EnemyHitAction(Enemy* _enemy) {
    StandardHit(_enemy);
    // Held: the monster stops.
    _enemy->StartSlowDown();
}
