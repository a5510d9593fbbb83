#pragma once
// "LobbyPage": the page shown on entering the lobby. Start opens the stage selection; further
// buttons open the heroes, traits and settings popups. The tutorial points at its buttons.
#include <memory>

#include "app/EventParam.h"
#include "engine/core/Math.h"
#include "ui/UIBase.h"

namespace ef {
class Transform;
class UILabel;
class UISprite;
}

class LobbyPage : public UIBase {
public:
    ef::Transform* startBtnTf = nullptr;
    ef::Transform* traitBtnTf = nullptr;
    ef::Transform* characterBtnTf = nullptr;
    // Optional: the player's gold ("{0}G"), and the selected hero's figure and name.
    ef::UILabel* gold_label = nullptr;
    ef::UISprite* heroImg_sprite = nullptr;
    ef::UILabel* heroName_label = nullptr;

    ef::Vector2 StartBtnPosition() const;
    ef::Vector2 TraitBtnPosition() const;
    ef::Vector2 CharBtnPosition() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;

    void OnClickStart();
    void OnClickHeroes();
    void OnClickTraits();
    void OnClickHome();
    void OnClickSetting();
    // Back on the lobby asks whether to quit the game.
    bool OnBack() override;

    void UpdateGoldLabel(int32_t _ownGold);
    // Shows the selected hero (also on "CHANGE_CHARACTER_EVENT").
    void UpdateHero(const EventParam* _param = nullptr);
};
