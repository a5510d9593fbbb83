#include "engine/anim/SpriteFlipbook.h"

#include <cmath>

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

void SpriteFlipbook::Update() {
    if (!target || frames.empty()) return;
    float rate = framesPerSecond;
    if (follow) rate *= follow->isActiveAndEnabled() ? follow->speed : 0.f;
    time_ += (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * rate;
    const std::size_t n = frames.size();
    const std::size_t index = static_cast<std::size_t>(std::fmod(std::max(time_, 0.f), static_cast<float>(n)));
    if (frames[index] && target->sprite != frames[index]) target->sprite = frames[index];
}

static Register<SpriteFlipbook> reg("SpriteFlipbook", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("frames", &SpriteFlipbook::frames);
    r.Field("framesPerSecond", &SpriteFlipbook::framesPerSecond);
    r.Field("target", &SpriteFlipbook::target);
    r.Field("follow", &SpriteFlipbook::follow);
    r.Field("unscaledTime", &SpriteFlipbook::unscaledTime);
});

} // namespace ef
