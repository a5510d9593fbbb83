/*
 * Pauses the run and shows its progress while the player decides whether to go on. Opening draws
 * the switches, skill icons and counters, arranges the buttons for a normal or a tutorial run, and
 * stops time; closing starts it again. Going home is confirmed first and then announced as an
 * event, so this code does not close the popup itself.
 */
#include "ui/run/InGameSettingPopup.h"

#include <string>
#include <utility>

#include "app/CurrentScene.h"
#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/ScreenNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UILabel.h"
#include "hero/Player.h"
#include "services/AnalyticsEvents.h"
#include "stage/StageController.h"
#include "ui/ConfirmPopup.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<InGameSettingPopup> reg("InGameSettingPopup", [](auto& r) {
    r.template Base<SettingPopupBase>();
    r.Field("playerLevel_label", &InGameSettingPopup::playerLevel_label);
    r.Field("enemyDeadCount_label", &InGameSettingPopup::enemyDeadCount_label);
    r.Field("getGold_label", &InGameSettingPopup::getGold_label);
    r.Field("activeSkillFrameParent", &InGameSettingPopup::activeSkillFrameParent);
    r.Field("passiveSkillFrameParent", &InGameSettingPopup::passiveSkillFrameParent);
    r.Field("skillFrameTemplate", &InGameSettingPopup::skillFrameTemplate);
    r.Method("OnClickHome", &InGameSettingPopup::OnClickHome);
});

Player* RunPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage ? stage->player : nullptr;
}
} // namespace

InGameSettingPopup::InGameSettingPopup()
    : SettingPopupBase(ScreenNames::IN_GAME_SETTING_POPUP), SkillFrameRows(ScreenNames::IN_GAME_SETTING_POPUP) {}

void InGameSettingPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    // Reverted in OnClose, like the time scale set at the end of this method.
    ef::Physics2D::set_autoSyncTransforms(true);
    SettingPopupBase::OnOpen(std::move(InUIData));
    SkillFrameInitialize();
    UiInit();
    ShowHomeOutsideTutorial();
    ef::Time::set_timeScale(0);
}

void InGameSettingPopup::ShowHomeOutsideTutorial() {
    // The tutorial run ends with its death chapter, not from here: only Continue, in the middle.
    const bool tutorial = CurrentScene::Get() == SceneType::Tutorial;
    // Set on every opening, in both directions, so a popup reused after a tutorial run gets its
    // Home button back. A template without this node is skipped.
    if (ef::Transform* home = transform()->Find("Window/BtnHome")) home->gameObject()->SetActive(!tutorial);
    if (ef::Transform* go = transform()->Find("Window/BtnContinue")) {
        ef::Vector3 at = go->localPosition();
        // The authored position is read once, before the first move. Reading it on each opening
        // would pick up the 0 set by a tutorial run: a button authored at 140 would then stay in
        // the middle, while now it returns to 140.
        if (!continueXKnown_) continueX_ = at.x, continueXKnown_ = true;
        at.x = tutorial ? 0.f : continueX_;
        go->set_localPosition(at);
    }
}

void InGameSettingPopup::OnClose() {
    // Runs on the way to the lobby too, so time does not stay stopped after the run is left.
    ef::Physics2D::set_autoSyncTransforms(false);
    ef::Time::set_timeScale(1);
    SendAnalyticsEvent("ZTRQV_Ingame_Config_Continue_Btn_Click");
}

// Reads the values once per opening; nothing refreshes them while the popup is up. Without a
// stage, kills and gold show 0, and without a player the level shows 1.
void InGameSettingPopup::UiInit() {
    StageController* stage = StageController::TryGetInstance();
    SetLabelText(enemyDeadCount_label, std::to_string(stage ? stage->EnemyDeadCount : 0));
    SetLabelText(getGold_label, std::to_string(stage ? stage->GetGold : 0));
    Player* player = RunPlayer();
    LocalizeLabel::Show(playerLevel_label, TextIds::LEVEL_TIGHT, {std::to_string(player ? player->CurrentLevel() : 1)});
}

// The confirmed action captures nothing, so it does not depend on this popup still existing when
// the player answers.
void InGameSettingPopup::OnClickHome() {
    // Going home throws the run's gold away: ask first.
    ConfirmPopup::Ask(TextIds::CONFIRM_LEAVE_RUN, TextIds::LEAVE, [] {
        // This popup stays open until the lobby page replaces the HUD, which closes it.
        EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY);
        SendAnalyticsEvent("ZTRQV_Ingame_Config_Home_Btn_Click");
    });
}
