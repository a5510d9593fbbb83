#pragma once
// A stone strikes a random point near the hero; the impact animation opens one hit window (each
// monster once) and closing it returns the stone.
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class StoneCrashSkill1 : public SkillEffector {
public:
    // The root sits this far right of and above the drawn point; the template lays the fall out from there.
    static constexpr float ROOT_OFFSET_X = 4.0f;
    static constexpr float ROOT_OFFSET_Y = 14.0f;

    ef::BoxCollider2D* myCol = nullptr; // template: the impact area
    float creationRange = 3;           // template
    ef::Transform* childTf = nullptr;  // the first child

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void AttackAnimOnEvent() override;
    void AttackAnimOffEvent() override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnDisable() override;

    // Places a stone's root for a point drawn within `radius` (as GetCircleRandomPosition2D) of the hero.
    static void PlaceRoot(ef::Transform* root, float radius);
};
