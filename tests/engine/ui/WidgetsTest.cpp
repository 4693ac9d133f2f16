/*
 * Drives widgets with injected pointer, key and text input and checks their values and the
 * callbacks they fire. Each test builds its widget by hand, wires up the child objects it refers
 * to, and calls Step so that layout is in place before input arrives. Injected input is handled by
 * a following Step, whereas results of Click and Drag are checked straight after the call.
 * Listeners record what they receive, so the tests see how often callbacks ran and not just the
 * final state.
 */
#include <gtest/gtest.h>

#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;
using korvel::test::WindowCentre;

namespace {

class WidgetsTest : public korvel::test::UiFixture {
protected:
    /// A 400 x 400 viewport at the canvas centre over a content of ten 100-unit rows, each a button.
    ScrollRect* MakeScrollView() {
        canvas = MakeCanvas("Canvas");
        auto* view = MakeRect("Scroll", canvas, {-200, -200, 400, 400});
        view->AddComponent<Image>();
        auto* scroll = view->AddComponent<ScrollRect>();
        auto* content = GameObject::Create("Content", view);
        Transform* ct = content->transform();
        // The content spans the viewport's width and hangs from its top edge, so
        // anchoredPosition().y is the distance scrolled: 0 at the top and 1000 - 400 = 600 at the
        // end.
        ct->SetAnchors({0, 1}, {1, 1});
        ct->SetPivot({0.5f, 1});
        ct->SetSizeDelta({0, 1000});
        auto* group = content->AddComponent<VerticalLayoutGroup>();
        group->childControlWidth = true;
        group->childForceExpandHeight = false;
        for (int i = 0; i < 10; ++i) {
            auto* row = MakeRect("Row" + std::to_string(i), content, {0, 0, 400, 100});
            row->AddComponent<Image>();
            // The index is copied into the listener, because the loop variable is gone by the time
            // a row is clicked.
            row->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        scroll->content = ct;
        scroll->viewport = view->transform();
        scroll->vertical = true;
        return scroll;
    }

    GameObject* canvas = nullptr;
    std::vector<int> clicked;
};

}  // namespace

TEST_F(WidgetsTest, ScrollViewNormalizedPositionMapsContentEdgesToTheViewport) {
    auto* scroll = MakeScrollView();
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);  // content top at the viewport top

    scroll->SetVerticalNormalizedPosition(0);
    // Position 1 is the top and 0 the bottom, so 0 means scrolled by the full 600 units.
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);

    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 300, 0.01f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);  // no horizontal room: pinned
}

TEST_F(WidgetsTest, DraggingAScrollViewScrollsWithoutClickingTheRowUnderThePointer) {
    auto* scroll = MakeScrollView();
    Step();
    GameObject* row1 = scroll->content->Find("Row1")->gameObject();

    // The press starts on a row's button; once it becomes a drag it must scroll the view and not
    // click the row.
    ASSERT_TRUE(Drag(row1, 0, 200));
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 200, 0.5f);
    EXPECT_TRUE(clicked.empty());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 200.0f / 600, 1e-3);

    // Far past the end: the content stops at its bottom edge.
    Drag(scroll->gameObject(), 0, 2000);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);

    // A row scrolled out of the viewport cannot be tapped through the mask.
    scroll->SetVerticalNormalizedPosition(1);
    GameObject* row6 = scroll->content->Find("Row6")->gameObject();  // 600..700 below the top: hidden
    Click(row6);
    EXPECT_TRUE(clicked.empty());
    Click(row1);
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    // The drag below would end at 1 - 200 / 600 if the disabled view still reacted.
    scroll->SetEnabled(false);
    Drag(scroll->gameObject(), 0, 200);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextUpToItsLimitAndEndsEditOnReturn) {
    canvas = MakeCanvas("Canvas");
    auto* fieldObj = MakeRect("Field", canvas, {-200, -40, 400, 80});
    fieldObj->AddComponent<Image>();
    auto* field = fieldObj->AddComponent<InputField>();
    auto* shown = MakeRect("Text", fieldObj, {-200, -40, 400, 80})->AddComponent<Text>();
    auto* placeholder = MakeRect("Placeholder", fieldObj, {-200, -40, 400, 80})->AddComponent<Text>();
    placeholder->SetText("Room code");
    field->textComponent = shown;
    field->placeholder = placeholder;
    field->characterLimit = 6;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    Step();

    Input::InjectText("ignored");  // not focused yet
    Step();
    // Text typed without focus is dropped, not kept for later: it does not show up after the click
    // either.
    EXPECT_EQ(field->text(), "");

    ASSERT_TRUE(Click(fieldObj));
    EXPECT_TRUE(field->isFocused());
    // The line break is filtered out and does not end the edit. The limit counts characters, not
    // bytes: A, B, é, 1, 2 and 3 make six, although é takes more than one byte in UTF-8.
    Input::InjectText("AB\n");
    Input::InjectText("é12345");
    Step();
    EXPECT_EQ(field->text(), "ABé123");
    // Each injected piece fires one change, carrying the text as already cut to the limit.
    EXPECT_EQ(changes, (std::vector<std::string>{"AB", "ABé123"}));
    EXPECT_EQ(shown->text(), "ABé123");
    EXPECT_EQ(placeholder->tint().a, 0);

    // Four presses remove 3, 2, 1 and é, the last one as a whole character.
    Input::InjectKey(KeyCode::Backspace);
    Input::InjectKey(KeyCode::Backspace);
    Input::InjectKey(KeyCode::Backspace);
    Input::InjectKey(KeyCode::Backspace);
    Step();
    EXPECT_EQ(field->text(), "AB");
    Input::InjectKey(KeyCode::Return);
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"AB"}));

    // A tap elsewhere also ends an edit.
    Click(fieldObj);
    Input::InjectPointer(PointerAction::Down, {5, 5});
    Input::InjectPointer(PointerAction::Up, {5, 5});
    Step();
    // Ending an edit reports the text even though it has not changed since the last report.
    EXPECT_EQ(ends, (std::vector<std::string>{"AB", "AB"}));

    // Hiding a field being edited ends the edit too.
    Click(fieldObj);
    EXPECT_TRUE(field->isFocused());
    fieldObj->SetActive(false);
    // There is no Step in between: deactivating the object ends the edit at once.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 3u);

    // The limit also holds for text set from code, here on an inactive field.
    field->SetText("toolongtext");
    EXPECT_EQ(field->text(), "toolon");
}

TEST_F(WidgetsTest, SliderFollowsThePressAndReportsRelease) {
    canvas = MakeCanvas("Canvas");
    auto* sliderObj = MakeRect("Slider", canvas, {-200, -20, 400, 40});
    sliderObj->AddComponent<Image>();
    auto* slider = sliderObj->AddComponent<Slider>();
    auto* fill = GameObject::Create("Fill", sliderObj);
    // With a size delta of zero the fill is exactly as large as the span of its anchors, which the
    // slider moves.
    fill->transform()->SetSizeDelta({0, 0});
    slider->fillRect = fill->transform();
    slider->minValue = 16;
    slider->maxValue = 28;
    slider->wholeNumbers = true;
    std::vector<float> values;
    int ups = 0;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    slider->onPointerUp.AddListener([&] { ++ups; });
    Step();

    // Three quarters along: 16 + 12 * 0.75 = 25.
    const Vector2 at = Screen::viewport().CanvasToScreen({100, 0});
    Input::InjectPointer(PointerAction::Down, at);
    Step();
    Input::InjectPointer(PointerAction::Up, at);
    Step();
    EXPECT_EQ(slider->value(), 25);
    // The release at the same point fires no second change, only onPointerUp.
    EXPECT_EQ(values, (std::vector<float>{25}));
    EXPECT_EQ(ups, 1);
    // The fill shows the value as a share of the range: (25 - 16) / (28 - 16) = 0.75.
    EXPECT_NEAR(fill->transform()->anchorMax().x, 0.75f, 1e-4);

    // Values set from code are clamped and rounded too: 100 becomes the maximum of 28, and 16.4
    // becomes 16.
    slider->SetValue(100);
    EXPECT_EQ(slider->value(), 28);
    slider->SetValue(16.4f);
    EXPECT_EQ(slider->value(), 16);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    canvas = MakeCanvas("Canvas");
    auto* toggleObj = MakeRect("Toggle", canvas, {-50, -50, 100, 100});
    toggleObj->AddComponent<Image>();
    auto* toggle = toggleObj->AddComponent<Toggle>();
    auto* check = MakeRect("Check", toggleObj, {-40, -40, 80, 80})->AddComponent<Image>();
    // The check mark covers the middle of the toggle, so it is left out of pointer hits and
    // presses land on the toggle's own image.
    check->raycastTarget = false;
    toggle->graphic = check;
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool v) { values.push_back(v); });
    Step();
    EXPECT_EQ(engine().Service<UISystem>().drawList().commands().size(), 1u);  // the check mark is hidden

    Click(toggleObj);
    EXPECT_TRUE(toggle->isOn());
    // One command is for the toggle's own image and one for the check mark.
    EXPECT_EQ(engine().Service<UISystem>().drawList().commands().size(), 2u);
    Click(toggleObj);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}
