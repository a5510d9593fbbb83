/*
 * Drives the run's HUD page: clock, kills, gold, level, the hero's sliders and two rows of skill
 * slots. Figures are read afresh from the StageController and the hero at each redraw, so bus
 * events serve only as signals and their parameters are ignored. One set of subscriptions lasts
 * from Init to destruction, the other only while the page is enabled. Init must collect the
 * authored slots before OnOpen fills them, and OnOpen must take the hero before it draws the level
 * or the rows. Skill changes run VisualizeSkillList, then CheckEmptySkillList, and both end in a
 * layout.
 */
#include "ui/run/InGamePopup.h"

#include <cmath>
#include <exception>

#include "app/GameAudio.h"
#include "data/Sounds.h"
#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "app/UpdateManager.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "services/AnalyticsEvents.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/UIToolkit.h"
#include "ui/run/InGamePopupSkillFrame.h"

namespace {
ef::Register<InGamePopup> reg("InGamePopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("playerHpUi", &InGamePopup::playerHpUi);
    r.Field("expFrame", &InGamePopup::expFrame);
    r.Field("hpSlider", &InGamePopup::hpSlider);
    r.Field("expSlider", &InGamePopup::expSlider);
    r.Field("txt_Time", &InGamePopup::txt_Time);
    r.Field("level_label", &InGamePopup::level_label);
    r.Field("enemyKillCount_label", &InGamePopup::enemyKillCount_label);
    r.Field("getGold_label", &InGamePopup::getGold_label);
    r.Field("activeSkillListParent", &InGamePopup::activeSkillListParent);
    r.Field("passiveSkillListParent", &InGamePopup::passiveSkillListParent);
    r.Field("skillGrid", &InGamePopup::skillGrid);
    r.Field("skillSlotTemplate", &InGamePopup::skillSlotTemplate);
    r.Field("passiveSkillSlotTemplate", &InGamePopup::passiveSkillSlotTemplate);
    r.Field("activeRowWidth", &InGamePopup::activeRowWidth);
    r.Field("passiveRowWidth", &InGamePopup::passiveRowWidth);
    r.Method("OnClickPause", &InGamePopup::OnClickPause);
});

void CollectSlots(ef::GameObject* parent, std::vector<InGamePopupSkillFrame*>& out) {
    // Starting from an empty list lets Init run again without listing a slot twice. Slots that
    // FillRow created earlier are children of the same parent and are found again here.
    out.clear();
    if (!parent) return;
    // Direct children only, in order: the row's slots.
    for (ef::Transform* child : parent->transform()->children())
        if (auto* slot = child->gameObject()->GetComponent<InGamePopupSkillFrame>()) out.push_back(slot);
}
} // namespace

// OnDestroy makes the same call; initSubscribed_ turns whichever comes second into a no-op.
InGamePopup::~InGamePopup() { UnsubscribeInitEvents(); }

void InGamePopup::Awake() { UIName = ScreenNames::IN_GAME_POPUP; }

// --- Screen lifecycle ---

void InGamePopup::Init() {
    // Collected on every Init, while the subscriptions below are made once.
    CollectSlots(activeSkillListParent, activeSkillList);
    CollectSlots(passiveSkillListParent, passiveSkillList);
    if (initSubscribed_) return;
    EventManager* bus = EventManager::Instance();
    // The flag stays false here, so a later Init tries again.
    if (!bus) return;
    // These three stay connected while the page is disabled, so its kills, gold and skill rows
    // keep up even then.
    bus->AddEvent(EventNames::CLICK_GO_INGAME, this, &InGamePopup::OnGoIngame);
    bus->AddEvent(EventNames::After_SkillLevelUp_Event, this, &InGamePopup::OnSkillLevelUp);
    bus->AddEvent(EventNames::INGAME_GETGOLD_EVENT, this, &InGamePopup::OnGetGold);
    initSubscribed_ = true;
}

void InGamePopup::UnsubscribeInitEvents() {
    if (!initSubscribed_) return;
    initSubscribed_ = false;
    // TryGetInstance, because the page can be destroyed after the bus during shutdown.
    EventManager* bus = EventManager::TryGetInstance();
    if (!bus) return;
    bus->RemoveEvent(EventNames::CLICK_GO_INGAME, this, &InGamePopup::OnGoIngame);
    bus->RemoveEvent(EventNames::After_SkillLevelUp_Event, this, &InGamePopup::OnSkillLevelUp);
    bus->RemoveEvent(EventNames::INGAME_GETGOLD_EVENT, this, &InGamePopup::OnGetGold);
}

void InGamePopup::OnEnable() {
    if (enableSubscribed_) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddEvent(EventNames::BOSS_ARRIVAL_EVENT, this, &InGamePopup::OnBossArrival);
        bus->AddEvent(EventNames::CHANGE_PLAYER_CAMERAMODE, this, &InGamePopup::OnPlayerCameraMode);
        bus->AddEvent(EventNames::ENTER_INGAME_AFTER, this, &InGamePopup::OnEnterIngameAfter);
    }
    // This event belongs to the Enemy class and not to the bus, so it needs its own removal in
    // OnDisable; a page left on it would still be called after its destruction.
    Enemy::OnDeadEnemy.Add(this, &InGamePopup::OnDeadEnemy);
    enableSubscribed_ = true;
}

void InGamePopup::OnDisable() {
    if (!enableSubscribed_) return;
    enableSubscribed_ = false;
    if (EventManager* bus = EventManager::TryGetInstance()) {
        bus->RemoveEvent(EventNames::BOSS_ARRIVAL_EVENT, this, &InGamePopup::OnBossArrival);
        bus->RemoveEvent(EventNames::CHANGE_PLAYER_CAMERAMODE, this, &InGamePopup::OnPlayerCameraMode);
        bus->RemoveEvent(EventNames::ENTER_INGAME_AFTER, this, &InGamePopup::OnEnterIngameAfter);
    }
    Enemy::OnDeadEnemy.Remove(this, &InGamePopup::OnDeadEnemy);
}

void InGamePopup::OnDestroy() { UnsubscribeInitEvents(); }

void InGamePopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    // Clears the slots of an earlier run before the new hero's skills are drawn.
    ResetPage();
    if (const auto& stage = CurrentStage::Info()) {
        GameAudio::PlayMusic(MusicName(stage->StageBGM));
        // Keeps the stage music playing when the audio listener is paused.
        ef::AudioManager::Get().SetMusicIgnoresListenerPause(true);
    }
    DrawKills();
    DrawGold();
    IsNeedReflush = true;
    // With another kind of record, or none, currentPlayer keeps its earlier value, and the
    // validity test below decides whether it can still be used.
    if (auto data = std::dynamic_pointer_cast<InGamePopupData>(InUIData)) currentPlayer = data->createdPlayer;
    try {
        // Scheduled before the hero is checked, so the clock runs even when the check throws. The
        // exception is caught and logged below, and the rest of the page is still drawn.
        UpdateManager::Instance()->AddUpdate(this);
        if (!ef::IsValid(currentPlayer)) throw std::runtime_error("no hero in the page's argument record");
        currentPlayer->SetPlayerStatusUi(hpSlider, expSlider);
        DrawLevel();
    } catch (const std::exception& e) {
        ef::Log::Debug(std::string("InGamePopup/Update Add Failed Error : ") + e.what());
    }
    DrawClock();
    // Does nothing without a valid hero, so a page opened without one keeps the slots ResetPage
    // has cleared.
    VisualizeSkillList();
    CheckEmptySkillList();
}

void InGamePopup::OnClose() {
    // Without this the scheduler would go on calling MainUpdate on a closed page.
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    // The slots' cooldown overlays stop with the page.
    for (InGamePopupSkillFrame* slot : activeSkillList)
        if (ef::IsValid(slot)) slot->ResetSkillFrame();
    for (InGamePopupSkillFrame* slot : passiveSkillList)
        if (ef::IsValid(slot)) slot->ResetSkillFrame();
}

// Here and in OnOpen are the only places that redraw the level; no handler on this page does it.
void InGamePopup::OnReflush() { DrawLevel(); }

// --- Clock ---

// The clock steps before the page in the scheduler's list (the run schedules it as it opens the page),
// so the text drawn is this frame's.
void InGamePopup::MainUpdate(float) { DrawClock(); }

void InGamePopup::DrawClock() {
    const StageController* stage = StageController::TryGetInstance();
    SetLabelText(txt_Time, stage ? std::string_view(stage->clock.GetElapsedTime()) : std::string_view("00:00"));
}

// --- Labels ---

void InGamePopup::DrawKills() {
    // The count is the stage's own, not a tally kept here, so a missed event is made good by the
    // next redraw. Without a stage it reads 0.
    const StageController* stage = StageController::TryGetInstance();
    SetLabelText(enemyKillCount_label, std::to_string(stage ? stage->EnemyDeadCount : 0));
}

void InGamePopup::DrawGold() {
    const StageController* stage = StageController::TryGetInstance();
    SetLabelText(getGold_label, std::to_string(stage ? stage->GetGold : 0));
}

void InGamePopup::DrawLevel() {
    // Without a valid hero the label keeps its last text.
    if (ef::IsValid(currentPlayer)) SetLabelText(level_label, std::to_string(currentPlayer->CurrentLevel()));
}

// Without an expFrame this is the zero vector, which callers cannot tell from a frame at the
// origin.
ef::Vector3 InGamePopup::ExpPosotion() const { return expFrame ? expFrame->transform()->position() : ef::Vector3{}; }

// --- Bus ---

void InGamePopup::OnGoIngame(const EventParam*) { DrawKills(); }

void InGamePopup::OnSkillLevelUp(const EventParam*) {
    VisualizeSkillList();
    CheckEmptySkillList();
}

void InGamePopup::OnGetGold(const EventParam*) { DrawGold(); }

void InGamePopup::OnBossArrival(const EventParam*) {
    // The health display stays hidden until the CHANGE_PLAYER_CAMERAMODE event shows it again.
    if (playerHpUi) playerHpUi->SetActive(false);
    // The boss fight has its own theme; it plays on until the run ends.
    ef::AudioManager& audio = ef::AudioManager::Get();
    // The test keeps a repeated arrival event from starting the theme over.
    if (audio.CurrentMusic() != BOSS_MUSIC) audio.PlayMusic(BOSS_MUSIC);
}

void InGamePopup::OnPlayerCameraMode(const EventParam*) {
    if (playerHpUi) playerHpUi->SetActive(true);
}

void InGamePopup::OnEnterIngameAfter(const EventParam*) {
    VisualizeSkillList();
    CheckEmptySkillList();
}

void InGamePopup::OnDeadEnemy() { DrawKills(); }

// --- Pause ---

void InGamePopup::OnClickPause() {
    UIManager::Instance()->Show(ScreenNames::IN_GAME_SETTING_POPUP, nullptr, true, true);
    SendAnalyticsEvent("ZTRQV_Ingame_Config_Btn_Click");
}

// --- Skill rows ---

InGamePopupSkillFrame* InGamePopup::CreateSlot(ef::GameObject* parent, SkillType type) {
    const bool passive = type == SkillType::Passive;
    const std::string& given = passive ? passiveSkillSlotTemplate : skillSlotTemplate;
    // A path authored on the page wins over the built-in one for its row, so one row can be
    // restyled alone.
    const std::string path = !given.empty() ? given : passive ? PASSIVE_SKILL_SLOT_PATH : SKILL_SLOT_PATH;
    auto tmpl = ef::Resources::Load<ef::Template>(path);
    if (!tmpl) {
        ef::Log::Error("InGamePopup: the skill slot template '" + path + "' is missing");
        return nullptr;
    }
    // Uses parent without a check; FillRow returns before calling here when it is null.
    ef::GameObject* go = tmpl->Instantiate(parent->transform());
    auto* slot = go->GetComponent<InGamePopupSkillFrame>();
    if (!slot) {
        ef::Log::Error("InGamePopup: the skill slot template '" + path + "' has no InGamePopupSkillFrame on its root");
        // slot is already null, so the caller sees the same failure as for a missing template, and
        // no stray object stays in the row.
        ef::Destroy(go);
    }
    return slot;
}

template <class List>
void InGamePopup::FillRow(const List& skills, std::vector<InGamePopupSkillFrame*>& row, ef::GameObject* parent, SkillType type) {
    // Slot i stands for skill i. With two slots and three skills, slots 0 and 1 are initialised
    // again in place and a third is created and appended.
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i < row.size()) {
            if (ef::IsValid(row[i])) row[i]->Init(skills[i], type);
            continue;
        }
        // Returning here, or after a failed CreateSlot, skips no clean-up: this point is reached
        // only when the list is longer than the row, so there are no surplus slots to clear.
        if (!parent) return;
        InGamePopupSkillFrame* slot = CreateSlot(parent, type);
        if (!slot) return;
        // Kept in the row so that the next call reuses this slot instead of creating another.
        row.push_back(slot);
        slot->Init(skills[i], type);
        if (auto* grid = parent->GetComponent<ef::UIGrid>()) grid->set_enabled(true);
    }
    // Slots past the hero's list (a skill that made way for its evolution) show nothing.
    for (std::size_t i = skills.size(); i < row.size(); ++i)
        if (ef::IsValid(row[i]) && row[i]->currentBaseSkill) row[i]->ResetSkillFrame();
}

void InGamePopup::VisualizeSkillList() {
    if (!ef::IsValid(currentPlayer)) return;
    FillRow(currentPlayer->GetActiveSkill(), activeSkillList, activeSkillListParent, SkillType::Active);
    // The hero may have no passive list at all; the passive row is then left as it is.
    if (auto passives = currentPlayer->GetPassiveSkill()) FillRow(*passives, passiveSkillList, passiveSkillListParent, SkillType::Passive);
    LayoutSkillRows();
}

void InGamePopup::CheckEmptySkillList() {
    // Has to follow VisualizeSkillList, because the check works on the skills the slots hold by
    // then.
    for (InGamePopupSkillFrame* slot : activeSkillList)
        if (ef::IsValid(slot)) slot->CheckSkillFrame();
    for (InGamePopupSkillFrame* slot : passiveSkillList)
        if (ef::IsValid(slot)) slot->CheckSkillFrame();
    // Slots shown just now were skipped by the layout while hidden; without this a new slot would sit
    // on top of the first one until the next level-up.
    LayoutSkillRows();
}

void InGamePopup::LayoutSkillRows() {
    // Each row keeps its own base cell, so the two may be authored with different widths.
    LayoutRow(activeSkillListParent, activeSkillList, activeRowWidth, activeBaseCell_);
    LayoutRow(passiveSkillListParent, passiveSkillList, passiveRowWidth, passiveBaseCell_);
    // These grids are placed after both rows have their final cell widths.
    for (ef::UIGrid* grid : skillGrid)
        if (grid) grid->Reposition();
}

void InGamePopup::LayoutRow(ef::GameObject* parent, const std::vector<InGamePopupSkillFrame*>& row, float width, float& baseCell) {
    ef::UIGrid* grid = parent ? parent->GetComponent<ef::UIGrid>() : nullptr;
    if (!grid) return;
    // The authored width is remembered once, because cellWidth is overwritten below. Reading it
    // again would take a shrunken cell as the base, and the row would never grow back. A width of
    // 0 is not kept, so a later layout tries again.
    if (baseCell <= 0) baseCell = grid->cellWidth;
    if (baseCell <= 0) return;
    int shown = 0;
    // Only slots switched on take up room; this is why CheckEmptySkillList lays the rows out again
    // after it has changed them.
    for (InGamePopupSkillFrame* slot : row)
        if (ef::IsValid(slot) && slot->gameObject()->activeSelf()) ++shown;
    // One line at any count: the cell is the authored one until the row is full, then it shrinks.
    const float cell = shown > 0 && shown * baseCell > width ? width / static_cast<float>(shown) : baseCell;
    // With a width of 300 and a base cell of 60, five slots just fit (300 is not above 300) and
    // keep scale 1; a sixth makes the cell 50 and the scale about 0.83.
    const float scale = cell / baseCell;
    grid->maxPerLine = 0;
    grid->cellWidth = cell;
    // Hidden slots are scaled too, so one shown later already matches its neighbours. Depth scale
    // is left alone.
    for (InGamePopupSkillFrame* slot : row) {
        if (!ef::IsValid(slot)) continue;
        ef::Transform* t = slot->gameObject()->transform();
        const float z = t->localScale().z;
        t->set_localScale({scale, scale, z});
    }
    grid->Reposition();
}

// Empties the slots but keeps them in their rows, so the next FillRow reuses them.
void InGamePopup::ResetPage() {
    for (InGamePopupSkillFrame* slot : passiveSkillList)
        if (ef::IsValid(slot)) slot->ResetSkillFrame();
    for (InGamePopupSkillFrame* slot : activeSkillList)
        if (ef::IsValid(slot)) slot->ResetSkillFrame();
}
