#pragma once
// "HeroesPopup": the released heroes as a scrolling grid of frames, ordered by price, with the
// details of the hero in focus (portrait, name, description, base skills, HP, speed, price, personal
// bonus) and the player's gold. Use chooses the hero in focus for the next run, the lock button
// buys it (through the purchase confirmation, or the gold notice when the gold is short). Until the
// "Heroes_FirstIn" chapter is complete the screen opens on the tutorial hero and refuses frame taps.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EventParam.h"
#include "app/UpdateInterfaces.h"
#include "hero/HeroesBuyType.h"
#include "ui/UIBase.h"

namespace ef {
class Animator;
class GameObject;
class UIButton;
class UIGrid;
class UILabel;
class UISprite;
}
class HeroesFrame;
struct CharacterInfo;

// A button and the state it stands for (template data; the code shows buttons by name).
struct HeroesPopupButton {
    ef::UIButton* targetButton = nullptr;
    HeroesBuyType buyType = HeroesBuyType::None;
};

class HeroesPopup : public UIBase, public IUpdateable {
public:
    static constexpr const char* HERO_FIRSTIN_ID = "Heroes_FirstIn";
    static constexpr const char* HERO_CLOSE_ID = "Heroes_Close";
    static constexpr const char* HERO_FRAME_PATH = "Popup/HeroFrame";

    std::map<std::string, HeroesFrame*> childHeroesFrames;
    ef::GameObject* heroesFrameParent = nullptr;
    ef::UIGrid* scrollGrid = nullptr;
    ef::Animator* anim = nullptr;
    std::vector<HeroesPopupButton> buyBtnToggles;

    ef::UISprite* selectedChar_Img = nullptr;
    ef::UILabel* selectedChar_Name = nullptr;
    ef::UILabel* selectedChar_Explain = nullptr;
    std::vector<ef::UISprite*> selectedChar_BaseSkill_Img;
    ef::UILabel* selectedChar_Hp_txt = nullptr;
    ef::UILabel* selectedChar_Speed_txt = nullptr;
    ef::UILabel* selectedChar_BuyCost_txt = nullptr;
    ef::UILabel* privateSkillDesc = nullptr;
    ef::UILabel* myGold_label = nullptr;

    ef::GameObject* BtnUse = nullptr;
    ef::GameObject* BtnUsed = nullptr;
    ef::GameObject* BtnLock = nullptr;

    const std::string& SelectedCharacterID() const { return selectedCharacterID; }
    // The figure put into a hero's personal bonus line ("15" for a bonus of 0.15, "3" for 3), or
    // nothing for a hero without one.
    static std::optional<std::string> PrivateBonusFigure(const CharacterInfo& info);
    // HP and speed as shown: the shortest text of the figure (100, 1.5).
    static std::string StatText(float value);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void MainUpdate(float deltaTime) override;

    void ShowSelectedCharacter(const std::string& InSelectedCharacterID) { ShowSelectedCharacter(InSelectedCharacterID, true); }
    void ShowSelectedCharacter(const std::string& InSelectedCharacterID, bool _isSelect);
    void SetSelectedFrame(const std::string& _id);
    void ReflushFrame();

    void OnClickBack();
    void OnClickBuyCharacter();
    void OnClickUse();

    void OnClickHeroFrame(const EventParam* _param);
    void ChangedCharDataEvent(const EventParam* _param);
    void BuyCharacterCallBack(const EventParam* _param);

private:
    void UpdateGold();
    void StopUpdates();
    std::string selectedCharacterID;
    bool isFirstInClear_ = true;
    // The chapter shown once the screen has opened (the first visit, or a flow picked up again).
    std::string pendingChapter_;
    bool updating_ = false;
};
