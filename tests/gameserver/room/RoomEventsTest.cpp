// The room's queue and events with a recording subscriber on every event: the dispatch rows in order, the turn
// sequence, pausing and resuming, dropping while a reconnection is pending, unknown kinds, a failing subscriber,
// the life operations, the winnings credit and the leave rows.

#include <gtest/gtest.h>

#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "sdk/base/QZLogger.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using namespace mg::common;
using Room = KorvelGameRoom;

// The tests log this pid in as the device's own player. A message whose pid equals it takes the
// own-seat path, while "other" or an unset pid takes the path for another seat.
const std::string kDevice = "me";

// Subscribes one recorder to every event; each call notes "Event" or "Event(detail)".
class Recorder {
public:
    Recorder() {
        On(Room::OnCardDistribution, "OnCardDistribution",
           [](const Room::Cards& c) { return std::to_string(c.size()); });
        On(Room::OnBidEvent, "OnBidEvent");
        On(Room::OnMarriageRevealed, "OnMarriageRevealed");
        On(Room::OnTrumpEvent, "OnTrumpEvent");
        On(Room::OnSTurnInformationEvent, "OnSTurnInformationEvent",
           [](const STurnInformation&, const Room::Cards& h, const Room::Cards& t) {
               return std::to_string(h.size()) + "," + std::to_string(t.size());
           });
        On(Room::OnSTurnPlayerIndicator, "OnSTurnPlayerIndicator");
        On(Room::OnSTurnPlayerSetPlayingCardSate, "OnSTurnPlayerSetPlayingCardSate");
        On(Room::OnSTurnSyncCardOnTable, "OnSTurnSyncCardOnTable",
           [](const Room::Cards& t, const std::vector<std::string>& p) {
               return std::to_string(t.size()) + "," + std::to_string(p.size());
           });
        // Written out by hand because this handler must also keep the completion it is given,
        // which On has no place for. The outer lambda is called on the spot: it subscribes, then
        // returns the removal that goes into subs_.
        subs_.push_back([this] {
            auto s = Room::OnHandleMismatchCard.Add([this](const std::string& next, const Room::Cards&,
                                                           const Room::Cards&, const std::vector<std::int32_t>&,
                                                           const std::string&, const std::optional<ICard>&, bool, bool,
                                                           const Room::Completion& done) {
                Note("OnHandleMismatchCard(" + next + ")");
                // Each call overwrites the last completion, so a test holds the one from the
                // latest turn.
                mismatchDone = done;
            });
            return [s] { Room::OnHandleMismatchCard.Remove(s); };
        }());
        On(Room::OnMsgSetPlayerAvatarFrame, "OnMsgSetPlayerAvatarFrame");
        On(Room::OnSTurnPlayerBidHolderState, "OnSTurnPlayerBidHolderState",
           [](bool b) { return std::string(b ? "true" : "false"); });
        On(Room::OnPlayerInfo, "OnPlayerInfo");
        On(Room::SetPlayerCard, "SetPlayerCard");
        On(Room::SetPlayerBid, "SetPlayerBid");
        On(Room::SetWinnerDec, "SetWinnerDec");
        On(Room::SetBidWinner, "SetBidWinner");
        // The flag is read while the event is being raised, so the row shows whether the room
        // cleared it before or after telling its subscribers.
        On(Room::OnGameDismiss, "OnGameDismiss",
           [](const SGameDismiss&) { return std::string(Room::SPlayerTurnOn ? "on" : "off"); });
        On(Room::OnSingleHandLost, "OnSingleHandLost");
        On(Room::OnTrumpSelect, "OnTrumpSelect");
        On(Room::OnMatchEndPoints, "OnMatchEndPoints");
        On(Room::SetChallenge, "SetChallenge");
        On(Room::OnBidTimeOut, "OnBidTimeOut");
        On(Room::OnTrumpTimeOut, "OnTrumpTimeOut");
        On(Room::OnTrumpReveal, "OnTrumpReveal");
        // std::to_string prints six decimals, so 11.75 becomes "11.750000" and the first five
        // characters give "11.75". The bid row below cuts "8.000000" to "8.0" in the same way.
        On(Room::SetAvatarLoader, "SetAvatarLoader",
           [](const STurnInformation&, float s) { return std::to_string(s).substr(0, 5); });
        On(Room::SetAvatarLoaderInBid, "SetAvatarLoaderInBid",
           [](const SBidWar&, float s) { return std::to_string(s).substr(0, 3); });
        On(Room::UnSetAvatarLoaderInBid, "UnSetAvatarLoaderInBid");
        On(Room::OnGameChallenge, "OnGameChallenge");
        On(Room::OnStartMatch, "OnStartMatch");
        On(Room::OnFinalScore, "OnFinalScore");
        On(Room::OnEmoteClick, "OnEmoteClick");
        On(Room::OnTrumpClick, "OnTrumpClick");
        On(Room::OnStartMatchReset, "OnStartMatchReset");
        On(Room::OnDisableChallengePanel, "OnDisableChallengePanel");
        On(Room::OnSTimerSetPlayerAvatar, "OnSTimerSetPlayerAvatar");
        On(Room::OnGameStart, "OnGameStart");
        On(Room::OnPlayerRoomJoinUpdateInfo, "OnPlayerRoomJoinUpdateInfo",
           [](const PlayerDisplayInfo& p, const std::vector<PlayerDisplayInfo>& all) {
               return p.pid + "," + std::to_string(all.size());
           });
        On(Room::OnPlayerLeaveUpdate, "OnPlayerLeaveUpdate", [](const std::string& pid) { return pid; });
        On(Room::OnUnexpectedForceLeave, "OnUnexpectedForceLeave",
           [](bool b) { return std::string(b ? "true" : "false"); });
        On(Room::OnKickPlayer, "OnKickPlayer", [](const std::string& pid) { return pid; });
        On(Room::ExitMpSceneOnDisconnect, "ExitMpSceneOnDisconnect");
        On(Room::OnDisconnectPanel, "OnDisconnectPanel",
           [](bool b, const std::string& t) { return std::string(b ? "true," : "false,") + t; });
        On(Room::OnDisconnectTakeAwayCards, "OnDisconnectTakeAwayCards");
    }
    // Without these removals the static events would go on calling handlers whose Recorder is
    // gone, and the next test would run into them.
    ~Recorder() {
        for (auto& s : subs_) s();
    }

    // Hands over the rows and leaves the log empty, so each expectation covers just what was
    // raised since the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    Room::Completion mismatchDone;

private:
    void Note(std::string line) { log.push_back(std::move(line)); }
    // The argument types are deduced from the event, so one template fits handlers of different
    // shapes. This overload drops the arguments and notes the bare name.
    template <class... A>
    void On(RoomEvent<A...>& event, std::string name) {
        auto s = event.Add([this, name](A...) { Note(name); });
        // The event is held by reference, which works because the events passed in are static
        // members of the room and outlive the Recorder.
        subs_.push_back([&event, s] { event.Remove(s); });
    }
    // Chosen when a third argument is given. The detail function receives the event's arguments
    // and must return text, which is put in brackets after the name.
    template <class... A, class F>
    void On(RoomEvent<A...>& event, std::string name, F detail) {
        auto s = event.Add([this, name, detail](A... a) { Note(name + "(" + detail(a...) + ")"); });
        subs_.push_back([&event, s] { event.Remove(s); });
    }
    std::vector<std::function<void()>> subs_;
};

// Each test queues messages, calls Update to drain them and compares the recorder's rows with the
// expected order. The room's flags, the session, the login and the counters are shared between
// tests, so SetUp and TearDown put them into a known state around each one.
class RoomEvents : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        QZLogger::Init(QZLogger::Level::Debug);
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        QZ::UserManager::SharedController().SetLoginRecordForTests(kDevice, "tok");
        Korvel_MG::korvelDefaultMg.reset();  // the next Get makes a session with a bridge over the login above
        // These flags are static and would carry over from the previous test. Several tests rely
        // on the starting values, for example that gameStarted is false until a message has
        // changed it.
        Room::reconnectionFlag = Room::isGameEnd = Room::SPlayerTurnOn = Room::gameStarted = false;
        Room::isPrivateTable = false;
        RoomJoin::RoomCode = "default";
    }
    void TearDown() override {
        Korvel_MG::korvelDefaultMg.reset();
        QZ::UserManager::SharedController().ResetForTests();
        QZ::StatsController::clearInstance();
        QZLogger::ResetForTests();
        EngineFixture::TearDown();
    }
    // Builds a message, lets the test fill it in and gives it to the room's queue. The fill has to
    // run before OnRoomMessage, so that the room receives the finished message. T is named at the
    // call, since it cannot be deduced from a lambda.
    template <class T>
    std::shared_ptr<T> Queue(std::function<void(T&)> fill = {}) {
        auto m = std::make_shared<T>("korvel", "room-1");
        if (fill) fill(*m);
        room->OnRoomMessage(m);
        return m;
    }
    // Returns the recorded rows of one counter. Searching backwards from position 0 can match only
    // at the start, so this is a prefix test, and the added comma keeps a longer counter name with
    // the same beginning out.
    std::vector<std::string> Rows(const std::string& counter) {
        std::vector<std::string> rows;
        for (const auto& r : stats->GetRecordedRows())
            if (r.rfind(counter + ",", 0) == 0) rows.push_back(r);
        return rows;
    }
    using L = std::vector<std::string>;

    korvel::test::LogCapture logs;
    QZ::StatsController* stats = nullptr;
    std::shared_ptr<Room> room = std::make_shared<Room>();
    // Built with the fixture, before the test body runs, so its handlers are added ahead of those
    // a test adds itself. Being declared last, it is destroyed first and unsubscribes while the
    // room still exists.
    Recorder rec;
};

// Twenty messages go through a single drain and give 27 rows, because some kinds raise more than
// one event. The three SBidWar messages each set the loader, but just the one naming the device
// adds OnBidEvent.
TEST_F(RoomEvents, EachKindRaisesItsRowInOrder) {
    Queue<SAvatarInfo>();
    Queue<STimerMsg>();
    Queue<SBidWar>([](auto& m) { m.nextPlayerPid = "other"; });
    Queue<SBidWar>();
    Queue<SBidWar>([](auto& m) { m.nextPlayerPid = kDevice; });
    // The three SBidSelected messages cover the three cases. The device's own seat without a bid
    // value gives UnSetAvatarLoaderInBid, OnBidTimeOut and SetPlayerBid; with 16 the time-out row
    // is absent; another seat gives SetPlayerBid alone.
    Queue<SBidSelected>([](auto& m) { m.playerPid = kDevice; });
    Queue<SBidSelected>([](auto& m) { m.playerPid = kDevice, m.bidValue = 16; });
    Queue<SBidSelected>([](auto& m) { m.playerPid = "other"; });
    Queue<SSelectTrump>();
    Queue<STrumpAck>();
    Queue<STrumpRevealed>();
    Queue<SBidWinnerAck>();
    Queue<SSelectedCard>();
    Queue<SWinnerDec>();
    Queue<SChallengeType>();
    Queue<SDeclareChallenge>();
    Queue<SMarriageInfo>();
    Queue<SEmoteMsg>();
    Queue<SSingleHandLost>();
    // Set by hand so that the false value checked after the drain proves the room cleared it,
    // rather than that it was never set.
    Room::SPlayerTurnOn = true;
    Queue<SFinalScore>();
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"OnMsgSetPlayerAvatarFrame",
                             "OnSTimerSetPlayerAvatar",
                             "SetAvatarLoaderInBid(8.0)",
                             "SetAvatarLoaderInBid(8.0)",
                             "SetAvatarLoaderInBid(8.0)",
                             "OnBidEvent",
                             "UnSetAvatarLoaderInBid",
                             "OnBidTimeOut",
                             "SetPlayerBid",
                             "UnSetAvatarLoaderInBid",
                             "SetPlayerBid",
                             "SetPlayerBid",
                             "OnTrumpEvent",
                             "OnTrumpTimeOut",
                             "OnTrumpSelect",
                             "OnTrumpReveal",
                             "SetBidWinner",
                             "OnSTurnPlayerBidHolderState(false)",
                             "OnDisableChallengePanel",
                             "SetPlayerCard",
                             "SetWinnerDec",
                             "SetChallenge",
                             "OnGameChallenge",
                             "OnMarriageRevealed",
                             "OnEmoteClick",
                             "OnSingleHandLost",
                             "OnFinalScore"}));
    EXPECT_FALSE(Room::SPlayerTurnOn);
    // SetUp cleared this flag and no SPlayerInfo or SStartMatch was queued, so play messages alone
    // are enough to mark the game as started.
    EXPECT_TRUE(Room::gameStarted);
    EXPECT_TRUE(room->m_MessageQueue.empty());
}

// With isGameEnd set, SPlayerInfo still gets through but the first SSingleHandLost is swallowed.
// SStartMatch lifts the block, so the second one is raised, and OnSingleHandLost appears once, at
// the end of the list.
TEST_F(RoomEvents, PlayerInfoAndStartMatchRecordAndCount) {
    Room::isPrivateTable = true;
    Room::isGameEnd = true;
    Queue<SPlayerInfo>([](auto& m) { m.roomInstanceID = "inst-7", m.playersInfo.resize(4); });
    Queue<SSingleHandLost>();  // the game is over: nothing until the next start
    Queue<SStartMatch>();
    Queue<SSingleHandLost>();
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"OnPlayerInfo", "OnSTurnPlayerBidHolderState(true)", "OnStartMatch", "OnStartMatchReset",
                             "OnDisconnectPanel(false,RECONNECTING)", "OnSingleHandLost"}));
    // The instance id is taken from the player info message and kept in a static member; the
    // game_start row below carries the same value.
    EXPECT_EQ(Room::roomInstanceID, "inst-7");
    auto rows = Rows("game_start");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("game_start,1,online,private,classic,,inst-7", 0), 0u) << rows[0];
}

// Runs the same turn twice, first for another player and then for the device, to show the one step
// that differs. After that it calls the completion that the last step hands to its subscriber.
TEST_F(RoomEvents, TheTurnSequenceAndItsCompletion) {
    auto fill = [](const std::string& next) {
        // Returns a std::function that holds its own copy of the pid, since it runs after this
        // call has ended. The sizes 3 and 2 reappear in the row "OnSTurnInformationEvent(3,2)".
        return std::function<void(STurnInformation&)>([next](STurnInformation& m) {
            m.nextPlayerPid = next;
            m.cardsInHand.resize(3);
            m.cardsOnTable.resize(2);
            m.playedCardPIDs = {"a", "b"};
        });
    };
    Queue<STurnInformation>(fill("other"));
    room->Update();
    const L other{"OnDisableChallengePanel",      "SetAvatarLoader(11.75)",
                  "OnSTurnInformationEvent(3,2)", "OnSTurnPlayerBidHolderState(false)",
                  "OnSTurnPlayerIndicator",       "OnTrumpClick",
                  "OnHandleMismatchCard(other)"};
    EXPECT_EQ(rec.Take(), other);
    // SetUp left the flag false and this turn belonged to "other", so a turn message sets it
    // whoever is to play.
    EXPECT_TRUE(Room::SPlayerTurnOn);

    Queue<STurnInformation>(fill(kDevice));
    room->Update();
    auto mine = rec.Take();
    // The own turn adds a single step between OnTrumpClick at index 5 and the mismatch event,
    // which moves from index 6 to 7. That makes eight rows instead of seven.
    EXPECT_EQ(mine[6], "OnSTurnPlayerSetPlayingCardSate");
    EXPECT_EQ(mine.size(), other.size() + 1);
    ASSERT_TRUE(rec.mismatchDone);
    // The completion can be called more than once, and each call raises the sync event again at
    // once, without an Update. The detail (2,2) is the two table cards and the two pids from the
    // fill.
    rec.mismatchDone();
    rec.mismatchDone();
    EXPECT_EQ(rec.Take(), (L{"OnSTurnSyncCardOnTable(2,2)", "OnSTurnSyncCardOnTable(2,2)"}));
}

// Card distribution, match scores and dismissal each stop the drain after their own events,
// leaving later messages in the queue until ResumeProcessingMessage is called.
TEST_F(RoomEvents, PausingKindsHoldTheDrainUntilResumed) {
    Queue<SCardDistribution>([](auto& m) { m.cards.resize(4); });
    Queue<SBidWar>();
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"OnDisableChallengePanel", "OnCardDistribution(4)"}));
    // A second Update while paused must raise nothing: the pause lasts across frames and the
    // waiting SBidWar stays queued.
    room->Update();
    EXPECT_TRUE(rec.Take().empty());
    room->ResumeProcessingMessage();
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"SetAvatarLoaderInBid(8.0)"}));

    // A resume from a subscriber takes effect in the same drain; the dismissal sees the old turn flag.
    Room::SPlayerTurnOn = true;
    // The handler is added after the recorder's, so the row is noted before the resume. Since the
    // drain then goes on to SGameDismiss, the pause must be in place before the subscribers are
    // called; set afterwards, it would undo this resume.
    auto s = Room::OnMatchEndPoints.Add([&](const SGameScores&) { room->ResumeProcessingMessage(); });
    Queue<SGameScores>();
    Queue<SGameDismiss>();
    Queue<SEmoteMsg>();
    room->Update();
    // Removed before the test ends, because the handler refers to this test's fixture while the
    // event is static.
    Room::OnMatchEndPoints.Remove(s);
    // The flag was true before the drain and the dismissal already saw it off, so handling the
    // scores cleared it. SEmoteMsg is missing because the dismissal paused the queue again.
    EXPECT_EQ(rec.Take(), (L{"OnMatchEndPoints", "OnGameDismiss(off)"}));
    Room::SPlayerTurnOn = true;
    Queue<SGameDismiss>();
    room->ResumeProcessingMessage();
    room->Update();
    // The emote left over from the previous drain comes first, so the order of arrival survives a
    // pause. No scores came before this dismissal, so its subscribers still see the flag on; it is
    // cleared after them.
    EXPECT_EQ(rec.Take(), (L{"OnEmoteClick", "OnGameDismiss(on)"}));
    EXPECT_FALSE(Room::SPlayerTurnOn);
    EXPECT_FALSE(room->m_ShouldProcessMessage);
}

// While the flag is set, Update takes messages out of the queue without raising their events, so
// they are lost and not kept for later.
TEST_F(RoomEvents, MessagesAreDroppedWhileAReconnectionIsPending) {
    Room::reconnectionFlag = true;
    Queue<STurnInformation>();
    Queue<SCardDistribution>();
    room->Update();
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_TRUE(room->m_MessageQueue.empty());
    // A turn message that is handled sets this flag, so its staying false shows that dropping
    // skips the side effects as well as the events.
    EXPECT_FALSE(Room::SPlayerTurnOn);
    EXPECT_TRUE(room->m_ShouldProcessMessage);  // a dropped distribution pauses nothing
}

// A kind the room has no row for leaves a log line and does not stop the drain, so the message
// after it is still raised.
TEST_F(RoomEvents, AnUnknownKindIsLoggedOnceBetweenTwoKnownOnes) {
    Queue<SEmoteMsg>();
    Queue<SGiftMsg>();
    Queue<SWinnerDec>();
    room->Update();
    EXPECT_EQ(rec.Take(), (L{"OnEmoteClick", "SetWinnerDec"}));
    const std::string text = logs.Text();
    const std::string line = "qzn-game-client - !!! -> UnHandled : mg.common.SGiftMsg";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last match are at the same position, which means the line occurs exactly
    // once.
    EXPECT_EQ(text.find(line), text.rfind(line));
}

// An exception from a subscriber ends the handling of that message but stays inside Update, so the
// caller does not see it and the next message is raised.
TEST_F(RoomEvents, AFailingSubscriberIsLoggedAndTheMessageIsNotDispatchedAgain) {
    auto s = Room::OnEmoteClick.Add([](const SEmoteMsg&) { throw std::runtime_error("broken seat"); });
    Queue<SEmoteMsg>();
    Queue<SWinnerDec>();
    room->Update();
    // A message left in the queue after the failure would raise OnEmoteClick again here and add a
    // second row.
    room->Update();
    Room::OnEmoteClick.Remove(s);
    // The recorder subscribed before the failing one and after it the drain went on.
    EXPECT_EQ(rec.Take(), (L{"OnEmoteClick", "SetWinnerDec"}));
    EXPECT_NE(logs.Text().find("broken seat"), std::string::npos);
}

// These calls raise their events directly, with no message queued and no Update, so the rows
// follow the order of the calls. The join row "bot-1,2" is the joiner's pid and the size of the
// list passed with it.
TEST_F(RoomEvents, LifeOperationsAndClassOperations) {
    PlayerDisplayInfo joined{"bot-1", "Bot", 0, {}};
    room->OnPlayerJoin(joined, {joined, joined});
    Room::ForceLeave(true);
    Room::OnDisconnection(true, "RECONNECTING");
    Room::DisconnectMPGameOnRec();
    Room::TakeAwayCards();
    Room::KickPlayer("bot-2");
    EXPECT_EQ(rec.Take(), (L{"OnPlayerRoomJoinUpdateInfo(bot-1,2)", "OnUnexpectedForceLeave(true)",
                             "OnDisconnectPanel(true,RECONNECTING)", "ExitMpSceneOnDisconnect",
                             "OnDisconnectTakeAwayCards", "OnKickPlayer(bot-2)"}));
}

// The seat event depends on whether the game has started, while the counter row is written in both
// cases. Draining SPlayerInfo is what moves the room from the first state to the second.
TEST_F(RoomEvents, LeavesGiveTheSeatBackOnlyBeforeTheGameAndAlwaysCount) {
    room->OnPlayerLeave(PlayerDisplayInfo{"bot-1", "", 0, {}}, nullptr);
    EXPECT_EQ(rec.Take(), (L{"OnPlayerLeaveUpdate(bot-1)"}));
    Queue<SPlayerInfo>();
    room->Update();
    // Throws away the rows of SPlayerInfo, so that the check after the second leave sees that
    // leave alone.
    rec.Take();
    Room::isPrivateTable = true;
    RoomJoin::RoomCode = "KQ4R7ST2";
    room->OnPlayerLeave(PlayerDisplayInfo{"bot-2", "", 0, {}}, nullptr);
    EXPECT_TRUE(rec.Take().empty());
    auto rows = Rows("user_room_leave");
    ASSERT_EQ(rows.size(), 2u);
    // The table kind and the code are read when the player leaves: "multiplayer" with "default"
    // for the first row, "private" with the typed code for the second.
    EXPECT_EQ(rows[0].rfind("user_room_leave,1,online,multiplayer,,,default", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("user_room_leave,1,online,private,,,KQ4R7ST2", 0), 0u) << rows[1];
}

// Recorder does not subscribe to OnCreditWinnings, so the test collects the amounts itself. The
// ends are passed straight to OnRoomEnd without going through the queue.
TEST_F(RoomEvents, WinningsOfTheDevicesFirstRecordAreCreditedOncePerRoom) {
    std::vector<std::int64_t> credited;
    auto s = Room::OnCreditWinnings.Add([&](std::int64_t c) { credited.push_back(c); });
    // Builds a game end for one room id, with a position for each pair of pid and winnings in the
    // order given. That order matters, since the device's first record is the one that counts.
    auto end = [](const std::string& roomId, std::vector<std::pair<std::string, std::int64_t>> rows) {
        SGameEndMg m("korvel", roomId);
        std::vector<PlayerPositon> positions;
        for (auto& [pid, w] : rows) {
            PlayerPositon p;
            p.player = PlayerDisplayInfo{pid, "", 0, {}};
            p.winnings = w;
            positions.push_back(p);
        }
        m.result = GameEndResult(positions);
        return m;
    };
    // The device has two records here, and 250 is credited, not 400 and not the sum of 650.
    room->OnRoomEnd(end("room-a", {{"bot-1", 900}, {kDevice, 250}, {kDevice, 400}}));
    EXPECT_TRUE(room->GameRoomEnded);
    room->OnRoomEnd(end("room-a", {{kDevice, 250}}));  // the same end again
    room->OnRoomEnd(end("room-b", {{kDevice, 0}}));
    room->OnRoomEnd(end("room-c", {{kDevice, -5}}));
    room->OnRoomEnd(end("room-d", {{"bot-1", 100}}));
    // The same room object credits again after room-a, so a repeat is recognised by the room id
    // and not by the object having ended once. Zero, negative and missing winnings in between
    // credit nothing.
    room->OnRoomEnd(end("room-e", {{kDevice, 30}}));
    Room::OnCreditWinnings.Remove(s);
    EXPECT_EQ(credited, (std::vector<std::int64_t>{250, 30}));
}

}  // namespace
