#pragma once
// Swaps a SpriteRenderer's sprite through a list of frames at a steady rate: the walk cycles of
// actors, shared by every monster so one animator controller can serve all of them. When it follows
// an Animator, that animator's speed scales the rate (a frozen animator freezes the walk).
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

namespace ef {

struct Sprite;
class SpriteRenderer;
class Animator;

class SpriteFlipbook : public Behaviour {
public:
    // Template field "frames": a list of sprite names.
    const std::vector<const Sprite*>& frames() const { return frames_; }
    void SetFrames(std::vector<const Sprite*> frames);
    float framesPerSecond = 6;
    SpriteRenderer* target = nullptr;  // default: the renderer on this object
    Animator* follow = nullptr;        // optional: its speed scales the rate
    bool unscaledTime = false;

    void Update() override;
    void OnEnable() override;

private:
    std::vector<const Sprite*> frames_;
    // A short list is also kept inside the flipbook: a crowd's walk cycles each read theirs every
    // frame, and a separate block per monster costs a cache miss each.
    static constexpr std::size_t kLocalFrames = 8;
    std::array<const Sprite*, kLocalFrames> local_{};
    float time_ = 0;
};

} // namespace ef
