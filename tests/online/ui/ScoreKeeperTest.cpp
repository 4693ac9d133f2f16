// The online table's score corner: labels by team and challenge, the announcement of a declared challenge with
// its sound and its acknowledgement when the banner closes, and what a single hand changes on the table.

#include <gtest/gtest.h>

#include "app/table/KorvelDRSS.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "online/cards/KVCardVisualMP.h"
#include "tests/online/ui/OnlineHudFixture.h"

namespace {

using korvel::test::OnlineHudFixture;

class ScoreKeeper : public OnlineHudFixture {
protected:
    // A clip counts only while a source holding it is playing, so a finished clip still assigned
    // to a source does not match. Needs the audio manager, so call it after Open.
    static bool Sounding(const Korvel::CustomAudioClip& clip) {
        for (auto& source : Korvel::AudioManager::instance->audioSources)
            if (source && source->clip == clip.Clip && source->isPlaying()) return true;
        return false;
    }
    std::string Label(const engine::Handle<engine::Text>& text) const { return text->text(); }
};

TEST_F(ScoreKeeper, TeamPointsGoToTheDevicesTeamOrTheOpponentsByTheDevicesSeat) {
    Open();
    struct Case {
        int myGlobal;
        bool north;
        int score;
        bool toClient;
    };
    // The device's team follows from the parity of its global seat: 0 and 2 are north, 1 and 3 are
    // not. A device at seat 3 therefore sees 5 points for north as the opponents', and 12 for the
    // other team as its own.
    const Case cases[] = {{3, false, 12, true}, {3, true, 5, false}, {0, true, 7, true},
                          {0, false, 2, false}, {1, false, 9, true}, {2, true, 4, true}};
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: seat 3 with north reads 31.
        SCOPED_TRACE(c.myGlobal * 10 + c.north);
        manager->myClientGlobalIndex = c.myGlobal;
        // Both labels go back to "0" first, so a "0" on the other side shows that it was not
        // written. The second reset below keeps the first call's score from passing for the result
        // of the Rec variant.
        keeper->ResetGameScoreKeeper();
        keeper->SetTeamScoreInUI(c.north, c.score, 0);
        EXPECT_EQ(keeper->ClientPoint(), c.toClient ? std::to_string(c.score) : "0");
        EXPECT_EQ(keeper->OpponentPoint(), c.toClient ? "0" : std::to_string(c.score));
        keeper->ResetGameScoreKeeper();
        keeper->SetTeamScoreInUIRec(c.north, c.score, 0);
        EXPECT_EQ(keeper->ClientPoint(), c.toClient ? std::to_string(c.score) : "0");
    }
    manager->myClientGlobalIndex = 1;
    // The first number is north's. Seat 1 is on the other team, so 7 lands with the opponents and
    // 9 with the device.
    keeper->OnReconnectionUpdateTeamPoint(7, 9);
    EXPECT_EQ(keeper->OpponentPoint(), "7");
    EXPECT_EQ(keeper->ClientPoint(), "9");
}

TEST_F(ScoreKeeper, TheHighestBidderLabelAndTheResetOfADeal) {
    Open();
    keeper->SetHighestBidderInUI("Ravi", 21);
    EXPECT_EQ(Label(keeper->highestBiderText), "Ravi (21)");
    EXPECT_EQ(keeper->highestBid, 21);
    // An empty name blanks the label, yet the bid is still stored.
    keeper->SetHighestBidderInUI("", 24);
    EXPECT_EQ(Label(keeper->highestBiderText), "");
    EXPECT_EQ(keeper->highestBid, 24);
    // Gives the challenge, a score and the bidder values that differ from the reset state. The
    // test does not choose the device's seat, so both point labels are checked afterwards.
    keeper->SetChallengeInUI(4, "");
    keeper->SetTeamScoreInUI(true, 11, 0);
    keeper->SetHighestBidderInUI("Ravi", 21);
    keeper->ResetGameScoreKeeper();
    EXPECT_EQ(Label(keeper->challengeTxt), "Normal Round ( x1 )");
    EXPECT_EQ(keeper->ClientPoint(), "0");
    EXPECT_EQ(keeper->OpponentPoint(), "0");
    EXPECT_EQ(Label(keeper->highestBiderText), "");
}

TEST_F(ScoreKeeper, ADeclaredChallengeIsAnnouncedWithItsSoundAndAcknowledgedWhenTheBannerCloses) {
    Open();
    auto socket = JoinRoom();
    const auto& sounds = *Korvel::KorvelSounds::instance;
    struct Case {
        int score;
        const Korvel::CustomAudioClip* sound;
        const char* word;
        const char* label;
        const char* title;
        const char* text;
        const char* ack;
    };
    // The score is the round's multiplier and selects the rest of the row. The normal round comes
    // last, after real challenges, so its empty word also shows that the previous one was
    // replaced. It still opens the banner, with no title and a text that stops after "worth ", and
    // still sends one acknowledgement, with an empty message.
    const Case cases[] = {
        {4, &sounds.REDOUBLE, "REDOUBLE", "REDOUBLE Round ( x4 )", "REDOUBLE ROUND", "Round is worth 4 points",
         "RedoubleChallengeAck"},
        {2, &sounds.DOUBLE, "DOUBLE", "DOUBLE Round ( x2 )", "DOUBLE ROUND", "Round is worth 2 points",
         "DoubleChallengeAck"},
        {3, &sounds.SINGLE, "SINGLE", "SINGLE Round ( x3 )", "SINGLE-HAND ROUND", "Round is worth 3 points",
         "SingleChallengeAck"},
        {1, nullptr, "", "Normal Round ( x1 )", "", "Round is worth ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Without this the acknowledgements of earlier cases would still be in the list, which is
        // compared as a whole.
        socket->sent.clear();
        keeper->SetChallengeInUI(c.score, "game-1");
        if (c.sound) {
            EXPECT_TRUE(Sounding(*c.sound));
        }
        EXPECT_EQ(Label(keeper->challengeTxt), c.label);
        EXPECT_TRUE(hud->DRSS_panel->gameObject()->activeSelf());
        EXPECT_EQ(hud->DRSS_panel->text1->text(), c.title);
        EXPECT_EQ(hud->DRSS_panel->text2->text(), c.text);
        // At 0.5 the banner is still up and nothing may have been sent; 2.5 more brings the total
        // to 3, by which time it has closed. That also leaves the table ready for the next case.
        RunFor(0.5);
        EXPECT_TRUE(socket->Values("CGameAck", "ackMsg").empty()) << "not before the banner closes";
        RunFor(2.5);
        EXPECT_EQ(socket->Values("CGameAck", "ackMsg"), std::vector<std::string>{c.ack});
        EXPECT_EQ(game->gameChallenge, c.word);
        EXPECT_EQ(manager->gameChallenge, c.word);
    }
}

TEST_F(ScoreKeeper, ADeclaredSingleHandShowsTheDevicesSeventhCardAndGreysTheCallersRevealedCards) {
    Open();
    JoinRoom();
    // Seat 0 is the device's and seat 2 the caller's. The seventh card flag and index pick the
    // second of the three cards, and the trump objects are switched on so that their being hidden
    // can be seen.
    DealFaceDown(seats[0], 3);
    DealFaceDown(seats[2], 2);
    seats[0]->hasSeventhCard = true;
    seats[0]->seventhCardIndex = 1;
    game->trumpCardType = Korvel::KVCardType::SPADE;
    game->singleHandCallerlayerIndex = 2;
    game->TrumpSuitPos->SetActive(true);
    game->eyeTrumpObj->SetActive(true);
    keeper->SetChallengeInUI(3, "");
    EXPECT_FALSE(game->TrumpSuitPos->activeSelf());
    EXPECT_FALSE(game->eyeTrumpObj->activeSelf());
    EXPECT_FALSE(seats[0]->hasSeventhCard);
    EXPECT_EQ(game->trumpCardType, Korvel::KVCardType::NONE);
    // A view that is flipped lies face down, so only the card at index 1 may have been turned
    // back, and it must not be greyed.
    const auto& mine = seats[0]->cardPool->RevealedCards;
    EXPECT_FALSE(mine[1]->Flipped()) << "the seventh card is face up";
    EXPECT_FALSE(mine[1]->Disabled());
    EXPECT_TRUE(mine[0]->Flipped()) << "the others stay as they were";
    for (const auto& view : seats[2]->cardPool->RevealedCards) EXPECT_TRUE(view->Disabled());
    for (const auto& view : seats[1]->cardPool->RevealedCards) EXPECT_FALSE(view->Disabled());
}

TEST_F(ScoreKeeper, TheSingleHandSeatIsTakenAsItIsOrByItsParity) {
    Open();
    DealFaceDown(seats[1], 1);
    DealFaceDown(seats[2], 1);
    DealFaceDown(seats[3], 1);
    // Pairs of the caller's index and the seat greyed. 1 is a seat at the table and is used as it
    // is. 6 is out of range and even, so it falls to seat 2; 5 and -1 are odd and fall to seat 3.
    // In C++ -1 % 2 is -1, so a parity check against 1 would miss the last case.
    const std::pair<int, int> cases[] = {{1, 1}, {6, 2}, {5, 3}, {-1, 3}};
    for (const auto& [caller, seat] : cases) {
        SCOPED_TRACE(caller);
        // Greying stays on a view until it is cleared, so each case starts with all three seats
        // enabled; exactly one may be disabled afterwards.
        for (int s = 1; s <= 3; ++s) seats[s]->cardPool->RevealedCards[0]->SetDisabled(false);
        game->singleHandCallerlayerIndex = caller;
        keeper->SetChallengeInUI(3, "");
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(seats[s]->cardPool->RevealedCards[0]->Disabled(), s == seat) << s;
        // Lets this case's banner close before the next challenge is declared.
        RunFor(3);
    }
}

TEST_F(ScoreKeeper, ARestoredChallengeSetsOnlyItsLabelAndASingleHandItsTable) {
    Open();
    auto socket = JoinRoom();
    keeper->OnReconnectionSetChallengeInUI(1, "pid-1", true, false);
    EXPECT_EQ(Label(keeper->challengeTxt), "Normal Round ( x1 )");
    keeper->OnReconnectionSetChallengeInUI(2, "pid-1", true, false);
    EXPECT_EQ(Label(keeper->challengeTxt), "DOUBLE Round ( x2 )");
    // Restoring a double changes the label alone; the manager's word stays empty, unlike after a
    // live declaration.
    EXPECT_EQ(manager->gameChallenge, "");

    // A restored single hand goes further: it sets the word, hides the trump marker, turns up the
    // device's seventh card and greys the caller's cards, here those of seat 3.
    DealFaceDown(seats[0], 2);
    DealFaceDown(seats[3], 2);
    seats[0]->hasSeventhCard = true;
    seats[0]->seventhCardIndex = 0;
    game->singleHandCallerlayerIndex = 3;
    game->TrumpSuitPos->SetActive(true);
    keeper->OnReconnectionSetChallengeInUI(3, "pid-3", false, true);
    EXPECT_EQ(Label(keeper->challengeTxt), "SINGLE Round ( x3 )");
    EXPECT_EQ(manager->gameChallenge, "SINGLE");
    EXPECT_FALSE(game->TrumpSuitPos->activeSelf());
    EXPECT_FALSE(seats[0]->cardPool->RevealedCards[0]->Flipped());
    for (const auto& view : seats[3]->cardPool->RevealedCards) EXPECT_TRUE(view->Disabled());
    EXPECT_FALSE(hud->DRSS_panel->gameObject()->activeSelf()) << "no banner";
    // As long as a live announcement takes to close and acknowledge. The socket is joined, so a
    // message sent in that time would have been recorded.
    RunFor(3);
    EXPECT_TRUE(socket->sent.empty()) << "and nothing sent";
}

TEST_F(ScoreKeeper, TheChallengersNameGoesToTheBannerByPid) {
    Open();
    // The pid is looked up among the seats the fixture built, so "pid-3" yields that seat's name
    // and its index 3.
    keeper->SetChallengerPid("pid-3", true);
    EXPECT_EQ(hud->DRSS_panel->playerName, "Left Player");
    EXPECT_EQ(hud->DRSS_panel->Challenger1, 3);
    keeper->SetChallengerPid("pid-2");
    EXPECT_EQ(hud->DRSS_panel->playerName, "Partner");
    // No seat has this pid, so the banner keeps the name from the call before.
    keeper->SetChallengerPid("nobody");
    EXPECT_EQ(hud->DRSS_panel->playerName, "Partner") << "an unknown pid changes nothing";
}

}  // namespace
