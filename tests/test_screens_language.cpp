// Languages on screen: picking a language redraws every label that is showing (page, stacked popups,
// the HUD) at once, and every label of every screen template holds its text inside its box in
// every language - the captions of the template and the table texts the screens put in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/QXPrefs.h"
#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "test_hud_fixture.h"
#include "test_screens_fixture.h"
#include "ui/TextIds.h"
#include "ui/UIData.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/CharacterBuyPopup.h"
#include "ui/lobby/EnoughGoldPopup.h"
#include "ui/lobby/GetCharacterPopup.h"
#include "ui/lobby/HeroesFrame.h"
#include "ui/lobby/HeroesPopup.h"
#include "ui/lobby/HighlightFrame.h"
#include "ui/lobby/LobbyPage.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/StageSelectFrame.h"
#include "ui/lobby/StageSelectPopup.h"
#include "ui/lobby/TraitsFrame.h"
#include "ui/lobby/TraitsPopup.h"
#include "ui/run/InGameBossPopup.h"
#include "ui/run/InGameResultBase.h"
#include "ui/run/InGameSettingPopup.h"
#include "ui/run/LevelUpSkillFrame.h"
#include "ui/run/SkillPopup.h"
#include "ui/tutorial/TutorialChapters.h"
#include "ui/tutorial/TutorialPopup.h"

namespace {

// Checks translated texts in two ways. The switch tests open real screens, change the language
// while they show, and scan the labels under the UI root with ExpectAllShownLabelsIn, which judges
// by the script a text is written in. The fit test runs no screen behaviour: it builds each
// template, puts the table texts into its labels and measures them with Check, gathering every
// Problem before it reports. The chosen language is the global StringConstants::localizeType, so
// it is stored before a test changes it and put back afterwards.
enum class Letters { Hangul, Thai, Latin };

// Goes by code points, since Hangul and Thai letters take several bytes each in UTF-8.
// NextCodepoint moves i on by itself, which is why the loop has no step. Hangul means the composed
// syllables, so a lone jamo does not count, while the Thai range takes in vowel signs, tone marks
// and Thai digits. An empty text has letters of no kind.
bool Has(const std::string& text, Letters kind) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = ef::NextCodepoint(text, i);
        if (kind == Letters::Hangul && c >= 0xAC00 && c <= 0xD7A3) return true;
        if (kind == Letters::Thai && c >= 0x0E01 && c <= 0x0E5B) return true;
        if (kind == Letters::Latin && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
    }
    return false;
}

// Numbers and placeholders as one mark, so "Lv . 12" matches the row "Lv . {0}".
std::string Shape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The index jumps to the closing brace and the loop's own step moves past it. A brace that
        // is never closed is copied like any other character.
        if (text[i] == '{' && text.find('}', i) != std::string::npos) {
            i = text.find('}', i);
            out += '#';
        } else if (text[i] >= '0' && text[i] <= '9') {
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
            // The whole run of digits has been passed over, so "7" and "12" both give one mark,
            // and "1.8" gives "#.#".
            out += '#';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The language buttons name each language in itself, whatever language is chosen.
const std::set<std::string> kLanguageNames = {"English", "ภาษาไทย", "한국어"};

// Every label showing under the UI root is in `language`: no letters of the other two, and text in
// Latin letters only where that language's own row is written so ("Lv . {0}").
void ExpectAllShownLabelsIn(LocalizeType language, const std::string& when) {
    // Holds the shapes of the rows that have no letter of this language in their own translation,
    // the only texts allowed to stay in Latin letters. For English it stays empty, as the check
    // that reads it is not made then.
    std::set<std::string> latinRows;
    const Letters own = language == LocalizeType::KOR ? Letters::Hangul : Letters::Thai;
    for (const auto& row : TableManager::Instance()->GetJsonArray("Data/LocalizeTable")) {
        // A row without a number is looked up as 0, and a row the manager cannot find counts as an
        // empty text, so neither stops the scan.
        const LocalizeDataInfo* info = TableManager::Instance()->FindLocalizeDataInfo(row.value("No", 0));
        const std::string t = info ? info->Column(language) : std::string();
        if (language != LocalizeType::ENG && !Has(t, own)) latinRows.insert(Shape(t));
    }
    ef::GameObject* root = FindUiRoot();
    ASSERT_NE(root, nullptr);
    int checked = 0;
    for (ef::UILabel* label : root->GetComponentsInChildren<ef::UILabel>()) {
        const std::string text = label->processedText();
        // Empty labels and the names on the language buttons say nothing about the current
        // language, so they are neither checked nor counted.
        if (text.empty() || kLanguageNames.count(text)) continue;
        ++checked;
        const std::string where = when + ": " + label->gameObject()->name + " \"" + text + "\"";
        if (language != LocalizeType::KOR) {
            EXPECT_FALSE(Has(text, Letters::Hangul)) << where;
        }
        if (language != LocalizeType::THAI) {
            EXPECT_FALSE(Has(text, Letters::Thai)) << where;
        }
        // A text mixing Latin letters with the language's own is accepted, as a translated
        // sentence may hold a foreign word. One in Latin letters alone must match a table shape:
        // "Lv . 12" passes as "Lv . #", while an English caption left behind fails.
        if (language != LocalizeType::ENG && Has(text, Letters::Latin) && !Has(text, own)) {
            EXPECT_TRUE(latinRows.count(Shape(text))) << where << " is still in English";
        }
    }
    // Without this a scan of an empty screen would pass; more than ten labels must really have
    // been checked.
    EXPECT_GT(checked, 10) << when;
}

// Ties the code that StringTableInit takes to the enum value the labels are checked against, with
// a short tag for messages and picture names.
struct Language {
    int code;
    LocalizeType type;
    const char* tag;
};
// Korean comes last, so a popup opened after such a loop starts in Korean and the first pass of
// the next loop is a real change.
const Language kThaiThenKorean[] = {{StringConstants::LANGUAGE_THAI, LocalizeType::THAI, "th"},
                                    {StringConstants::LANGUAGE_KOREAN, LocalizeType::KOR, "kor"}};

// Starts each test in English. The earlier language is read before the base SetUp and put back
// after the base TearDown, so nothing the base class does can alter what is restored.
class LanguageSwitchTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        before_ = StringConstants::localizeType;
        screens_test::ScreensTest::SetUp();
        StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
    }
    void TearDown() override {
        screens_test::ScreensTest::TearDown();
        StringConstants::localizeType = before_;
    }
    LocalizeType before_{};
};

// Three layers are open at once: the page, the stage selection and the settings on top. The scan
// starts at the UI root, so the covered layers are checked as well as the top one.
TEST_F(LanguageSwitchTest, PickingALanguageRedrawsTheLobbyAndItsOpenPopupsAtOnce) {
    UIManager* ui = UIManager::Instance();
    ui->ShowPage("LobbyPage_V2", nullptr);
    ui->Show("StageSelectPopup", nullptr, true, true);
    ui->Show("LobbySettingPopup", nullptr, true, true);
    Run(0.5f);
    ExpectAllShownLabelsIn(LocalizeType::ENG, "English at the start");

    Click("LobbySettingPopup/BtnThai");
    // The button must have changed the shared setting itself, which later lookups read, and not
    // only the labels in view.
    EXPECT_EQ(StringConstants::localizeType, LocalizeType::THAI);
    ExpectAllShownLabelsIn(LocalizeType::THAI, "after picking Thai");
    Shot("lobby_settings_th");

    Click("LobbySettingPopup/BtnKorea");
    ExpectAllShownLabelsIn(LocalizeType::KOR, "after picking Korean");
    Shot("lobby_settings_kor");

    // The popups below were redrawn too, and what opens later starts in the new language.
    ui->ClosePage();
    ui->ShowPage("LobbyPage", nullptr);
    ui->Show("StageSelectPopup", nullptr, true, true);
    Run(0.2f);
    ExpectAllShownLabelsIn(LocalizeType::KOR, "a page opened after the switch");
    Shot("stage_select_kor");
    // This switch comes from code with the settings popup closed, so the redraw is shown not to
    // depend on that popup.
    StringConstants::StringTableInit(StringConstants::LANGUAGE_THAI);
    ExpectAllShownLabelsIn(LocalizeType::THAI, "the stage selection after switching to Thai");
    Shot("stage_select_th");
}

TEST_F(LanguageSwitchTest, TheRunsPopupsFollowALanguageChangeWhileOpen) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    // Counts other than zero give the result screens real figures to show, which the label scan
    // then matches through Shape.
    StageController::Instance()->GetGold = 120;
    StageController::Instance()->EnemyDeadCount = 37;
    for (const char* popup : {"InGameResult_Clear", "InGameResult_Fail", "InGameSettingPopup"}) {
        UIManager::Instance()->ShowPopup(popup);
        Step();
        // Both languages are applied while the popup is open. The next popup then opens with
        // Korean already chosen, so the loop also covers one that starts in a language other than
        // English.
        for (const Language& l : kThaiThenKorean) {
            StringConstants::StringTableInit(l.code);
            ExpectAllShownLabelsIn(l.type, std::string(popup) + " in " + l.tag);
            Shot(std::string(popup) + "_" + l.tag);
        }
    }
}

// The heroes screen with a popup of its own over it, then the traits screen: every label on screen
// (names, descriptions, the personal bonus line, trait levels and effects, "MAX") follows a switch.
TEST_F(LanguageSwitchTest, TheHeroesAndTraitsScreensFollowALanguageChangeWhileOpen) {
    // With the chapters done, no tutorial covers these screens and their buttons answer the clicks
    // below.
    for (const char* chapter : {TutorialChapters::HEROES_FIRSTIN, TutorialChapters::HEROES_BUY, TutorialChapters::HEROES_GET,
                                TutorialChapters::HEROES_EQUIP, TutorialChapters::ABILITY})
        QXPrefs::SetBool(chapter, true);
    UIManager* ui = UIManager::Instance();
    ui->ShowPage("LobbyPage", nullptr);
    ui->Show("HeroesPopup", nullptr, true, true);
    Run(0.5f);
    Click("HeroesPopup/Hero_1009"); // a hero with a personal bonus, not owned yet
    ExpectAllShownLabelsIn(LocalizeType::ENG, "the heroes screen in English");
    // The popup is given its hero directly and stands over the heroes screen, so each scan in the
    // loop covers both.
    ui->Show("HeroesBuyPopup", std::make_shared<HeroesUIData>(TableManager::Instance()->GetCharacterInfo("1009")), true, true);
    Run(0.5f);
    for (const Language& l : kThaiThenKorean) {
        StringConstants::StringTableInit(l.code);
        ExpectAllShownLabelsIn(l.type, std::string("the heroes screen and its purchase in ") + l.tag);
        Shot(std::string("heroes_buy_") + l.tag);
    }
    // The starting 500 gold covers the price of 300, so the purchase goes through and the
    // presentation opens while the language is Korean.
    Click("HeroesBuyPopup/BtnBuy");
    ASSERT_TRUE(ui->IsExistPopup("GetCharacterPopup"));
    Run(0.5f);
    for (const Language& l : kThaiThenKorean) {
        StringConstants::StringTableInit(l.code);
        ExpectAllShownLabelsIn(l.type, std::string("the new hero popup in ") + l.tag);
        Shot(std::string("heroes_get_") + l.tag);
    }
    Click("GetCharacterPopup/BtnClose");
    // The heroes screen is still on the stack; it is cleared so that the traits screen opens on
    // the page alone.
    ui->ClearPopupStack();

    ui->Show("TraitsPopup", nullptr, true, true);
    Run(0.5f);
    // The hero left 200 of the 500 gold, enough for the first attack level at 100, so one trait
    // has a level and an effect to show.
    Click("TraitsPopup/BtnUp");
    // The last trait at its last level shows "MAX" for its level and price.
    PlayerController* player = PlayerController::Instance();
    const std::vector<std::string>& ids = TableManager::Instance()->GetAbilityIDList();
    const AbilityInfo last = *TableManager::Instance()->GetAbilityInfo(ids.back());
    // GetNextPrice(l) is the price of going from level l to l + 1, so the loop ends one short of
    // the top level. Each round hands out exactly that price and spends it, which leaves the
    // player's other gold alone.
    for (int l = 0; l < last.GetMaxLevel(); ++l) {
        player->MakeGold(last.GetNextPrice(l));
        player->AbilityUp(ids.back(), last.GetNextPrice(l));
    }
    char lastFrame[32];
    // The frames are numbered from 01 in the order of the ids, so the count of ids names the last
    // one: ten traits give Trait10. The click selects it, which brings its level and price onto
    // the card.
    std::snprintf(lastFrame, sizeof lastFrame, "TraitsPopup/Trait%02zu", ids.size());
    Click(lastFrame);
    for (const Language& l : kThaiThenKorean) {
        StringConstants::StringTableInit(l.code);
        ExpectAllShownLabelsIn(l.type, std::string("the traits screen in ") + l.tag);
        Shot(std::string("traits_") + l.tag);
    }
    // The reset confirmation, then the gold notice.
    Click("TraitsPopup/BtnReset");
    Run(0.3f);
    // The screen is in Korean at this point, so Korean is checked first as the language the notice
    // opened in, and Thai second as the switch. That leaves Thai set for the gold notice, whose
    // loop begins with Thai for the same reason.
    for (const Language& l : {kThaiThenKorean[1], kThaiThenKorean[0]}) {
        StringConstants::StringTableInit(l.code);
        ExpectAllShownLabelsIn(l.type, std::string("the traits reset in ") + l.tag);
        Shot(std::string("traits_reset_") + l.tag);
    }
    // The reset notice gets time to leave before the gold notice is called up.
    Run(3.5f);
    // The reset has just paid gold back, so everything held is taken away; with nothing left even
    // the first level of a trait is refused.
    player->MakeGold(-player->OwnGold());
    Click("TraitsPopup/Trait01");
    Click("TraitsPopup/BtnUp");
    ASSERT_TRUE(ui->IsExistPopup("EnoughGoldPopup"));
    Run(0.4f);
    for (const Language& l : kThaiThenKorean) {
        StringConstants::StringTableInit(l.code);
        ExpectAllShownLabelsIn(l.type, std::string("the gold notice in ") + l.tag);
        Shot(std::string("enough_gold_") + l.tag);
    }
    // Going back to the language the test began in finds any label that keeps Hangul or Thai after
    // the earlier switches.
    StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
    ExpectAllShownLabelsIn(LocalizeType::ENG, "the traits screen back in English");
}

// A label the screen has since filled with something else is not put back by a later switch.
TEST_F(LanguageSwitchTest, ALabelTheScreenRefilledKeepsItsNewText) {
    ef::GameObject* go = ef::World::Get().CreateGameObject("Caption");
    auto* label = go->AddComponent<ef::UILabel>();
    LocalizeLabel::Show(label, TextIds::LEVEL_UP);
    EXPECT_EQ(label->text(), StringConstants::GetString(TextIds::LEVEL_UP));
    // Writing through SetLabelText must end the tie to the text id that LocalizeLabel::Show made.
    // If the tie stayed, the switch below would replace "12" with the Thai caption.
    SetLabelText(label, "12");
    StringConstants::StringTableInit(StringConstants::LANGUAGE_THAI);
    EXPECT_EQ(label->text(), "12");
}

} // namespace

namespace hud_test {
namespace {

// With EF_SCREENS_SHOTS=<folder> set, writes what the screen shows now as <folder>/<name>.png.
void HudShot(const std::string& name) {
    const char* dir = std::getenv("EF_SCREENS_SHOTS");
    if (!dir || !*dir) return;
    ef::Engine::Get().AddScreenshot(std::string(dir) + "/" + name + ".png", 0);
    // A frame of zero length lets the requested picture be taken without moving the run forward.
    ef::Engine::Get().Frame(0);
}

// Covers what the lobby tests do not open: the HUD of a run with the level-up popup over it. The
// scan takes in both, first as they opened in Korean and then after each switch.
TEST_F(HudTest, SwitchingTheLanguageDuringARunRedrawsTheHudAndTheLevelUpCards) {
    const LocalizeType before = StringConstants::localizeType;
    // No page has been opened yet, so setting the value is enough here. The later changes go
    // through StringTableInit, because labels already on screen have to be redrawn.
    StringConstants::localizeType = LocalizeType::KOR;
    ui->ShowPage("InGamePopup", std::make_shared<InGamePopupData>(hero));
    auto* popup = dynamic_cast<SkillPopup*>(ui->Show("SkillPopup", nullptr, true, true));
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    ExpectAllShownLabelsIn(LocalizeType::KOR, "a run in Korean");
    HudShot("level_up_kor");
    StringConstants::StringTableInit(StringConstants::LANGUAGE_THAI);
    ExpectAllShownLabelsIn(LocalizeType::THAI, "the run after switching to Thai");
    HudShot("level_up_th");
    StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
    ExpectAllShownLabelsIn(LocalizeType::ENG, "the run after switching to English");
    // This test stands on HudTest and not on the language fixture above, so it restores the shared
    // language itself.
    StringConstants::localizeType = before;
}

} // namespace
} // namespace hud_test

namespace {

// Every screen template, laid out in each language: its captions, and the table texts the screens
// put into it (every skill, stage, hero and tutorial text where it is shown).
class LabelFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before anything below can skip or fail, because TearDown still runs after a skip
        // and writes this value back.
        before_ = StringConstants::localizeType;
        // Label sizes are measured at one fixed screen size, so the result does not hang on what
        // an earlier test left set.
        ef::Screen::SetSize(720, 1280);
        // The check measures drawn glyphs. Without these families another font would be measured
        // and its widths would say nothing about these labels, so the test is skipped and not
        // failed.
        for (const char* family : {"DejaVu Sans", "NanumGothic", "Garuda"})
            if (ef::UIFonts::FindFontFile(family, false).empty()) GTEST_SKIP() << family << " is not installed";
        std::vector<std::string> errors;
        ASSERT_TRUE(TableManager::Instance()->Load(EMBERFIELD_SOURCE_ASSETS, errors));
    }
    void TearDown() override {
        ef::World::Get().Clear();
        StringConstants::localizeType = before_;
    }
    LocalizeType before_{};
};

// The text begins with the words that did not fit and already holds their closing quote, since the
// reporting loop at the end writes only the opening one.
struct Problem {
    std::string where, text;
};

// The drawn pixels of the text leave the label's box (by more than the edge of an outline), a word
// had to be cut inside to stay in it, or the text only fits shrunk far below its size.
void Check(ef::UILabel* label, const std::string& text, const std::string& where, std::vector<Problem>& problems) {
    // Callers pass the screens' label fields as they are, so a field that a template leaves unset
    // is passed over.
    if (!label) return;
    label->set_text(text);
    const ef::Rect box = label->localRect(), ink = label->InkRect();
    // Stacked Thai marks may reach a little above the line; a line leaving the box is far more.
    const float across = std::max(box.x - ink.x, ink.x + ink.width - box.x - box.width);
    const float upDown = std::max(box.y - ink.y, ink.y + ink.height - box.y - box.height);
    // Two pixels are allowed sideways. Up and down the allowance grows with the letters: size 40
    // may reach 6 pixels out, while size 10 still gets 2 and not 1.5. Anything beyond that makes
    // the value positive.
    const float out = std::max(across - 2, upDown - std::max(2.f, 0.15f * label->finalFontSize()));
    // A text without ink cannot leave its box. At most one problem is noted for a text, in this
    // order: outside the box, a word cut, shrunk too far. For the last, size 20 of 30 is reported
    // because the limit is max(16, 21), while 16 of 20 passes because there it is max(16, 14).
    if (ink.width > 0 && out > 0) {
        // The distance in the message is the whole overhang rounded to a pixel, without the
        // allowance taken off.
        problems.push_back({where + "/" + label->gameObject()->name, text + "\" leaves its " + std::to_string(int(box.width)) + "x" +
                                                                         std::to_string(int(box.height)) + " box by " +
                                                                         std::to_string(int(std::max(across, upDown) + 0.5f)) + " (size " +
                                                                         std::to_string(label->finalFontSize()) + ")"});
    } else if (label->brokeInsideWord()) {
        problems.push_back({where + "/" + label->gameObject()->name, text + "\" needs a word cut inside"});
    } else if (const int size = label->finalFontSize(); size < label->fontSize && size < std::max(16.f, 0.7f * label->fontSize)) {
        // Shrinking to fit is fine within reason; much smaller is no longer readable.
        problems.push_back({where + "/" + label->gameObject()->name,
                            text + "\" shrinks to size " + std::to_string(size) + " of " + std::to_string(label->fontSize)});
    }
}

// The true asks for inactive objects too, so parts that a template starts hidden are covered.
// Callers have to name T, since it cannot be deduced from a lambda handed to a std::function.
template <class T>
void ForEach(ef::GameObject* root, const std::function<void(T&)>& each) {
    for (T* c : root->GetComponentsInChildren<T>(true)) each(*c);
}

// Looks the ids up in the language set at the time of the call, so it must be called inside the
// language loop and its result not kept for the next language.
std::vector<std::string> Texts(const std::vector<int>& ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back(StringConstants::GetString(id));
    return out;
}

// Gathers text ids from the tables once, lists the template files, then builds, fills, measures
// and destroys each template in each language. Ids are kept and not texts, because the text behind
// an id changes with the language.
TEST_F(LabelFitTest, EveryLabelOfEveryScreenHoldsItsTextInEveryLanguage) {
    TableManager* tables = TableManager::Instance();
    std::vector<int> skillNames, skillDescs, stageNames, stageDescs, heroNames, tutorial;
    for (const std::string& id : tables->GetSkillInfoIDList()) {
        auto info = tables->GetSkillInfo(id);
        skillNames.push_back(info->Skill_Name);
        skillDescs.push_back(info->Skill_Desc);
    }
    // Rows of the stats table can carry a description of their own; a DESC that is missing or 0
    // means there is none.
    for (const auto& stat : tables->GetJsonArray("Data/SKill_Stats"))
        if (stat.value("DESC", 0) > 0) skillDescs.push_back(stat["DESC"].get<int>());
    skillDescs.push_back(TextIds::EVOLUTION);
    for (const std::string& id : tables->GetStageIDList()) {
        auto info = tables->GetStageInfo(id);
        stageNames.push_back(info->NameText);
        stageDescs.push_back(info->Desc);
    }
    for (const std::string& id : tables->GetCharacterInfoIDList()) heroNames.push_back(tables->GetCharacterInfo(id)->Char_Name);
    for (const auto& chapter : tables->GetJsonArray("Data/Tutorial"))
        for (const TutorialTextInfo& step : tables->GetTutorialInfo(chapter["TutorialID"].get<std::string>()).TutorialTextList)
            tutorial.push_back(step.Text);
    // An empty list would let the loops over it check nothing and still pass, so the test stops
    // here first.
    ASSERT_FALSE(skillDescs.empty() || stageNames.empty() || heroNames.empty() || tutorial.empty());

    // Heroes and abilities are kept as whole records, because their screens also show figures and
    // prices worked out from them.
    std::vector<std::shared_ptr<const CharacterInfo>> heroes;
    for (const std::string& id : tables->GetCharacterInfoIDList()) heroes.push_back(tables->GetCharacterInfo(id));
    std::vector<AbilityInfo> abilities;
    for (const std::string& id : tables->GetAbilityIDList()) abilities.push_back(*tables->GetAbilityInfo(id));
    ASSERT_FALSE(abilities.empty());
    // More gold than a player is likely to hold, in every gold counter.
    const std::string muchGold = "99999";

    // The folders are read from disk, so a template added to one of them is measured without a
    // change here. The entries have no extension and serve both as load path and as the place
    // named in a problem.
    std::vector<std::string> files;
    for (const char* folder : {"Popup", "Page", "Prefab/UI"})
        for (const auto& e : std::filesystem::directory_iterator(std::string(EMBERFIELD_SOURCE_ASSETS) + "/" + folder))
            if (e.path().extension() == ".json") files.push_back(std::string(folder) + "/" + e.path().stem().string());
    ASSERT_GE(files.size(), 12u);

    std::vector<Problem> problems;
    for (LocalizeType language : {LocalizeType::ENG, LocalizeType::KOR, LocalizeType::THAI}) {
        // Set directly, since no live screen needs redrawing; the lookups that follow read this
        // value.
        StringConstants::localizeType = language;
        const std::string lang = language == LocalizeType::ENG ? "ENG" : language == LocalizeType::KOR ? "KOR" : "TH";
        for (const std::string& file : files) {
            std::vector<std::string> errors;
            auto tmpl = ef::Template::LoadFile(std::string(EMBERFIELD_SOURCE_ASSETS) + "/" + file + ".json", file);
            ASSERT_NE(tmpl, nullptr) << file;
            // Built without waking it: no screen behaviour runs, only the texts are laid out.
            ef::World& world = ef::World::Get();
            world.constructing = true;
            ef::GameObject* screen = tmpl->Instantiate();
            // The flag belongs to the whole world and not to this template, so it is cleared as
            // soon as the objects exist.
            world.constructing = false;
            const std::string where = lang + " " + file;
            // The template's captions in this language.
            ForEach<LocalizeLabel>(screen, [](LocalizeLabel& l) { l.Refresh(); });
            // The captions are measured first, because the checks below write other texts into
            // some of the same labels.
            for (ef::UILabel* label : screen->GetComponentsInChildren<ef::UILabel>(true))
                Check(label, std::string(label->text()), where, problems);
            // What the screens write into their labels.
            auto all = [&](ef::UILabel* label, const std::vector<std::string>& texts) {
                for (const std::string& t : texts) Check(label, t, where, problems);
            };
            ForEach<LevelUpSkillFrame>(screen, [&](LevelUpSkillFrame& card) {
                all(card.txtSkillTitle, Texts(skillNames));
                all(card.txtSkillExplane, Texts(skillDescs));
                all(card.txtSkillType, Texts({TextIds::SKILL_ACTIVE, TextIds::SKILL_PASSIVE}));
            });
            // Shared by the stage popup and the stage frame, which show the same three texts. The
            // gold line is built in two steps: 100 goes into the percent text, and the result goes
            // into goldFormat. The frame passes a bare "{0}", which leaves the percent text as it
            // is.
            auto stage = [&](ef::UILabel* name, ef::UILabel* desc, ef::UILabel* gold, const char* goldFormat) {
                all(name, Texts(stageNames));
                all(desc, Texts(stageDescs));
                std::string g = StringConstants::GetString(TextIds::GOLD_PERCENT);
                // When find meets no "{0}" it returns npos and replace throws std::out_of_range,
                // so a translation that lost its placeholder ends the test here.
                g.replace(g.find("{0}"), 3, "100");
                std::string wrapped = goldFormat;
                wrapped.replace(wrapped.find("{0}"), 3, g);
                Check(gold, wrapped, where, problems);
            };
            ForEach<StageSelectPopup>(screen, [&](StageSelectPopup& p) {
                stage(p.stageName_label, p.stageDesc_label, p.goldPercent_label, StageSelectPopup::GOLD_TAMPLATE);
            });
            ForEach<StageSelectFrame>(screen, [&](StageSelectFrame& f) {
                stage(f.stageName_label, f.stageDesc_label, f.goldPercent_label, "{0}");
            });
            ForEach<LobbyPage>(screen, [&](LobbyPage& p) { all(p.heroName_label, Texts(heroNames)); });
            ForEach<TutorialPopup>(screen, [&](TutorialPopup& p) { all(p.bottomTutorial_label, Texts(tutorial)); });
            ForEach<HighlightFrame>(screen, [&](HighlightFrame& h) {
                all(h.stateLabel, Texts({72012, 72013, 72014, 72015, 72016}));
            });
            ForEach<InGameBossPopup>(screen, [&](InGameBossPopup& p) { all(p.bossName_label, Texts({TextIds::BOSS_ARRIVAL})); });
            // Tries a level of two digits, so "Lv . {0}" is measured as "Lv . 99". The text must
            // hold its placeholder, as for the gold line.
            auto level = [&](ef::UILabel* label, int id) {
                std::string t = StringConstants::GetString(id);
                t.replace(t.find("{0}"), 3, "99");
                Check(label, t, where, problems);
            };
            // Filled as the screens fill them: text `id` of the table with its "{0}" put in.
            auto shown = [&](ef::UILabel* label, int id, std::initializer_list<std::string> args = {}) {
                // Check has its own test for null, but LocalizeLabel::Show is called before it, so
                // an unset label must be turned away here.
                if (!label) return;
                LocalizeLabel::Show(label, id, args);
                Check(label, std::string(label->text()), where, problems);
            };
            ForEach<HeroesPopup>(screen, [&](HeroesPopup& p) {
                for (const auto& hero : heroes) {
                    shown(p.selectedChar_Name, hero->Char_Name);
                    shown(p.selectedChar_Explain, hero->Char_DESC);
                    // Only a hero with a bonus figure has this line; for the others there is
                    // nothing to measure.
                    if (auto figure = HeroesPopup::PrivateBonusFigure(*hero)) shown(p.privateSkillDesc, hero->PRIVATETEXT, {*figure});
                    Check(p.selectedChar_Hp_txt, HeroesPopup::StatText(hero->Char_HP), where, problems);
                    Check(p.selectedChar_Speed_txt, HeroesPopup::StatText(hero->Char_Speed), where, problems);
                    Check(p.selectedChar_BuyCost_txt, std::to_string(hero->Unlock), where, problems);
                }
                Check(p.myGold_label, muchGold, where, problems);
            });
            ForEach<HeroesFrame>(screen, [&](HeroesFrame& f) {
                for (const auto& hero : heroes) shown(f.frame_charName, hero->Char_Name);
            });
            ForEach<CharacterBuyPopup>(screen, [&](CharacterBuyPopup& p) {
                shown(p.buyTile_label, CharacterBuyPopup::TITLE_TEXT);
                shown(p.buywarning_label, CharacterBuyPopup::WARNING_TEXT);
                for (const auto& hero : heroes) Check(p.buyCharPrice_label, std::to_string(hero->Unlock), where, problems);
            });
            ForEach<GetCharacterPopup>(screen, [&](GetCharacterPopup& p) {
                for (const auto& hero : heroes) shown(p.charName_label, hero->Char_Name);
            });
            ForEach<EnoughGoldPopup>(screen, [&](EnoughGoldPopup& p) { shown(p.showText_label, EnoughGoldPopup::NOTICE_TEXT); });
            ForEach<TraitsPopup>(screen, [&](TraitsPopup& p) {
                // A frame of the screen works out each level's caption and bonus, as on screen.
                std::vector<TraitsFrame*> frames = screen->GetComponentsInChildren<TraitsFrame>(true);
                // Taking the front of an empty vector is undefined, so this has to come first. A
                // failure leaves only this lambda, and the checks of the other screens still run.
                ASSERT_FALSE(frames.empty()) << where;
                TraitsFrame& frame = *frames.front();
                for (const AbilityInfo& ability : abilities) {
                    shown(p.traitsName_txt, ability.ability_Name);
                    shown(p.traitsExplain_txt, ability.ability_Desc);
                    // The ability is set before the level, because the caption and the figure read
                    // back below are worked out from both.
                    frame.CurrentAbilityInfo = ability;
                    // Both ends count: level 0, before anything is learnt, and the top level
                    // itself, so a maximum of 5 gives six rounds.
                    for (int l = 0; l <= ability.GetMaxLevel(); ++l) {
                        frame.CurrentTraitLevel(l);
                        Check(frame.currentTraitLevel_txt, std::string(frame.currentTraitLevel_txt->text()), where, problems);
                        shown(p.targetFigure_txt, ability.ability_TEXT, {TraitsPopup::FigureText(frame.ApplyTraitFigure())});
                        Check(p.level_txt, std::to_string(l), where, problems);
                        const int price = ability.GetNextPrice(l);
                        // A negative price is no price to show, so it is passed over. What the
                        // label holds at the top level is measured after the loop.
                        if (price >= 0) Check(p.cost_txt, std::to_string(price), where, problems);
                    }
                }
                shown(p.level_txt, TextIds::MAX_LEVEL);
                shown(p.cost_txt, TextIds::MAX_LEVEL);
                shown(p.reset_label, TraitsPopup::RESET_TEXT);
                Check(p.myGold_txt, muchGold, where, problems);
            });
            ForEach<TraitsFrame>(screen, [&](TraitsFrame& f) {
                for (const AbilityInfo& ability : abilities) shown(f.traitName, ability.ability_Name);
            });
            ForEach<SkillPopup>(screen, [&](SkillPopup& p) { level(p.currentLevel_label, TextIds::LEVEL_SPACED); });
            ForEach<InGameResultBase>(screen, [&](InGameResultBase& p) { level(p.playerLevel_label, TextIds::LEVEL_SPACED); });
            ForEach<InGameSettingPopup>(screen, [&](InGameSettingPopup& p) { level(p.playerLevel_label, TextIds::LEVEL_TIGHT); });
            // No frames run in this test, so the screen is removed at once; otherwise templates
            // from earlier rounds would pile up in the world.
            world.DestroyImmediate(screen);
        }
    }
    // Failures are reported only now, so a single run names every label that does not fit, in each
    // language, and does not stop at the first.
    for (const Problem& p : problems) ADD_FAILURE() << p.where << ": \"" << p.text;
}

} // namespace
