// Line breaking: every shipped text, in each of its languages, breaks only where ICU's word
// segmentation puts a word boundary (checked with ICU's word iterator, not the line iterator the
// layout uses); a word wider than its label shrinks the label first and is cut inside only when
// even the smallest size cannot hold it, and then never inside a grapheme cluster.
#include <gtest/gtest.h>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextLayout.h"

using namespace ef;

namespace {

// Byte offsets of ICU's word boundaries in a UTF-8 text.
std::set<std::size_t> WordBoundaries(const std::string& text) {
    std::set<std::size_t> out;
    UErrorCode e = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_WORD, "", nullptr, 0, &e);
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &e);
    ubrk_setUText(it, &ut, &e);
    EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it)) out.insert(static_cast<std::size_t>(p));
    utext_close(&ut);
    ubrk_close(it);
    return out;
}

// Every text of one column of the shipped localisation table.
std::vector<std::string> ShippedTexts(const char* column) {
    std::ifstream in(std::string(EMBERFIELD_SOURCE_ASSETS) + "/Data/LocalizeTable.json");
    const nlohmann::json rows = nlohmann::json::parse(in);
    std::vector<std::string> out;
    for (const auto& row : rows)
        if (row.contains(column) && row[column].is_string() && !row[column].get<std::string>().empty())
            out.push_back(row[column].get<std::string>());
    return out;
}

class UILineBreakTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(720, 1280);
        for (const char* family : {"DejaVu Sans", "NanumGothic", "Garuda"})
            if (UIFonts::FindFontFile(family, false).empty()) GTEST_SKIP() << family << " is not installed";
    }
    void TearDown() override { World::Get().Clear(); }
};

// Lays `text` out at `width` without cutting words and checks where its lines start.
void ExpectBreaksAtWordBoundaries(const std::string& text, float width, const char* language) {
    ParsedText p;
    ParseTextMarkup(text, p);
    UITextSettings s;
    s.pixelSize = 24;
    s.maxWidth = width;
    s.breakWords = false;
    UITextLayout layout;
    ASSERT_TRUE(layout.Layout(p, s));
    const std::set<std::size_t> words = WordBoundaries(p.text);
    std::size_t from = 0;
    std::string joined;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const std::string line = layout.LineText(p, i);
        joined += line;
        const std::size_t at = p.text.find(line, from);
        ASSERT_NE(at, std::string::npos) << language << " " << text;
        if (i > 0 && !line.empty()) {
            EXPECT_TRUE(words.count(at)) << language << " at " << width << " px, line " << i << " starts inside a word: \""
                                         << p.text.substr(0, at) << "|" << p.text.substr(at) << "\"";
        }
        from = at + line.size();
    }
    std::string all = p.text;
    std::erase(all, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, all) << language << ": no text lost";
}

TEST_F(UILineBreakTest, ShippedTextsBreakOnlyAtWordBoundariesInEveryLanguage) {
    struct Column {
        const char* key;
        const char* language;
    };
    for (const Column c : {Column{"TH", "Thai"}, Column{"KOR", "Korean"}, Column{"ENG", "English"}}) {
        const std::vector<std::string> texts = ShippedTexts(c.key);
        ASSERT_GT(texts.size(), 200u) << c.language;
        for (const std::string& t : texts)
            for (float width : {150.f, 260.f, 420.f}) ExpectBreaksAtWordBoundaries(t, width, c.language);
    }
}

TEST_F(UILineBreakTest, ThaiSyllablesAndKoreanWordsStayWhole) {
    // The cuts players saw: "ส|ร้าง", "ที่อ|ยู่". Korean breaks at spaces only, as Korean is set.
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> whole; // never split across two lines
    };
    const std::vector<Case> cases = {
        {"มีดสั้นระเบิดเมื่อโดนเป้าหมาย สร้างความเสียหายแก่ศัตรูทุกตัวที่อยู่ใกล้", 120, {"สร้าง", "อยู่", "ระเบิด"}},
        {"มีดสั้นระเบิดเมื่อโดนเป้าหมาย สร้างความเสียหายแก่ศัตรูทุกตัวที่อยู่ใกล้", 200, {"สร้าง", "อยู่", "ศัตรู"}},
        {"ขว้างมีดสั้นใส่ศัตรูที่อยู่ใกล้ที่สุด", 90, {"ขว้าง", "อยู่", "ที่สุด"}},
        {"단검이 적중하면 폭발하여 주변의 모든 적에게 피해를 줍니다.", 110, {"단검이", "적중하면", "폭발하여", "적에게"}},
        {"Daggers explode on impact and hurt every enemy close by.", 110, {"Daggers", "explode", "impact"}},
    };
    for (const Case& c : cases) {
        ParsedText p;
        ParseTextMarkup(c.text, p);
        UITextSettings s;
        s.pixelSize = 24;
        s.maxWidth = c.width;
        UITextLayout layout;
        ASSERT_TRUE(layout.Layout(p, s));
        EXPECT_GE(layout.lineCount(), 2) << c.text;
        EXPECT_FALSE(layout.brokeInsideWord()) << c.text;
        for (const std::string& word : c.whole) {
            bool found = false;
            for (int i = 0; i < layout.lineCount(); ++i) found |= layout.LineText(p, i).find(word) != std::string::npos;
            EXPECT_TRUE(found) << "\"" << word << "\" was split in \"" << c.text << "\" at " << c.width << " px";
        }
    }
}

TEST_F(UILineBreakTest, AWordWiderThanItsLabelShrinksItFirstAndIsCutOnlyAsALastResort) {
    struct Case {
        const char* word;
        float width;       // fits the word at some smaller size
        float tinyWidth;   // too narrow for the word even at the smallest size
    };
    const std::vector<Case> cases = {
        {"Unbreakable", 150, 20},
        {"적중하면폭발하여", 150, 20}, // one Korean word
        {"ประสบการณ์", 120, 16},
        {"ศักดิ์สิทธิ์", 90, 14},
    };
    for (const Case& c : cases) {
        GameObject* go = World::Get().CreateGameObject("Label");
        auto* label = go->AddComponent<UILabel>();
        label->fontSize = 40;
        label->SetDimensions(c.width, 120);
        label->set_text(c.word);
        EXPECT_LT(label->finalFontSize(), 40) << c.word << ": shrunk";
        EXPECT_EQ(label->lineCount(), 1) << c.word << ": kept whole";
        EXPECT_FALSE(label->brokeInsideWord()) << c.word;
        EXPECT_TRUE(label->textFits()) << c.word;

        label->SetDimensions(c.tinyWidth, 400);
        EXPECT_TRUE(label->brokeInsideWord()) << c.word << ": nothing else fits";
        EXPECT_GE(label->lineCount(), 2) << c.word;
        std::string joined;
        for (int i = 0; i < label->lineCount(); ++i) {
            const std::string line = label->LineText(i);
            std::size_t k = 0;
            ASSERT_FALSE(line.empty()) << c.word;
            EXPECT_FALSE(IsCombiningMark(NextCodepoint(line, k))) << c.word << " line " << i << " starts with a mark";
            joined += line;
        }
        EXPECT_EQ(joined, c.word);
        World::Get().DestroyImmediate(go);
    }
}

} // namespace
