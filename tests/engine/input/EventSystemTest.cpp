/*
 * Checks how pointer and key input reaches user-interface objects. A test builds a canvas with
 * targets, runs a frame, and then injects input through Input or the fixture's Click and Drag
 * helpers. The event system casts a ray, picks the topmost object that takes rays, and calls the
 * handlers on it or on an ancestor. Recorder components turn those calls into "name:event" lines
 * in one shared log, so a test compares both the receivers and the order. Canvas units are centred
 * with y up, while injected window positions have y down, so many expected numbers come from that
 * conversion.
 */
#include <gtest/gtest.h>

#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;
using korvel::test::WindowCentre;

namespace {

/// Logs every pointer event it gets, with the object name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // Not owned; while it is null, events are dropped silently.
    std::vector<std::string>* log = nullptr;
    // A copy, because the handler gets a reference to the event and the test reads the data after
    // the dispatch is over.
    PointerEventData lastClick;

    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData& d) override {
        lastClick = d;
        Add("click");
    }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }

private:
    void Add(const char* what) {
        // Builds lines such as "Card:down", the form that the expected logs and the hover filter
        // rely on.
        if (log) log->push_back(gameObject()->name() + ":" + what);
    }
};

class EventSystemTest : public korvel::test::UiFixture {
protected:
    /// A target image with a recorder, `rect` in canvas units.
    Recorder* Target(GameObject* parent, const std::string& name, Rect rect) {
        auto* go = MakeRect(name, parent, rect);
        // The image gives the ray something to hit; the recorder only listens.
        go->AddComponent<Image>();
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    /// The log without hover events.
    std::vector<std::string> Presses() const {
        // Moving the pointer onto a target also produces enter and exit lines, which would clutter
        // tests that are about pressing.
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos) out.push_back(e);
        return out;
    }
    // Shared by the recorders made through Target, so it keeps the order of events across objects.
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(EventSystemTest, ClickGoesToTheTopmostTargetWithScreenAndCanvasPositions) {
    auto* canvas = MakeCanvas("Canvas");
    auto* below = Target(canvas, "Below", {-200, -200, 400, 400});
    auto* above = Target(canvas, "Above", {0, 0, 100, 100});
    Step();

    ASSERT_TRUE(Click(above->gameObject()));
    EXPECT_EQ(Presses(), (Log{"Above:down", "Above:up", "Above:click"}));
    const PointerEventData& d = above->lastClick;
    // The rectangle starts at 0 and is 100 wide and high, so a click on its middle lands at (50,
    // 50) from the canvas centre.
    EXPECT_NEAR(d.canvasPosition.x, 50, 0.5f);
    EXPECT_NEAR(d.canvasPosition.y, 50, 0.5f);
    // 540 x 960 window, half a pixel per unit, y up from the bottom.
    EXPECT_NEAR(d.position.x, 270 + 25, 0.5f);
    EXPECT_NEAR(d.position.y, 480 + 25, 0.5f);

    log.clear();
    above->transform()->SetAsFirstSibling();  // now drawn first, so below covers it
    Step();
    // The click still aims at the middle of Above, a point that Below covers as well, so only the
    // drawing order decides who gets it.
    Click(above->gameObject());
    EXPECT_EQ(Presses(), (Log{"Below:down", "Below:up", "Below:click"}));
    (void)below;
}

// The label covers the whole button, so the ray hits the text. The text does not handle the click
// itself, and the event climbs to the parent that does.
TEST_F(EventSystemTest, ClickOnALabelBubblesToItsButton) {
    auto* canvas = MakeCanvas("Canvas");
    auto* buttonObj = MakeRect("Button", canvas, {-100, -50, 200, 100});
    buttonObj->AddComponent<Image>();
    auto* button = buttonObj->AddComponent<Button>();
    auto* label = MakeRect("Label", buttonObj, {-100, -50, 200, 100})->AddComponent<Text>();
    label->SetText("Play");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();

    ASSERT_TRUE(Click(label->gameObject()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->label(), label);

    button->SetInteractable(false);
    Click(label->gameObject());
    EXPECT_EQ(clicks, 1);
    // Each way of silencing the button is undone before the next is tried, so an unchanged count
    // can be put down to one cause.
    button->SetInteractable(true);
    // The group acts on the button from outside: the button's own flag is true again, yet the
    // click is still refused.
    buttonObj->AddComponent<CanvasGroup>()->interactable = false;
    Click(label->gameObject());
    EXPECT_EQ(clicks, 1);
    buttonObj->GetComponent<CanvasGroup>()->interactable = true;
    button->onClick.RemoveAllListeners();
    Click(label->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ADragNeverEndsInAClickAndASmallWobbleStillClicks) {
    auto* canvas = MakeCanvas("Canvas");
    auto* card = Target(canvas, "Card", {-100, -100, 200, 200});
    Step();

    // The 90 units are 45 pixels in three steps. The first step of 15 already passes the drag
    // threshold, so begin and the first drag come together, and each step reports one drag.
    ASSERT_TRUE(Drag(card->gameObject(), 90, 0, 3));  // 15 pixels a step
    // Up is sent before end, and the click is left out because the press turned into a drag.
    EXPECT_EQ(Presses(),
              (Log{"Card:down", "Card:begin", "Card:drag", "Card:drag", "Card:drag", "Card:up", "Card:end"}));

    // 8 units is 4 pixels here: under the drag threshold.
    log.clear();
    Drag(card->gameObject(), 8, 0, 2);
    EXPECT_EQ(Presses(), (Log{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(EventSystemTest, ReleasingOverAnotherObjectDoesNotClick) {
    auto* canvas = MakeCanvas("Canvas");
    auto* a = Target(canvas, "A", {-300, -50, 100, 100});
    auto* b = Target(canvas, "B", {200, -50, 100, 100});
    b->SetEnabled(false);  // b takes rays but has no live handler
    Step();
    // Press and release go into separate frames, so the system sees the pointer move from one
    // object to the other while held.
    Input::InjectPointer(PointerAction::Down, WindowCentre(a->gameObject()));
    Step();
    Input::InjectPointer(PointerAction::Up, WindowCentre(b->gameObject()));
    Step();
    // The release goes to the object that was pressed. There is no click, because the pointer was
    // no longer over it.
    EXPECT_EQ(Presses(), (Log{"A:down", "A:up"}));
}

TEST_F(EventSystemTest, DisabledRaycasterAndNonBlockingGroupsLetInputThrough) {
    auto* back = MakeCanvas("Back", 0);
    // The higher order puts this canvas in front. Both targets share the same rectangle, so the
    // click position stays the same throughout.
    auto* front = MakeCanvas("Front", 1);
    Target(back, "Under", {-200, -200, 400, 400});
    auto* over = Target(front, "Over", {-200, -200, 400, 400});
    Step();
    Click(over->gameObject());
    EXPECT_EQ(Presses().back(), "Over:click");

    log.clear();
    // A canvas without a working raycaster offers no targets, though its image is still there, and
    // the ray goes on to the canvas behind.
    front->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Click(over->gameObject());
    EXPECT_EQ(Presses(), (Log{"Under:down", "Under:up", "Under:click"}));

    log.clear();
    front->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    // The raycaster is back on, so this time the group alone lets the ray through.
    front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Click(over->gameObject());
    EXPECT_EQ(Presses(), (Log{"Under:down", "Under:up", "Under:click"}));

    log.clear();
    // The front canvas still lets rays pass, so with the back one switched off as well nobody
    // receives the tap.
    back->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Click(over->gameObject());
    EXPECT_TRUE(Presses().empty());
}

TEST_F(EventSystemTest, TransparentTapCatcherStillTakesTheTap) {
    auto* canvas = MakeCanvas("Canvas");
    Target(canvas, "Button", {-50, -50, 100, 100});
    // Created after the button and as large as the canvas, so it lies on top and covers the
    // button's centre.
    auto* backdrop = MakeRect("Backdrop", canvas, {-540, -960, 1080, 1920});
    backdrop->AddComponent<Image>()->SetAlpha(0);
    auto* trigger = backdrop->AddComponent<EventTrigger>();
    int ups = 0;
    trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) {
        ++ups;
        trigger->Clear();  // clearing from inside a listener is safe
    });
    Step();
    Click(backdrop);
    Click(backdrop);
    // The first release removed the listener, so the second tap adds nothing to the count.
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(Presses().empty());

    // Hit testing depends on this flag and not on how visible the image is. With it off, the tap
    // falls through to the button.
    backdrop->GetComponent<Image>()->raycastTarget = false;
    Click(backdrop);
    EXPECT_EQ(Presses().back(), "Button:click");
}

TEST_F(EventSystemTest, HoverSendsEnterAndExitUpTheTree) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = Target(canvas, "Panel", {-200, -200, 400, 400});
    auto* inner = Target(panel->gameObject(), "Inner", {-50, -50, 100, 100});
    Step();
    Input::InjectPointer(PointerAction::Move, WindowCentre(inner->gameObject()));
    Step();
    // Entering runs from the outermost object inwards, and the panel counts as entered even though
    // the pointer is over its child.
    EXPECT_EQ(log, (Log{"Panel:enter", "Inner:enter"}));
    log.clear();
    // 70 pixels are 140 units. Inner reaches 50 units from the centre and Panel 200, so the
    // pointer leaves the first and stays in the second.
    Input::InjectPointer(PointerAction::Move, {WindowCentre(inner->gameObject()).x + 70, 480});
    Step();
    EXPECT_EQ(log, (Log{"Inner:exit"}));
    log.clear();
    // Panel covers 170 to 370 pixels across and 380 to 580 down, so this corner position lies
    // outside it.
    Input::InjectPointer(PointerAction::Move, {5, 5});
    Step();
    EXPECT_EQ(log, (Log{"Panel:exit"}));
}

TEST_F(EventSystemTest, InputStateCountsFingersAndTheBackKeyForOneFrame) {
    Input::InjectPointer(PointerAction::Down, {100, 900}, 0);
    Input::InjectPointer(PointerAction::Down, {300, 100}, 1);
    Input::InjectKey(KeyCode::Back);
    Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The mouse follows the first finger and not the later one. With the window 960 pixels high, y
    // becomes 960 - 900 = 60.
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 60, 0}));  // y up
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The back key is read as Escape.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // The "down" state lasts for the frame of the press, while GetMouseButton stays true for as
    // long as the finger is held.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectPointer(PointerAction::Up, {100, 900}, 0);
    Input::InjectPointer(PointerAction::Up, {300, 100}, 1);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The count is read one frame after the release, once the "up" state has had its frame.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // With this off, the first finger down keeps the pointer. Finger 4 is ignored, its later move
    // included, and finger 3 remains the one touch.
    Input::multiTouchEnabled = false;
    Input::InjectPointer(PointerAction::Down, {100, 900}, 3);
    Input::InjectPointer(PointerAction::Down, {300, 100}, 4);
    Input::InjectPointer(PointerAction::Move, {310, 100}, 4);
    Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST_F(EventSystemTest, WithMultiTouchOffASecondFingerCannotPressAnything) {
    auto* canvas = MakeCanvas("Canvas");
    auto* a = Target(canvas, "A", {-300, -50, 100, 100});
    auto* b = Target(canvas, "B", {200, -50, 100, 100});
    Input::multiTouchEnabled = false;
    Step();
    Input::InjectPointer(PointerAction::Down, WindowCentre(a->gameObject()), 0);
    // Pressed in the same frame as the first finger, so the test also covers two presses that
    // arrive together.
    Input::InjectPointer(PointerAction::Down, WindowCentre(b->gameObject()), 1);
    Step();
    Input::InjectPointer(PointerAction::Up, WindowCentre(a->gameObject()), 0);
    Input::InjectPointer(PointerAction::Up, WindowCentre(b->gameObject()), 1);
    Step();
    EXPECT_EQ(Presses(), (Log{"A:down", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, ANestedCanvasTakesInputOnlyThroughItsOwnRaycaster) {
    auto* root = MakeCanvas("Root");
    auto* popupObj = MakeRect("Popup", root, {-200, -200, 400, 400});
    // Gives the popup a canvas of its own but no raycaster yet, so its contents are drawn but
    // cannot be hit.
    auto* popup = popupObj->AddComponent<Canvas>();
    auto* inPopup = Target(popupObj, "InPopup", {-100, -100, 200, 200});
    Step();
    Click(inPopup->gameObject());
    EXPECT_TRUE(Presses().empty());  // the root's raycaster does not answer for the popup

    auto* raycaster = popupObj->AddComponent<GraphicRaycaster>();
    Click(inPopup->gameObject());
    EXPECT_EQ(Presses().back(), "InPopup:click");

    log.clear();
    raycaster->SetEnabled(false);
    Click(inPopup->gameObject());
    EXPECT_TRUE(Presses().empty());
    popup->SetEnabled(false);
    // The draw list is read after a frame that ran with the canvas disabled. The only image is
    // inside the popup, so the list must be empty.
    Step();
    EXPECT_TRUE(engine().Service<UISystem>().drawList().empty());
}

TEST_F(EventSystemTest, AHandlerMayDestroyWhatItWasCalledOn) {
    auto* canvas = MakeCanvas("Canvas");
    auto* closeObj = MakeRect("Close", canvas, {-50, -50, 100, 100});
    closeObj->AddComponent<Image>();
    auto* close = closeObj->AddComponent<Button>();
    // Destroys the button while its own click event is still being raised, so the dispatch must
    // not touch the button afterwards.
    close->onClick.AddListener([closeObj] { Object::DestroyImmediate(closeObj); });
    auto* dragged = Target(canvas, "Dragged", {200, -50, 100, 100});
    auto* trigger = dragged->gameObject()->AddComponent<EventTrigger>();
    // Destroys the target at the start of the drag. The remaining steps and the release then have
    // no receiver and must pass without one.
    trigger->AddListener(EventTriggerType::BeginDrag,
                         [go = dragged->gameObject()](PointerEventData&) { Object::DestroyImmediate(go); });
    Step();

    ASSERT_TRUE(Click(closeObj));
    EXPECT_EQ(canvas->transform()->Find("Close"), nullptr);
    ASSERT_TRUE(Drag(dragged->gameObject(), 100, 0, 3));
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(EventSystemTest, ALetterboxedWindowMapsPointersOntoTheCanvas) {
    // The height sets the scale, 960 / 1920 = 0.5 pixels a unit, so the canvas is 540 pixels wide
    // in the middle of 1200.
    Screen::SetSize(1200, 960);  // wider than portrait: bars left and right
    auto* canvas = MakeCanvas("Canvas");
    auto* corner = Target(canvas, "Corner", {440, 860, 100, 100});  // the canvas's top-right corner
    Step();
    const Vector2 at = WindowCentre(corner->gameObject());
    // The corner's centre is (440 + 50, 860 + 50) = (490, 910) in units, or (245, 455) in pixels
    // from the window centre at (600, 480). Its y is subtracted because window positions grow
    // downwards.
    EXPECT_NEAR(at.x, 600 + 245, 0.5f);  // 0.5 pixels a unit, centred
    EXPECT_NEAR(at.y, 480 - 455, 0.5f);
    Click(corner->gameObject());
    EXPECT_EQ(Presses().back(), "Corner:click");
    EXPECT_NEAR(corner->lastClick.canvasPosition.x, 490, 0.5f);

    const Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // Takes the recorded screen position, with y up, back into canvas units, which must undo the
    // bars and the scale and give (490, 910) again.
    const Vector3 world = camera->ScreenToWorldPoint({corner->lastClick.position.x, corner->lastClick.position.y, 0});
    EXPECT_NEAR(world.x, 490, 0.5f);
    EXPECT_NEAR(world.y, 910, 0.5f);
    // The reverse mapping has to return the starting height, which shows that the two conversions
    // agree.
    EXPECT_NEAR(camera->WorldToScreenPoint(world).y, corner->lastClick.position.y, 0.01f);
}
