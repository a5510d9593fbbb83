#pragma once
// "EnoughGoldPopup": the short notice that the gold does not suffice (heroes and traits screens).
// It closes itself once its opening animation ("short_popup_open") has played to its end.
#include <memory>

#include "app/UpdateInterfaces.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class UILabel;
}

class EnoughGoldPopup : public UIBase, public IUpdateable {
public:
    static constexpr const char* ANIMNAME = "short_popup_open";
    static constexpr int NOTICE_TEXT = 902;

    ef::Animator* anim = nullptr;
    ef::UILabel* showText_label = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void MainUpdate(float deltaTime) override;
    bool IsEndedAnimation() const;

private:
    bool updating_ = false;
};
