#pragma once
// "HeroesBuyPopup": the purchase confirmation of a hero (portrait, price, title and warning). Buy
// closes and buys through PlayerController, which checks the gold, saves at once and raises
// "BUY_CHARACTER_EVENT"; the heroes screen answers with the new hero popup, and a purchase short of
// gold shows the not-enough-gold notice. Until the "Heroes_Buy"
// chapter is complete its buttons only work while that chapter points at them.
#include <memory>

#include "app/UpdateInterfaces.h"
#include "data/CharacterInfo.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class UILabel;
class UISprite;
}

class CharacterBuyPopup : public UIBase, public IUpdateable {
public:
    static constexpr int TITLE_TEXT = 900;
    static constexpr int WARNING_TEXT = 901;

    ef::UILabel* buyTile_label = nullptr;
    ef::UILabel* buywarning_label = nullptr;
    ef::UILabel* buyCharPrice_label = nullptr;
    ef::UISprite* buyChar_Img = nullptr;
    ef::Animator* anim = nullptr;
    std::shared_ptr<const CharacterInfo> charInfo;

    void Awake() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void MainUpdate(float deltaTime) override;

    void OnClickBuy();
    void OnClickCancel();

private:
    bool ButtonsAccepted() const;
    void StopUpdates();
    bool updating_ = false;
};
