#pragma once
// A played game in the real online table scene against the scripted game server, with the watchdog on a manual
// clock: the loop moves it on whenever the socket is down, so a dropped connection comes back within a frame or
// two of wall time. Each outage is followed through the reconnection and the snapshot; once the table has rebuilt
// itself it is compared with the snapshot, the server's own state, and the server is told to go on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneManager.h"
#include "gameserver/client/GaurdClock.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/room/RoomJoin.h"
#include "online/match/GameManagerMP.h"
#include "scenes/OnlineTableScene.h"
#include "tests/gameserver/room/TableSessionFixture.h"
#include "tests/online/match/DevicePlayer.h"

namespace korvel::test {

class ReconnectGameFixture : public TableSessionFixture {
protected:
    using Room = KorvelGameRoom;

    void SetUp() override {
        TableSessionFixture::SetUp();
        Korvel_MG::socketOptions.clock = &Watchdog();
        Room::SPlayerTurnOn = Room::isGameEnd = false;
        RoomJoin::RoomCode = "default";
        device.emplace(harness());
    }
    void TearDown() override {
        device.reset();
        TableSessionFixture::TearDown();
        Korvel_MG::socketOptions = {};
        Room::reconnectionFlag = Room::SPlayerTurnOn = Room::isGameEnd = false;
    }
    // Static: a watchdog still on its way out of a sleep must not outlive its clock.
    static mg::sdk::ManualGaurdClock& Watchdog() {
        static mg::sdk::ManualGaurdClock clock;
        return clock;
    }

    void LoadTable() {
        engine::SceneManager::RegisterScene(scenes::kOnlineTableScene, scenes::BuildOnlineTableScene);
        engine::SceneManager::LoadScene(scenes::kOnlineTableScene);
    }

    /// One frame; the watchdog's next step is due while the socket is down.
    void Frame() {
        Step();
        const auto& session = Korvel_MG::korvelDefaultMg;
        if (session && session->mgSocket && !session->mgSocket->IsConnected())
            Watchdog().Advance(mg::sdk::ConnectionGaurd::DEFAULT_CHK_INTERVAL);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    /// Frames with the device playing until `done`; every drop on the way is followed to its restore, the
    /// rebuilt table is checked and the server resumes. False when `frames` run out first.
    bool Play(const std::function<bool()>& done, int frames) {
        // A device that sends nothing for 100 s of game time, far past its turn's timer, has stalled.
        constexpr int kStalledFrames = 6000;
        std::size_t sent = 0;
        int still = 0;
        for (int i = 0; i < frames && !done(); ++i) {
            if (const std::size_t n = server.Frames().size(); n != sent) {
                sent = n;
                still = 0;
            } else if (++still == kStalledFrames) {
                ADD_FAILURE() << "the device stalled\n" << TableState();
                return false;
            }
            if (server.Drops("p1") > drops) {
                ++drops;
                if (!FollowOutage("drop " + std::to_string(drops))) return false;
                continue;
            }
            Frame();
            device->Act();
        }
        return done();
    }

    /// From a lost connection to the rebuilt table: the client notices, reconnects, asks for the snapshot and
    /// restores it; then the table is compared with the snapshot and the server goes on.
    bool FollowOutage(const std::string& what) {
        const std::size_t asked = snapshots + 1;
        const std::uint64_t restores = Room::restoreCount;
        for (int i = 0; i < 4000 && (server.Count("CGetReconnectMg") < asked || Room::restoreCount == restores ||
                                     Room::reconnectionFlag);
             ++i)
            Frame();
        if (Room::restoreCount == restores || Room::reconnectionFlag) {
            ADD_FAILURE() << what << ": no restore (" << server.Count("CGetReconnectMg")
                          << " snapshots asked, reconnecting " << Room::reconnectionFlag << ")\n"
                          << Seen();
            return false;
        }
        snapshots = asked;
        // The repairs and the follow-suit rule settle within half a second of the rebuild.
        for (int i = 0; i < 40; ++i) Frame();
        snapshot = server.LastSnapshot("p1");
        if (!snapshot) {
            ADD_FAILURE() << what << ": the server sent no snapshot of its game";
            return false;
        }
        // A restore before the deal's first turn message lays no cards on the table; the next turn message does.
        ExpectTableAsSnapshot(*snapshot, what + ", restored", false, Room::SPlayerTurnOn);
        device->Forget();
        // The rebuild deals the others as many cards as the device holds; the server's next turn message repairs
        // their counts.
        server.Resume("p1");
        for (int i = 0; i < 60; ++i) Frame();
        ExpectTableAsSnapshot(*snapshot, what + ", told again", true, true);
        return true;
    }

    static std::string Key(int suit, int value) { return std::to_string(suit) + ":" + std::to_string(value); }
    static int Suit(const std::string& name) {
        static const char* const kSuits[] = {"CLUB", "DIAMOND", "HEART", "SPADE"};
        for (int i = 0; i < 4; ++i)
            if (name == kSuits[i]) return i;
        return -1;
    }
    static std::vector<std::string> Keys(const std::vector<mg::common::ICard>& cards) {
        std::vector<std::string> keys;
        for (const auto& c : cards) keys.push_back(Key(Suit(c.cardType), c.value));
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    static std::vector<std::string> Keys(const KorvelMP::CardList& cards) {
        std::vector<std::string> keys;
        for (const auto& c : cards)
            if (c) keys.push_back(Key(static_cast<int>(c->CardType), c->Value));
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    /// The rebuilt table against the server's snapshot: the device's hand and its views, the other hands'
    /// counts (with `counts`), the cards on the table (with `table`), the trump's reveal, the bid winner, the
    /// dealer and the deal's points. A snapshot without a hand restores the scores only.
    void ExpectTableAsSnapshot(const mg::common::SKorvelReconnectMg& s, const std::string& when, bool counts,
                               bool table) {
        SCOPED_TRACE(when);
        auto& game = *KorvelMP::KVGameMP::instance;
        KorvelMP::KVPlayerMP& me = DevicePlayer::Device();
        EXPECT_EQ(Keys(me.distributedCards), Keys(s.playerCardDeck)) << "the device's hand";
        ASSERT_TRUE(me.cardPool);
        EXPECT_EQ(me.cardPool->RevealedCards.size(), s.playerCardDeck.size()) << "the device's card views";
        for (int local = 1; local < 4 && counts; ++local) {
            KorvelMP::KVPlayerMP& seat = *game.SeatAt(local);
            const int g = seat.MyGlobalIndex();
            ASSERT_TRUE(g >= 0 && static_cast<std::size_t>(g) < s.cardCountInHand.size());
            ASSERT_TRUE(seat.cardPool);
            EXPECT_EQ(seat.cardPool->distributedCardObjects.size(),
                      static_cast<std::size_t>(s.cardCountInHand[static_cast<std::size_t>(g)]))
                << "the hand of " << seat.myPid;
        }
        if (table) {
            EXPECT_EQ(Keys(game.playedCardsInRound), Keys(s.cardsOnTable)) << "the cards on the table";
        }
        if (s.playerCardDeck.empty()) return;
        EXPECT_EQ(game.hasTrumpShown, s.isTrumpRevealed);
        if (s.isTrumpRevealed) {
            EXPECT_EQ(static_cast<int>(game.trumpCardType), Suit(s.trumpCardType));
        }
        if (!s.winnerBidPid.empty()) {
            EXPECT_EQ(game.highestBidderPid, s.winnerBidPid);
        }
        const auto* dealer = KorvelMP::GameManagerMP::Instance.get();
        ASSERT_TRUE(dealer);
        EXPECT_EQ(game.SeatAt(dealer->dealerIndex)->myPid, s.dealerPID) << "the dealer";
        if (auto* keeper = game.ScoreKeeper()) {
            const bool north = game.MyClientGlobalIndex() % 2 == 0;
            EXPECT_EQ(keeper->ClientPoint(), std::to_string(north ? s.northTeamPoints : s.sounthTeamPoints));
            EXPECT_EQ(keeper->OpponentPoint(), std::to_string(north ? s.sounthTeamPoints : s.northTeamPoints));
        }
    }

    std::string Seen() const { return server.Tail(8); }
    /// What the room and the device's seat see, for a game that stalls.
    std::string TableState() const {
        std::ostringstream o;
        o << "reconnecting " << Room::reconnectionFlag << ", turn on " << Room::SPlayerTurnOn << ", restores "
          << Room::restoreCount << "\n";
        if (auto room = std::dynamic_pointer_cast<Room>(Korvel_MG::GetGameHandler().CurrentGameRoom)) {
            o << "queue (" << (room->m_ShouldProcessMessage ? "processing" : "paused") << "):";
            for (const auto& m : room->m_MessageQueue) o << " " << m->type;
            o << "\n";
        }
        const KorvelMP::KVPlayerMP& me = DevicePlayer::Device();
        o << "device: hand timer " << me.HandTimerRunning() << ", " << me.distributedCards.size() << " cards";
        if (me.cardPool) {
            o << ", " << me.cardPool->distributedCardObjects.size() << " card objects, views";
            for (const auto& v : me.cardPool->RevealedCards) o << " " << (v && !v->Disabled() ? "on" : "off");
        }
        o << "\n";
        if (snapshot)
            o << "last snapshot: turn " << snapshot->playerTurnPid << ", " << snapshot->playerCardDeck.size()
              << " cards, " << snapshot->cardsOnTable.size() << " on the table\n";
        o << Seen();
        return o.str();
    }

    std::optional<DevicePlayer> device;
    /// The server's drops followed so far.
    std::size_t drops = 0;
    /// Snapshots the client has asked for and restored so far.
    std::size_t snapshots = 0;
    std::shared_ptr<const mg::common::SKorvelReconnectMg> snapshot;
};

}  // namespace korvel::test
