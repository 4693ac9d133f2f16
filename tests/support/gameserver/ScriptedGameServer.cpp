/*
 * Stands in for the game server in tests: it accepts the client's WebSocket connections, records
 * what arrives and answers from an editable script. The socket callbacks lead into Impl, which
 * stores each connection or frame, wakes the waiting test threads and then reacts to the message.
 * Joining a room may start a played game, whose moves go to a ScriptedDeal and whose answers pass
 * through a counter that can drop the connection at planned moments. Reconnecting then settles
 * that game and sends its snapshot, and Resume sends the question still open. Connections, frames,
 * rooms and the script share one mutex and the played games another, with the games' mutex taken
 * first.
 */
#include "tests/support/gameserver/ScriptedGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/MessageSets.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/ServerMessages.h"
#include "platform/net/Url.h"

namespace korvel::test::gameserver {

using namespace mg::common;
using platform::json::Tree;

namespace {

// Every message class, read by the server: the client's messages outside both sets included.
const MessageSet& AllMessages() {
    // The registration runs inside the initialiser of a static, which the language runs once even
    // when two threads decode their first frame together.
    static const MessageSet* const set = [] {
        static MessageSet s;
        RegisterAllMessages(s);
        return &s;
    }();
    return *set;
}

// The (own key, second key) pairs a message class declares.
struct KeyCollector {
    std::vector<std::pair<std::string, std::string>> pairs;
    template <class M>
    void operator()(const char* name, M&, platform::json::Member options = {}) {
        // A member without a second key leaves no pair, so the collector ends up empty for classes
        // that have one spelling throughout.
        if (options.secondKey != nullptr) pairs.emplace_back(name, options.secondKey);
    }
};

// The fold default-constructs each listed class and lets Visit report its members to the
// collector. Classes without pairs get no entry, so a failed lookup means that the message has one
// spelling only.
template <class... T>
std::map<std::string, std::vector<std::pair<std::string, std::string>>> CollectSecondKeys() {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> keys;
    (
        [&] {
            T message;
            KeyCollector collector;
            message.Visit(collector);
            if (!collector.pairs.empty()) keys[T::kType] = std::move(collector.pairs);
        }(),
        ...);
    return keys;
}

// Frame looks messages up here by type. A server message missing from this list goes out under its
// own keys whatever Keys value the caller asks for, so a new class with second keys must be added.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& SecondKeys() {
    static const auto keys =
        CollectSecondKeys<SAuthSuccess, SAuthFail, SKickPlayerMg, SBetAccept, SBetReject, SJoinRoomAckMg, SGameStartMg,
                          SGameEndMg, SRoomLeaveMg, SPlayerInfo, SPlayerConnectionIssue, SPlayerReconnected, SBGFGEvent,
                          SReconnectMg, SRematchRequestMg, SRejectRematch, SStartMatch, SCardDistribution, SBidWar,
                          SBidSelected, SBidWinnerAck, SSelectTrump, STrumpAck, STrumpRevealed, SMarriageInfo,
                          SChallengeType, SDeclareChallenge, SSingleHandLost, STurnInformation, STimerMsg,
                          SSelectedCard, SWinnerDec, SGameScores, SFinalScore, SGameDismiss, SEmoteMsg, SAvatarInfo,
                          SKorvelReconnectMg>();
    return keys;
}

// Splits the request target into path, server id and decoded query. The base path followed by
// "/s1?pid=a&x" gives serverId "s1", pid "a" and x as an empty string; a key given twice keeps its
// last value.
ClientConnection ParseConnection(ConnectionId id, const std::string& target) {
    ClientConnection c;
    c.id = id;
    const auto mark = target.find('?');
    c.path = target.substr(0, mark);
    const std::string base = ScriptedGameServer::kBasePath;
    // At least one character must follow the slash, so the base path with a bare trailing slash
    // keeps an empty serverId and AcceptedPath refuses it.
    if (c.path.size() > base.size() + 1 && c.path.compare(0, base.size() + 1, base + "/") == 0)
        c.serverId = c.path.substr(base.size() + 1);
    if (mark == std::string::npos) return c;
    std::string_view query(target);
    query.remove_prefix(mark + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        const std::string key = platform::PercentDecode(pair.substr(0, eq));
        // Without the test for npos, eq + 1 would wrap to 0 and a key without "=" would get its
        // own name as value.
        c.query[key] = eq == std::string_view::npos ? "" : platform::PercentDecode(pair.substr(eq + 1));
        // The last pair has to leave the loop here: amp + 1 would wrap to 0, remove nothing and
        // repeat the same pair for ever.
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return c;
}

// Accepts the base path itself or the base path plus one segment: "/s1" after it passes, "/s1/x"
// does not.
bool AcceptedPath(const ClientConnection& c) {
    const std::string base = ScriptedGameServer::kBasePath;
    if (c.path == base) return true;
    return !c.serverId.empty() && c.serverId.find('/') == std::string::npos;
}

ICard Card(const char* suit, std::int32_t value) {
    ICard card;
    card.cardType = suit;
    card.value = value;
    return card;
}

}  // namespace

// An absent key and an empty value both read as an empty string, so a caller that must tell them
// apart has to look into query itself.
std::string ClientConnection::Query(const std::string& key) const {
    auto it = query.find(key);
    return it == query.end() ? "" : it->second;
}

std::string ClientFrame::ToString() const {
    return "#" + std::to_string(connection) + " " + sender + ": " + text;
}

// Holds the shared state and the reactions to the client. Methods that send do so without holding
// mutex_, because Scripted and RoomOf lock it themselves and std::mutex is not recursive.
class ScriptedGameServer::Impl {
public:
    // One per pid. A room that is joined and not ended makes the next connection of that pid count
    // as a reconnect.
    struct Room {
        std::string roomId;
        bool joined = false;
        bool ended = false;
    };

    explicit Impl(ScriptedGameServer& owner, SessionScript script) : owner_(owner), script_(std::move(script)) {}

    // Records the connection before judging its path, so a test can also wait for one that is
    // about to be refused. All decisions are taken under the lock and the sending follows after
    // it.
    void Opened(ConnectionId id, const std::string& target) {
        ClientConnection c = ParseConnection(id, target);
        SessionScript script;
        bool reconnect = false;
        bool fail = false;
        {
            std::lock_guard lock(mutex_);
            connections_[id] = c;
            auto room = rooms_.find(c.Query("pid"));
            const bool running = room != rooms_.end() && room->second.joined && !room->second.ended;
            // A value set in the script wins; otherwise the flag follows from whether this pid
            // still has a running room.
            reconnect = script_.isReconnect.value_or(running);
            // Only connections on an accepted path use up a planned failure. With authFailures at
            // 2 the first two of them are refused and the third gets through.
            if (script_.authFailures > 0 && AcceptedPath(c)) {
                --script_.authFailures;
                fail = true;
            }
            // The copy keeps the answer below consistent even if a test edits the script after the
            // lock is released.
            script = script_;
        }
        changed_.notify_all();
        if (!AcceptedPath(c)) {
            owner_.server_.Close(id, 4004, "unknown path");
            return;
        }
        if (fail) return owner_.FailAuthentication(id);
        if (!script.authenticate) return;
        SAuthSuccess auth(kGameId);
        auth.pid = c.Query("pid");
        auth.server_id = script.serverId;
        auth.authtoken = script.reconnectToken;
        auth.isReconnect = reconnect;
        auth.playerInfo = PlayerDisplayInfo{auth.pid, "You", script.coinsInHand, {}};
        Scripted(id, auth);
    }

    // Text that is not JSON is still recorded, with its raw text, an empty type and no message,
    // and gets no reaction. Replies are sent from React, so nothing is handed back through the
    // return value.
    std::optional<std::string> Received(ConnectionId id, const std::string& text) {
        ClientFrame frame;
        frame.connection = id;
        frame.text = text;
        auto tree = platform::json::Parse(text);
        if (tree) frame.json = std::move(tree.Value());
        if (frame.json.is_object()) {
            if (auto t = frame.json.find("type"); t != frame.json.end() && t->is_string()) frame.type = *t;
        }
        if (auto decoded = AllMessages().DecodeText(text, "type")) frame.message = std::move(decoded).Value();
        {
            std::lock_guard lock(mutex_);
            frame.sender = connections_[id].Query("pid");
            frames_.push_back(frame);
        }
        // Waiters wake before the reaction runs, so a test returning from WaitForFrame cannot
        // assume that the server's answer has been sent or that a played move has been applied.
        changed_.notify_all();
        if (frame.message) React(frame);
        return std::nullopt;
    }

    // Session messages are answered here by class; whatever no branch claims is offered to the
    // played game as a move.
    void React(const ClientFrame& frame) {
        const Message& m = *frame.message;
        const std::string& pid = frame.sender;
        if (auto* join = dynamic_cast<const CJoinRoomMg*>(&m)) return Join(frame.connection, pid, *join);
        if (dynamic_cast<const CGetReconnectMg*>(&m)) {
            // A pid with a played game gets that game's true state; the snapshot kind of the
            // script serves the pids without one.
            if (Reconnected(frame.connection, pid)) return;
            return Scripted(frame.connection, *owner_.SnapshotFor(pid, Script().reconnectSnapshot));
        }
        if (auto* avatar = dynamic_cast<const CAvatarInfo*>(&m)) {
            SAvatarInfo out(kGameId, RoomOf(pid));
            out.playerPid = pid;
            out.avatarIndex = avatar->avatarIndex;
            out.frameIndex = avatar->frameIndex;
            // Goes to every open connection, the sender's included. The ids come back as a copy,
            // so mutex_ is free again when Scripted takes it.
            for (ConnectionId other : OpenConnections()) Scripted(other, out);
            return;
        }
        if (auto* emote = dynamic_cast<const CEmoteMsg*>(&m)) {
            SEmoteMsg out(kGameId, RoomOf(pid));
            out.emoteSelected = emote->emoteSelected.value_or("");
            out.srcPid = pid;
            for (ConnectionId other : OpenConnections()) Scripted(other, out);
            return;
        }
        if (dynamic_cast<const CLeaveRoomMg*>(&m)) {
            std::lock_guard lock(mutex_);
            // Leaving ends the room, so the pid's next connection is a fresh session unless the
            // script sets isReconnect.
            rooms_[pid].ended = true;
            return;
        }
        Play(frame.connection, pid, m);
    }

    // The device's move in its played game; what the game answers goes to the connection the move came on.
    void Play(ConnectionId id, const std::string& pid, const Message& m) {
        ScriptedDeal::Out out;
        bool over = false;
        {
            std::lock_guard lock(dealMutex_);
            auto deal = deals_.find(pid);
            if (deal == deals_.end() || deal->second->Over()) return;
            // The number of faults before the move marks where its own begin, so that just the new
            // ones are copied, each with the pid in front.
            const std::size_t seen = deal->second->Faults().size();
            out = deal->second->OnClient(m);
            over = deal->second->Over();
            {
                // Nested inside dealMutex_, which is the permitted order. The inner scope must
                // close before SendPlayed, since Scripted locks mutex_ again.
                std::lock_guard state(mutex_);
                for (std::size_t i = seen; i < deal->second->Faults().size(); ++i)
                    faults_.push_back(pid + ": " + deal->second->Faults()[i]);
                if (over) rooms_[pid].ended = true;
            }
            // Sent under the game's lock, so that two moves never interleave their answers.
            SendPlayed(id, pid, out);
        }
        changed_.notify_all();
    }

    // Where a played game stands in its stream of messages, and the drops planned in it.
    struct Progress {
        // The index of the current deal from 0; it is -1 until the first SStartMatch is counted.
        int deal = -1;
        int message = -1;  // -1 outside the trick play
        std::vector<GameMoment> drops;
        std::size_t dropped = 0;
        bool down = false;  // dropped, and not asked for the snapshot yet
        ConnectionId connection = 0;
        ScriptedDeal::Out retell;
        std::shared_ptr<const SKorvelReconnectMg> snapshot;

        // Numbers the messages of the trick play from 0, starting with the first STurnInformation
        // of a deal and stopping at SGameScores. Dealing and bidding keep -1. For instance
        // SStartMatch, two bids, a turn and a played card leave deal 0 and message 1.
        void Count(const Message& m) {
            if (m.type == SStartMatch::kType) {
                ++deal;
                message = -1;
            } else if (m.type == SGameScores::kType) {
                message = -1;
            } else if (message >= 0 || m.type == STurnInformation::kType) {
                ++message;
            }
        }
        bool DropsNow() const {
            // Tests for "at or after" the planned moment, not for equality: counting goes on while
            // the connection is down, so a moment can pass unseen and is then due at the next
            // trick message that would be sent.
            return message >= 0 && dropped < drops.size() && !(GameMoment{deal, message} < drops[dropped]);
        }
    };

    // A played game's messages, counted; from a planned drop on, they are lost until the device reconnects.
    // Under dealMutex_.
    void SendPlayed(ConnectionId id, const std::string& pid, const ScriptedDeal::Out& out) {
        Progress& p = progress_[pid];
        for (const auto& message : out) {
            // Counts before looking at down, so that lost messages move the position too and the
            // planned moments refer to the game's own stream, not to what the device received.
            p.Count(*message);
            if (p.down) continue;
            if (p.DropsNow()) {
                ++p.dropped;
                p.down = true;
                owner_.Drop(id);
                // The message that triggers the drop is itself lost, and so are the rest of this
                // batch and later ones until Reconnected clears down.
                continue;
            }
            Scripted(id, *message);
        }
    }

    // CGetReconnectMg of a played game: the game settles what the lost messages owed and answers with its own
    // snapshot; false when the pid plays no game.
    bool Reconnected(ConnectionId id, const std::string& pid) {
        std::lock_guard lock(dealMutex_);
        auto deal = deals_.find(pid);
        if (deal == deals_.end()) return false;
        Progress& p = progress_[pid];
        const std::size_t seen = deal->second->Faults().size();
        // These messages are counted but not sent, because the snapshot taken next already
        // contains their effect.
        for (const auto& message : deal->second->Settle()) p.Count(*message);
        auto snapshot = deal->second->Snapshot();
        // Looks reads the script under mutex_, so it has to be called before the block below takes
        // that lock.
        snapshot->playerInfos = owner_.Looks(pid);
        {
            std::lock_guard state(mutex_);
            for (std::size_t i = seen; i < deal->second->Faults().size(); ++i)
                faults_.push_back(pid + ": " + deal->second->Faults()[i]);
        }
        p.down = false;
        p.connection = id;
        // Kept back until the test calls Resume, which gives the device time to rebuild its table
        // from the snapshot first.
        p.retell = deal->second->Retell();
        p.snapshot = snapshot;
        Scripted(id, *snapshot);
        return true;
    }

    // A refused stake gets SBetReject and nothing else. Otherwise the order is the accepted bet,
    // the room, the game start, the players' looks and, if the script plays, the first deal;
    // startGame and deal.play can each end the sequence early.
    void Join(ConnectionId id, const std::string& pid, const CJoinRoomMg& join) {
        const SessionScript script = Script();
        if (!script.acceptStake) {
            SBetReject reject(kGameId);
            reject.pid = pid;
            reject.betAmt = join.betAmt;
            reject.errorCode = script.stakeErrorCode;
            reject.errMsg = script.stakeErrorMessage;
            return Scripted(id, reject);
        }
        {
            std::lock_guard lock(mutex_);
            // Replaces any earlier room of this pid, which also clears its ended mark, so a drop
            // from here on counts as a reconnect.
            rooms_[pid] = Room{script.roomId, true, false};
        }
        SBetAccept accept(kGameId);
        accept.pid = pid;
        accept.betAmt = join.betAmt;
        // With 1000 coins in hand and a bet of 200 the device is told 800. The script's coins stay
        // as they are, so a second join starts from 1000 again.
        accept.currentAmoutInHand = script.coinsInHand - join.betAmt;
        Scripted(id, accept);

        SJoinRoomAckMg ack(kGameId, script.roomId);
        ack.pid = pid;
        ack.isSelf = true;
        ack.playerDisplayInfo = owner_.Players(pid);
        RoomInfo info;
        info.modeId = join.modeId.value_or("");
        info.roomCode = join.roomCode.value_or("");
        info.labels = join.labels.value_or(std::map<std::string, std::string>{});
        info.boot = {static_cast<std::int32_t>(join.betAmt)};
        ack.roomInfo = info;
        ack.avTalkKeys = {{"channel", script.roomId}};
        ack.gameData = Tree::object();
        Scripted(id, ack);
        if (!script.startGame) return;

        SGameStartMg start(kGameId, script.roomId);
        start.playerDisplayInfo = owner_.Players(pid);
        start.gameStartInfo = GameStartInfo{};
        Scripted(id, start);
        SPlayerInfo looks(kGameId, script.roomId);
        looks.roomInstanceID = script.roomId + "-1";
        looks.playersInfo = owner_.Looks(pid);
        Scripted(id, looks);
        if (!script.deal.play) return;

        // Held until the first wave is sent, so a move arriving early waits in Play and cannot be
        // answered ahead of the deal's start.
        std::lock_guard lock(dealMutex_);
        auto& deal = deals_[pid];
        deal = std::make_unique<ScriptedDeal>(script.deal, script.roomId, owner_.Players(pid));
        // A new game for the same pid counts its deals and drops from the beginning again.
        progress_[pid] = Progress{};
        progress_[pid].drops = script.drops;
        // DropsNow looks just at the next planned moment, so an unsorted list would delay an
        // earlier moment behind a later one.
        std::sort(progress_[pid].drops.begin(), progress_[pid].drops.end());
        SendPlayed(id, pid, deal->Start());
    }

    // A message of the script: held back while the connection is quiet.
    void Scripted(ConnectionId id, const Message& message) {
        {
            std::lock_guard lock(mutex_);
            // A message for a quiet connection is discarded, not queued: ending the quiet does not
            // deliver it. The lock ends with this block because Send may reach RoomOf, which locks
            // again.
            if (quiet_.count(id)) return;
        }
        owner_.Send(id, message);
    }

    std::vector<ConnectionId> OpenConnections() const {
        std::vector<ConnectionId> ids;
        std::lock_guard lock(mutex_);
        for (const auto& [id, c] : connections_)
            if (owner_.server_.IsOpen(id)) ids.push_back(id);
        return ids;
    }

    std::string RoomOf(const std::string& pid) const {
        std::lock_guard lock(mutex_);
        auto room = rooms_.find(pid);
        // A pid that never joined falls back to the script's room; Frame relies on this when it
        // asks with an empty pid.
        return room == rooms_.end() ? script_.roomId : room->second.roomId;
    }

    SessionScript Script() const {
        std::lock_guard lock(mutex_);
        return script_;
    }

    ScriptedGameServer& owner_;
    // Guards the script, connections, frames, rooms, quiet set and faults; changed_ waits on it.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    SessionScript script_;
    std::map<ConnectionId, ClientConnection> connections_;
    std::vector<ClientFrame> frames_;
    std::map<std::string, Room> rooms_;  // by pid
    std::set<ConnectionId> quiet_;
    std::vector<std::string> faults_;
    mutable std::mutex dealMutex_;                                // taken before mutex_, never inside it
    std::map<std::string, std::unique_ptr<ScriptedDeal>> deals_;  // by pid
    std::map<std::string, Progress> progress_;                    // by pid, under dealMutex_
};

ScriptedGameServer::ScriptedGameServer(SessionScript script) : impl_(std::make_unique<Impl>(*this, std::move(script))) {
    server_.OnConnectionOpen([this](ConnectionId id, const std::string& target) { impl_->Opened(id, target); });
    server_.OnConnectionText([this](ConnectionId id, const std::string& text) { return impl_->Received(id, text); });
}

// The callbacks capture this and use impl_, so they are removed before the members are destroyed.
ScriptedGameServer::~ScriptedGameServer() {
    server_.OnConnectionOpen({});
    server_.OnConnectionText({});
}

std::string ScriptedGameServer::wsUrl() const {
    return server_.url(kBasePath);
}

// The change runs while mutex_ is held, so it must not call methods of this server that lock it,
// such as Frames or Players. A game already started keeps the deal script and drops it was given
// at the join.
void ScriptedGameServer::Edit(const std::function<void(SessionScript&)>& change) {
    std::lock_guard lock(impl_->mutex_);
    change(impl_->script_);
}

std::vector<ClientConnection> ScriptedGameServer::Connections() const {
    std::lock_guard lock(impl_->mutex_);
    std::vector<ClientConnection> all;
    for (const auto& [id, c] : impl_->connections_) all.push_back(c);
    return all;
}

// Returns at once if the connection was already seen. On timeout it records a test failure and
// returns nothing, so the caller must check the result.
std::optional<ClientConnection> ScriptedGameServer::WaitForConnection(ConnectionId id, Limit limit) const {
    std::unique_lock lock(impl_->mutex_);
    if (!impl_->changed_.wait_for(lock, limit, [&] { return impl_->connections_.count(id) > 0; })) {
        ADD_FAILURE() << "the game server saw no connection #" << id << " (" << impl_->connections_.size() << " seen)";
        return std::nullopt;
    }
    return impl_->connections_.at(id);
}

std::vector<ClientFrame> ScriptedGameServer::Frames() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->frames_;
}

std::vector<ClientFrame> ScriptedGameServer::Frames(ConnectionId id) const {
    std::vector<ClientFrame> mine;
    for (auto& f : Frames())
        if (f.connection == id) mine.push_back(std::move(f));
    return mine;
}

// Searches all frames since the server started and returns the earliest match, so a frame received
// before the call satisfies it as well. An empty member matches on the type alone.
std::optional<ClientFrame> ScriptedGameServer::WaitForFrame(const std::string& type, const std::string& member,
                                                            const Tree& value, Limit limit) const {
    std::optional<ClientFrame> found;
    auto match = [&] {
        for (const auto& f : impl_->frames_) {
            if (f.type != type) continue;
            if (!member.empty()) {
                auto m = f.json.find(member);
                if (m == f.json.end() || *m != value) continue;
            }
            found = f;
            return true;
        }
        return false;
    };
    std::unique_lock lock(impl_->mutex_);
    // The predicate fills found as it succeeds; after a timeout found is still empty and is
    // returned that way.
    if (!impl_->changed_.wait_for(lock, limit, match)) {
        std::string seen;
        for (const auto& f : impl_->frames_) seen += "\n  " + f.ToString();
        ADD_FAILURE() << "no client frame " << type
                      << (member.empty() ? "" : " with " + member + " = " + platform::json::WriteCompact(value))
                      << "; frames seen:" << (seen.empty() ? " none" : seen);
    }
    return found;
}

std::size_t ScriptedGameServer::Count(const std::string& type) const {
    std::lock_guard lock(impl_->mutex_);
    std::size_t n = 0;
    for (const auto& f : impl_->frames_) n += f.type == type ? 1 : 0;
    return n;
}

std::vector<std::string> ScriptedGameServer::Faults() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->faults_;
}

// Also false for a pid that plays no game. It takes dealMutex_, so it waits while a move is being
// answered.
bool ScriptedGameServer::GameOver(const std::string& pid) const {
    std::lock_guard lock(impl_->dealMutex_);
    auto deal = impl_->deals_.find(pid);
    return deal != impl_->deals_.end() && deal->second->Over();
}

std::string ScriptedGameServer::Tail(std::size_t frames) const {
    const auto all = Frames();
    std::string out = std::to_string(all.size()) + " frames, the last:";
    // With 10 frames and 3 asked for, it starts at index 7; the comparison keeps the unsigned
    // subtraction from wrapping when fewer frames exist than asked for.
    for (std::size_t i = all.size() > frames ? all.size() - frames : 0; i < all.size(); ++i)
        out += "\n  " + all[i].ToString();
    for (const auto& fault : Faults()) out += "\n  fault: " + fault;
    return out;
}

// Builds the JSON that goes on the wire, filling an empty room id and then renaming members. For a
// member "a" with second key "b", Keys::Own writes a, Keys::Both writes both, and the remaining
// choice writes b alone.
Tree ScriptedGameServer::Frame(const Message& message, Keys keys) const {
    Tree tree = message.ToJson();
    if (auto room = tree.find("roomId"); room != tree.end() && dynamic_cast<const ServerRoomMessage*>(&message) &&
                                         room->is_string() && room->get<std::string>().empty()) {
        *room = impl_->RoomOf("");
    }
    auto pairs = SecondKeys().find(message.type);
    if (keys == Keys::Own || pairs == SecondKeys().end()) return tree;
    Tree out = Tree::object();
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        std::string second;
        for (const auto& [own, alt] : pairs->second)
            if (own == it.key()) second = alt;
        if (second.empty()) {
            // Members without a second key are kept under their own name in every mode.
            out[it.key()] = it.value();
            continue;
        }
        out[second] = it.value();
        if (keys == Keys::Both) out[it.key()] = it.value();
    }
    return out;
}

// Sends directly, past the quiet set and the drop counter, so a test can still speak on a
// connection it has made quiet.
void ScriptedGameServer::Send(ConnectionId id, const Message& message, Keys keys) {
    server_.Send(id, platform::json::WriteCompact(Frame(message, keys)));
}

void ScriptedGameServer::SendRaw(ConnectionId id, const std::string& text) {
    server_.Send(id, text);
}

void ScriptedGameServer::FailAuthentication(ConnectionId id) {
    SAuthFail fail(kGameId);
    {
        std::lock_guard lock(impl_->mutex_);
        fail.pid = impl_->connections_[id].Query("pid");
        fail.message = impl_->script_.authFailMessage;
    }
    // Sent after the lock is released, because Frame may lock mutex_ through RoomOf, and before
    // the close, so that the reason goes out first.
    Send(id, fail);
    server_.Close(id, 1000, "authentication failed");
}

void ScriptedGameServer::Kick(ConnectionId id, const std::string& pid) {
    SKickPlayerMg kick(kGameId);
    kick.pid = pid;
    Send(id, kick);
}

void ScriptedGameServer::EndGame(ConnectionId id, bool endTwice) {
    std::string pid;
    {
        std::lock_guard lock(impl_->mutex_);
        pid = impl_->connections_[id].Query("pid");
        // Marked before the messages go out, so a client that reconnects on seeing the end is not
        // taken for one returning to a running game.
        impl_->rooms_[pid].ended = true;
    }
    for (const auto& message : GameEndMessages(impl_->RoomOf(pid), Players(pid), 6, -2, endTwice)) Send(id, *message);
}

void ScriptedGameServer::SendSnapshot(ConnectionId id, Snapshot kind) {
    std::string pid;
    {
        std::lock_guard lock(impl_->mutex_);
        pid = impl_->connections_[id].Query("pid");
    }
    Send(id, *SnapshotFor(pid, kind));
}

void ScriptedGameServer::SetQuiet(ConnectionId id, bool quiet) {
    std::lock_guard lock(impl_->mutex_);
    if (quiet) {
        impl_->quiet_.insert(id);
    } else {
        impl_->quiet_.erase(id);
    }
}

std::size_t ScriptedGameServer::Drops(const std::string& pid) const {
    std::lock_guard lock(impl_->dealMutex_);
    auto p = impl_->progress_.find(pid);
    return p == impl_->progress_.end() ? 0 : p->second.dropped;
}

// Null for a pid without a played game and until that game has answered its first CGetReconnectMg.
std::shared_ptr<const SKorvelReconnectMg> ScriptedGameServer::LastSnapshot(const std::string& pid) const {
    std::lock_guard lock(impl_->dealMutex_);
    auto p = impl_->progress_.find(pid);
    return p == impl_->progress_.end() ? nullptr : p->second.snapshot;
}

// Sends to the connection that asked for the snapshot. These messages bypass SendPlayed because
// they repeat a question already asked: counting them would shift the planned drops.
void ScriptedGameServer::Resume(const std::string& pid) {
    std::lock_guard lock(impl_->dealMutex_);
    auto p = impl_->progress_.find(pid);
    if (p == impl_->progress_.end()) return;
    for (const auto& message : p->second.retell) impl_->Scripted(p->second.connection, *message);
    // Cleared so that a second Resume does not ask the device the same thing twice.
    p->second.retell.clear();
}

// The device comes first and the script's seats follow in their order, which is the global seat
// order ScriptedDeal expects; a played game therefore needs three seats in the script.
std::vector<PlayerDisplayInfo> ScriptedGameServer::Players(const std::string& devicePid) const {
    const SessionScript script = impl_->Script();
    std::vector<PlayerDisplayInfo> players{{devicePid, "You", script.coinsInHand, {}}};
    for (const auto& seat : script.seats) players.push_back({seat.pid, seat.name, seat.chips, {}});
    return players;
}

std::vector<PlayerInfo> ScriptedGameServer::Looks(const std::string& devicePid) const {
    const SessionScript script = impl_->Script();
    std::vector<PlayerInfo> looks{{devicePid, PlayerDetailsToShow{"You", "", 0, 0}}};
    for (const auto& seat : script.seats)
        looks.push_back({seat.pid, PlayerDetailsToShow{seat.name, "", seat.avatarIndex, seat.frameIndex}});
    return looks;
}

// Fills a common table first, with the right seat as dealer and the left seat as winner of the bid
// at 24, then lets each kind override what differs. Seats missing from the script give empty pids.
std::shared_ptr<Message> ScriptedGameServer::SnapshotFor(const std::string& devicePid, Snapshot kind) const {
    const SessionScript script = impl_->Script();
    auto s = std::make_shared<SKorvelReconnectMg>(kGameId, impl_->RoomOf(devicePid));
    s->srcPid = devicePid;
    s->playerInfos = Looks(devicePid);
    const std::string left = script.seats.size() > 0 ? script.seats[0].pid : "";
    const std::string across = script.seats.size() > 1 ? script.seats[1].pid : "";
    const std::string right = script.seats.size() > 2 ? script.seats[2].pid : "";
    s->dealerPID = right;
    s->winnerBidPid = left;
    s->winnerBidAmt = "24";
    s->trumpCardType = "HEART";
    s->northTeamScore = 1;
    s->southTeamScore = -1;
    switch (kind) {
        case Snapshot::RoomExpired:
            s->roomExpired = true;
            s->cardCountInHand = {0, 0, 0, 0};
            break;
        case Snapshot::GameOver:
            s->northTeamScore = 6;
            s->southTeamScore = -2;
            s->winnerPID = devicePid;
            s->cardCountInHand = {0, 0, 0, 0};
            break;
        case Snapshot::EmptyHand:
            s->cardCountInHand = {0, 0, 0, 0};
            break;
        // All 32 cards are still in hand. The dealer stays the right seat, seat 3, so the seat
        // after it, (3 + 1) % 4 = 0, is the device, which has the turn.
        case Snapshot::BeforeFirstTurn:
            s->trumpCardType = "SPADE";
            s->cardCountInHand = {8, 8, 8, 8};
            s->playerCardDeck = {Card("SPADE", 14), Card("SPADE", 7), Card("HEART", 11),  Card("HEART", 9),
                                 Card("CLUB", 10),  Card("CLUB", 13), Card("DIAMOND", 8), Card("DIAMOND", 12)};
            s->playerTurnPid = devicePid;
            break;
        case Snapshot::MidTrick:
            s->cardsOnTable = {Card("CLUB", 9), Card("CLUB", 14)};
            s->playedCardPIDs = {left, across};
            // In seat order from the device: left and across have played to this trick and hold
            // one card less. The 22 cards in hand and 2 on the table make 24, six per seat, so two
            // tricks are complete. The first count must match the six cards listed below.
            s->cardCountInHand = {6, 5, 5, 6};
            s->playerCardDeck = {Card("SPADE", 14), Card("HEART", 11),  Card("HEART", 9),
                                 Card("CLUB", 10),  Card("DIAMOND", 8), Card("DIAMOND", 12)};
            s->dealerPID = devicePid;  // the left seat led
            s->playerTurnPid = right;
            s->sounthTeamPoints = 3;
            s->northTeamPoints = 2;
            s->challengeType = 2;
            break;
    }
    return s;
}

}  // namespace korvel::test::gameserver
