#pragma once
// "TimeStopPopup": the banner of the freeze item. Plays its animation object once and closes itself
// when the "On" state has played out. The monsters' freeze is the pickup's business; the banner
// does not pause the run.
#include <memory>

#include "ui/UIBase.h"

class ObjectAnimation;

class TimeStopPopup : public UIBase {
public:
    ObjectAnimation* animObj = nullptr;

    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    // A banner: Back goes to the run below.
    bool PassesBack() const override { return true; }
};
