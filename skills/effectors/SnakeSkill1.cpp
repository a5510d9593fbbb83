#include "skills/effectors/SnakeSkill1.h"

#include "app/UpdateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "hero/Player.h"
#include "skills/effectors/ExtentionMethod.h"
#include "stage/AfterImage.h"
#include "stage/StageController.h"

namespace {
ef::Register<SnakeSkill1> reg("SnakeSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("afterImg_Effect", &SnakeSkill1::afterImg_Effect);
    r.Field("targetCamera", &SnakeSkill1::targetCamera);
    r.Field("randomDirectionOffset", &SnakeSkill1::randomDirectionOffset);
});
} // namespace

void SnakeSkill1::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    PlaySkillSound(Sounds::SnakeSound);
    ApplySkillRange();
    Teleport(hero->transform()->position());
    time = 0;
    const ef::Vector2 c = ef::Random::insideUnitCircle();
    direction = Normalize3(ef::Vector3{c.x, c.y, 0});
    if (!targetCamera)
        if (StageController* stage = StageController::TryGetInstance()) targetCamera = stage->gameCamera;
    ChangeRotateToMovingDirection();
    if (afterImg_Effect) afterImg_Effect->Init();
    running_ = true;
    // Registered once for the object's life and idle while pooled (see MacesliceSkill1).
    if (!registered_)
        if (UpdateManager* um = UpdateManager::TryGetInstance()) {
            um->AddUpdate(this);
            registered_ = true;
        }
}

void SnakeSkill1::MainUpdate(float deltaTime) {
    if (!running_ || !isActiveAndEnabled() || !baseSkill) return;
    if (time > baseSkill->CalculateHoldingTime()) {
        running_ = false;
        if (afterImg_Effect) afterImg_Effect->EndParticle();
        ReturnObject();
        return;
    }
    ReflectCheck();
    // The field is flat: the deviation's z part does not move the snake off it.
    const float step = baseSkill->CalculateBulletSpeedFigure() * deltaTime;
    flightPos_.x += direction.x * step;
    flightPos_.y += direction.y * step;
    // The body only reaches a MovePosition target at the next physics step; the flight is kept here.
    if (rigid) rigid->MovePosition(flightPos_);
    else myTrans->set_position(flightPos_);
    time += deltaTime;
}

void SnakeSkill1::ReflectCheck() {
    // Without a camera there is nothing to bounce off.
    if (!targetCamera) return;
    const ef::Vector3 v = targetCamera->WorldToViewportPoint(flightPos_);
    float x = v.x;
    if (v.x < 0 || v.x > 1) {
        const bool left = v.x < 0;
        x = left ? LEFT_CLAMP : RIGHT_CLAMP;
        Bounce(left ? ef::Vector2{1, 0} : ef::Vector2{-1, 0});
        Teleport(targetCamera->ViewportToWorldPoint(ef::Vector3{x, v.y, v.z}));
    }
    if (v.y < 0 || v.y > TOP_LIMIT) {
        const bool bottom = v.y < 0;
        const float y = bottom ? BOTTOM_CLAMP : TOP_CLAMP;
        Bounce(bottom ? ef::Vector2{0, 1} : ef::Vector2{0, -1});
        Teleport(targetCamera->ViewportToWorldPoint(ef::Vector3{x, y, v.z}));
    }
}

void SnakeSkill1::Bounce(ef::Vector2 normal) {
    const float dot = direction.x * normal.x + direction.y * normal.y;
    direction.x -= 2 * dot * normal.x;
    direction.y -= 2 * dot * normal.y;
    // A random deviation; the direction is not brought back to unit length.
    direction += ef::Random::insideUnitSphere() * randomDirectionOffset;
    ChangeRotateToMovingDirection();
    // Every bounce opens a new hit window.
    hitList.clear();
}

void SnakeSkill1::ChangeRotateToMovingDirection() { ExtentionMethod::FaceDirection(myTrans, direction); }

void SnakeSkill1::Teleport(ef::Vector3 p) {
    flightPos_ = ef::Vector3{p.x, p.y, myTrans->position().z};
    if (rigid) rigid->set_position(ef::Vector2{p.x, p.y});
    else myTrans->set_position(flightPos_);
}

void SnakeSkill1::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void SnakeSkill1::OnDisable() {
    if (running_ && afterImg_Effect) afterImg_Effect->EndParticle();
    running_ = false;
}
