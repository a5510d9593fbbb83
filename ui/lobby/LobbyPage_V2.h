#pragma once
// "LobbyPage_V2": the lobby page with the stage carousel built in, the player's gold, two start
// buttons (the second after an advertisement, five levels ahead) and the bottom button bar.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Notifications.h"
#include "ui/UIBase.h"

namespace ef {
class UILabel;
}
class StageSelectFrame;
class PopupButton;

class LobbyPage_V2 : public UIBase {
public:
    // A bottom-bar button was pressed (the highlight marker follows it).
    static inline OnClickedInPopupBtnEvent OnClickedInPopupBtn;

    StageSelectFrame* stageSelectFrame = nullptr;
    ef::UILabel* gold_label = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void UpdateGoldLabel(int32_t _ownGold);
    void OnClickInGame();
    void OnClickInGameWithAD();
    void OnClickInPopupButton(PopupButton* _clickedButton);
    void OnClickHeroes();
    void OnClickAbility();
    void OnClickSetting();
    // Back on the lobby asks whether to quit the game.
    bool OnBack() override;
    static void LobbySoundInit();
    // The bottom bar's buttons call this: the pressed button is the one whose handlers run.
    void OnClickInPopupButtonCurrent();
};
