/*
 * Puts a movement hint over the HUD of a tutorial run and removes it once the hero has moved. A
 * late-update hook checks the scene and page each frame and creates the hint from its template.
 * The hint's own Update then measures the hero's distance from where it first saw him and destroys
 * its object. hintedPage outlives the hint, which keeps the hook from making a second one on the
 * same page.
 */
#include "ui/tutorial/TutorialMoveHint.h"

#include <memory>

#include "app/CurrentScene.h"
#include "app/ResManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/platform/Engine.h"
#include "hero/Player.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"

namespace {
ef::Register<TutorialMoveHint> reg("TutorialMoveHint", [](auto& r) { r.template Base<ef::Behaviour>(); });

// The HUD page the hint was made for (each tutorial run gets one hint, over its own HUD).
ef::Handle<UIBase> hintedPage;
ef::Handle<TutorialMoveHint> shownHint;

void ShowForTutorialRun() {
    if (CurrentScene::Get() != SceneType::Tutorial) return;
    UIManager* ui = UIManager::TryGetInstance();
    UIBase* page = ui ? ui->GetCurrentPageBase() : nullptr;
    if (!page || hintedPage.get() == page || ui->CurrentPageName() != ScreenNames::IN_GAME_POPUP) return;
    // Noted before the template is loaded, so a missing template is logged once for this page and
    // not on every frame.
    hintedPage = ef::Handle<UIBase>(page);
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(TutorialMoveHint::TEMPLATE_PATH);
    if (!tmpl) {
        ef::Log::Error(std::string("TutorialMoveHint: the hint template is missing (assets/") + TutorialMoveHint::TEMPLATE_PATH + ".json)");
        return;
    }
    ef::GameObject* go = tmpl->Instantiate(page->transform());
    auto* hint = go->GetComponent<TutorialMoveHint>();
    if (!hint) hint = go->AddComponent<TutorialMoveHint>();
    shownHint = ef::Handle<TutorialMoveHint>(hint);
}

// Looks once a frame for a tutorial run's HUD without its hint.
ef::EngineModule module("tutorial-move-hint", [](ef::Engine& e) { e.AddHook(ef::Phase::LateUpdate, 0, [] { ShowForTutorialRun(); }); });
} // namespace

TutorialMoveHint* TutorialMoveHint::Current() { return shownHint.get(); }

void TutorialMoveHint::Update() {
    StageController* stage = StageController::TryGetInstance();
    Player* hero = stage ? stage->player : nullptr;
    if (!ef::IsValid(hero)) return;
    const ef::Vector3 at = hero->transform()->position();
    // The first frame with a valid hero only records the starting point, so the spawn position
    // itself never counts as movement.
    if (!hasStart_) {
        hasStart_ = true;
        start_ = at;
        return;
    }
    const ef::Vector3 d = at - start_;
    // Squared lengths avoid a square root: the limit is 0.05 * 0.05 = 0.0025. A move of (0.04,
    // 0.04) gives 0.0032 and ends the hint, while (0.03, 0.03) gives 0.0018 and does not.
    if (d.x * d.x + d.y * d.y >= MOVED_DISTANCE * MOVED_DISTANCE) ef::Destroy(gameObject());
}
