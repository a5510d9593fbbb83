/*
 * Decides whether a tutorial chapter counts as done, by weighing its saved flag against what the
 * player owns, and remembers which chapter and step were shown last. The memory is a few file-wide
 * variables: TutorialPopup writes them as it opens and steps, and IsShowing compares against them.
 * The later heroes chapters form a chain in which one counts only if the one before it does, and
 * HeroesFlowToResume walks that chain to find where to start again.
 */
#include "ui/tutorial/TutorialChapters.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "hero/PlayerController.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"

namespace TutorialChapters {

namespace {
std::string currentChapter;
int currentStep = 0;
bool tutorialMode = true;

const TutorialInfo* Find(std::string_view chapterId) {
    try {
        // The lookup throws for an unknown id, and callers get null instead. The pointer refers to
        // the table's own entry, not to a copy.
        return &TableManager::Instance()->GetTutorialInfo(std::string(chapterId));
    } catch (const std::exception&) {
        return nullptr;
    }
}
} // namespace

namespace {
bool FlagSet(std::string_view chapterId) {
    if (!Find(chapterId)) return true;
    return TableManager::Instance()->IsTutorialClear(std::string(chapterId));
}

// The purchase the flow leads to is in the save (a hero the tables lack cannot be bought).
bool TutorialHeroBought() {
    PlayerController* player = PlayerController::TryGetInstance();
    if (!player || !TableManager::Instance()->GetCharacterInfo(TUTORIAL_HERO_ID)) return true;
    return player->IsOwnCharacter(TUTORIAL_HERO_ID);
}
} // namespace

bool IsClear(std::string_view chapterId) {
    if (!FlagSet(chapterId)) return false;
    // The new hero popup's chapter is shown only after the purchase was saved: its flag proves it.
    if (chapterId == HEROES_BUY) return TutorialHeroBought() || FlagSet(HEROES_GET);
    // The calls step back one chapter at a time and end at HEROES_BUY, which reads the HEROES_GET
    // flag through FlagSet. Using IsClear there would recurse without end.
    if (chapterId == HEROES_GET) return IsClear(HEROES_BUY);
    if (chapterId == HEROES_EQUIP) return IsClear(HEROES_GET);
    return true;
}

std::string_view HeroesFlowToResume() {
    if (!IsClear(HEROES_FIRSTIN)) return {};
    if (!IsClear(HEROES_BUY)) {
        PlayerController* player = PlayerController::TryGetInstance();
        auto hero = TableManager::Instance()->GetCharacterInfo(TUTORIAL_HERO_ID);
        // IsClear can be false merely because the flag is unset, so player and hero may still be
        // null here. With an Unlock of 500, 500 gold resumes the flow and 499 does not.
        return player && hero && player->OwnGold() >= hero->Unlock ? HEROES_FIRSTIN : std::string_view();
    }
    if (!IsClear(HEROES_GET)) return HEROES_GET;
    if (!IsClear(HEROES_EQUIP)) return HEROES_EQUIP;
    return {};
}

bool IsShowing(std::string_view chapterId, int step) { return currentChapter == chapterId && currentStep == step; }

void SetCurrentTutorial(std::string_view chapterId) { currentChapter.assign(chapterId); }
void SetCurrentTutorialTextIndex(int step) { currentStep = step; }

bool IsTutorialMode() { return tutorialMode; }
void SetTutorialMode(bool on) { tutorialMode = on; }

void Reset() {
    currentChapter.clear();
    currentStep = 0;
    tutorialMode = true;
}

void Show(std::string_view chapterId) {
    const TutorialInfo* info = Find(chapterId);
    if (!info) {
        ef::Log::Error("TutorialChapters: the tutorial table has no chapter '" + std::string(chapterId) + "'");
        return;
    }
    UIManager::Instance()->Show(ScreenNames::TUTORIAL_POPUP, std::make_shared<TutorialPopupData>(*info, false), true, true);
}

} // namespace TutorialChapters
