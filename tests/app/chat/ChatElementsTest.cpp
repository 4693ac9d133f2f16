/*
 * Checks the timing and visibility of single chat elements at a seat, then the emote picker the
 * player uses. A seat's view finds an element by name, plays its show and calls back when the show
 * ends; it refuses a second element while one is running unless AllowMultiple is set. The picker
 * tests add a panel whose items carry the same names, so a click has to travel from the panel
 * through the manager to the player's seat.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/chat/EmojiPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/app/chat/ChatTestTable.h"

using namespace CHAT_SYSTEM;
using korvel::test::ChatTable;

namespace {

TEST_F(ChatTable, APictureEmotePopsInStaysAndShrinksAway) {
    // The cast is unchecked and relies on the table building this element as a picture emote.
    auto* emote = static_cast<Korvel::KVEmoteWithSound*>(seats[1]->visual->Find("1:HAPPY"));
    int ended = 0;
    ASSERT_TRUE(seats[1]->visual->ShowEmote("1:HAPPY", [&] { ++ended; }));
    EXPECT_TRUE(seats[1]->visual->IsSequenceRunning);
    // The reveal starts from scale zero and takes 0.25 s, so it is complete by the 0.3 s checked
    // next.
    EXPECT_EQ(emote->transform()->localScale().x, 0);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(emote->transform()->localScale().x, 1);
    RunFor(0.9);  // 1.2 s: the hide has begun at 1 s, the show runs to 1.25 s
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(emote->gameObject()->activeSelf());
    // Now at 1.3 s, past the 1.25 s at which the show ends.
    RunFor(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(emote->gameObject()->activeSelf());
    EXPECT_FALSE(seats[1]->visual->IsSequenceRunning);
}

TEST_F(ChatTable, AQuickChatTextFadesInPopsAndSettles) {
    auto* text = static_cast<Korvel::KVChatTextz*>(seats[0]->visual->Find("0:gg"));
    int ended = 0;
    ASSERT_TRUE(seats[0]->visual->ShowEmote("0:gg", [&] { ++ended; }));
    EXPECT_EQ(text->CG->alpha(), 0);
    RunFor(0.27);
    EXPECT_FLOAT_EQ(text->CG->alpha(), 1);
    RunFor(0.25);
    // Frames do not land exactly on the peak of the pop, hence the tolerance.
    EXPECT_NEAR(text->transform()->localScale().x, Korvel::KVChatTextz::kPopScale, 0.02);
    // Now at 1.02 s: a text reports its end after 1 s, where a picture emote needs 1.25 s.
    RunFor(0.5);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(text->transform()->localScale().x, 1, 0.01);
    RunFor(0.3);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->CG->alpha(), 0);
}

TEST_F(ChatTable, OneElementAtATimeAtASeatUnlessTheViewAllowsMore) {
    ChatVisual* view = seats[3]->visual.get();
    // An empty callback is accepted when nobody needs to know about the end.
    ASSERT_TRUE(view->ShowEmote("3:SAD", {}));
    EXPECT_FALSE(view->ShowEmote("3:ANGRY", {}));
    view->AllowMultiple = true;
    EXPECT_TRUE(view->ShowEmote("3:ANGRY", {}));
    // The later one is drawn on top.
    EXPECT_EQ(view->transform()->GetChild(view->transform()->childCount() - 1)->gameObject()->name(), "3:ANGRY");
    // AllowMultiple is still on, so this refusal comes from the missing name and not from a busy
    // view.
    EXPECT_FALSE(view->ShowEmote("3:MISSING", {}));
}

TEST_F(ChatTable, AnElementShownAgainEndsTheEarlierShowAndStaysForItsOwn) {
    ChatVisual* view = seats[1]->visual.get();
    view->AllowMultiple = true;
    int first = 0, second = 0;
    ASSERT_TRUE(view->ShowEmote("1:HAPPY", [&] { ++first; }));
    RunFor(0.9);  // the first show's hide is due at 1 s
    ASSERT_TRUE(view->ShowEmote("1:HAPPY", [&] { ++second; }));
    // The first callback runs as soon as the second show begins, so a caller waiting for it is not
    // left hanging.
    EXPECT_EQ(first, 1);
    // The first show's hide was due 0.1 s into the second. At 0.95 s the element is still visible,
    // so that old hide no longer acts on it.
    RunFor(0.95);
    EXPECT_TRUE(Showing(seats[1], "1:HAPPY"));
    EXPECT_EQ(second, 0);
    // 1.35 s into the second show, past its own 1.25 s.
    RunFor(0.4);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Showing(seats[1], "1:HAPPY"));
}

TEST_F(ChatTable, ABotPicksAnyElementOfTheMoodEvenly) {
    auto* extra = korvel::test::MakeRect("1:HAPPY2", seats[1]->visual->gameObject(), {0, 0, 10, 10});
    auto* element = extra->AddComponent<ChatElement>();
    element->Name = "1:HAPPY2";
    seats[1]->visual->AllChatElements.push_back(element);
    std::set<std::string> seen;
    // With two equally likely choices, 64 picks would all fall on the same one with a chance of 2
    // in 2^64, so the test does not depend on luck.
    for (int i = 0; i < 64; ++i) seen.insert(seats[1]->visual->GetEmotions(EmotionIDs::HAPPY));
    EXPECT_EQ(seen, (std::set<std::string>{"1:HAPPY", "1:HAPPY2"}));
    seats[1]->visual->AllChatElements.clear();
    // A view with no matching element answers with an empty name.
    EXPECT_EQ(seats[1]->visual->GetEmotions(EmotionIDs::HAPPY), "");
}

// Adds a picker with two items to the chat table: child 0 is "0:HAPPY", child 1 is "0:gg".
class EmotePicker : public ChatTable {
protected:
    void SetUp() override {
        ChatTable::SetUp();
        panelObject = korvel::test::MakeRect("Picker", canvas, {0, 0, 600, 300});
        panel = panelObject->AddComponent<EmojiPanel>();
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "0:HAPPY" : "0:gg";
            // The items are 300 apart and 200 wide, so they do not overlap and a click reaches
            // exactly one.
            auto* item =
                korvel::test::MakeRect("Item" + std::to_string(i), panelObject, {-150.0f + 300 * i, 0, 200, 200});
            item->AddComponent<engine::Image>();
            auto* element = item->AddComponent<ChatElement>();
            element->Name = name;
            element->Button = item->AddComponent<engine::Button>();
            panel->m_ChatElements.push_back(element);
        }
        panelObject->SetActive(false);
        // The panel is handed over before the client player, because assigning the player is what
        // ties the panel's items to that seat.
        manager->EmotePanel = panel;
        manager->AssignClientPlayer(seats[0]);
        Step();
    }
    engine::GameObject* panelObject = nullptr;
    EmojiPanel* panel = nullptr;
};

TEST_F(EmotePicker, TheEmoteButtonTogglesThePanel) {
    panel->ShowPanel();
    EXPECT_TRUE(panel->isShown);
    EXPECT_TRUE(panelObject->activeSelf());
    // The same call opens and closes, depending on isShown.
    panel->ShowPanel();
    EXPECT_FALSE(panel->isShown);
    EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(EmotePicker, APickShowsTheEmoteAtThePlayersSeatAndClosesThePanel) {
    EXPECT_EQ(manager->ClientPlayer.get(), seats[0]);
    panel->ShowPanel();
    Step();
    ASSERT_TRUE(Click(panelObject->transform()->GetChild(1)->gameObject()));
    EXPECT_FALSE(panel->isShown);
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(Shown(), std::vector<std::string>{"0:gg"});
    EXPECT_TRUE(panel->m_ChatElements[1]->IsFromClient());
}

TEST_F(EmotePicker, AnItemWithoutAButtonIsNotWired) {
    auto* bare = korvel::test::MakeRect("Bare", panelObject, {0, 100, 10, 10})->AddComponent<ChatElement>();
    bare->Name = "0:SAD";
    panel->m_ChatElements.push_back(bare);
    // The new item was added after SetUp had wired the panel, so the assignment is repeated. The
    // item is marked as the client's even though it has no button to listen to.
    panel->AssignPlayer(seats[0]);
    EXPECT_TRUE(bare->IsFromClient());
    EXPECT_FALSE(bare->Button);
    // The wired items still answer.
    panel->ShowPanel();
    Step();
    ASSERT_TRUE(Click(panelObject->transform()->GetChild(0)->gameObject()));
    EXPECT_EQ(Shown(), std::vector<std::string>{"0:HAPPY"});
}

}  // namespace
