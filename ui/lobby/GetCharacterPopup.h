#pragma once
// "GetCharacterPopup": presents a newly bought hero - its figure (one object per hero under
// `charList`, named after the hero's template) and its name. While the tutorial's "Heroes_Get"
// chapter is not complete it opens that chapter once the popup has opened; closing it opens
// "Heroes_Equip" while that one is not complete.
#include <memory>
#include <vector>

#include "app/UpdateInterfaces.h"
#include "data/CharacterInfo.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class GameObject;
class UILabel;
class UISprite;
}

class GetCharacterPopup : public UIBase, public IUpdateable {
public:
    std::shared_ptr<const CharacterInfo> getCharInfo;
    ef::UISprite* charImg_sprite = nullptr;
    ef::UILabel* charName_label = nullptr;
    std::vector<ef::GameObject*> charList;
    ef::Animator* anim = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;
    void MainUpdate(float deltaTime) override;
    void OnClickClose();

private:
    void StopUpdates();
    bool updating_ = false;
    bool opened_ = false;
};
