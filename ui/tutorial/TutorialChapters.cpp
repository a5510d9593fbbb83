/*
 * Answers questions about tutorial chapters by combining the chapter table, the completion record
 * behind TableManager and the progress that APP holds. Show looks the chapter up first and passes
 * its data to the tutorial popup through UIManager.
 */
#include "ui/tutorial/TutorialChapters.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "app/root/APP.h"
#include "app/QXLog.h"
#include "data/TableManager.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"

namespace TutorialChapters {

namespace {
// The table lookup reports an unknown id by throwing; this turns that into null. The result points
// at the table's own entry, so callers must not delete it.
const TutorialInfo* Find(std::string_view chapterId) {
    try {
        return &TableManager::Instance()->GetTutorialInfo(std::string(chapterId));
    } catch (const std::exception&) {
        return nullptr;
    }
}
} // namespace

bool IsClear(std::string_view chapterId) {
    if (!Find(chapterId)) return true;
    return TableManager::Instance()->IsTutorialClear(std::string(chapterId));
}

bool IsShowing(std::string_view chapterId, int step) {
    APP* app = APP::TryGetInstance();
    if (!app) return false;
    return app->CurrentTutorialInfo.TutorialID == chapterId && app->CurrentTutorialIndex == step;
}

bool IsTutorialMode() {
    APP* app = APP::TryGetInstance();
    return app && app->IsTutorial;
}

void Show(std::string_view chapterId) {
    const TutorialInfo* info = Find(chapterId);
    if (!info) {
        QXLog::Error("TutorialChapters: the tutorial table has no chapter '" + std::string(chapterId) + "'");
        return;
    }
    UIManager::Instance()->Show(ScreenNames::TUTORIAL_POPUP, std::make_shared<TutorialPopupData>(*info, false), true, true);
}

} // namespace TutorialChapters
