// The room's restore from one reconnection snapshot, with a recording subscriber on every restore event: the order
// for each kind of snapshot, the before-turn completion, the game-over test, a message of another kind and a
// snapshot while processing is off.

#include <gtest/gtest.h>

#include "gameserver/room/KorvelGameRoom.h"
#include "sdk/base/QZLogger.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace mg::common;
using Room = KorvelGameRoom;
using L = std::vector<std::string>;

// Hands the room one snapshot at a time and compares the names and order of the events it raises.
// The recorder subscribes when it is built and adds one line to log per event, and Take() returns
// the lines since the last call. The two events that rebuild the table also pass a completion,
// which is kept in done so that a test decides when to call it. Snapshots go straight into
// OnReconnectStateReset, while ordinary messages are queued and handled by Update. The room's
// flags are static, so the fixture clears them around each test.
class RestoreRecorder {
public:
    RestoreRecorder() {
        On(Room::OnPlayerInfoOnRec, "OnPlayerInfoOnRec");
        On(Room::OnRoomExpiry, "OnRoomExpiry");
        On(Room::OnReconnectionUpdateFinalPanelLoad, "OnReconnectionUpdateFinalPanelLoad");
        On(Room::OnReconnectionUpdateScores, "OnReconnectionUpdateScores");
        On(Room::OnReconnectionUpdateDealer, "OnReconnectionUpdateDealer");
        On(Room::OnDisconnectPanel, "OnDisconnectPanel");
        On(Room::OnReConnectPlayerIndicatorSet, "OnReConnectPlayerIndicatorSet");
        On(Room::OnBidTimeOut, "OnBidTimeOut");
        On(Room::OnDisableChallengePanel, "OnDisableChallengePanel");
        On(Room::OnReconnectionTrumpPanelHide, "OnReconnectionTrumpPanelHide");
        // The lambda is called on the spot: it subscribes and returns the function that removes
        // the subscription, which is what subs_ stores. The rebuild events are not registered
        // through On because their arguments matter: a hand of 3 and an empty table are recorded
        // as "(3,0)".
        subs_.push_back([this] {
            auto s = Room::OnSReconnectionEventBeforeTurn.Add(
                [this](const Room::Snapshot&, const Room::Cards& h, const Room::Cards& t, const Room::Completion& c) {
                    log.push_back("OnSReconnectionEventBeforeTurn(" + std::to_string(h.size()) + "," +
                                  std::to_string(t.size()) + ")");
                    // Only the latest completion is kept; a second rebuild replaces the first
                    // one's.
                    done = c;
                });
            return [s] { Room::OnSReconnectionEventBeforeTurn.Remove(s); };
        }());
        subs_.push_back([this] {
            auto s = Room::OnSReconnectionEvent.Add(
                [this](const Room::Snapshot&, const Room::Cards& h, const Room::Cards& t, const Room::Completion& c) {
                    log.push_back("OnSReconnectionEvent(" + std::to_string(h.size()) + "," + std::to_string(t.size()) +
                                  ")");
                    done = c;
                });
            return [s] { Room::OnSReconnectionEvent.Remove(s); };
        }());
        On(Room::OnReconnectionGetClientTurnInput, "OnReconnectionGetClientTurnInput");
        subs_.push_back([this] {
            auto s = Room::OnSReconnectionPlayerAvatarLoader.Add([this](const Room::Snapshot&, float seconds) {
                // std::to_string writes six decimals, so 11.75 comes out as "11.750000" and its
                // first five characters are "11.75".
                log.push_back("OnSReconnectionPlayerAvatarLoader(" + std::to_string(seconds).substr(0, 5) + ")");
            });
            return [s] { Room::OnSReconnectionPlayerAvatarLoader.Remove(s); };
        }());
        On(Room::OnReconnectionTrumpAssign, "OnReconnectionTrumpAssign");
        On(Room::OnReconnectionTrumpReveal, "OnReconnectionTrumpReveal");
        On(Room::OnReconnectionUpdatePoints, "OnReconnectionUpdatePoints");
        On(Room::OnReconnectionUpdateHighestBidderAndOtherInfoInUI,
           "OnReconnectionUpdateHighestBidderAndOtherInfoInUI");
        On(Room::OnSingleHandLost, "OnSingleHandLost");
    }
    ~RestoreRecorder() {
        // The callbacks capture this and the events are static, so they must be unsubscribed
        // before the recorder goes away.
        for (auto& s : subs_) s();
    }
    // Returns the lines and leaves log empty, so each comparison covers only the events since the
    // previous call.
    L Take() { return std::exchange(log, {}); }

    L log;
    Room::Completion done;

private:
    // For events of which only the name matters: the callback accepts whatever arguments the event
    // has and drops them.
    template <class... A>
    void On(RoomEvent<A...>& event, std::string name) {
        auto s = event.Add([this, name](A...) { log.push_back(name); });
        // Capturing the event by reference is sound because it is a static member of the room and
        // outlives the recorder.
        subs_.push_back([&event, s] { event.Remove(s); });
    }
    std::vector<std::function<void()>> subs_;
};

class Restore : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZLogger::Init(QZLogger::Level::Debug);
        // These flags belong to the class and not to one room, so a value left by another test
        // would change which events are raised.
        Room::reconnectionFlag = Room::isGameEnd = Room::SPlayerTurnOn = false;
    }
    void TearDown() override {
        Room::reconnectionFlag = Room::isGameEnd = Room::SPlayerTurnOn = false;
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    // Card values count up from 7, so a hand of 3 is HEART 7, 8 and 9. The scores keep their
    // defaults, and a test that needs others sets them afterwards.
    static std::shared_ptr<SKorvelReconnectMg> Snap(int handCards, int tableCards) {
        auto s = std::make_shared<SKorvelReconnectMg>("korvel", "room-1");
        for (int i = 0; i < handCards; ++i) s->playerCardDeck.push_back(ICard{"HEART", i + 7});
        for (int i = 0; i < tableCards; ++i) s->cardsOnTable.push_back(ICard{"CLUB", i + 7});
        s->trumpCardType = "HEART";
        return s;
    }

    std::shared_ptr<Room> room = std::make_shared<Room>();
    RestoreRecorder rec;
};

// The full sequence for a snapshot that has cards in hand. Only the rebuild event differs between
// the cases, so it is passed in with its card counts.
const L kWithCards(const std::string& rebuild) {
    return {"OnPlayerInfoOnRec",
            "OnReconnectionUpdateScores",
            "OnReconnectionUpdateDealer",
            "OnDisconnectPanel",
            "OnReConnectPlayerIndicatorSet",
            "OnBidTimeOut",
            "OnDisableChallengePanel",
            "OnReconnectionTrumpPanelHide",
            rebuild,
            "OnSReconnectionPlayerAvatarLoader(11.75)",
            "OnReconnectionTrumpAssign",
            "OnReconnectionTrumpReveal",
            "OnReconnectionUpdatePoints",
            "OnReconnectionUpdateHighestBidderAndOtherInfoInUI"};
}

TEST_F(Restore, EachKindOfSnapshotRaisesItsEventsInOrderAndTurnsProcessingOn) {
    struct Case {
        const char* name;
        std::function<void(SKorvelReconnectMg&)> fill;
        int hand;
        // Copied into SPlayerTurnOn before the snapshot; it decides which of the two rebuild
        // events is expected.
        bool turnOn;
        L events;
        // The flag is true before each snapshot and ends false only in the cases with an empty
        // hand.
        bool flagAfter;
        bool gameEnd;
    };
    L gameOver = kWithCards("OnSReconnectionEventBeforeTurn(3,0)");
    // When the game is over the final panel comes second, after the player info and before the
    // scores; the rest of the sequence is unchanged.
    gameOver.insert(gameOver.begin() + 1, "OnReconnectionUpdateFinalPanelLoad");
    // The cases mark the edges of each branch. An expired room stops after two events even with 4
    // cards in hand, and an empty hand stops after the scores. Scores of 5 and -5 do not end the
    // game, while 6 or -6 does, and reaching it with 3 cards in hand still rebuilds the table.
    const std::vector<Case> cases{
        {"room expired",
         [](auto& s) { s.roomExpired = true; },
         4,
         false,
         {"OnPlayerInfoOnRec", "OnRoomExpiry"},
         true,
         false},
        {"empty hand", [](auto&) {}, 0, false, {"OnPlayerInfoOnRec", "OnReconnectionUpdateScores"}, false, false},
        {"empty hand at 5 and -5",
         [](auto& s) { s.northTeamScore = 5, s.southTeamScore = -5; },
         0,
         false,
         {"OnPlayerInfoOnRec", "OnReconnectionUpdateScores"},
         false,
         false},
        {"game over, north at 6",
         [](auto& s) { s.northTeamScore = 6; },
         0,
         false,
         {"OnPlayerInfoOnRec", "OnReconnectionUpdateFinalPanelLoad", "OnReconnectionUpdateScores"},
         false,
         true},
        {"game over, south at -6, with cards", [](auto& s) { s.southTeamScore = -6; }, 3, false, gameOver, true, true},
        {"before the turn", [](auto&) {}, 5, false, kWithCards("OnSReconnectionEventBeforeTurn(5,0)"), true, false},
        {"during the turn",
         [](auto& s) {
             // The table card is added here because the loop builds each snapshot with an empty
             // table; it gives the 1 in "(5,1)".
             s.cardsOnTable.push_back(ICard{"SPADE", 9});
         },
         5, true, kWithCards("OnSReconnectionEvent(5,1)"), true, false},
    };
    for (const auto& c : cases) {
        // The state is set again for each case, as the previous one leaves its flags behind.
        // Processing is paused so that finding it on afterwards proves that the snapshot turned it
        // on.
        Room::reconnectionFlag = true;
        Room::isGameEnd = false;
        Room::SPlayerTurnOn = c.turnOn;
        room->PauseProcessingMessage();
        auto s = Snap(c.hand, 0);
        c.fill(*s);
        room->OnReconnectStateReset(s);
        EXPECT_EQ(rec.Take(), c.events) << c.name;
        EXPECT_TRUE(room->m_ShouldProcessMessage) << c.name;
        EXPECT_EQ(Room::reconnectionFlag, c.flagAfter) << c.name;
        EXPECT_EQ(Room::isGameEnd, c.gameEnd) << c.name;
    }
}

TEST_F(Restore, OnlyTheBeforeTurnCompletionAsksForTheTurnInputAndOnlyWhenCalled) {
    room->OnReconnectStateReset(Snap(2, 0));
    rec.Take();
    ASSERT_TRUE(rec.done);
    // A frame passes without the completion being called, and the turn input is not requested by
    // itself.
    room->Update();
    EXPECT_TRUE(rec.Take().empty());
    rec.done();
    EXPECT_EQ(rec.Take(), L{"OnReconnectionGetClientTurnInput"});

    // With the turn already on, the other rebuild event supplies the completion, and calling that
    // one raises nothing.
    Room::SPlayerTurnOn = true;
    room->OnReconnectStateReset(Snap(2, 0));
    rec.Take();
    ASSERT_TRUE(rec.done);
    rec.done();
    EXPECT_TRUE(rec.Take().empty());
}

TEST_F(Restore, AMessageOfAnotherKindIsIgnoredEntirely) {
    // Starts from the paused state, so a message that was wrongly accepted would show by turning
    // processing on, even if it raised no event.
    room->PauseProcessingMessage();
    room->OnReconnectStateReset(std::make_shared<SReconnectMg>("korvel", "room-1"));
    // Null is covered as well: it must be ignored in the same way as the more general message.
    room->OnReconnectStateReset(nullptr);
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_FALSE(room->m_ShouldProcessMessage);
}

TEST_F(Restore, AGameOverSnapshotSilencesASingleHandLostUntilTheNextDeal) {
    auto s = Snap(0, 0);
    // -6 is enough to end the game, and the empty hand keeps the restore short.
    s->southTeamScore = -6;
    room->OnReconnectStateReset(s);
    rec.Take();
    room->OnRoomMessage(std::make_shared<SSingleHandLost>("korvel", "room-1"));
    room->Update();
    EXPECT_TRUE(rec.Take().empty());
    // Both messages are queued before a single Update, so the new deal must be handled first for
    // the lost hand after it to be heard again.
    room->OnRoomMessage(std::make_shared<SStartMatch>("korvel", "room-1"));
    room->OnRoomMessage(std::make_shared<SSingleHandLost>("korvel", "room-1"));
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"OnDisconnectPanel", "OnSingleHandLost"}));
}

}  // namespace
