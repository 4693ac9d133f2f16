/*
 * Checks which emotes the chat manager lets through, how bots react and how their moods change.
 * One show at a time holds the whole table: emojiSequenceRunning is raised when a show starts,
 * drops other broadcasts meanwhile and must fall again however the show ends. Random decisions
 * take their values from the front of draws, so each script lists them in the order the manager
 * asks, and an empty or untouched script proves how many were used. EmotionValues are written in
 * the order HAPPY, SAD, ANGRY, SARCASTIC, ANNOYED.
 */
#include <gtest/gtest.h>

#include "tests/app/chat/ChatTestTable.h"

using namespace CHAT_SYSTEM;
using korvel::test::ChatTable;

namespace {

// A picture emote is on show for its reveal (0.25 s) and ShowDuration (1 s).
constexpr double kEmoteShow = 1.25;

TEST_F(ChatTable, PlayerPickIsShownAndEveryOtherBroadcastIsDroppedUntilItsShowEnds) {
    manager->ShowEmotionByName(seats[0], "0:HAPPY", true, true);
    EXPECT_TRUE(manager->emojiSequenceRunning);
    // The last two flags, here true and false, skip the emote's random gate and leave the seat's
    // mood unadjusted.
    manager->ShowEmotionByTag(seats[1], EmotionIDs::ANGRY, false, true, false);
    manager->ShowEmotionByName(seats[0], "0:SAD", false, true);
    EXPECT_EQ(Shown(), std::vector<std::string>{"0:HAPPY"});

    RunFor(kEmoteShow - 0.1);
    EXPECT_TRUE(manager->emojiSequenceRunning);
    // Now at 1.35 s, 0.1 s after the show's end; before this step it was 0.1 s short of it.
    RunFor(0.2);
    EXPECT_FALSE(manager->emojiSequenceRunning);
    EXPECT_TRUE(Shown().empty());

    // The same call that was dropped above now succeeds, so the flag alone had blocked it.
    manager->ShowEmotionByTag(seats[1], EmotionIDs::ANGRY, false, true, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"1:ANGRY"});
}

TEST_F(ChatTable, PlayerPickWhileABotEmoteIsOnShowIsDropped) {
    manager->ShowEmotionByTag(seats[3], EmotionIDs::ANNOYED, false, true, false);
    RunFor(0.5);
    manager->ShowEmotionByName(seats[0], "0:gg", true, true);
    EXPECT_EQ(Shown(), std::vector<std::string>{"3:ANNOYED"});
}

TEST_F(ChatTable, ABotReactsToAPickOnlyWithADrawAtOrAboveTheChance) {
    struct Case {
        float draw;
        bool reacts;
    };
    // 0.76 and 0.77 lie on either side of the chance, and 1.0 is the top of the range.
    for (const Case c : {Case{0.77f, true}, Case{0.76f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.draw);
        // reaction draw, delay 0.5 of m_MaxDelay, first candidate (seat 1); its mood: HAPPY allowed, HAPPY
        // picked, shown (above 0.75).
        draws = {c.draw, 0.5f, 0.0f, 0.9f, 0.0f, 0.8f};
        manager->ShowEmotionByName(seats[0], "0:gg", true, true);
        RunFor(1.05);  // the text's show ends after ShowDuration
        EXPECT_FALSE(manager->emojiSequenceRunning);
        // The reaction is due half of m_MaxDelay after the text's end at 1 s: it is still absent
        // at 1.45 s and present at 1.65 s.
        RunFor(0.4);
        EXPECT_FALSE(Showing(seats[1], "1:HAPPY"));
        RunFor(0.2);
        EXPECT_EQ(Showing(seats[1], "1:HAPPY"), c.reacts);
        RunFor(3);
        EXPECT_TRUE(Shown().empty());
        // Without a reaction only the first value is used, and the rest would spoil the next case.
        draws.clear();
    }
}

TEST_F(ChatTable, AReactionComesFromABotOtherThanTheSenderAndAsksForNoFurtherReaction) {
    // Seat 2 sends; the candidates are seats 1 and 3; the last draw of the pick picks seat 3.
    draws = {0.9f, 0.0f, 0.99f, 0.9f, 0.0f, 0.8f};
    // 0.9 allows the reaction, 0.0 removes its delay and 0.99 takes the last of the two
    // candidates; the remaining three values settle the mood and its gate.
    manager->BroadcastMessage("2:SAD", seats[2], true);
    RunFor(kEmoteShow + 0.1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"3:HAPPY"});
    // The reaction's own end draws nothing more: the rest of the script stays unread.
    draws = {0.99f};
    RunFor(kEmoteShow + 0.1);
    // The single value would have been taken by a reaction draw, so its survival shows that a
    // reaction does not set off another.
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ChatTable, AShowThatNeverStartsDoesNotBlockLaterEmotes) {
    struct Case {
        const char* what;
        std::function<void()> cause;
        std::string emote;
    };
    const Case cases[] = {
        {"element missing", [] {}, "1:NOPE"},
        {"view busy", [this] { seats[1]->visual->ShowEmote("1:SAD", {}); }, "1:ANGRY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the second case the view is made busy behind the manager's back, so the manager tries
        // to show and the view refuses.
        c.cause();
        manager->BroadcastMessage(c.emote, seats[1], true);
        // The flag must come down when the view refuses, since no end callback will follow and
        // every later broadcast would be dropped.
        EXPECT_FALSE(manager->emojiSequenceRunning);
        manager->ShowEmotionByTag(seats[2], EmotionIDs::HAPPY, false, true, false);
        EXPECT_TRUE(Showing(seats[2], "2:HAPPY"));
        // Lets the running shows finish, so that the next case starts with an empty table.
        RunFor(3);
    }
}

TEST_F(ChatTable, AnElementDestroyedDuringItsShowEndsTheShow) {
    manager->ShowEmotionByTag(seats[1], EmotionIDs::SAD, false, true, false);
    engine::Object::Destroy(seats[1]->visual->Find("1:SAD")->gameObject());
    // Destroy takes effect at the end of a frame, so one frame has to pass before the effects can
    // be checked.
    Step();
    // Both the manager's and the view's flags fall long before the show's normal 1.25 s.
    EXPECT_FALSE(manager->emojiSequenceRunning);
    EXPECT_FALSE(seats[1]->visual->IsSequenceRunning);
    manager->ShowEmotionByTag(seats[1], EmotionIDs::ANGRY, false, true, false);
    EXPECT_TRUE(Showing(seats[1], "1:ANGRY"));
}

TEST_F(ChatTable, MoodsFollowScriptedTrickResults) {
    // How the deal engine feeds a trick won by w: w and w + 2 light, the other two dark, one 0.75 gate each.
    auto trick = [this](int w, EmotionIDs light1, EmotionIDs light2, EmotionIDs dark1, EmotionIDs dark2) {
        // The flags false and true mean that the emote must pass its gate while the mood is
        // adjusted in any case, so a seat that shows nothing still remembers the trick.
        manager->ShowEmotionByTag(seats[w], light1, false, false, true);
        manager->ShowEmotionByTag(seats[(w + 2) % 4], light2, false, false, true);
        manager->ShowEmotionByTag(seats[(w + 1) % 4], dark1, false, false, true);
        manager->ShowEmotionByTag(seats[(w + 3) % 4], dark2, false, false, true);
    };
    // Seat 1 passes its gate and shows; seat 3 passes too but is dropped; seat 2 fails; the player's seat draws
    // nothing and shows nothing.
    draws = {0.9f, 0.9f, 0.1f};
    trick(1, EmotionIDs::HAPPY, EmotionIDs::SARCASTIC, EmotionIDs::SAD, EmotionIDs::ANGRY);
    EXPECT_EQ(Shown(), std::vector<std::string>{"1:HAPPY"});
    EXPECT_TRUE(draws.empty());
    RunFor(2);

    trick(2, EmotionIDs::HAPPY, EmotionIDs::SARCASTIC, EmotionIDs::ANGRY, EmotionIDs::SAD);
    // With the script used up no gate passes, yet the values below include this second trick.
    EXPECT_TRUE(Shown().empty());
    // Each second mood wipes the first one of the other group.
    EXPECT_EQ(seats[0]->values, (EmotionValues{0, 0, 0, 1, 0}));  // ANGRY, then SARCASTIC
    EXPECT_EQ(seats[1]->values, (EmotionValues{0, 1, 0, 0, 0}));  // HAPPY, then SAD
    EXPECT_EQ(seats[2]->values, (EmotionValues{1, 0, 0, 0, 0}));  // SAD, then HAPPY
    EXPECT_EQ(seats[3]->values, (EmotionValues{0, 0, 1, 0, 0}));  // SARCASTIC, then ANGRY
    draws = {0.9f};
    // An empty name asks for the seat's own mood. SAD is its single largest value, so no draw is
    // needed to choose it and the 0.9 serves the gate.
    manager->ShowEmotionByName(seats[1], "", false, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"1:SAD"});
}

TEST_F(ChatTable, ABotExpressesItsLargestMood) {
    struct Case {
        const char* what;
        EmotionValues values;
        std::deque<float> script;
        EmotionIDs mood;
    };
    // With all values zero, the first draw decides whether HAPPY is allowed, which needs more than
    // 0.65, and the second picks from the list. In a tie one draw picks among the largest: with
    // two of them, 0.0 takes the first and 0.5 already takes the second.
    const Case cases[] = {
        {"calm, happy allowed, first", {}, {0.66f, 0.0f}, EmotionIDs::HAPPY},
        {"calm, happy allowed, last", {}, {0.66f, 0.99f}, EmotionIDs::SARCASTIC},
        {"calm, happy not allowed at 0.65", {}, {0.65f, 0.0f}, EmotionIDs::ANGRY},
        {"calm, happy not allowed, last", {}, {0.1f, 0.99f}, EmotionIDs::SARCASTIC},
        {"sad and angry tie, first", {0, 2, 2, 0, 0}, {0.0f}, EmotionIDs::SAD},
        {"sad and angry tie, second", {0, 2, 2, 0, 0}, {0.5f}, EmotionIDs::ANGRY},
        {"happy and annoyed tie", {3, 0, 1, 0, 3}, {0.6f}, EmotionIDs::ANNOYED},
        {"one largest, no draw", {1, 0, 0, 4, 2}, {}, EmotionIDs::SARCASTIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        draws = c.script;
        EXPECT_EQ(manager->EvaluateEmotion(c.values), c.mood);
        // The script must be used up exactly; the last case has none, because a single largest
        // mood needs no draw.
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(ChatTable, AdjustingAMoodLowersTheOppositeGroupAndNeverGoesBelowZero) {
    struct Case {
        const char* what;
        EmotionValues start;
        EmotionIDs tag;
        bool opposites;
        EmotionValues end;
    };
    // HAPPY and SARCASTIC form the light group; SAD, ANGRY and ANNOYED the dark one. Raising HAPPY
    // by 1 turns {0, 2, 1, 0, 0} into {1, 1, 0, 0, 0}: SAD and ANGRY each drop by 1, while ANNOYED
    // stays at 0.
    const Case cases[] = {
        {"angry wipes sarcastic", {0, 0, 0, 1, 0}, EmotionIDs::ANGRY, true, {0, 0, 1, 0, 0}},
        {"happy lowers the dark group", {0, 2, 1, 0, 0}, EmotionIDs::HAPPY, true, {1, 1, 0, 0, 0}},
        {"annoyed lowers the light group", {2, 0, 0, 3, 0}, EmotionIDs::ANNOYED, true, {1, 0, 0, 2, 1}},
        {"without opposites", {0, 2, 0, 0, 0}, EmotionIDs::HAPPY, false, {1, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seats[1]->values = c.start;
        // The two final flags are off, so only the values change and no emote can start.
        manager->AdjustPlayersEmotion(seats[1], c.tag, 1, c.opposites, false, false);
        EXPECT_EQ(seats[1]->values, c.end);
    }
}

TEST_F(ChatTable, AnAdjustmentShowsTheMoodOnlyAboveItsGateOrWhenImmediate) {
    struct Case {
        std::deque<float> script;
        bool immediate;
        bool shows;
    };
    // The gate, then the mood (ANGRY, the only largest) and the emote's own 0.75 gate.
    const Case cases[] = {{{0.96f, 0.8f}, false, true}, {{0.95f}, false, false}, {{0.8f}, true, true}};
    // The first gate lets 0.96 through but not 0.95. The immediate case skips that gate, so its
    // only value goes to the emote's own gate.
    for (const auto& c : cases) {
        // Cleared so that ANGRY, raised by 1, is the single largest mood in every case.
        seats[1]->values = {};
        draws = c.script;
        manager->AdjustPlayersEmotion(seats[1], EmotionIDs::ANGRY, 1, true, true, c.immediate);
        EXPECT_EQ(Showing(seats[1], "1:ANGRY"), c.shows);
        RunFor(3);
    }
}

TEST_F(ChatTable, ThePlayersSeatIsAdjustedButNeverShowsAChosenEmote) {
    // Both values would pass the gates seen in these tests, so it is the seat that keeps the
    // emotes from showing and not chance.
    draws = {0.99f, 0.99f};
    manager->ShowEmotionByTag(seats[0], EmotionIDs::HAPPY, false, true, true);
    manager->ShowEmotionByName(seats[0], "", false, true);
    EXPECT_TRUE(Shown().empty());
    // Only the first call asks for an adjustment, hence 1 and not 2.
    EXPECT_EQ(seats[0]->values.HAPPY, 1);
}

TEST_F(ChatTable, SeatsAreAssignedOnlyOnce) {
    // The fixture has already seated four players; a second assignment is ignored and does not
    // replace or extend them.
    manager->AssignPlayersToChat({seats[3]});
    ASSERT_EQ(manager->ChatPlayers().size(), 4u);
    EXPECT_EQ(manager->ChatPlayers()[0].get(), seats[0]);
}

TEST_F(ChatTable, ABotWhoseViewLacksTheMoodShowsNothing) {
    seats[2]->visual->AllChatElements.resize(1);  // only "2:HAPPY" is left
    manager->ShowEmotionByTag(seats[2], EmotionIDs::SAD, false, true, true);
    EXPECT_TRUE(Shown().empty());
    // The failed lookup must not leave the table blocked, and the mood below is counted although
    // nothing could be shown.
    EXPECT_FALSE(manager->emojiSequenceRunning);
    EXPECT_EQ(seats[2]->values.SAD, 1);
}

}  // namespace
