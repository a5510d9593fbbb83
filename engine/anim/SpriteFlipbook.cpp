/*
 * Advances a clock counted in frames, wraps it by the list length and writes the sprite at that
 * index to the target renderer. SetFrames fills the list and its inline copy together, so Update
 * can read either one, and OnEnable rewinds the clock and looks up a renderer if none was set.
 */
#include "engine/anim/SpriteFlipbook.h"

#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ef {

void SpriteFlipbook::OnEnable() {
    time_ = 0;
    if (!target) target = GetComponent<SpriteRenderer>();
}

void SpriteFlipbook::SetFrames(std::vector<const Sprite*> frames) {
    frames_ = std::move(frames);
    for (std::size_t i = 0; i < frames_.size() && i < kLocalFrames; ++i) local_[i] = frames_[i];
}

void SpriteFlipbook::Update() {
    if (!target || frames_.empty()) return;
    float rate = framesPerSecond;
    if (follow) rate *= follow->isActiveAndEnabled() ? follow->speed : 0.f;
    time_ += (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * rate;
    const std::size_t n = frames_.size();
    // The clock holds frames, not seconds: at 6 frames per second, 1.5 s gives 9, and a list of 4
    // then shows index 1. The max stops a negative rate from producing a negative index.
    const std::size_t index = static_cast<std::size_t>(std::fmod(std::max(time_, 0.f), static_cast<float>(n)));
    const Sprite* frame = n <= kLocalFrames ? local_[index] : frames_[index];
    if (frame && target->sprite != frame) target->sprite = frame;
}

static Register<SpriteFlipbook> reg("SpriteFlipbook", [](auto& r) {
    r.template Base<Behaviour>();
    r.Setter("frames", [](SpriteFlipbook& f, const Json& j, FieldContext& ctx) {
        std::vector<const Sprite*> frames;
        FieldReader<std::vector<const Sprite*>>::Read(j, frames, ctx);
        f.SetFrames(std::move(frames));
    });
    r.Field("framesPerSecond", &SpriteFlipbook::framesPerSecond);
    r.Field("target", &SpriteFlipbook::target);
    r.Field("follow", &SpriteFlipbook::follow);
    r.Field("unscaledTime", &SpriteFlipbook::unscaledTime);
});

} // namespace ef
