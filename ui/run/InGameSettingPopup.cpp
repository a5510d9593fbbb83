#include "ui/run/InGameSettingPopup.h"

#include <string>

#include "app/root/APP.h"
#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/QXLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "stage/StageController.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/SettingSwitches.h"
#include "ui/run/InGamePopupSettingSkillFrame.h"

namespace {
ef::Register<InGameSettingPopup> reg("InGameSettingPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("musicOn_Obj", &InGameSettingPopup::musicOn_Obj);
    r.Field("musicOff_Obj", &InGameSettingPopup::musicOff_Obj);
    r.Field("soundOn_Obj", &InGameSettingPopup::soundOn_Obj);
    r.Field("soundOff_Obj", &InGameSettingPopup::soundOff_Obj);
    r.Field("vibrationOn_Obj", &InGameSettingPopup::vibrationOn_Obj);
    r.Field("vibratitonOff_Obj", &InGameSettingPopup::vibratitonOff_Obj);
    r.Field("playerLevel_label", &InGameSettingPopup::playerLevel_label);
    r.Field("enemyDeadCount_label", &InGameSettingPopup::enemyDeadCount_label);
    r.Field("getGold_label", &InGameSettingPopup::getGold_label);
    r.Field("activeSkillFrameParent", &InGameSettingPopup::activeSkillFrameParent);
    r.Field("passiveSkillFrameParent", &InGameSettingPopup::passiveSkillFrameParent);
    r.Field("skillFrameTemplate", &InGameSettingPopup::skillFrameTemplate);
    r.Method("OnClickSound", &InGameSettingPopup::OnClickSound);
    r.Method("OnClickMusic", &InGameSettingPopup::OnClickMusic);
    r.Method("OnClickVibrationMode", &InGameSettingPopup::OnClickVibrationMode);
    r.Method("OnClickHome", &InGameSettingPopup::OnClickHome);
});

// The icons already under a row, in order.
void CollectFrames(ef::GameObject* parent, std::vector<InGamePopupSettingSkillFrame*>& list) {
    list.clear();
    if (parent) parent->GetComponentsInChildren<InGamePopupSettingSkillFrame>(list, true);
}

Player* RunPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage ? stage->player : nullptr;
}
} // namespace

void InGameSettingPopup::Awake() { UIName = UI_NAME; }

void InGameSettingPopup::OnOpen(std::shared_ptr<UIData>) {
    ef::Physics2D::set_autoSyncTransforms(true);
    InitializeButton();
    SkillFrameInitialize();
    UiInit();
    ef::Time::set_timeScale(0);
}

void InGameSettingPopup::OnClose() {
    ef::Physics2D::set_autoSyncTransforms(false);
    ef::Time::set_timeScale(1);
    if (APP* app = APP::TryGetInstance()) app->SendEvent("ZTRQV_Ingame_Config_Continue_Btn_Click");
}

void InGameSettingPopup::InitializeButton() {
    SoundInit();
    MusicInit();
    VibrationModeInit();
}

void InGameSettingPopup::SoundInit() { SettingSwitches::Show(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void InGameSettingPopup::MusicInit() { SettingSwitches::Show(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void InGameSettingPopup::VibrationModeInit() {
    SettingSwitches::Show(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void InGameSettingPopup::OnClickSound() { SettingSwitches::Flip(SettingSwitch::Sound, soundOn_Obj, soundOff_Obj); }
void InGameSettingPopup::OnClickMusic() { SettingSwitches::Flip(SettingSwitch::Music, musicOn_Obj, musicOff_Obj); }
void InGameSettingPopup::OnClickVibrationMode() {
    SettingSwitches::Flip(SettingSwitch::Vibration, vibrationOn_Obj, vibratitonOff_Obj);
}

void InGameSettingPopup::SkillFrameInitialize() {
    CollectFrames(activeSkillFrameParent, activeFrameList);
    CollectFrames(passiveSkillFrameParent, passiveFrameList);
    if (Player* player = RunPlayer()) {
        const auto& actives = player->CurrentSkillList();
        for (std::size_t i = 0; i < actives.size(); ++i) {
            if (i < activeFrameList.size()) activeFrameList[i]->Init(actives[i]);
            else CreateNewActiveSkillFrame(actives[i], activeSkillFrameParent);
        }
        const auto& passives = player->CurrentPassiveSkillList();
        for (std::size_t i = 0; i < passives.size(); ++i) {
            if (i < passiveFrameList.size()) passiveFrameList[i]->Init(passives[i]);
            else CreateNewPassiveSkillFrame(passives[i], passiveSkillFrameParent);
        }
    }
    CheckEmptySkillFrameList();
}

InGamePopupSettingSkillFrame* InGameSettingPopup::CreateNewActiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill,
                                                                            ef::GameObject* _parent) {
    return CreateFrame(_tartgetSkill, _parent, activeFrameList);
}

InGamePopupSettingSkillFrame* InGameSettingPopup::CreateNewPassiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill,
                                                                             ef::GameObject* _parent) {
    return CreateFrame(_tartgetSkill, _parent, passiveFrameList);
}

InGamePopupSettingSkillFrame* InGameSettingPopup::CreateFrame(const std::shared_ptr<BaseSkill>& skill, ef::GameObject* parent,
                                                              std::vector<InGamePopupSettingSkillFrame*>& list) {
    if (!parent) return nullptr;
    const std::string path = skillFrameTemplate.empty() ? SKILL_FRAME_TEMPLATE : skillFrameTemplate;
    auto tmpl = ef::Resources::Load<ef::Template>(path);
    if (!tmpl) {
        QXLog::Error("InGameSettingPopup: the skill icon template '" + path + "' is missing");
        return nullptr;
    }
    ef::GameObject* go = tmpl->Instantiate(parent->transform());
    auto* frame = go->GetComponent<InGamePopupSettingSkillFrame>();
    if (!frame) {
        QXLog::Error("InGameSettingPopup: the skill icon template '" + path + "' has no InGamePopupSettingSkillFrame");
        ef::Destroy(go);
        return nullptr;
    }
    list.push_back(frame);
    frame->Init(skill);
    // Dragging an icon scrolls its row.
    if (auto* drag = go->GetComponent<ef::UIDragScrollView>()) drag->scrollView = parent->GetComponentInParent<ef::UIScrollView>();
    if (auto* grid = parent->GetComponent<ef::UIGrid>()) grid->Reposition();
    return frame;
}

void InGameSettingPopup::CheckEmptySkillFrameList() {
    for (InGamePopupSettingSkillFrame* frame : passiveFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    for (InGamePopupSettingSkillFrame* frame : activeFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    if (activeSkillFrameParent)
        if (auto* grid = activeSkillFrameParent->GetComponent<ef::UIGrid>()) grid->Reposition();
    if (passiveSkillFrameParent)
        if (auto* grid = passiveSkillFrameParent->GetComponent<ef::UIGrid>()) grid->Reposition();
}

void InGameSettingPopup::UiInit() {
    StageController* stage = StageController::TryGetInstance();
    SetLabelText(enemyDeadCount_label, std::to_string(stage ? stage->EnemyDeadCount : 0));
    SetLabelText(getGold_label, std::to_string(stage ? stage->GetGold : 0));
    Player* player = RunPlayer();
    LocalizeLabel::Show(playerLevel_label, TextIds::LEVEL_TIGHT, {std::to_string(player ? player->CurrentLevel() : 1)});
}

void InGameSettingPopup::OnClickHome() {
    // The popup stays open until the lobby page replaces the HUD, which closes it.
    EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY);
    if (APP* app = APP::TryGetInstance()) app->SendEvent("ZTRQV_Ingame_Config_Home_Btn_Click");
}
