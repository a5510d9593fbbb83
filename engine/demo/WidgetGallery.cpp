// The engine's demo folder: code that only the development scenes use, above every engine layer
// and never used by the game. (The "EngineDemo" scene is data alone: assets/Scene/EngineDemo.json.)
//
// The widget gallery's own behaviour (development scene "WidgetGallery"): keeps the cooldown
// overlays and bars moving, counts taps and opens the sample popup, so every widget kind can be
// seen and tried.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"

namespace ef {
namespace {

// The widget pointers are registered by field name at the end of the file, and each use tests its
// pointer first, so a scene may leave some of them empty. Start takes the time base, Update
// animates from it, and the On... methods are registered by name as handlers for the widgets.
class UIGalleryDemo : public Behaviour {
public:
    UILabel* tapLabel = nullptr;
    UILabel* statusLabel = nullptr;
    // Paired with cooldownLabels by index. The label list may be shorter, in which case the later
    // overlays run without a number.
    std::vector<UISprite*> cooldowns;
    std::vector<UILabel*> cooldownLabels;
    UISprite* expBar = nullptr;
    UISlider* volume = nullptr;
    UILabel* volumeLabel = nullptr;
    UIButton* pulseButton = nullptr;
    UIPopupList* language = nullptr;
    float openListAt = -1;   // seconds after start; -1 never
    float openPopupAt = -1;

    void Start() override {
        // The two open times and all the animation below count from here, in unscaled time, so a
        // changed time scale does not affect them.
        start_ = Time::unscaledTime();
        // Minus one loops with Yoyo swing between the starting scale and 1.06 without end, 0.6
        // seconds each way.
        if (pulseButton) DOScale(pulseButton->transform(), 1.06f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
        // Shows the slider's starting value, before any change has been reported.
        OnVolume();
    }

    void Update() override {
        const float t = Time::unscaledTime() - start_;
        for (std::size_t i = 0; i < cooldowns.size(); ++i) {
            if (!IsValid(cooldowns[i])) continue;
            // Each slot has its own period and offset, so the overlays run out of step. For slot 1
            // at t = 2 the period is 4 and the phase is 3.5 / 4 = 0.875, which leaves a fill of
            // 0.125 and a label of 0.5.
            const float period = 3.f + static_cast<float>(i);
            const float phase = std::fmod(t + 0.9f * static_cast<float>(i) + 0.6f, period) / period;
            cooldowns[i]->fillAmount = 1 - phase; // the shadow shrinks as the skill gets ready
            if (i < cooldownLabels.size() && IsValid(cooldownLabels[i])) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%.1f", (1 - phase) * period);
                cooldownLabels[i]->set_text(buf);
            }
        }
        // The inner term maps the sine to 0..1, so the bar swings between 0.35 and 0.85, about
        // once in 7.9 seconds.
        if (IsValid(expBar)) expBar->fillAmount = 0.35f + 0.5f * (0.5f + 0.5f * std::sin(t * 0.8f));
        // The time is cleared before the list opens, so this happens once. Without a valid list it
        // stays set and is tested again next frame.
        if (openListAt >= 0 && t >= openListAt && IsValid(language)) {
            openListAt = -1;
            language->Open();
        }
        // Cleared whatever OnClickShop manages to do, so a popup that fails to load is not tried
        // again every frame.
        if (openPopupAt >= 0 && t >= openPopupAt) {
            openPopupAt = -1;
            OnClickShop();
        }
    }

    void OnClickPlay() {
        ++taps_;
        if (IsValid(tapLabel)) tapLabel->set_text("Taps: [D9480F]" + std::to_string(taps_) + "[-]");
    }

    void OnClickShop() {
        UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
        auto t = Resources::Load<Template>("Popup/GalleryPopup");
        if (!root || !t) return;
        GameObject* popup = t->Instantiate(root->transform());
        // Every panel of the popup rises by the same amount, which keeps their order among
        // themselves.
        for (UIPanel* p : popup->GetComponentsInChildren<UIPanel>()) p->depth += 40; // above the gallery
        Transform* window = popup->transform()->Find("Window");
        if (window) {
            // The small scale is set before the tween is made, so the window grows from 0.2.
            // OutBack overshoots 1 a little before it settles.
            window->set_localScale({0.2f, 0.2f, 1});
            DOScale(window, 1, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
        }
    }

    // With no current toggle the text is just "Sound".
    void OnSound() { Status(UIToggle::current ? std::string("Sound ") + (UIToggle::current->value() ? "on" : "off") : "Sound"); }
    void OnVolume() {
        // Rounded before the cast, which alone would cut off the fraction: 0.456 shows as 46, not
        // 45.
        if (IsValid(volume) && IsValid(volumeLabel))
            volumeLabel->set_text(std::to_string(static_cast<int>(std::lround(volume->value() * 100))));
    }
    void OnLanguage() {
        if (IsValid(language)) Status("Language: " + language->value());
    }

private:
    void Status(const std::string& s) {
        if (IsValid(statusLabel)) statusLabel->set_text(s);
    }
    float start_ = 0;
    int taps_ = 0;
};

// The sample popup's root: its close buttons shrink it away.
class UIGalleryPopup : public Behaviour {
public:
    void Close() {
        // Further taps during the shrink would otherwise start more tweens on the same window.
        if (closing_) return;
        closing_ = true;
        GameObject* go = gameObject();
        Transform* window = transform()->Find("Window");
        if (!window) { World::Get().Destroy(go); return; }
        // The popup may be destroyed by something else during the 0.15 seconds of the tween. The
        // handle then gives null and the callback does nothing, where a raw pointer would dangle.
        Handle<GameObject> h(go);
        DOScale(window, 0.2f, 0.15f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([h] {
            if (GameObject* g = h.get()) World::Get().Destroy(g);
        });
    }

private:
    bool closing_ = false;
};

// These strings are the names by which data refers to the members, so renaming one here also means
// changing the data that uses it.
Register<UIGalleryDemo> regDemo("UIGalleryDemo", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("tapLabel", &UIGalleryDemo::tapLabel);
    r.Field("statusLabel", &UIGalleryDemo::statusLabel);
    r.Field("cooldowns", &UIGalleryDemo::cooldowns);
    r.Field("cooldownLabels", &UIGalleryDemo::cooldownLabels);
    r.Field("expBar", &UIGalleryDemo::expBar);
    r.Field("volume", &UIGalleryDemo::volume);
    r.Field("volumeLabel", &UIGalleryDemo::volumeLabel);
    r.Field("pulseButton", &UIGalleryDemo::pulseButton);
    r.Field("language", &UIGalleryDemo::language);
    r.Field("openListAt", &UIGalleryDemo::openListAt);
    r.Field("openPopupAt", &UIGalleryDemo::openPopupAt);
    r.Method("OnClickPlay", &UIGalleryDemo::OnClickPlay);
    r.Method("OnClickShop", &UIGalleryDemo::OnClickShop);
    r.Method("OnSound", &UIGalleryDemo::OnSound);
    r.Method("OnVolume", &UIGalleryDemo::OnVolume);
    r.Method("OnLanguage", &UIGalleryDemo::OnLanguage);
});
// Only Close is exposed; closing_ is run-time state and starts false in each popup.
Register<UIGalleryPopup> regPopup("UIGalleryPopup", [](auto& r) {
    r.template Base<Behaviour>();
    r.Method("Close", &UIGalleryPopup::Close);
});

} // namespace
} // namespace ef
