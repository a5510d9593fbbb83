#pragma once
// A button that plays a rewarded advertisement (re-roll, box upgrade, double gold, continue) shows
// whether one is ready: greyed while none has loaded, and a press then shows a short notice above
// it instead of doing nothing silently. The screen's own handler still runs and asks the mediation
// manager as before; this only shows the state. Put on the button's object in its template.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class GameObject;
class UIButton;
class UIWidget;
} // namespace ef

class RewardedAdButton : public ef::Behaviour {
public:
    // The notice's template and how long it stays (real time: the screens that offer ads pause the run).
    static constexpr const char* NOTICE_TEMPLATE = "Prefab/UI/AdNotReadyNotice";
    static constexpr float NOTICE_SECONDS = 2.0f;
    // While no ad is ready the button's widgets are darkened by this and shown at this opacity.
    static constexpr float NOT_READY_SHADE = 0.55f;
    static constexpr float NOT_READY_ALPHA = 0.7f;
    // Where the notice shows: this far above the button's centre (design units; negative: below).
    // Set in the template where the default would cover something.
    float noticeOffsetY = -100.f;

    // Whether a rewarded ad is loaded now.
    static bool AdReady();
    // Whether the button shows its not-ready look.
    bool ShowsNotReady() const { return notReady_; }
    // The notice while it shows, or null.
    ef::GameObject* Notice() const;

    // The button's click (added to its onClick when it starts).
    void OnPressed();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Tinted {
        ef::Handle<ef::UIWidget> widget;
        ef::Color color;
    };
    void ApplyLook(bool notReady);

    ef::UIButton* button_ = nullptr;
    std::vector<Tinted> tinted_;
    ef::Color buttonColor_;
    bool notReady_ = false;
    bool lookKnown_ = false;
    ef::Handle<ef::GameObject> notice_;
    float noticeUntil_ = 0;
};
