// A raw WebSocket client drives the scripted game server: what a session of the game sees on the wire.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/SerDe.h"
#include "gameserver/messages/ServerMessages.h"
#include "platform/net/Url.h"
#include "platform/net/WebSocketClient.h"
#include "tests/support/gameserver/ScriptedGameServer.h"

namespace {

using namespace mg::common;
using korvel::test::gameserver::Keys;
using korvel::test::gameserver::ScriptedGameServer;
using korvel::test::gameserver::Snapshot;
using platform::CloseInfo;
using platform::WebSocketClient;

// Bounds the waits of Next, NextAny and WaitClosed. These block on a condition variable that the
// socket callbacks signal, so a frame that arrives early costs no extra time, while one that never
// arrives ends in a failed check after ten seconds instead of a hung test run. Pending takes its
// own limit, because there the absence of a message is often the expected result.
constexpr auto kLimit = std::chrono::seconds(10);

// A client that decodes every frame as the session would and keeps the messages in order.
class RawClient {
public:
    // Both handlers are attached here, before a test calls Connect, so the first frame the server
    // sends on a new connection is already queued when the test asks for it.
    explicit RawClient(const std::string& url) : ws_(url, Options()) {
        // The handlers capture this copy of the shared pointer and not `this`, so a callback that
        // runs late still finds a live queue and mutex even if the client object is gone.
        auto state = state_;
        ws_.OnMessage.Add([state](const std::string& text) {
            // The lock covers decoding as well as queueing, because the decoder is part of the
            // shared state. A frame ends up in exactly one list: messages when it decodes,
            // failures when it throws a std::exception.
            std::lock_guard lock(state->mutex);
            try {
                state->messages.push_back(state->serDe.Deserialize(text));
            } catch (const std::exception& e) {
                // A decoding error is kept as text rather than thrown out of the socket callback,
                // so the frames behind it are still handled and a test can count the bad ones
                // through Failures.
                state->failures.push_back(e.what());
            }
            // Waiters are woken after a failure too, but their predicates look at the messages
            // queue alone, so a bad frame never satisfies Next or NextAny; they go on waiting for
            // a good one.
            state->cv.notify_all();
        });
        ws_.OnClose.Add([state](const CloseInfo& info) {
            std::lock_guard lock(state->mutex);
            state->closes.push_back(info);
            state->cv.notify_all();
        });
    }

    static platform::WebSocketOptions Options() {
        platform::WebSocketOptions options;
        // Keeps the unanswered ping in the first test short: Ping gives up after 300 ms, well
        // inside the ten seconds the other waits may take.
        options.pingTimeout = std::chrono::milliseconds(300);
        return options;
    }

    WebSocketClient& ws() { return ws_; }
    // Encodes with the client's own serializer, not the one in the shared state, so sending needs
    // no lock and cannot block on a frame being decoded.
    void Send(const ClientMessage& m) { ws_.SendAsync(serDe_.Serialize(m)); }

    /// The next message of T, skipping none: every message before it must have been taken.
    template <class T>
    std::shared_ptr<T> Next() {
        // A message that is already queued satisfies the predicate at once; the lock is released
        // only while waiting and is held again when the front is read and popped.
        std::unique_lock lock(state_->mutex);
        if (!state_->cv.wait_for(lock, kLimit, [&] { return !state_->messages.empty(); })) {
            ADD_FAILURE() << "no message, waiting for " << T::kType;
            return nullptr;
        }
        // The front is popped before its type is checked, so a mismatch uses the message up. With
        // SBetReject queued, Next<SBetAccept> records a failure and returns null, and the
        // following call sees whatever came after the reject.
        auto m = state_->messages.front();
        state_->messages.pop_front();
        auto typed = std::dynamic_pointer_cast<T>(m);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. Callers wrap the
        // result in ASSERT_TRUE before they dereference it.
        EXPECT_TRUE(typed) << "expected " << T::kType << ", got " << (m ? m->type : "null");
        return typed;
    }
    /// The next message of any type; null when none comes within the limit.
    std::shared_ptr<Message> NextAny() {
        std::unique_lock lock(state_->mutex);
        // Running out of time records no failure here, unlike in Next; the caller decides what a
        // missing message means. PlayGame reports it as a stalled game.
        if (!state_->cv.wait_for(lock, kLimit, [&] { return !state_->messages.empty(); })) return nullptr;
        auto m = state_->messages.front();
        state_->messages.pop_front();
        return m;
    }
    /// Whether a message arrives within `limit`, without taking it.
    bool Pending(std::chrono::milliseconds limit) {
        std::unique_lock lock(state_->mutex);
        // Returns as soon as a message is there, but a false result costs the whole limit, and it
        // proves silence for that period only.
        return state_->cv.wait_for(lock, limit, [&] { return !state_->messages.empty(); });
    }
    std::optional<CloseInfo> WaitClosed() {
        std::unique_lock lock(state_->mutex);
        if (!state_->cv.wait_for(lock, kLimit, [&] { return !state_->closes.empty(); })) return std::nullopt;
        // The first close is copied and stays in the list, so calling this again returns the same
        // one without waiting.
        return state_->closes.front();
    }
    std::vector<std::string> Failures() {
        std::lock_guard lock(state_->mutex);
        return state_->failures;
    }

private:
    // Shared between the client and its socket handlers. The mutex guards all the other members,
    // including the decoder.
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        mg::sdk::SerDe serDe{"korvel.messages"};
        std::deque<std::shared_ptr<Message>> messages;
        std::vector<std::string> failures;
        std::vector<CloseInfo> closes;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    mg::sdk::SerDe serDe_;
    // Declared last, so it is built after the state and the serializer, and destroyed before them.
    WebSocketClient ws_;
};

std::string Identity(const std::string& pid, const std::string& token) {
    // The values are percent-encoded because the tests use characters with a meaning in a URL.
    // Unencoded, the pid "p 1&x" would be cut at the ampersand and the "#" in "tok+#" would start
    // a fragment. The text begins with "?" and ends without a separator, so it must follow the
    // path directly and further parameters are added with "&".
    return "?pid=" + platform::PercentEncode(pid) + "&accessToken=" + platform::PercentEncode(token) +
           "&clientversion=a&installos=gplay&sesssionid=session";
}

// Follows one player through two connections. The order matters: the join creates the room that
// the second connection returns to, and the ping check must come before the drop because it needs
// the first connection open.
TEST(ScriptedGameServer, AuthenticatesJoinsLeavesAPingUnansweredAndSurvivesADrop) {
    ScriptedGameServer server;
    RawClient client(server.wsUrl() + Identity("p 1&x", "tok+#"));
    ASSERT_TRUE(client.ws().Connect());

    // Connections are numbered in the order they arrive. Index 0 is used again below to stop the
    // pings and to drop this client, and the reconnection is index 1.
    auto connection = server.WaitForConnection(0);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->path, "/game/korvel");
    EXPECT_EQ(connection->serverId, "");
    EXPECT_EQ(connection->Query("pid"), "p 1&x");
    EXPECT_EQ(connection->Query("accessToken"), "tok+#");
    EXPECT_EQ(connection->Query("sesssionid"), "session");
    EXPECT_EQ(connection->Query("authtoken"), "");

    auto auth = client.Next<SAuthSuccess>();
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->pid, "p 1&x");
    // This id and the token on the next line are the two values the reconnection below puts in its
    // path and query.
    EXPECT_EQ(auth->server_id, "korvel-7");
    EXPECT_EQ(auth->authtoken, "reauth-7");
    EXPECT_FALSE(auth->isReconnect);  // no running room yet

    client.Send(CJoinRoomMg("korvel", "p 1&x", 500, std::map<std::string, std::string>{}, "", "default", "", {}));
    // Next skips nothing, so this run of calls also pins the order of the replies to a join: stake
    // accepted, room joined, game started, players' looks.
    auto accept = client.Next<SBetAccept>();
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->betAmt, 500);
    auto ack = client.Next<SJoinRoomAckMg>();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->roomId, "room-1");
    EXPECT_TRUE(ack->isSelf);
    // ASSERT, because the lines below index entries 0 and 3 and would read past the end of a
    // shorter list.
    ASSERT_EQ(ack->playerDisplayInfo.size(), 4u);
    EXPECT_EQ(ack->playerDisplayInfo[0].pid, "p 1&x");
    EXPECT_EQ(ack->playerDisplayInfo[3].pid, "bot-3");
    auto start = client.Next<SGameStartMg>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->playerDisplayInfo.size(), 4u);
    auto looks = client.Next<SPlayerInfo>();
    ASSERT_TRUE(looks);
    EXPECT_EQ(looks->playersInfo.size(), 4u);

    // The pid of a bid travels under gameId; the server takes the sender from the connection.
    client.Send(CBidWar("p 1&x", "korvel", "room-1", 17));
    auto bid = server.WaitForFrame("CBidWar", "bidAmount", 17);
    ASSERT_TRUE(bid);
    EXPECT_EQ(bid->sender, "p 1&x");
    EXPECT_EQ(bid->json["gameId"], "p 1&x");
    ASSERT_TRUE(std::dynamic_pointer_cast<CBidWar>(bid->message));

    // An unanswered ping: the server stops reading after the next frame.
    EXPECT_TRUE(client.ws().Ping());
    // The ping before this one succeeded, so the later failure comes from this switch and not from
    // a connection that never answered.
    server.SetAnswerPings(0, false);
    client.Send(CGameAck("p 1&x", "korvel", "room-1", "FirstFourCardDistribution"));
    // Waiting until the server has recorded the frame makes sure it has done its last read before
    // the next ping leaves. Without the wait, that ping could still be read and answered.
    ASSERT_TRUE(server.WaitForFrame("CGameAck", "ackMsg", "FirstFourCardDistribution"));
    EXPECT_FALSE(client.ws().Ping());

    // A dropped connection is reported unclean; the reconnection at the server's path is a reconnection.
    server.Drop(0);
    auto closed = client.WaitClosed();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->wasClean);
    // 1006 is the WebSocket code an endpoint reports locally when the connection ends without a
    // close frame; it is never sent on the wire.
    EXPECT_EQ(closed->code, 1006);

    // A second client object, so its queue starts empty and the first client's close and messages
    // cannot be mistaken for its own.
    RawClient again(server.wsUrl() + "/korvel-7" + Identity("p 1&x", "tok+#") + "&authtoken=reauth-7");
    ASSERT_TRUE(again.ws().Connect());
    auto second = server.WaitForConnection(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->serverId, "korvel-7");
    EXPECT_EQ(second->Query("authtoken"), "reauth-7");
    auto reauth = again.Next<SAuthSuccess>();
    ASSERT_TRUE(reauth);
    // The same pid got false on its first connection; now the room it joined is still running.
    EXPECT_TRUE(reauth->isReconnect);
    again.Send(CGetReconnectMg("korvel", "p 1&x", "room-1", true));
    auto snapshot = again.Next<SKorvelReconnectMg>();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->roomId, "room-1");
    EXPECT_EQ(snapshot->winnerBidAmt, "24");
    EXPECT_EQ(snapshot->playerCardDeck.size(), 6u);
    // The two lists run in parallel, a pid for each card on the table, so their lengths must
    // agree.
    EXPECT_EQ(snapshot->cardsOnTable.size(), snapshot->playedCardPIDs.size());
    EXPECT_TRUE(again.ws().Ping());  // the new connection answers
    EXPECT_TRUE(client.Failures().empty());
}

// Checks both ends of the alternative key names: first the JSON the server builds, then what the
// client decodes from it. The decoded trick has to be the same whichever names were used.
TEST(ScriptedGameServer, SecondKeysGoOutAloneOrBesideTheOwnKeysAndTheClientReadsEach) {
    ScriptedGameServer server;
    RawClient client(server.wsUrl() + Identity("p1", "t"));
    ASSERT_TRUE(client.ws().Connect());
    ASSERT_TRUE(client.Next<SAuthSuccess>());
    SWinnerDec trick("korvel", "");
    trick.winnerPid = "bot-1";
    trick.northTeamScore = 3;
    trick.southTeamScore = 7;
    trick.winningCard = ICard{"SPADE", 14};

    auto second = server.Frame(trick, Keys::Second);
    // Under the second set, northTeamScore travels as northTeamPoints and winningCard as
    // winnerCard, and the own names are left out. With Keys::Both the two names stand side by side
    // with the same value, as the 7 below shows.
    EXPECT_FALSE(second.contains("northTeamScore"));
    EXPECT_EQ(second["northTeamPoints"], 3);
    EXPECT_EQ(second["winnerCard"]["value"], 14);
    EXPECT_EQ(second["roomId"], "room-1");  // a room message goes out with the room's id
    auto both = server.Frame(trick, Keys::Both);
    EXPECT_EQ(both["southTeamPoints"], 7);
    EXPECT_EQ(both["southTeamScore"], 7);

    for (Keys keys : {Keys::Own, Keys::Second, Keys::Both}) {
        server.Send(0, trick, keys);
        auto read = client.Next<SWinnerDec>();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->northTeamScore, 3);
        EXPECT_EQ(read->southTeamScore, 7);
        // The card is optional in the decoded message, so its presence is asserted before it is
        // dereferenced.
        ASSERT_TRUE(read->winningCard);
        EXPECT_EQ(read->winningCard->cardType, "SPADE");
    }
    // This frame and the next are valid JSON that the client cannot decode. Both go to its
    // failures and not to its queue, which is why the next message taken is the snapshot.
    server.SendRaw(0, "{\"type\":\"SGiftMsg\"}");
    server.SendRaw(0, "[1,2]");
    server.SendSnapshot(0, Snapshot::RoomExpired);  // a later good frame still arrives
    auto expired = client.Next<SKorvelReconnectMg>();
    ASSERT_TRUE(expired);
    EXPECT_TRUE(expired->roomExpired);
    EXPECT_TRUE(expired->playerCardDeck.empty());
    EXPECT_EQ(expired->playerInfos.size(), 4u);
    // Frames are handled in order, so once the snapshot has been taken both failures are already
    // recorded and no further wait is needed.
    EXPECT_EQ(client.Failures().size(), 2u);
}

TEST(ScriptedGameServer, RefusesAuthenticationAndStakesAndEndsGamesOnRequest) {
    ScriptedGameServer server;
    server.Edit([](auto& script) {
        // One refusal only: the first connection gets SAuthFail and a clean close, while the
        // second, with the same pid, is let in.
        script.authFailures = 1;
        script.acceptStake = false;
        script.stakeErrorCode = -3;
    });
    RawClient refused(server.wsUrl() + Identity("p2", "stale"));
    ASSERT_TRUE(refused.ws().Connect());
    auto fail = refused.Next<SAuthFail>();
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->message, "invalid access token");
    auto closed = refused.WaitClosed();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->wasClean);

    RawClient client(server.wsUrl() + Identity("p2", "fresh"));
    ASSERT_TRUE(client.ws().Connect());
    ASSERT_TRUE(client.Next<SAuthSuccess>());
    client.Send(CJoinRoomMg("korvel", "p2", 900, {}, "", "default", "ABCD2345", {}));
    // A refused stake leaves the connection open, and no room message follows it. The next message
    // taken is the SBetAccept for the second attempt on the same socket.
    auto reject = client.Next<SBetReject>();
    ASSERT_TRUE(reject);
    EXPECT_EQ(reject->errorCode, -3);
    EXPECT_EQ(reject->betAmt, 900);

    // The script can be changed while a client is connected; the join sent next is judged by the
    // new setting.
    server.Edit([](auto& script) { script.acceptStake = true; });
    client.Send(CJoinRoomMg("korvel", "p2", 900, {}, "", "default", "ABCD2345", {}));
    ASSERT_TRUE(client.Next<SBetAccept>());
    auto ack = client.Next<SJoinRoomAckMg>();
    ASSERT_TRUE(ack && ack->roomInfo);
    EXPECT_EQ(ack->roomInfo->roomCode, "ABCD2345");
    ASSERT_TRUE(client.Next<SGameStartMg>());
    ASSERT_TRUE(client.Next<SPlayerInfo>());

    client.Send(CEmoteMsg("korvel", "p2", "room-1", "wave"));
    auto emote = client.Next<SEmoteMsg>();
    ASSERT_TRUE(emote);
    EXPECT_EQ(emote->srcPid, "p2");
    EXPECT_EQ(emote->emoteSelected, "wave");

    // Index 1 is this client, since the refused connection took index 0. Ending twice repeats
    // SGameEndMg but not the score, so the loop takes two ends after a single SFinalScore.
    server.EndGame(1, /*endTwice=*/true);
    auto score = client.Next<SFinalScore>();
    ASSERT_TRUE(score);
    for (int i = 0; i < 2; ++i) {
        auto end = client.Next<SGameEndMg>();
        ASSERT_TRUE(end && end->result);
        EXPECT_EQ(end->result->playerPositions.size(), 4u);
    }
    server.Kick(1, "p2");
    ASSERT_TRUE(client.Next<SKickPlayerMg>());

    RawClient stray(server.sockets().url("/game/other"));
    // The handshake succeeds even on an unknown path; the refusal comes afterwards as a close with
    // 4004, a code from the range WebSocket leaves to applications.
    ASSERT_TRUE(stray.ws().Connect());
    auto strayClose = stray.WaitClosed();
    ASSERT_TRUE(strayClose);
    EXPECT_EQ(strayClose->code, 4004);
}

TEST(ScriptedGameServer, AWaitThatRunsOutFailsListingTheFramesSeen) {
    ScriptedGameServer server;
    RawClient client(server.wsUrl() + Identity("p3", "t"));
    ASSERT_TRUE(client.ws().Connect());
    client.Send(CGameAck("p3", "korvel", "room-1", "RoundWinnerAck"));
    // The ack must be recorded before the failing wait starts. Otherwise its 50 ms could run out
    // with no frame seen, and the failure text would lack the name it is searched for.
    ASSERT_TRUE(server.WaitForFrame("CGameAck"));
    // Passes only if the statement produces exactly one non-fatal failure whose text contains
    // "RoundWinnerAck", the ack that did arrive, and not just the one asked for.
    EXPECT_NONFATAL_FAILURE(
        (void)server.WaitForFrame("CGameAck", "ackMsg", "MatchWinnerAck", std::chrono::milliseconds(50)),
        "RoundWinnerAck");
}

// The device's side of a played game: a player that answers every ask legally and acknowledges every animation,
// and what it saw.
struct PlayedGame {
    std::vector<std::string> types;  // every message's type, in order
    std::vector<std::vector<ICard>> waves;
    std::vector<std::string> bidWinners;
    int trumpAsks = 0;
    int challengeOffers = 0;
    // Starts with one zero, so the first trick has an entry to count in before any deal has been
    // scored.
    std::vector<int> tricksPerDeal{0};
    std::vector<ICard> played;  // every card of the game, in play order
    std::vector<std::pair<std::int32_t, std::int32_t>> dealScores;
    std::shared_ptr<SFinalScore> final;
    int gameEnds = 0;
};

struct Player {
    std::string pid;
    // The braces make a list with the single entry 28, not 28 entries. With {28, 0} the player
    // bids up to 28 in the first deal and passes in later ones. The list must not be empty,
    // because PlayGame clamps its index to the last entry.
    std::vector<std::int32_t> highestBids{28};  // by deal (the last for the rest): bids the minimum up to it
    bool cheatOnce = false;                     // one bid out of turn and one card not in the hand first
};

// Takes one message at a time, answers it if it needs an answer, and returns at the first
// SGameEndMg or when nothing arrives in time. Types without a branch are only noted in the list of
// types. The number of deals should match the server's script, as it decides how many trick
// counters are opened.
PlayedGame PlayGame(RawClient& client, const Player& me, int deals) {
    PlayedGame game;
    bool bidCheated = false;
    bool cardCheated = false;
    auto ack = [&](const char* what) { client.Send(CGameAck(me.pid, "korvel", "room-1", what)); };
    while (game.gameEnds == 0) {
        auto m = client.NextAny();
        if (!m) {
            ADD_FAILURE() << "the game stalled after " << (game.types.empty() ? "nothing" : game.types.back());
            return game;
        }
        game.types.push_back(m->type);
        if (auto wave = std::dynamic_pointer_cast<SCardDistribution>(m)) {
            game.waves.push_back(wave->cards);
            // The waves alternate within a deal, so an odd count means a first wave: waves 1 and 3
            // get the first ack, waves 2 and 4 the last.
            ack(game.waves.size() % 2 == 1 ? "FirstFourCardDistribution" : "LastFourCardDistribution");
        } else if (auto ask = std::dynamic_pointer_cast<SBidWar>(m)) {
            if (me.cheatOnce && !bidCheated && ask->nextPlayerPid != me.pid) {
                bidCheated = true;
                client.Send(CBidWar(me.pid, "korvel", "room-1", 20));  // out of turn
            }
            if (ask->nextPlayerPid == me.pid) {
                // Two waves make a deal, so counts 1 and 2 give deal 0, and 3 and 4 give deal 1.
                // The clamp reuses the last entry for later deals. Before any wave the unsigned
                // subtraction wraps to a huge number, which the clamp also turns into the last
                // entry.
                const std::size_t deal = std::min((game.waves.size() - 1) / 2, me.highestBids.size() - 1);
                const bool raise = ask->minimumBidValue <= me.highestBids[deal];
                // -1 is a pass. Otherwise the player offers just the minimum asked for, so it goes
                // no higher than it must.
                client.Send(CBidWar(me.pid, "korvel", "room-1", raise ? ask->minimumBidValue : -1));
            }
        } else if (auto won = std::dynamic_pointer_cast<SBidWinnerAck>(m)) {
            game.bidWinners.push_back(won->winnerPid);
        } else if (auto select = std::dynamic_pointer_cast<SSelectTrump>(m)) {
            ++game.trumpAsks;
            // Picks the suit of the first card in the latest wave, a suit the player surely holds.
            client.Send(CTrumpSelected(me.pid, "korvel", "room-1", game.waves.back().front().cardType));
        } else if (auto offer = std::dynamic_pointer_cast<SChallengeType>(m)) {
            ++game.challengeOffers;
            client.Send(CChallengeType(me.pid, "korvel", "room-1", "DOUBLE"));
        } else if (std::dynamic_pointer_cast<SDeclareChallenge>(m)) {
            ack("DoubleChallengeAck");
        } else if (auto turn = std::dynamic_pointer_cast<STurnInformation>(m)) {
            EXPECT_EQ(turn->cardsOnTable.size(), turn->playedCardPIDs.size());
            EXPECT_EQ(turn->cardCountInHand.size(), 4u);
            // Turns of the other seats are checked above but need no answer.
            if (turn->nextPlayerPid != me.pid) continue;
            const auto& hand = turn->cardsInHand;
            EXPECT_EQ(static_cast<std::int32_t>(hand.size()), turn->cardCountInHand[0]);
            // The fallback when no card of the led suit is found, or when this player leads.
            ICard card = hand.front();
            if (!turn->cardsOnTable.empty()) {
                const std::string led = turn->cardsOnTable.front().cardType;
                // The loop does not stop at a match, so the last card of the led suit is played:
                // with SPADE led and SPADE 8 before SPADE 14 in the hand, it is the 14.
                for (const auto& c : hand)
                    if (c.cardType == led) card = c;
            }
            if (me.cheatOnce && !cardCheated) {
                cardCheated = true;
                // The impossible card goes first and the legal one follows straight after it, so
                // the game can go on only if the server passes over the first.
                client.Send(CTurnInformation(me.pid, "korvel", "room-1", ICard{"NONE", 3}));  // not in the hand
            }
            client.Send(CTurnInformation(me.pid, "korvel", "room-1", card));
        } else if (auto selected = std::dynamic_pointer_cast<SSelectedCard>(m)) {
            EXPECT_TRUE(selected->selectedCard);
            if (selected->selectedCard) game.played.push_back(*selected->selectedCard);
            ack("SendSelectedCard");
        } else if (auto trick = std::dynamic_pointer_cast<SWinnerDec>(m)) {
            EXPECT_EQ(trick->roundCards.size(), 4u);
            ++game.tricksPerDeal.back();
            ack("RoundWinnerAck");
        } else if (auto scores = std::dynamic_pointer_cast<SGameScores>(m)) {
            game.dealScores.emplace_back(scores->northTeamPoints, scores->southTeamPoints);
            // Opens a counter for the next deal only if there is one. With two deals, the first
            // score gives {8, 0} and the second adds nothing, so the result is {8, 8} without a
            // trailing zero.
            if (static_cast<int>(game.dealScores.size()) < deals) game.tricksPerDeal.push_back(0);
            ack("MatchWinnerAck");
        } else if (auto final = std::dynamic_pointer_cast<SFinalScore>(m)) {
            game.final = final;
        } else if (std::dynamic_pointer_cast<SGameEndMg>(m)) {
            ++game.gameEnds;
        }
    }
    return game;
}

TEST(ScriptedGameServer, PlaysWholeDealsWithItsThreeSeatsAndEndsTheGameOnce) {
    ScriptedGameServer server;
    server.Edit([](auto& script) {
        script.deal.play = true;
        script.deal.seed = 7;
        script.deal.deals = 2;
        script.deal.offerChallenge = 2;
    });
    RawClient client(server.wsUrl() + Identity("p1", "t"));
    ASSERT_TRUE(client.ws().Connect());
    ASSERT_TRUE(client.Next<SAuthSuccess>());
    client.Send(CJoinRoomMg("korvel", "p1", 500, std::map<std::string, std::string>{}, "3", "2", "default", {}));
    ASSERT_TRUE(client.Next<SBetAccept>());
    ASSERT_TRUE(client.Next<SJoinRoomAckMg>());
    ASSERT_TRUE(client.Next<SGameStartMg>());
    ASSERT_TRUE(client.Next<SPlayerInfo>());
    auto start = client.Next<SStartMatch>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->dealerPid, "bot-3");

    // The 2 repeats the number of deals in the script above.
    const PlayedGame game = PlayGame(client, Player{"p1", {28, 0}}, 2);  // wins the first bid, passes in the second
    EXPECT_TRUE(server.Faults().empty()) << ::testing::PrintToString(server.Faults());
    ASSERT_EQ(game.bidWinners.size(), 2u);
    ASSERT_EQ(game.waves.size(), 4u);  // two waves of four own cards a deal, nobody else's
    for (const auto& wave : game.waves) EXPECT_EQ(wave.size(), 4u);
    // The trump is asked of this client only when it won the bid; a challenge only against the bid winner's team.
    int asks = 0;
    int offers = 0;
    for (const auto& winner : game.bidWinners) {
        asks += winner == "p1" ? 1 : 0;
        // This client sits opposite bot-2, so bot-1 and bot-3 are the other team.
        offers += winner == "bot-1" || winner == "bot-3" ? 1 : 0;
    }
    EXPECT_EQ(game.bidWinners[0], "p1");
    EXPECT_EQ(game.trumpAsks, asks);
    EXPECT_EQ(game.challengeOffers, offers);
    // Makes sure the challenge branch really ran: the client won the first deal's bid, so the
    // other team must have won the second.
    EXPECT_EQ(offers, 1) << "bid winners " << ::testing::PrintToString(game.bidWinners);
    EXPECT_EQ(game.tricksPerDeal, (std::vector<int>{8, 8}));
    // Each deal plays the 32 cards once.
    ASSERT_EQ(game.played.size(), 64u);
    for (std::size_t deal = 0; deal < 2; ++deal) {
        std::set<std::pair<std::string, std::int32_t>> cards;
        // Eight tricks of four cards make 32, so the second deal is entries 32 to 63. A repeated
        // card would leave the set smaller than 32.
        for (std::size_t i = 32 * deal; i < 32 * deal + 32; ++i)
            cards.emplace(game.played[i].cardType, game.played[i].value);
        EXPECT_EQ(cards.size(), 32u);
    }
    // The game ends with the last deal's scores, then one SGameEndMg, and nothing after it.
    ASSERT_TRUE(game.final);
    ASSERT_EQ(game.dealScores.size(), 2u);
    // The top-down pair matches the north score and the left-right pair the south score, taken
    // from the last deal and not summed over both.
    EXPECT_EQ(game.final->topDownTeamPoints, game.dealScores.back().first);
    EXPECT_EQ(game.final->leftRightTeamPoints, game.dealScores.back().second);
    EXPECT_EQ(game.types.back(), "SGameEndMg");
    EXPECT_EQ(game.gameEnds, 1);
    // PlayGame returns at the first SGameEndMg, so a second one would still be waiting in the
    // queue and show up here.
    EXPECT_FALSE(client.Pending(std::chrono::milliseconds(100)));
    EXPECT_TRUE(server.GameOver("p1"));
    EXPECT_TRUE(client.Failures().empty());
}

TEST(ScriptedGameServer, RecordsAnIllegalMoveAsAFaultAndWaitsForALegalOne) {
    ScriptedGameServer server;
    server.Edit([](auto& script) { script.deal.play = true; });
    RawClient client(server.wsUrl() + Identity("p4", "t"));
    ASSERT_TRUE(client.ws().Connect());
    ASSERT_TRUE(client.Next<SAuthSuccess>());
    client.Send(CJoinRoomMg("korvel", "p4", 500, std::map<std::string, std::string>{}, "3", "2", "default", {}));
    // These five must be taken here, so that PlayGame starts with the bidding or the cards.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.NextAny());  // stake, join, start, looks, deal start

    Player cheat{"p4"};
    cheat.cheatOnce = true;
    cheat.highestBids = {0};  // always passes
    const PlayedGame game = PlayGame(client, cheat, 1);
    // Reaching the end shows that neither illegal move was played or blocked the game: the legal
    // answers sent after them were accepted.
    EXPECT_EQ(game.gameEnds, 1);
    EXPECT_EQ(game.trumpAsks, 0);
    const auto faults = server.Faults();
    // Two faults and no more, so the legal moves after them left none. The bid comes first, as
    // bidding precedes the play of cards.
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "p4: bid 20 out of turn");
    EXPECT_EQ(faults[1], "p4: card NONE 3 is not in the hand");
}

}  // namespace
