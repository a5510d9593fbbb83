/*
 * Plays the popup's animation object and hides the popup through a callback, or at once when there
 * is no such object.
 */
#include "ui/run/TimeStopPopup.h"

#include "engine/core/Registry.h"
#include "stage/ObjectAnimation.h"
#include "ui/UIManager.h"

namespace {
ef::Register<TimeStopPopup> reg("TimeStopPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("animObj", &TimeStopPopup::animObj);
});
} // namespace

void TimeStopPopup::OnOpen(std::shared_ptr<UIData>) {
    // The callback may run after the popup is gone; the handle then gives null and nothing is
    // hidden.
    ef::Handle<TimeStopPopup> self(this);
    auto closeSelf = [self] {
        if (TimeStopPopup* popup = self.get()) UIManager::Instance()->Hide(popup);
    };
    if (!animObj) {
        closeSelf();
        return;
    }
    animObj->Init(closeSelf, nullptr, true);
}
