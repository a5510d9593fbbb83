#pragma once
// What the clear and the fail popups share: the run's summary (clock, kills, gold, level), the two
// rows of skill icons (SkillFrameRows), the double-gold and continue advertisements and the way
// home. The two screens differ in their analytics names, in what they credit and in their buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EventParam.h"
#include "ui/UIBase.h"
#include "ui/run/SkillFrameRows.h"

namespace ef {
class GameObject;
class UILabel;
}

class InGameResultBase : public UIBase, public SkillFrameRows {
public:
    InGameResultBase() : SkillFrameRows("InGameResult") {}

    ef::UILabel* enemyKillCount_label = nullptr;
    ef::UILabel* coinCount_label = nullptr;
    ef::UILabel* playerLevel_label = nullptr;
    ef::UILabel* currentPlayTime_label = nullptr;
    ef::GameObject* homeButtonParent = nullptr;

    int32_t ResultGold = 0;
    bool isFirstDie = false;

    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;

    void OnClickHome();
    void OnClickGoldReward();
    void OnClickContinue();

    void UiInit();
    void EnemyKillEvent(const EventParam* _param);

    void OnEnable() override;
    void OnDisable() override;

protected:
    // True on the clear popup.
    virtual bool IsClear() const = 0;
    // Gold credited on opening (after the summary is drawn).
    virtual void CreditOnOpen() = 0;
    // Steps between collecting the icons and drawing them (the fail popup hides its groups).
    virtual void BeforeSkillFrames() {}
    // Steps after the summary (the fail popup picks its button group).
    virtual void AfterUiInit(const std::shared_ptr<UIData>& InUIData) {}
    // The double-gold advertisement's outcome (ResultGold, analytics).
    virtual void OnGoldRewardWatched() = 0;
    virtual void OnGoldRewardNotWatched() = 0;
    // Continue: analytics before the advertisement and after it was watched.
    virtual void OnContinueRequested() {}
    virtual void OnContinueWatched() {}

    // "StageID", "PlayTime" (and "GetGold") as analytics pairs.
    static std::vector<std::pair<std::string, std::string>> StagePairs(bool withGold, int32_t gold);
    static int32_t RunGold();
    // Credits what the run has collected since its last crediting: a run's gold is paid once,
    // however many result popups it shows (deaths after continues, a clear after a continue).
    static void CreditRunGold();
    // The gold the run has collected since its last crediting, marked as credited: the caller
    // pays it (with what else belongs to the same save).
    static int32_t TakeRunGoldDue();
    void ShowGold(int32_t gold);
    // Closes the popup and leaves for the lobby.
    void GoLobby();

private:
    bool listening_ = false;
};
