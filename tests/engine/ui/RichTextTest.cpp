/*
 * Checks how tagged text is split into styled spans and how a Text widget breaks, aligns and
 * shrinks lines to its rectangle. The parser test calls RichText directly with strings, while the
 * widget tests compare against widths measured by render::Fonts, so the expected widths follow the
 * font in use. The preferred sizes and lines() give fresh results after a setting changes, with no
 * Step needed. Only the wrapping test steps, because it also reads the draw list.
 */
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;

namespace {

constexpr Color kLime{0xD4 / 255.0f, 1, 0, 1};

// The defaults stand for plain text. An empty colour or size means that no tag set one, and it
// does not compare equal to any set value.
RichSpan Span(std::string text, bool bold = false, bool italic = false, std::optional<Color> color = std::nullopt,
              std::optional<float> size = std::nullopt) {
    return RichSpan{std::move(text), bold, italic, color, size};
}

}  // namespace

TEST(RichText, ParsesTheTagSubsetAndKeepsAnythingElseAsText) {
    struct Case {
        const char* text;
        std::vector<RichSpan> spans;
    };
    // A tag that is unknown, badly formed or has nothing to close stays in the text, and it does
    // not split the span: "stray </b> close" gives one span, not three. A known tag left open runs
    // to the end, and an empty string gives no spans rather than one empty span. An eight-digit
    // colour ends in alpha, so 80 is 128 / 255.
    const Case cases[] = {
        {"plain", {Span("plain")}},
        {"a <b>bold</b> word", {Span("a "), Span("bold", true), Span(" word")}},
        {"<i>x</i>", {Span("x", false, true)}},
        {"<b><i>both</i></b>", {Span("both", true, true)}},
        {"<color=#D4FF00>lime</color>!", {Span("lime", false, false, kLime), Span("!")}},
        {"<color=#FF000080>half</color>", {Span("half", false, false, Color{1, 0, 0, 128 / 255.0f})}},
        {"<color=red>r</color>", {Span("r", false, false, Color{1, 0, 0, 1})}},
        {"<size=50>big</size> small", {Span("big", false, false, std::nullopt, 50.0f), Span(" small")}},
        {"<color=#D4FF00><size=20>n</size>x</color>",
         {Span("n", false, false, kLime, 20.0f), Span("x", false, false, kLime)}},
        {"<b>open to the end", {Span("open to the end", true)}},
        {"stray </b> close", {Span("stray </b> close")}},
        {"<u>unknown</u>", {Span("<u>unknown</u>")}},
        {"<color=#12>bad</color>", {Span("<color=#12>bad</color>")}},
        {"<size=abc>bad</size>", {Span("<size=abc>bad</size>")}},
        {"a < b > c", {Span("a < b > c")}},
        {"1 < 2", {Span("1 < 2")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RichText::Parse(c.text), c.spans);
    }
    // Only the tags go; the space and the line break between them are text and stay.
    EXPECT_EQ(RichText::StripTags("<b>Copied</b> \n<color=#FFFFFF>42</color>"), "Copied \n42");
}

using TextTest = korvel::test::UiFixture;

TEST_F(TextTest, PreferredWidthIsTheWidestLineAndHeightCountsLines) {
    auto* canvas = korvel::test::MakeCanvas("Canvas");
    auto* label = korvel::test::MakeRect("Label", canvas, {-500, -100, 1000, 200})->AddComponent<Text>();
    label->fontSize = 40;
    label->SetText("short\n<b>a longer line</b>");
    const render::TextStyle plain{40, false, false}, bold{40, true, false};
    // The widest line is measured in its own bold style, not in the label's plain one.
    EXPECT_NEAR(label->preferredWidth(), render::Fonts::MeasureWidth("a longer line", bold), 0.5f);
    EXPECT_GT(label->preferredWidth(), render::Fonts::MeasureWidth("short", plain));
    EXPECT_NEAR(label->preferredHeight(), 2 * render::Fonts::LineHeight(plain), 0.5f);

    label->lineSpacing = 1.5f;
    // The factor applies to each line, the last included: 2 * 1.5 = 3 line heights, not 2.5.
    EXPECT_NEAR(label->preferredHeight(), 3 * render::Fonts::LineHeight(plain), 0.5f);
}

TEST_F(TextTest, WrapsAtWordsToTheRectangleAndAlignsEachLine) {
    auto* canvas = korvel::test::MakeCanvas("Canvas");
    // The label's font size is not set below, so this 36 has to match the size a Text starts with.
    const render::TextStyle style{36, false, false};
    const float word = render::Fonts::MeasureWidth("word", style);
    const float space = render::Fonts::MeasureWidth(" ", style);
    // Room for two words a line, not three.
    const float width = 2 * word + space + word / 2;
    auto* label = korvel::test::MakeRect("Label", canvas, {-width / 2, -200, width, 400})->AddComponent<Text>();
    label->SetText("word word word word word");
    label->alignment = TextAnchor::UpperRight;
    label->SetColor({0, 0, 1, 1});
    Step();

    // Five words at two a line give 2 + 2 + 1.
    ASSERT_EQ(label->lines().size(), 3u);
    EXPECT_NEAR(label->lines()[2].width, word, 0.5f);
    const auto& commands = engine().Service<UISystem>().drawList().commands();
    ASSERT_EQ(commands.size(), 1u);
    const auto& runs = commands.front().runs;
    ASSERT_EQ(runs.size(), 3u);
    // The space at the break belongs to neither line.
    EXPECT_EQ(runs[0].text, "word word");
    EXPECT_NEAR(runs[2].origin.x, width / 2 - word, 0.5f);  // right-aligned
    EXPECT_NEAR(runs[0].origin.y, 200, 0.01f);              // first line at the top
    EXPECT_LT(runs[1].origin.y, runs[0].origin.y);
    EXPECT_EQ(runs[0].color, (Color{0, 0, 1, 1}));

    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(label->lines().size(), 1u);
}

namespace {

std::string LineText(const LaidOutLine& line) {
    std::string text;
    for (const auto& run : line.runs) text += run.text;
    return text;
}

}  // namespace

TEST_F(TextTest, LetterSpacedTextBreaksBetweenItsWordsOnly) {
    auto* canvas = korvel::test::MakeCanvas("Canvas");
    const render::TextStyle bold{32, true, false};
    const std::string title = "K O R V E L   L U C K Y   R O U N D";
    // Room for "... R O" on the first line, not for the whole word after it.
    const float width = render::Fonts::MeasureWidth("K O R V E L   L U C K Y   R O", bold) + 2;
    auto* label = korvel::test::MakeRect("Title", canvas, {-width / 2, -40, width, 80})->AddComponent<Text>();
    label->fontSize = 32;
    label->fontStyle = FontStyle::Bold;
    label->SetText(title);
    ASSERT_EQ(label->lines().size(), 2u);
    // The break falls at the three-space gap although more letters would fit, and the gap itself
    // is dropped.
    EXPECT_EQ(LineText(label->lines()[0]), "K O R V E L   L U C K Y");
    EXPECT_EQ(LineText(label->lines()[1]), "R O U N D");

    label->SetText("a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h");  // no wider gaps: any space
    EXPECT_GT(label->lines().size(), 1u);
    for (const auto& line : label->lines()) EXPECT_LE(line.width, width + 0.5f);
}

TEST_F(TextTest, AWordWiderThanTheLineIsCutWithAnEllipsisUnlessBestFitShrinksIt) {
    auto* canvas = korvel::test::MakeCanvas("Canvas");
    const render::TextStyle style{40, false, false};
    // Only the first six of the word's eight letters fit at size 40, so it is too wide even on a
    // line of its own.
    const float width = render::Fonts::MeasureWidth("CONTIN", style);
    auto* label = korvel::test::MakeRect("Label", canvas, {-width / 2, -60, width, 120})->AddComponent<Text>();
    label->fontSize = 40;
    label->SetText("go CONTINUE");
    const auto& cut = label->lines();
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(LineText(cut[0]), "go");
    const std::string word = LineText(cut[1]);
    EXPECT_TRUE(cut[1].cut);
    // The ellipsis takes three bytes in UTF-8, so four bytes mean that at least one letter is
    // kept.
    EXPECT_GE(word.size(), 4u);
    EXPECT_EQ(word.substr(word.size() - 3), "\xE2\x80\xA6");
    // rfind with position 0 matches only at the start, so what is left before the ellipsis must be
    // a prefix of the word.
    EXPECT_EQ(std::string("CONTINUE").rfind(word.substr(0, word.size() - 3), 0), 0u) << word;
    EXPECT_LE(cut[1].width, width + 0.5f);

    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 12;
    const auto& fit = label->lines();
    ASSERT_EQ(fit.size(), 2u);
    EXPECT_EQ(LineText(fit[1]), "CONTINUE");
    EXPECT_FALSE(fit[1].cut);
    EXPECT_LE(fit[1].width, width + 0.5f);
    EXPECT_LT(fit[1].runs[0].size, 40);
    const float fitted = fit[1].runs[0].size;  // the largest size that fits, not the smallest
    // Half a unit larger would already overflow the line, so the fitted size is within 0.5 of the
    // limit.
    EXPECT_GT(render::Fonts::MeasureWidth("CONTINUE", {fitted + 0.5f, false, false}), width);
    EXPECT_LE(TextLayout::Height(fit), 120.5f);

    label->resizeTextMinSize = 39;  // not allowed small enough: cut at the smallest size
    EXPECT_TRUE(label->lines()[1].cut);
    EXPECT_NEAR(label->lines()[1].runs[0].size, 39, 0.01f);

    label->SetText("go");  // fits as it is: left at its size
    EXPECT_NEAR(label->lines()[0].runs[0].size, 40, 0.01f);
}
