#pragma once
// A snake that races off in a random direction and bounces off the edges of the visible area for
// the skill's duration, leaving a trail. Each bounce opens a new hit window.
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class AfterImage;
namespace ef { class Camera; }

class SnakeSkill1 : public SkillEffector, public IUpdateable {
public:
    // Viewport bounds: the snake is put back just inside them after a bounce. The top bound stays below
    // the top tenth of the screen.
    static constexpr float LEFT_CLAMP = 0.03f;
    static constexpr float RIGHT_CLAMP = 0.99f;
    static constexpr float BOTTOM_CLAMP = 0.03f;
    static constexpr float TOP_LIMIT = 0.9f;
    static constexpr float TOP_CLAMP = 0.89f;

    AfterImage* afterImg_Effect = nullptr; // template: the trail
    ef::Vector3 direction{};               // not kept at unit length after a bounce
    ef::Camera* targetCamera = nullptr;    // template, else the stage camera
    float time = 0;
    float randomDirectionOffset = 0;       // template: strength of the random deviation at a bounce

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void EnemyHitAction(Enemy* _enemy) override;
    void ReflectCheck();
    void ChangeRotateToMovingDirection();
    void OnDisable() override;

private:
    // Reflects `direction` on the wall normal, adds the random deviation and faces it.
    void Bounce(ef::Vector2 normal);
    // Puts the snake at a world point (the flight position and the body).
    void Teleport(ef::Vector3 p);
    bool registered_ = false;
    bool running_ = false;
    // Where the flight stands; the body only reaches a MovePosition target at the next physics step.
    ef::Vector3 flightPos_{};
};
