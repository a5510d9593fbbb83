// The UI manager: the popup stack with its depth steps, closing only the topmost popup, refreshes on
// close, page replacement order, re-entrant closes and the registry's failure cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ResManager.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/ui/UIPanel.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

// Shared by every TestScreen: each callback appends "label.Callback", so the order of entries is
// the order in which the manager made its calls. SetUp empties it, and Take empties it between
// checks.
std::vector<std::string> journal;

// Stands in for real screens. It reports the manager's calls through the journal and keeps what
// OnOpen saw, so tests can check order and state without any real UI.
class TestScreen : public UIBase, public IInitialization {
public:
    std::string label;
    std::string openOnClose;   // a popup this screen opens from its OnClose
    bool wasCurrentPageInOpen = false;
    std::shared_ptr<UIData> record;

    void Init() override { journal.push_back(label + ".Init"); }
    // The panel is added in code because the JSON templates hold only this component. Its depth of
    // 5 is the base on which the manager's popup steps show up.
    void Awake() override {
        journal.push_back(label + ".Awake");
        // The template's own panel, at depth 5.
        gameObject()->AddComponent<ef::UIPanel>()->depth = 5;
    }
    // The current page is sampled during the call itself, since by the time ShowPage returns the
    // answer would be different.
    void OnOpen(std::shared_ptr<UIData> data) override {
        record = data;
        wasCurrentPageInOpen = UIManager::Instance()->GetCurrentPageBase() == this;
        journal.push_back(label + ".OnOpen");
    }
    // The journal line comes before the nested ShowPopup, so a popup opened from here logs its
    // Init after this screen's OnClose.
    void OnClose() override {
        journal.push_back(label + ".OnClose");
        if (!openOnClose.empty()) UIManager::Instance()->ShowPopup(openOnClose);
    }
    void OnReflush() override { journal.push_back(label + ".OnReflush"); }
    // Needs the panel that Awake adds, so it can only be called on a screen that has woken.
    int Depth() const { return GetComponent<ef::UIPanel>()->depth; }
};

// A screen type that no template creates, used to ask for the current page under the wrong type.
class OtherScreen : public UIBase {};

// Ties the "type" string in the JSON templates to the class. The templates also set UIName and
// IsNeedReflush, which aren't listed here and come in through the UIBase registration.
ef::Register<TestScreen> regScreen("TestUiScreen", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("label", &TestScreen::label);
    r.Field("openOnClose", &TestScreen::openOnClose);
});

class UiTest : public ::testing::Test {
protected:
    // The templates must be on disk and the assets folder set before ResManager and UIManager are
    // initialised. The world is cleared first, so screens of an earlier test don't reach into this
    // one.
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        journal.clear();
        // The process id keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("ef-ui-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        Screen("Popup/HeroesPopup", "HeroesPopup", "Heroes");
        Screen("Popup/TraitsPopup", "TraitsPopup", "Traits");
        // The extra text is pasted in front of "UIName", so it has to end with its own comma.
        Screen("Popup/StageSelectPopup", "StageSelectPopup", "Stage", "\"openOnClose\": \"TraitsPopup\",");
        Screen("Popup/SkillPopup", "WrongName", "Skill"); // its UIName differs from its registry name
        Screen("Page/LobbyPage", "LobbyPage", "Lobby");
        // The flag makes this page get OnReflush when a popup above it closes; LobbyPage goes
        // without it.
        Screen("Page/InGamePopup", "InGamePopup", "Hud", "\"IsNeedReflush\": true,");
        ef::Paths::SetAssetsDir(dir_);
        ef::Resources::ClearCache();
        ResManager::Instance()->Init();
        ui = UIManager::Instance();
        ui->Init();
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::Resources::ClearCache();
        fs::remove_all(dir_);
    }
    // Writes a one-component template, with path giving the file and uiName the name the screen
    // itself carries. The strings go into the JSON unescaped, so quotes are only for extra.
    void Screen(const std::string& path, const std::string& uiName, const std::string& label, const std::string& extra = "") {
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / (path + ".json")) << "{\"name\": \"" << label << "\", \"components\": [{\"type\": \"TestUiScreen\", "
                                               << extra << "\"UIName\": \"" << uiName << "\", \"label\": \"" << label << "\"}]}";
    }
    static TestScreen* As(UIBase* b) { return dynamic_cast<TestScreen*>(b); }
    // Returns the entries since the last call and empties the journal, so each check sees only its
    // own step's callbacks.
    static std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }

    fs::path dir_;
    UIManager* ui = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(UiTest, AScreenIsInitialisedBeforeItWakesAndOpensLast) {
    ui->ShowPopup("HeroesPopup");
    EXPECT_EQ(Take(), (Lines{"Heroes.Init", "Heroes.Awake", "Heroes.OnOpen"}));
}

TEST_F(UiTest, PopupsStackFortyDepthUnitsApartAndOnlyTheTopmostCloses) {
    ui->ShowPage("InGamePopup");
    auto* heroes = As(ui->ShowPopup("HeroesPopup"));
    auto* traits = As(ui->ShowPopup("TraitsPopup"));
    ASSERT_TRUE(heroes && traits);
    // Popups count from one: the first gets 5 + 40 = 45, the second 5 + 80 = 85.
    EXPECT_EQ(heroes->Depth(), 5 + 40);
    EXPECT_EQ(traits->Depth(), 5 + 80);
    EXPECT_EQ(ui->PopupNames(), (Lines{"HeroesPopup", "TraitsPopup"}));
    Take();

    ui->Hide(heroes); // not the topmost: nothing
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 2);

    ui->Hide(traits);
    // The popup uncovered by the close is refreshed first, then the page, which asked for it with
    // IsNeedReflush.
    EXPECT_EQ(Take(), (Lines{"Traits.OnClose", "Heroes.OnReflush", "Hud.OnReflush"}));
    EXPECT_TRUE(ui->IsPopup());
    ui->Hide(heroes);
    EXPECT_EQ(Take(), (Lines{"Heroes.OnClose", "Hud.OnReflush"}));
    EXPECT_FALSE(ui->IsPopup());

    // Closed screens are destroyed at the end of the frame.
    ef::Handle<UIBase> gone(traits);
    // One frame is enough to run the deferred destruction, after which the handle reads as empty.
    ef::Engine::Get().Frame(1.f / 60);
    EXPECT_FALSE(gone);
}

TEST_F(UiTest, ShowingTheTopmostPopupAgainKeepsItUnlessTheStackIsReplaced) {
    auto* first = As(ui->ShowPopup("HeroesPopup", std::make_shared<InGameResultData>(true)));
    Take();
    EXPECT_EQ(ui->ShowPopup("HeroesPopup", std::make_shared<InGameResultData>(false)), first);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<InGameResultData>(first->record)->isFirstDie) << "the new record is dropped";

    auto* fresh = As(ui->Show("HeroesPopup", nullptr, true, false));
    // Comparing addresses is sound here because no frame has run: the closed popup still exists,
    // so its memory can't have been reused.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(Take(), (Lines{"Heroes.OnClose", "Heroes.Init", "Heroes.Awake", "Heroes.OnOpen"}));
    // The old popup left the stack first, so the new one takes the first step again, 45 and not
    // 85.
    EXPECT_EQ(fresh->Depth(), 5 + 40);

    // Closed by a replacing popup: no longer open, so it can open again.
    ui->Show("TraitsPopup", nullptr, true, false);
    EXPECT_FALSE(ui->IsExistPopup("HeroesPopup"));
    EXPECT_TRUE(ui->IsExistPopup("TraitsPopup"));
    EXPECT_TRUE(ui->IsSamePopup("TraitsPopup"));
}

TEST_F(UiTest, ShowingAPageClosesThePopupsBeforeTheOldPage) {
    ui->ShowPage("LobbyPage");
    ui->ShowPopup("HeroesPopup");
    ui->ShowPopup("TraitsPopup");
    Take();
    auto* hud = As(ui->ShowPage("InGamePopup"));
    // Popups close from the top down, then the old page, and only then is the new page built.
    EXPECT_EQ(Take(), (Lines{"Traits.OnClose", "Heroes.OnClose", "Lobby.OnClose", "Hud.Init", "Hud.Awake", "Hud.OnOpen"}));
    EXPECT_FALSE(hud->wasCurrentPageInOpen) << "a page becomes current only after its OnOpen";
    EXPECT_EQ(ui->GetCurrentPage<TestScreen>(), hud);
    EXPECT_EQ(ui->CurrentPageName(), "InGamePopup");
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 0);
    EXPECT_EQ(hud->Depth(), 5) << "pages keep the depth of their template";
    EXPECT_THROW(ui->GetCurrentPage<OtherScreen>(), std::logic_error);
}

TEST_F(UiTest, APopupOpenedFromOnCloseIsClosedByTheSameClearing) {
    ui->ShowPopup("StageSelectPopup"); // opens the traits popup when it closes
    Take();
    ui->ClearPopupStack();
    // The traits popup appears while the stack is being cleared, so the clearing has to go on
    // until the stack is really empty.
    EXPECT_EQ(Take(), (Lines{"Stage.OnClose", "Traits.Init", "Traits.Awake", "Traits.OnOpen", "Traits.OnClose"}));
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 0);
    EXPECT_FALSE(ui->IsExistPopup("TraitsPopup"));

    // Hidden normally, the popup it opens stays open on top.
    ui->ShowPopup("StageSelectPopup");
    ui->Hide(ui->GetPage("StageSelectPopup"));
    EXPECT_EQ(ui->PopupNames(), (Lines{"TraitsPopup"}));
}

TEST_F(UiTest, APopupOpenedAgainHigherUpTheStackClosesWithoutBreakingTheOneBelow) {
    // A crowded run can stack the same popup twice (a second copy above another popup): the later
    // copy takes the name's entry, and closing both in turn must not fail.
    auto* first = As(ui->ShowPopup("HeroesPopup"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(ui->ShowPopup("TraitsPopup"));
    // Heroes is no longer the topmost popup, so this makes a second copy instead of returning the
    // first.
    auto* second = As(ui->ShowPopup("HeroesPopup"));
    ASSERT_TRUE(second);
    ASSERT_NE(first, second);
    ASSERT_EQ(ui->CurrnetPopupStackCount(), 3);
    EXPECT_NO_THROW(ui->Hide(second));
    EXPECT_NO_THROW(ui->Hide(ui->GetPage("TraitsPopup")));
    // Closed through the saved pointer, since the name's entry went to the second copy.
    EXPECT_NO_THROW(ui->Hide(first));
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 0);
}

TEST_F(UiTest, RegistryFaultsAreReported) {
    // A screen whose UIName is not its registry name cannot be hidden.
    UIBase* skill = ui->ShowPopup("SkillPopup");
    ASSERT_TRUE(skill);
    EXPECT_THROW(ui->Hide(skill), std::runtime_error);
    // A name with no template opens nothing.
    ::testing::internal::CaptureStderr();
    // The message has to reach stderr even though SetUp made the log quiet.
    EXPECT_EQ(ui->ShowPopup("NoSuchPopup"), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("NoSuchPopup"), std::string::npos);
    // Covers both faults: the unknown name added nothing, and the skill popup no longer counts
    // although its Hide threw.
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 0);
}
