// The offline table's layers and places on the real scene: what a tap reaches and what is drawn above what while
// panels are open, and where badges and buttons sit on the 1080 x 1920 canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/chat/KVEmojiPanel.h"
#include "app/table/AvatarLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ObjectPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "offline/KorvelPlayer.h"
#include "offline/table/KorvelUIManager.h"
#include "offline/table/LastHandPanel.h"
#include "scenes/OfflineTableScene.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using engine::GameObject;
using engine::Rect;
using Korvel::KorvelUIManager;

/// The axis-aligned canvas rectangle an object covers, rotation and scale included.
Rect Area(const GameObject* object) {
    // The box spans the smallest to the largest corner, so width and height are never negative,
    // even for a mirrored object. For a turned object it is larger than the object itself: a 10 x
    // 10 square at 45 degrees gives a box about 14.1 wide and high.
    engine::Vector3 c[4];
    object->transform()->GetWorldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from x 0 to 10
// and one from 10 to 15 are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Shared edges count as inside here. A rectangle that is cut by the border is neither Inside nor
// free of Overlap, which the emote list test uses.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// An object lies within itself, and a null object lies within nothing. The result of TopmostAt can
// therefore be passed straight in: a tap that reaches nothing simply gives false.
bool Within(const GameObject* object, const GameObject* ancestor) {
    for (const engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (t == ancestor->transform()) return true;
    return false;
}

/// The object a tap at the centre of `object` reaches: the topmost graphic that takes rays there.
GameObject* TopmostAt(const GameObject* object) {
    const Rect area = Area(object);
    const auto hits = engine::Engine::Current().Service<engine::UISystem>().Raycast(area.center());
    return hits.empty() ? nullptr : hits.front().gameObject;
}

/// The place of an active object in the drawing order: canvases in sort order, then depth first in child order.
int DrawIndex(const GameObject* object) {
    int index = 0, found = -1;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        // A hidden object is passed over with all its children and takes no number, so an object
        // under a hidden parent ends up with -1.
        if (!t->gameObject()->activeSelf()) return;
        // The number is taken before the children are walked, so a parent comes before, and is
        // drawn under, its children. A canvas with children A and B, where A has a child of its
        // own, gives canvas 0, A 1, A's child 2, B 3.
        if (t->gameObject() == object) found = index;
        ++index;
        for (engine::Transform* child : t->children()) walk(child);
    };
    // The count runs on from one canvas to the next, which makes numbers from different canvases
    // comparable.
    for (engine::Canvas* canvas : engine::Engine::Current().Service<engine::UISystem>().canvases())
        walk(canvas->transform());
    return found;
}

// Has no SetUp of its own: ui stays null until a test calls Idle, so that call comes first in each
// test.
class TableLayering : public korvel::test::UiFixture {
protected:
    /// The mini table with its rules card put away without starting the match: no deal runs, nothing is dealt.
    void Idle() {
        Korvel::OfflineSession::CurrentGameMode = Korvel::GameMode::MINI;
        scenes::BuildOfflineTableScene(*engine::SceneManager::GetActiveScene());
        Step();
        GameObject* overlay = GameObject::FindWithTag(KorvelUIManager::kTag);
        ui = overlay ? overlay->GetComponent<KorvelUIManager>() : nullptr;
        ASSERT_NE(ui, nullptr);
        // Cleared before the card is hidden, since it is what closing the rules would set off.
        ui->PostRulesAction = nullptr;
        ui->HideMiniRules();
        RunFor(0.4);
    }
    static GameObject* At(const std::string& path) { return engine::ObjectPath::FindActive(path); }
    // The table's root object stands for the screen when badges are checked against its edges.
    static Rect Screen() { return Area(engine::ObjectPath::Find("KorvelTable")); }

    KorvelUIManager* ui = nullptr;
};

TEST_F(TableLayering, EveryPanelCoversTheEmoteButtonAndCatchesItsTaps) {
    Idle();
    ui->SetEmojiButton(true);
    RunFor(0.2);
    GameObject* button = At("TableOverlay/EmojiPanel/EmojiButton");
    ASSERT_NE(button, nullptr);
    // The starting point for the cases below: if the button could not be reached even now, a panel
    // catching its tap would prove nothing.
    ASSERT_TRUE(Within(TopmostAt(button), button)) << "with nothing open the button takes the tap";

    struct Case {
        const char* panel;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"TableOverlay/LastHandPanel", [this] { ui->SetLastHandPanel({}); },
         [this] { ui->lasthandPanel->HidePanel(); }},
        {"TableOverlay/KVFinalScoreBoard", [this] { ui->ShowScoreBoard(1, 3, 1); }, [this] { ui->HideSCoreBoard(); }},
        {"TableOverlay/SettingsPanel", [this] { ui->ShowSettings(); },
         [this] { ui->SettingsPanel->HideSettingsPanel(); }},
        {"TableOverlay/RulesMini", [this] { ui->ShowMiniRules({}); }, [this] { ui->HideMiniRules(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        c.open();
        // Opening and closing are animated, so the places are measured a second later, when the
        // panel has come to rest.
        RunFor(1);
        GameObject* panel = At(c.panel);
        ASSERT_NE(panel, nullptr);
        GameObject* reached = TopmostAt(button);
        EXPECT_TRUE(Within(reached, panel)) << "the tap reaches " << (reached ? reached->name() : "nothing");
        // Checked apart from the tap, because the two can differ: a panel may catch rays and still
        // be drawn under the button.
        EXPECT_LT(DrawIndex(button), DrawIndex(panel)) << "the button is drawn under the panel";
        EXPECT_TRUE(Click(button));
        // EmojiClose shows while the emote panel is open, so its absence tells that the click went
        // to the covering panel and not through to the button.
        EXPECT_EQ(At("TableOverlay/EmojiPanel/EmojiClose"), nullptr) << "the emote panel stayed shut";
        // Closed before the next case, or a panel left open could catch the tap in place of the
        // one under test.
        c.close();
        RunFor(1);
    }
}

TEST_F(TableLayering, TheChallengePromptShowsAndAnswersAboveAnOpenSettingsPanel) {
    Idle();
    int accepted = 0;
    Korvel::KorvelNewCommonPanel* prompt = ui->NewCommonPanel;
    ASSERT_NE(prompt, nullptr);
    ui->ShowSettings();
    RunFor(1);
    ASSERT_TRUE(ui->SettingsPanel->shown);
    // The prompt is opened after the settings here, and the settings are reopened over the prompt
    // further down. Together the two orders rule out that the panel opened last simply wins.
    prompt->SetDoubleButton([&accepted] { ++accepted; });
    RunFor(0.5);
    GameObject* settings = At("TableOverlay/SettingsPanel");
    ASSERT_NE(settings, nullptr);
    for (GameObject* button : {prompt->CommonButton->gameObject(), prompt->PassButton->gameObject()}) {
        SCOPED_TRACE(button->name());
        EXPECT_TRUE(Within(TopmostAt(button), button));
        EXPECT_GT(DrawIndex(button), DrawIndex(settings)) << "the prompt is drawn over the settings panel";
    }
    // The settings opened over a running prompt also leave it on top.
    ui->SettingsPanel->HideSettingsPanel();
    RunFor(1);
    ui->ShowSettings();
    RunFor(1);
    EXPECT_TRUE(Within(TopmostAt(prompt->CommonButton->gameObject()), prompt->CommonButton->gameObject()));
    ASSERT_TRUE(Click(prompt->CommonButton->gameObject()));
    // Exactly one: the earlier ray checks press nothing, and the single click must run the action
    // once.
    EXPECT_EQ(accepted, 1);
}

TEST_F(TableLayering, BidBadgesStayOnTheScreenAndClearOfYourTurn) {
    Idle();
    ui->SetTurnIndicator(true);
    const Rect screen = Screen();
    const Rect turn = Area(ui->TurnIndicator);
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        Korvel::AvatarLoader* ring = ui->SeatLoader(seat);
        ASSERT_NE(ring, nullptr);
        // Each seat is put in its most crowded state, enlarged and with dealer mark and bid badge
        // together, before anything is measured.
        ui->SeatAvatar(seat)->ChangeScale(true);  // the seat's turn makes it bigger
        ui->SetDealerIndicator(seat, true);
        ui->SetTopBidderIndicator(seat, true, "20", 0);
        RunFor(0.3);  // the bubble's pop at its largest
        const Rect popped = Area(ring->BidHolder.get());
        EXPECT_TRUE(Inside(popped, screen)) << popped.x << " " << popped.x + popped.width;
        // YOUR TURN is compared with the badge of seat 0 alone, the player's own seat.
        if (seat == 0) {
            EXPECT_FALSE(Overlap(popped, turn)) << "the badge over YOUR TURN";
        }
        RunFor(1);
        // Measured again after the pop: the enlarged bubble had to fit the screen, while the badge
        // at its resting size has to leave the dealer mark free.
        const Rect badge = Area(ring->BidHolder.get()), dealer = Area(ring->Dealer.get());
        EXPECT_TRUE(Inside(dealer, screen));
        EXPECT_FALSE(Overlap(badge, dealer)) << "the bid badge on the dealer mark";
        ui->SetTopBidderIndicator(seat, false, "", 0);
        ui->SetDealerIndicator(seat, false);
        ui->SeatAvatar(seat)->ChangeScale(false);
        RunFor(0.4);
    }
}

TEST_F(TableLayering, TheGearKeepsClearOfOurTeamsMarkerAtEveryScore) {
    Idle();
    GameObject* gear = At("KorvelTable/SettingsButton");
    ASSERT_NE(gear, nullptr);
    const Rect button = Area(gear);
    // Brings up the state label, whose holder is looked up at each score below and has to be
    // active for Area to measure it.
    ui->SetStateInTopDownTeam("DOUBLE", true);
    for (int points = -6; points <= 6; ++points) {
        SCOPED_TRACE(points);
        ui->SetTopDownTeamPointInUI(points, true, false, false);
        // Waits a little longer than the move takes, so the cards are measured at their new place
        // and not on the way.
        RunFor(Korvel::KorvelTeamScoreView::kMoveDuration + 0.1);
        // A part that is not active at some score gives nullptr and is left out; those on show
        // must all keep clear of the gear.
        for (const char* part : {"RedPoint", "BlackPoint", "Cover"})
            if (GameObject* card = At(std::string("KorvelTable/TeamUs/TopDownTeamScoreView/Holder/") + part)) {
                EXPECT_FALSE(Overlap(Area(card), button)) << part;
            }
        EXPECT_FALSE(Overlap(Area(At("KorvelTable/TeamUs/TopDownTeamScoreView/StateHolder")), button));
    }
    EXPECT_TRUE(Within(TopmostAt(gear), gear)) << "the gear takes its own taps";
}

TEST_F(TableLayering, TheEmotePanelShowsWholeItemsOnEachOfItsTwoPages) {
    Idle();
    ui->SetEmojiButton(true);
    RunFor(0.2);
    ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/EmojiButton"));
    RunFor(1);
    const std::string list = "TableOverlay/EmojiPanel/Panel/Window/List";
    GameObject* content = At(list + "/Content");
    ASSERT_NE(content, nullptr);
    std::vector<GameObject*> faces, texts;
    // Children are sorted by whether the name starts with Emote_. Anything else lands among the
    // texts, so a stray child would show up as a wrong count below.
    for (engine::Transform* item : content->transform()->children())
        (item->gameObject()->name().rfind("Emote_", 0) == 0 ? faces : texts).push_back(item->gameObject());
    ASSERT_EQ(faces.size(), 5u);
    ASSERT_EQ(texts.size(), 5u);
    for (GameObject* text : texts)
        for (GameObject* face : faces)
            EXPECT_FALSE(Overlap(Area(text), Area(face))) << text->name() << " on " << face->name();
    // Each shortcut shows its section whole, and nothing of the other but what lies wholly outside the list.
    for (const char* shortcut : {"TEXTS", "EMOTES"}) {
        SCOPED_TRACE(shortcut);
        ASSERT_TRUE(ClickPath("TableOverlay/EmojiPanel/Panel/Window/Shortcuts/" + std::string(shortcut)));
        RunFor(0.2);
        const Rect view = Area(At(list));
        for (const auto* section : {&faces, &texts}) {
            // True when the section belongs to the pressed shortcut. For TEXTS the faces give true
            // == false, so false, and the texts give false == false, so true.
            const bool wanted = (section == &faces) == (std::string(shortcut) == "EMOTES");
            for (GameObject* item : *section) {
                // A wanted item must pass both checks, lying inside and overlapping, and an
                // unwanted one must fail both. An item cut by the edge overlaps without lying
                // inside, so it breaks one of them on either page.
                EXPECT_EQ(Inside(Area(item), view), wanted) << item->name();
                EXPECT_EQ(Overlap(Area(item), view), wanted) << item->name() << " cut by the list's edge";
            }
        }
    }
}

}  // namespace
