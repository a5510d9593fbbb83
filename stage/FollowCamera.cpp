#include "stage/FollowCamera.h"

#include <cmath>

#include "app/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"
#include "ui/run/InGameBossPopup.h"

namespace {

ef::Register<FollowCamera> reg("FollowCamera", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("offsetY", &FollowCamera::offsetY);
});

float OutSine(float t) { return std::sin(t * ef::Mathf::PI * 0.5f); }
float InSine(float t) { return 1.f - std::cos(t * ef::Mathf::PI * 0.5f); }

// Moves the camera (and/or its size) over `seconds` of real time: the boss sequence runs while the
// game's time scale is 0.
struct CameraTween {
    ef::Transform* tr = nullptr;
    ef::Camera* cam = nullptr;
    bool movePosition = false, changeSize = false;
    ef::Vector3 fromPos, toPos;
    float fromSize = 0, toSize = 0;
    float seconds = 0;
    float (*ease)(float) = OutSine;
    float (*sizeEase)(float) = OutSine;

    void Apply(float u) const {
        if (movePosition && tr) tr->set_position(ef::Vector3::Lerp(fromPos, toPos, ease(u)));
        if (changeSize && cam) cam->orthographicSize = fromSize + (toSize - fromSize) * sizeEase(u);
    }
};

} // namespace

void FollowCamera::Awake() {
    GameCamera = GetComponent<ef::Camera>();
    StageController* stage = StageController::Instance();
    stage->gameCamera = GameCamera;
    stage->playerCamera = this;
    CurrentFollowType = CameraFollowType::PlayerFollow;
}

void FollowCamera::OnEnable() {
    GameCamera = GetComponent<ef::Camera>();
    InGameBossPopup::OnEndedBoss.Add(this, &FollowCamera::BossArrivalEndEvent);
    if (GameCamera) GameCamera->orthographicSize = DEFAULT_CAMERA_SIZE;
}

void FollowCamera::OnDisable() {
    InGameBossPopup::OnEndedBoss.Remove(this, &FollowCamera::BossArrivalEndEvent);
}

void FollowCamera::Start() {
    tr = transform();
    if (ef::GameObject* hero = ef::World::Get().FindWithTag("Player")) target = hero->transform();
    isInit = true;
}

void FollowCamera::FixedUpdate() {
    if (CurrentFollowType != CameraFollowType::PlayerFollow) return;
    if (!target || !ef::IsValid(target->gameObject())) {
        // The hero is created after the scene has loaded; pick it up once it exists.
        ef::GameObject* hero = ef::World::Get().FindWithTag("Player");
        target = hero ? hero->transform() : nullptr;
        if (!target) return;
    }
    if (!tr) tr = transform();
    Delta = {0, offsetY, -10};
    tr->set_position(target->position() + Delta);
}

void FollowCamera::ChangeCameraType(CameraFollowType _type) {
    CurrentFollowType = _type;
    CameraChangeEvent();
}

void FollowCamera::CameraChangeEvent() {
    if (CurrentFollowType == CameraFollowType::PlayerFollow) {
        ef::Time::set_timeScale(1);
        if (GameCamera) GameCamera->orthographicSize = DEFAULT_CAMERA_SIZE;
        return;
    }
    EventManager::Instance()->InvokeEvent(EventNames::BOSS_ARRIVAL_EVENT);
    ef::Time::set_timeScale(0);
    if (!tr) tr = transform();

    ef::Vector3 bossPoint = tr->position();
    if (MonsterManager::HasInstance()) {
        if (Enemy* boss = MonsterManager::Instance()->BossMonster; ef::IsValid(boss)) {
            const ef::Vector3 b = boss->transform()->position();
            bossPoint = {b.x, b.y + 1, -10};
        }
    }
    CameraTween pan;
    pan.tr = tr;
    pan.movePosition = true;
    pan.fromPos = tr->position();
    pan.toPos = bossPoint;
    pan.seconds = BOSS_PAN_SECONDS;
    CameraTween zoom;
    zoom.cam = GameCamera;
    zoom.changeSize = true;
    zoom.fromSize = GameCamera ? GameCamera->orthographicSize : DEFAULT_CAMERA_SIZE;
    zoom.toSize = BOSS_ZOOM_SIZE;
    zoom.seconds = BOSS_ZOOM_SECONDS;

    StopAllCoroutines();
    StartCoroutine([](CameraTween pan, CameraTween zoom) -> ef::Routine {
        for (float t = 0;; co_await ef::NextFrame{}) {
            t += ef::Time::unscaledDeltaTime();
            const float u = pan.seconds > 0 ? ef::Mathf::Clamp01(t / pan.seconds) : 1.f;
            pan.Apply(u);
            if (u >= 1) break;
        }
        // The zoom starts once the pan has completed (its first step comes with the next frame).
        zoom.fromSize = zoom.cam ? zoom.cam->orthographicSize : zoom.fromSize;
        co_await ef::NextFrame{};
        for (float t = 0;; co_await ef::NextFrame{}) {
            t += ef::Time::unscaledDeltaTime();
            const float u = zoom.seconds > 0 ? ef::Mathf::Clamp01(t / zoom.seconds) : 1.f;
            zoom.Apply(u);
            if (u >= 1) break;
        }
    }(pan, zoom));
}

void FollowCamera::BossArrivalEndEvent() {
    if (!tr) tr = transform();
    ef::Vector3 heroPoint = tr->position();
    if (target && ef::IsValid(target->gameObject())) {
        const ef::Vector3 h = target->position();
        heroPoint = {h.x, h.y, -10};
    }
    CameraTween back;
    back.tr = tr;
    back.movePosition = true;
    back.fromPos = tr->position();
    back.toPos = heroPoint;
    back.seconds = RETURN_SECONDS;
    CameraTween widen;
    widen.cam = GameCamera;
    widen.changeSize = true;
    widen.fromSize = GameCamera ? GameCamera->orthographicSize : BOSS_ZOOM_SIZE;
    widen.toSize = BOSS_CAMERA_SIZE;
    widen.seconds = RETURN_SECONDS;
    widen.sizeEase = InSine;

    StopAllCoroutines();
    StartCoroutine([](FollowCamera* cam, CameraTween back, CameraTween widen) -> ef::Routine {
        for (float t = 0;; co_await ef::NextFrame{}) {
            t += ef::Time::unscaledDeltaTime();
            const float u = back.seconds > 0 ? ef::Mathf::Clamp01(t / back.seconds) : 1.f;
            // Both run side by side and end in the same frame; the position's completion comes first,
            // so the size step that follows leaves the wide boss framing in place.
            back.Apply(u);
            if (u >= 1) {
                EventManager::Instance()->InvokeEvent(EventNames::CHANGE_PLAYER_CAMERAMODE);
                cam->CurrentFollowType = CameraFollowType::PlayerFollow;
                cam->CameraChangeEvent();
            }
            widen.Apply(u);
            if (u >= 1) break;
        }
    }(this, back, widen));
}
