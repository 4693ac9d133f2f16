#pragma once
// A game server for tests, on 127.0.0.1 and an ephemeral port, speaking the real protocol through
// gameserver/messages. It accepts the base path "/game/korvel" and a server-id path after it, records every
// client frame decoded, and plays a session by a script: authentication, stake, join acknowledgement with three
// scripted seats, game start and the players' looks, avatars and emotes, the game's end and the reconnection
// snapshot; with a deal script it plays the game's deals with its three seats. Faults are played on request. See
// README.md beside this file.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/Message.h"
#include "gameserver/messages/Records.h"
#include "platform/json/Json.h"
#include "tests/support/TestWebSocketServer.h"
#include "tests/support/gameserver/ScriptedDeal.h"

namespace korvel::test::gameserver {

using ConnectionId = TestWebSocketServer::ConnectionId;
using Limit = TestWebSocketServer::Limit;

/// How a message whose members have a second key goes out: under the members' own keys, under the second keys
/// alone, or under both (the second key first).
enum class Keys { Own, Second, Both };

/// The snapshot answered to CGetReconnectMg.
enum class Snapshot { MidTrick, BeforeFirstTurn, EmptyHand, GameOver, RoomExpired };

struct Seat {
    std::string pid;
    std::string name;
    std::int64_t chips = 5000;
    std::int32_t avatarIndex = 0;
    std::int32_t frameIndex = 0;
};

/// A moment of a played game: the deal (from 0) and a message of its trick play (0: the deal's first
/// STurnInformation; every message the game produces counts, sent or lost, up to the deal's SGameScores).
struct GameMoment {
    int deal = 0;
    int message = 0;
    auto operator<=>(const GameMoment&) const = default;
};

/// What the server does without being asked. Change it with ScriptedGameServer::Edit.
struct SessionScript {
    std::string serverId = "korvel-7";
    std::string reconnectToken = "reauth-7";
    /// SAuthSuccess on every connection; off leaves authentication to the test.
    bool authenticate = true;
    /// isReconnect of the next authentications; absent: true only when the pid has a running room.
    std::optional<bool> isReconnect;
    /// Authentications to fail (SAuthFail, then a normal close) before succeeding again.
    int authFailures = 0;
    std::string authFailMessage = "invalid access token";
    bool acceptStake = true;
    std::int32_t stakeErrorCode = -1;
    std::string stakeErrorMessage = "Insufficient coins";
    std::int64_t coinsInHand = 10'000;
    std::string roomId = "room-1";
    /// The three other seats, in global seat order after the device's seat 0.
    std::vector<Seat> seats{
        {"bot-1", "Asha", 4000, 1, 2}, {"bot-2", "Birk", 4500, 3, 1}, {"bot-3", "Cato", 6000, 5, 0}};
    /// SGameStartMg and SPlayerInfo right after the join acknowledgement.
    bool startGame = true;
    Snapshot reconnectSnapshot = Snapshot::MidTrick;
    /// The game itself after the game start: with `deal.play` on, the server deals and plays its three seats.
    DealScript deal;
    /// With `deal.play`: the moments, in order, at which the server drops the device's connection without a close
    /// frame, at the first message it sends at or after each. What the game says until the device reconnects is
    /// lost; CGetReconnectMg is then answered with the game's own snapshot, and Resume asks the device again.
    std::vector<GameMoment> drops;
};

struct ClientConnection {
    ConnectionId id = 0;
    std::string path;
    /// The path's part after "/game/korvel/"; "" at the base path.
    std::string serverId;
    /// The query's keys and percent-decoded values.
    std::map<std::string, std::string> query;
    std::string Query(const std::string& key) const;
};

struct ClientFrame {
    ConnectionId connection = 0;
    /// The pid of the connection the frame came on.
    std::string sender;
    std::string type;
    std::string text;
    platform::json::Tree json;
    /// The decoded message; null when the frame did not decode.
    std::shared_ptr<mg::common::Message> message;
    std::string ToString() const;
};

class ScriptedGameServer {
public:
    static constexpr const char* kBasePath = "/game/korvel";
    static constexpr const char* kGameId = "korvel";
    static constexpr Limit kWait = TestWebSocketServer::kWait;

    explicit ScriptedGameServer(SessionScript script = {});
    ~ScriptedGameServer();
    ScriptedGameServer(const ScriptedGameServer&) = delete;
    ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

    /// "ws://127.0.0.1:PORT/game/korvel": a session configuration's wsUrl.
    std::string wsUrl() const;
    TestWebSocketServer& sockets() { return server_; }

    /// Changes the script under the server's lock; it applies to what comes next.
    void Edit(const std::function<void(SessionScript&)>& change);

    // ---- what was seen ----
    std::vector<ClientConnection> Connections() const;
    /// The connection with this index once it has opened; fails the test on the limit.
    std::optional<ClientConnection> WaitForConnection(ConnectionId id, Limit limit = kWait) const;
    std::vector<ClientFrame> Frames() const;
    std::vector<ClientFrame> Frames(ConnectionId id) const;
    /// The first client frame of `type` (and, with a member, whose member equals `value`); fails the test,
    /// listing the frames seen, when the limit passes.
    std::optional<ClientFrame> WaitForFrame(const std::string& type, const std::string& member = "",
                                            const platform::json::Tree& value = nullptr, Limit limit = kWait) const;
    /// Frames of `type` seen so far.
    std::size_t Count(const std::string& type) const;
    /// The illegal moves of every played game so far ("pid: what"), in order.
    std::vector<std::string> Faults() const;
    /// The played game of this pid has sent its SGameEndMg.
    bool GameOver(const std::string& pid) const;
    /// The client's last frames and the faults, for a game that stalls.
    std::string Tail(std::size_t frames = 6) const;

    // ---- sending ----
    /// Any server message; a room message without a room id gets the script's.
    void Send(ConnectionId id, const mg::common::Message& message, Keys keys = Keys::Own);
    /// Text as it is, for malformed frames.
    void SendRaw(ConnectionId id, const std::string& text);
    /// The message's JSON object as `keys` would send it.
    platform::json::Tree Frame(const mg::common::Message& message, Keys keys = Keys::Own) const;

    // ---- on request ----
    void FailAuthentication(ConnectionId id);
    void Kick(ConnectionId id, const std::string& pid);
    /// SFinalScore, then SGameEndMg (twice when asked) for the connection's room.
    void EndGame(ConnectionId id, bool endTwice = false);
    void SendSnapshot(ConnectionId id, Snapshot kind);
    /// Off: nothing scripted goes to the connection until turned on again (frames sent by the test still go).
    void SetQuiet(ConnectionId id, bool quiet);
    void SetAnswerPings(ConnectionId id, bool answer) { server_.SetAnswerPings(id, answer); }
    /// The TCP connection ends without a close frame.
    void Drop(ConnectionId id) { server_.Drop(id); }
    void Close(ConnectionId id, int code = 1000, const std::string& reason = "") { server_.Close(id, code, reason); }

    // ---- a played game's reconnection ----
    /// Drops done so far in the played game of this pid.
    std::size_t Drops(const std::string& pid) const;
    /// The last snapshot of the played game sent to this pid; null before any.
    std::shared_ptr<const mg::common::SKorvelReconnectMg> LastSnapshot(const std::string& pid) const;
    /// Once the device has rebuilt its table from the snapshot: asks it again what the game waits for (the turn,
    /// the deal's scores, a bid, the trump or a challenge), on the connection the snapshot went to.
    void Resume(const std::string& pid);

    // ---- what the script sends, for tests to compare with ----
    std::vector<mg::common::PlayerDisplayInfo> Players(const std::string& devicePid) const;
    std::vector<mg::common::PlayerInfo> Looks(const std::string& devicePid) const;
    std::shared_ptr<mg::common::Message> SnapshotFor(const std::string& devicePid, Snapshot kind) const;

private:
    class Impl;
    // The socket server is declared last so that it stops, and its thread no longer calls into the script, before
    // the script's state goes.
    std::unique_ptr<Impl> impl_;
    TestWebSocketServer server_;
};

}  // namespace korvel::test::gameserver
