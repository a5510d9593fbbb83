/*
 * Runs the result popup that follows a run, leaving to its subclasses what is credited and which
 * buttons appear. Opening stops time, draws the skill icons and the summary, lets the subclass
 * credit gold, then reports the run to analytics; closing starts time again. The gold already
 * credited is kept in file-level state shared by all result popups, so it carries over from one
 * popup of a run to the next. The buttons lead to the lobby or back into the run, the latter only
 * after a watched advertisement.
 */
#include "ui/run/InGameResultBase.h"

#include <string>

#include "app/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UILabel.h"
#include "hero/Player.h"
#include "hero/PlayerController.h"
#include "services/AnalyticsEvents.h"
#include "services/MediationManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/run/InGamePopup.h"

namespace {
ef::Register<InGameResultBase> reg("InGameResultBase", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("enemyKillCount_label", &InGameResultBase::enemyKillCount_label);
    r.Field("coinCount_label", &InGameResultBase::coinCount_label);
    r.Field("playerLevel_label", &InGameResultBase::playerLevel_label);
    r.Field("currentPlayTime_label", &InGameResultBase::currentPlayTime_label);
    r.Field("homeButtonParent", &InGameResultBase::homeButtonParent);
    r.Field("activeSkillFrameParent", &InGameResultBase::activeSkillFrameParent);
    r.Field("passiveSkillFrameParent", &InGameResultBase::passiveSkillFrameParent);
    r.Field("skillFrameTemplate", &InGameResultBase::skillFrameTemplate);
    r.Method("OnClickHome", &InGameResultBase::OnClickHome);
    r.Method("OnClickGoldReward", &InGameResultBase::OnClickGoldReward);
    r.Method("OnClickContinue", &InGameResultBase::OnClickContinue);
});

// Null when there is no stage or its player object is no longer valid, so callers must check
// before use.
Player* RunPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage && ef::IsValid(stage->player) ? stage->player : nullptr;
}
} // namespace

// --- Opening and closing ---

void InGameResultBase::OnOpen(std::shared_ptr<UIData> InUIData) {
    // Transform syncing and the zero time scale hold while the popup is open; OnClose reverts
    // both, so a change to one side needs the same change in the other.
    ef::Physics2D::set_autoSyncTransforms(true);
    ef::Time::set_timeScale(0);
    // The order matters: the fail popup hides both button groups here, and AfterUiInit later shows
    // the one that applies. UiInit in between also credits the gold.
    BeforeSkillFrames();
    SkillFrameInitialize();
    UiInit();
    AfterUiInit(InUIData);
    // Crediting in UiInit does not lower the stage's gold counter, so this still reports the run's
    // full amount.
    auto pairs = StagePairs(true, RunGold());
    pairs.emplace_back("IsClear", IsClear() ? "TRUE" : "FALSE");
    if (StageController* stage = StageController::TryGetInstance())
        for (auto& pair : stage->summary.AnalyticsPairs(stage->ElapsedTime)) pairs.push_back(std::move(pair));
    SendAnalyticsEvent("ZTRQV_Ingame_PlayTime_Check", pairs);
}

void InGameResultBase::OnClose() {
    ef::Physics2D::set_autoSyncTransforms(false);
    ef::Time::set_timeScale(1);
    // Tests only for the run's first death, not whether a continue was watched. The clear popup
    // keeps the flag false and so never grants this.
    if (isFirstDie) {
        if (Player* player = RunPlayer()) player->SetInvincibility(2);
    }
}

void InGameResultBase::OnEnable() {
    // Guards against a second registration, which enabling twice without a disable would otherwise
    // cause.
    if (listening_) return;
    EventManager::Instance()->AddEvent(EventNames::EnemyDeadEvent, this, &InGameResultBase::EnemyKillEvent);
    listening_ = true;
}

void InGameResultBase::OnDisable() {
    if (!listening_) return;
    if (EventManager* events = EventManager::TryGetInstance())
        events->RemoveEvent(EventNames::EnemyDeadEvent, this, &InGameResultBase::EnemyKillEvent);
    listening_ = false;
}

// Reads the stage's running total instead of adding one, so the label cannot drift from the real
// count.
void InGameResultBase::EnemyKillEvent(const EventParam*) {
    StageController* stage = StageController::TryGetInstance();
    SetLabelText(enemyKillCount_label, std::to_string(stage ? stage->EnemyDeadCount : 0));
}

// --- Skill rows ---

// --- Summary ---

void InGameResultBase::UiInit() {
    StageController* stage = StageController::TryGetInstance();
    // The play time as the HUD shows it, while the HUD is up.
    if (stage && dynamic_cast<InGamePopup*>(UIManager::Instance()->GetCurrentPageBase()))
        SetLabelText(currentPlayTime_label, stage->clock.GetElapsedTime());
    SetLabelText(enemyKillCount_label, std::to_string(stage ? stage->EnemyDeadCount : 0));
    ShowGold(RunGold());
    Player* player = RunPlayer();
    // Without a valid player the level is shown as 1.
    LocalizeLabel::Show(playerLevel_label, TextIds::LEVEL_SPACED, {std::to_string(player ? player->CurrentLevel() : 1)});
    CreditOnOpen();
}

void InGameResultBase::ShowGold(int32_t gold) { SetLabelText(coinCount_label, std::to_string(gold)); }

namespace {
// The run whose gold was last credited, and how much of it.
ef::Handle<StageController> creditedRun;
int32_t creditedGold = 0;
} // namespace

// Pays at once and on its own. A caller that saves other things together with the gold uses
// TakeRunGoldDue and pays the amount itself.
void InGameResultBase::CreditRunGold() {
    const int32_t due = TakeRunGoldDue();
    if (due > 0) PlayerController::Instance()->MakeGold(due);
}

// Marks the gold as credited before anyone has paid it: a caller that drops the result loses that
// gold for the player. A second call with nothing collected in between returns 0.
int32_t InGameResultBase::TakeRunGoldDue() {
    StageController* stage = StageController::TryGetInstance();
    if (!stage) return 0;
    // Another run (or the same controller started afresh) owes everything it has collected.
    if (creditedRun.get() != stage || stage->GetGold < creditedGold) {
        // A counter below the credited amount means it was restarted. With 120 credited and the
        // counter now at 30, the credited amount returns to 0 and all 30 are due.
        creditedRun = ef::Handle<StageController>(stage);
        creditedGold = 0;
    }
    // Example: the first death at 120 gold yields 120; after a continue, a popup at 200 gold
    // yields 200 - 120 = 80.
    const int32_t due = stage->GetGold - creditedGold;
    creditedGold = stage->GetGold;
    return due > 0 ? due : 0;
}

int32_t InGameResultBase::RunGold() {
    StageController* stage = StageController::TryGetInstance();
    return stage ? stage->GetGold : 0;
}

std::vector<std::pair<std::string, std::string>> InGameResultBase::StagePairs(bool withGold, int32_t gold) {
    StageController* stage = StageController::TryGetInstance();
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.emplace_back("StageID", CurrentStage::ID());
    pairs.emplace_back("PlayTime", std::to_string(stage ? stage->ElapsedTime : 0));
    if (withGold) pairs.emplace_back("GetGold", std::to_string(gold));
    return pairs;
}

// --- Buttons ---

void InGameResultBase::GoLobby() {
    UIManager::Instance()->Hide(this);
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY);
}

void InGameResultBase::OnClickHome() {
    const auto pairs = StagePairs(false, 0);
    SendAnalyticsEvent(IsClear() ? "OnClickHome_Clear" : "OnClickHome_Fail", pairs);
    SendAnalyticsEvent(IsClear() ? "ZTRQV_Ingame_clear_Result_Home_Btn_Click" : "ZTRQV_Ingame_Unclear_Result_Home_Btn_Click", pairs);
    GoLobby();
}

void InGameResultBase::OnClickGoldReward() {
    // Sent before the readiness check, so a click is recorded even when no advertisement can be
    // shown.
    SendAnalyticsEvent(IsClear() ? "OnClickGoldReward_Clear" : "OnClickGoldReward_Fail", StagePairs(true, RunGold()));
    MediationManager* ads = MediationManager::Instance();
    if (!ads->IsRewardedAdReady()) return;
    // The callback can arrive after the popup is destroyed; the handle then gives null, where a
    // captured this would dangle.
    ef::Handle<InGameResultBase> self(this);
    ads->ShowRewardAd([self](const nlohmann::json& info) {
        InGameResultBase* popup = self.get();
        if (!popup) return;
        // A missing WATCH_SUCCESS entry reads as false and counts as not watched.
        if (info.value("WATCH_SUCCESS", false)) popup->OnGoldRewardWatched();
        else popup->OnGoldRewardNotWatched();
        // Leaves for the lobby whether or not the advertisement was watched to the end.
        popup->GoLobby();
    });
}

void InGameResultBase::OnClickContinue() {
    OnContinueRequested();
    MediationManager* ads = MediationManager::Instance();
    if (!ads->IsRewardedAdReady()) return;
    ef::Handle<InGameResultBase> self(this);
    ads->ShowRewardAd([self](const nlohmann::json& info) {
        InGameResultBase* popup = self.get();
        // Unlike the gold button, an unwatched advertisement leaves the popup open, so the player
        // can choose again.
        if (!popup || !info.value("WATCH_SUCCESS", false)) return;
        // The hero is revived before the popup is hidden, so the run does not resume with a dead
        // hero.
        if (Player* player = RunPlayer()) player->Resurrect();
        popup->OnContinueWatched();
        UIManager::Instance()->Hide(popup);
    });
}
