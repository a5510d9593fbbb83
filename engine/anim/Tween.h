#pragma once
// Tweens: values moved from where they are to a target over a duration, with an ease or a keyframe
// curve, an optional delay, loops, and completion callbacks. A tween starts from the value its target
// has when its delay is over. Tweens run on scaled game time unless SetUpdate(true) puts them on real
// time (they then keep going while the game is paused at time scale 0). A tween dies with its target
// object, silently. Ticked once per frame in the Tweens phase; records are pooled, so starting
// tweens during play does not allocate once the pool has grown (callbacks may, as std::function does).
//
//   DOMove(camera->transform(), {x, y + 1, -10}, 0.5f).SetEase(Ease::OutSine).SetUpdate(true)
//       .OnComplete([cam] { DOOrthoSize(cam, 4, 1).SetEase(Ease::OutSine).SetUpdate(true); });
//   DOLocalMoveX(frame->transform(), index * -740.f, duration).SetEase(moveEase);
//   DOScale(popup->transform(), 1, 0.25f).SetEase(Ease::OutBack);   // from its current scale
//   DOFade(spriteRenderer, 0, 0.3f);
//
// Widgets and panels have theirs in engine/ui/UITweens.h (DOFade, DOColor).
//
// The default ease is OutQuad.
#include <cstdint>
#include <functional>

#include "engine/anim/TweenEase.h"
#include "engine/core/Math.h"

namespace ef {

class Object;
class Transform;
class SpriteRenderer;
class Camera;

enum class LoopType { Restart, Yoyo };

// A handle to a running tween; harmless once the tween has finished or been killed.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetEase(const TweenCurve& curve);
    Tween& SetDelay(float seconds);
    // true: run on real (unscaled) time.
    Tween& SetUpdate(bool isIndependentUpdate);
    // -1 loops forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // Ties the tween's life to an object (for DOTo tweens whose setter reaches into one).
    Tween& SetLink(const Object* owner);

    // Steps the tween by `seconds` of its own clock now, as a frame's tick does (callbacks included),
    // and counts as this frame's step: the frame's tick, if still to come, leaves the tween alone.
    // A tween started after the frame's tween step can so take the frame's time at once.
    Tween& Advance(float seconds);
    // Stops now; with `complete` the target jumps to the end and the completion callback runs.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds elapsed (delay included).
    float Elapsed() const;

    bool operator==(const Tween& o) const { return index_ == o.index_ && generation_ == o.generation_; }

private:
    std::uint32_t index_ = 0xFFFFFFFFu;
    std::uint32_t generation_ = 0;
    friend struct TweenAccess;
};

// Transforms (world and local positions, scale, rotation about z).
Tween DOMove(Transform* t, Vector3 to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, Vector3 to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOScale(Transform* t, Vector3 to, float duration);
Tween DOScale(Transform* t, float to, float duration);
Tween DOLocalRotateZ(Transform* t, float toDegrees, float duration);
// Sprite renderers (alpha, colour), cameras.
Tween DOFade(SpriteRenderer* r, float toAlpha, float duration);
Tween DOColor(SpriteRenderer* r, Color to, float duration);
Tween DOOrthoSize(Camera* c, float to, float duration);
// Anything, through a getter and a setter.
Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween DOTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration);
Tween DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
// A value from `from` to `to` handed to `onValue` each frame.
Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue);
// Kills every tween of a target (the object a DO... call was given, or its SetLink).
int DOKill(const Object* target, bool complete = false);

class TweenManager {
public:
    // One frame: scaled tweens advance by `deltaTime`, unscaled ones by `unscaledDeltaTime`.
    static void Tick(float deltaTime, float unscaledDeltaTime);
    static int ActiveCount();
    static int KillAll(bool complete = false);
    // Forgets every tween without callbacks (tests, shutdown).
    static void Clear();
    // Puts the tick into the frame loop (at the engine's start, or with the first tween, so that a
    // loop driven without Init still runs tweens).
    static void EnsureHooks();
};

} // namespace ef
