#pragma once
// The run scene's camera: follows the hero every physics step and, when the boss arrives, stops the
// game, pans to the boss and zooms in; after the boss warning closes it returns to the hero and keeps
// the wider boss framing for the rest of the run.
#include <cstdint>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {
class Camera;
class Transform;
}

enum class CameraFollowType : int32_t {
    PlayerFollow = 0,
    BossFollow = 1,
};

class FollowCamera : public ef::Behaviour {
public:
    static constexpr float DEFAULT_CAMERA_SIZE = 7.0f;
    static constexpr float BOSS_CAMERA_SIZE = 9.0f;
    // The boss framing before the return: orthographic size and seconds of each tween.
    static constexpr float BOSS_ZOOM_SIZE = 4.0f;
    static constexpr float BOSS_PAN_SECONDS = 0.5f;
    static constexpr float BOSS_ZOOM_SECONDS = 1.0f;
    static constexpr float RETURN_SECONDS = 0.5f;

    ef::Transform* target = nullptr;
    ef::Transform* tr = nullptr;
    ef::Vector3 Delta;
    float offsetY = 0;
    ef::Camera* GameCamera = nullptr;
    CameraFollowType CurrentFollowType = CameraFollowType::PlayerFollow;
    bool isInit = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

    void ChangeCameraType(CameraFollowType _type);
    void CameraChangeEvent();
    // StageController::OnEndedBoss.
    void BossArrivalEndEvent();

private:
    void StopCameraTweens();
    static void TakeThisFrame(ef::Tween& tween);
    ef::Tween moveTween_, sizeTween_;  // the boss sequence's, on real time
};
