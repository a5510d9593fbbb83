/*
 * Moves the camera towards a point 10 units behind the hero on z, registering with UpdateManager
 * only while enabled. Start picks up the hero and hands this camera to the stage.
 */
#include "stage/CameraFollow.h"

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "stage/FieldHero.h"
#include "stage/StageController.h"

namespace {
ef::Register<CameraFollow> reg("CameraFollow", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

void CameraFollow::Start() {
    StageController* stage = StageController::Instance();
    player = FieldHero::Current();
    stage->gameCamera = GetComponent<ef::Camera>();
}

void CameraFollow::OnEnable() { UpdateManager::Instance()->AddUpdate(this); }

void CameraFollow::OnDisable() {
    if (UpdateManager::HasInstance()) UpdateManager::Instance()->RemoveUpdate(this);
}

void CameraFollow::MainUpdate(float) {
    if (!ef::IsValid(player)) return;
    const ef::Vector3 goal = player->transform()->position() - ef::Vector3{0, 0, 1} * 10.f;
    ef::Transform* tr = transform();
    const ef::Vector3 here = tr->position();
    const ef::Vector3 gap = goal - here;
    const float distance = gap.magnitude();
    // A gap of 4 closes by 1 this frame; within MAX_STEP it lands on the goal, which also avoids
    // dividing by zero.
    tr->set_position(distance <= MAX_STEP ? goal : here + gap / distance * MAX_STEP);
}
