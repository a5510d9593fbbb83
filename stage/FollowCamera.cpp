#include "stage/FollowCamera.h"

#include "app/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"

namespace {

ef::Register<FollowCamera> reg("FollowCamera", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("offsetY", &FollowCamera::offsetY);
});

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
    if (StageController* stage = StageController::TryGetInstance()) stage->OnEndedBoss.Add(this, &FollowCamera::BossArrivalEndEvent);
    if (GameCamera) GameCamera->orthographicSize = DEFAULT_CAMERA_SIZE;
}

void FollowCamera::OnDisable() {
    if (StageController* stage = StageController::TryGetInstance()) stage->OnEndedBoss.Remove(this, &FollowCamera::BossArrivalEndEvent);
    StopCameraTweens(); // their completions reach into this component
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
    // Real time: the game stands still at time scale 0 while the camera moves.
    StopCameraTweens();
    moveTween_ = ef::DOMove(tr, bossPoint, BOSS_PAN_SECONDS).SetEase(ef::Ease::OutSine).SetUpdate(true).OnComplete([this] {
        sizeTween_ = ef::DOOrthoSize(GameCamera, BOSS_ZOOM_SIZE, BOSS_ZOOM_SECONDS).SetEase(ef::Ease::OutSine).SetUpdate(true);
    });
    TakeThisFrame(moveTween_);
}

void FollowCamera::BossArrivalEndEvent() {
    if (!tr) tr = transform();
    ef::Vector3 heroPoint = tr->position();
    if (target && ef::IsValid(target->gameObject())) {
        const ef::Vector3 h = target->position();
        heroPoint = {h.x, h.y, -10};
    }
    StopCameraTweens();
    // Both run side by side and end in the same frame. The move's completion switches back to following,
    // which sets the follow size; the size tween's end, the wide boss framing, wins over it whichever
    // of the two the frame happens to step first.
    moveTween_ = ef::DOMove(tr, heroPoint, RETURN_SECONDS).SetEase(ef::Ease::OutSine).SetUpdate(true).OnComplete([this] {
        EventManager::Instance()->InvokeEvent(EventNames::CHANGE_PLAYER_CAMERAMODE);
        CurrentFollowType = CameraFollowType::PlayerFollow;
        CameraChangeEvent();
        sizeTween_.Kill();
        if (GameCamera) GameCamera->orthographicSize = BOSS_CAMERA_SIZE;
    });
    sizeTween_ = ef::DOOrthoSize(GameCamera, BOSS_CAMERA_SIZE, RETURN_SECONDS).SetEase(ef::Ease::InSine).SetUpdate(true);
    TakeThisFrame(moveTween_);
    TakeThisFrame(sizeTween_);
}

// A sequence takes its first step in the frame it starts in, wherever in the frame that is (the boss
// arrives during the updates, the warning closes at the end of the frame): what runs later in the
// frame sees the camera already on its way, and the sequence ends in the frame it always has.
void FollowCamera::TakeThisFrame(ef::Tween& tween) { tween.Advance(ef::Time::unscaledDeltaTime()); }

void FollowCamera::StopCameraTweens() {
    moveTween_.Kill();
    sizeTween_.Kill();
}
