// Label text: markup parsing, scripts and line layout with the system fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextLayout.h"

using namespace ef;

namespace {

// Checks label text in two stages: markup turned into plain text with style runs, then that text
// laid out into lines and fitted into labels. Parsed runs are flattened into pieces of text,
// colour and style, so a table of expected values can be compared field by field. The layout tests
// pass the parsed text and the settings to UITextLayout, or go through a UILabel, which does both
// steps when its text is set. They measure real glyphs and are therefore skipped when the font
// they need is not installed.
struct Piece {
    std::string text;
    std::string color;  // "" = the label's colour
    std::uint8_t style = 0;
};

// Alpha is left out, which is why "[FF000080]" is expected as "FF0000" and its alpha is checked
// separately.
std::string Hex(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.R8(), c.G8(), c.B8());
    return buf;
}

// A run's begin and end are byte offsets into the plain text, end exclusive, so the tags
// themselves take up no space in them.
std::vector<Piece> Pieces(const ParsedText& p) {
    std::vector<Piece> out;
    for (const TextStyleRun& r : p.runs) out.push_back({p.text.substr(r.begin, r.end - r.begin), r.hasColor ? Hex(r.color) : "", r.style});
    return out;
}

TEST(UITextMarkup, ColourAndStyleTagsBecomeRuns) {
    struct Case {
        const char* in;
        const char* plain;
        std::vector<Piece> pieces;
    };
    // In the nested case the first [-] goes from green back to red and the second back to no
    // colour. A change of style also closes a run, so the space between bold and underlined text
    // is a piece of its own, while brackets that are no tag split nothing.
    const std::vector<Case> cases = {
        {"[FFCB3E]Gold +10%[-]", "Gold +10%", {{"Gold +10%", "FFCB3E"}}},
        {"Lv.[FFCB3E]12[-] done", "Lv.12 done", {{"Lv.", ""}, {"12", "FFCB3E"}, {" done", ""}}},
        // Colours nest; [-] returns to the one before.
        {"a[FF0000]b[00FF00]c[-]d[-]e", "abcde", {{"a", ""}, {"b", "FF0000"}, {"c", "00FF00"}, {"d", "FF0000"}, {"e", ""}}},
        {"[ffcb3e]low[-]", "low", {{"low", "FFCB3E"}}},
        {"[FF000080]half", "half", {{"half", "FF0000"}}},
        {"[b]bold[/b] [u]line[/u]", "bold line", {{"bold", "", kTextBold}, {" ", ""}, {"line", "", kTextUnderline}}},
        // Brackets that are no tag stay as written; a stray [-] vanishes.
        {"[ZZZZZZ]x [12] [-]y", "[ZZZZZZ]x [12] y", {{"[ZZZZZZ]x [12] y", ""}}},
        {"[FFCB3E", "[FFCB3E", {{"[FFCB3E", ""}}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        ParsedText p;
        ParseTextMarkup(c.in, p);
        EXPECT_EQ(p.text, c.plain) << c.in;
        const std::vector<Piece> got = Pieces(p);
        // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.pieces.size()) << c.in;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.pieces[i].text) << c.in;
            EXPECT_EQ(got[i].color, c.pieces[i].color) << c.in;
            EXPECT_EQ(got[i].style, c.pieces[i].style) << c.in;
        }
    }
    ParsedText raw;
    ParseTextMarkup("[FFCB3E]x[-]", raw, false);
    EXPECT_EQ(raw.text, "[FFCB3E]x[-]") << "markup off: the text as it stands";
    ParsedText alpha;
    ParseTextMarkup("[FF000080]x", alpha);
    EXPECT_NEAR(alpha.runs[0].color.a, 128 / 255.f, 1e-3);
}

TEST(UITextMarkup, ScriptsOfCharacters) {
    EXPECT_EQ(ScriptOf(U'A'), TextScript::Latin);
    EXPECT_EQ(ScriptOf(U'골'), TextScript::Hangul);
    EXPECT_EQ(ScriptOf(U'ท'), TextScript::Thai);
    EXPECT_EQ(ScriptOf(U'1'), TextScript::Common);
    EXPECT_EQ(ScriptOf(U' '), TextScript::Common);
    EXPECT_TRUE(IsCombiningMark(U'\u0E49')); // Thai tone mark
    std::string s = "a골ท";
    // NextCodepoint moves i past the bytes it read: 1 for 'a', then 3 for each of the other two,
    // so i goes 1, 4, 7.
    std::size_t i = 0;
    EXPECT_EQ(NextCodepoint(s, i), U'a');
    EXPECT_EQ(NextCodepoint(s, i), U'골');
    EXPECT_EQ(NextCodepoint(s, i), U'ท');
    EXPECT_EQ(i, s.size());
    // The first two bytes of a three-byte sequence. The decoder gives the replacement character
    // and still moves to the end, so a loop over damaged text terminates.
    std::string broken = "\xE0\xB8";
    i = 0;
    EXPECT_EQ(NextCodepoint(broken, i), 0xFFFDu);
    EXPECT_EQ(i, broken.size());
}

class UITextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(720, 1280);
        if (UIFonts::FindFontFile("DejaVu Sans", false).empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    void TearDown() override { World::Get().Clear(); }
};

TEST_F(UITextLayoutTest, WrappingKeepsEveryLineInsideTheWidthAndLosesNoText) {
    const char* texts[] = {
        "The ember hero wakes up and walks into the endless field of monsters",
        "불꽃의 영웅이 깨어나 끝없는 들판으로 걸어 들어간다",
        "ผู้กล้าแห่งเปลวไฟตื่นขึ้นและเดินเข้าสู่ทุ่งกว้างไม่มีที่สิ้นสุด", // no spaces: breaks between syllables
    };
    for (const char* t : texts) {
        ParsedText p;
        ParseTextMarkup(t, p);
        UITextSettings s;
        s.pixelSize = 24;
        s.maxWidth = 220;
        UITextLayout layout;
        ASSERT_TRUE(layout.Layout(p, s));
        EXPECT_GE(layout.lineCount(), 2) << t;
        // Half a pixel of tolerance for rounding in the measured widths.
        EXPECT_LE(layout.width(), 220.5f) << t;
        EXPECT_TRUE(layout.fits()) << t;
        std::string joined;
        for (int i = 0; i < layout.lineCount(); ++i) joined += layout.LineText(p, i);
        // A space at a line break may belong to neither line, so spaces are removed from both
        // sides before comparing.
        std::string expected = p.text;
        std::erase(expected, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, expected) << t;
        for (int i = 0; i < layout.lineCount(); ++i) {
            // No line starts with a combining mark (a Thai vowel or tone mark cut from its consonant).
            const std::string line = layout.LineText(p, i);
            std::size_t k = 0;
            if (!line.empty()) {
                EXPECT_FALSE(IsCombiningMark(NextCodepoint(line, k))) << t << " line " << i;
            }
        }
    }
}

TEST_F(UITextLayoutTest, LabelsShrinkToFitAndResizeFreely) {
    GameObject* go = World::Get().CreateGameObject("Label");
    auto* label = go->AddComponent<UILabel>();
    label->SetDimensions(200, 40);
    label->fontSize = 40;
    // Without wrapping, the 200 px width can only be met by a smaller font size.
    label->multiLine = false;
    label->set_text("A rather long line of text");
    EXPECT_LT(label->finalFontSize(), 40);
    EXPECT_LE(label->printedSize().x, 200.5f);
    EXPECT_EQ(label->lineCount(), 1);

    // Fitting starts again from fontSize and not from the last shrunken size, so the label returns
    // to 40.
    label->set_text("Hi");
    EXPECT_EQ(label->finalFontSize(), 40) << "short text keeps its size";

    label->overflowMethod = UILabelOverflow::ResizeFreely;
    label->set_text("[FFCB3E]Gold[-] +10%");
    const Vector2 size = label->printedSize();
    // In this mode the label takes its width from the text, rounded up to a whole pixel.
    EXPECT_FLOAT_EQ(label->width, std::ceil(size.x));
    EXPECT_EQ(label->processedText(), "Gold +10%");

    // Newlines always break.
    label->set_text("one\ntwo\nthree");
    // multiLine is still false here; it stops wrapping but not explicit newlines.
    EXPECT_EQ(label->lineCount(), 3);
}

} // namespace
