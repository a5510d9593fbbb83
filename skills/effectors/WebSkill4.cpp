/*
 * Extends WebSkill1's hit by passing a debuff type and debuffFigure along with the slow in a
 * single StartSlowDown call, and logs the launch's slow figure instead of playing a sound.
 */
#include "skills/effectors/WebSkill4.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "stage/Enemy.h"

namespace {
ef::Register<WebSkill4> reg("WebSkill4", [](auto& r) {
    r.template Base<WebSkill1>();
    r.Field("debuffFigure", &WebSkill4::debuffFigure);
});
} // namespace

void WebSkill4::OnLaunch() {
    char line[48];
    std::snprintf(line, sizeof line, "Web Figure : %g", static_cast<double>(slowdownFigure));
    ef::Log::Debug(line);
}

void WebSkill4::EnemyHitAction(Enemy* _enemy) {
    StandardHit(_enemy);
    _enemy->StartSlowDown(DebuffType::Week_Atk, slowdownFigure, debuffFigure);
}
