#pragma once
// A web left on the ground at the hero's position that fades over the skill's duration. Each monster
// entering it is damaged once and slowed while inside; one that leaves and comes back is neither
// damaged nor slowed again. The first fade to complete ends the web and lifts its slows.
#include <vector>

#include "skills/SkillEffector.h"

namespace ef {
class CircleCollider2D;
class SpriteRenderer;
} // namespace ef

class WebSkill1 : public SkillEffector {
public:
    float slowdownFigure = 0;
    std::vector<ef::SpriteRenderer*> mySprite; // template: the sprites that fade
    ef::CircleCollider2D* myCol = nullptr;

    void Awake() override;
    void Action(const nlohmann::json* param = nullptr) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void OnTriggerExit2D(ef::Collider2D* other) override;
    // The fade's completion: the first one ends the web.
    void OnFadeComplete();
    void OnDisable() override;

protected:
    // The launch's sound and log line (WebSkill1 plays WebSound).
    virtual void OnLaunch();

private:
    bool ended_ = false;
    // The sprites' opacity in the template: a web taken from the pool again starts visible.
    std::vector<float> startAlpha_;
};
