#pragma once
// The game the scripted game server plays with one device player and its three own seats: it deals, runs the
// bidding, the trump choice, an offered challenge and the eight tricks of each deal, scores the deals and ends the
// game. It holds no socket: each step returns the messages for the device's connection, and the device's frames
// go in through OnClient. An illegal move of the device is recorded as a fault and ignored; the game waits for a
// legal one.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/Message.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/messages/Records.h"

namespace korvel::test::gameserver {

/// How the server's seats play. Seat 0 is the device; the others follow in global seat order.
struct DealScript {
    /// Off: the server deals nothing and a test sends the deal's messages itself.
    bool play = false;
    /// Seeds the shuffle and the seats' bids and plays: the same seed plays the same game.
    std::uint32_t seed = 1;
    /// Deals to play before the game ends (earlier when a team's game score passes 5 or -5).
    int deals = 1;
    /// Global seat of the first dealer; each deal moves it one seat on. The seat after the dealer bids and leads
    /// first.
    int firstDealer = 3;
    /// The challenge offered to the device after the second wave when it sits against the bid winner: 2 double,
    /// 3 single hand, 4 redouble. None: no challenge is offered.
    std::optional<std::int32_t> offerChallenge;
};

/// The game's end for the device's room: SFinalScore with the two teams' scores and a player of the winning team
/// (north on a tie), then SGameEndMg ranking that team first; twice when asked.
std::vector<std::shared_ptr<mg::common::Message>> GameEndMessages(
    const std::string& roomId, const std::vector<mg::common::PlayerDisplayInfo>& players, std::int32_t north,
    std::int32_t south, bool endTwice = false);

class ScriptedDeal {
public:
    using Out = std::vector<std::shared_ptr<mg::common::Message>>;

    /// `players`: the four players in global seat order, the device first.
    ScriptedDeal(DealScript script, std::string roomId, std::vector<mg::common::PlayerDisplayInfo> players);

    /// The first deal's start: SStartMatch and the first wave.
    Out Start();
    /// A frame of the device player.
    Out OnClient(const mg::common::Message& message);

    /// After a dropped connection: every acknowledgement of the trick play that the lost messages owed is taken
    /// as given, so that the game stands where it waits for a move of the device or for the deal's end. Returns
    /// what the game said meanwhile (the snapshot stands for it).
    Out Settle();
    /// The table as the server sees it, for the device: the snapshot answered to CGetReconnectMg. The caller adds
    /// the players' looks.
    std::shared_ptr<mg::common::SKorvelReconnectMg> Snapshot() const;
    /// What the game asks of the device again once its table is rebuilt: the turn, the deal's scores, a bid, the
    /// trump or a challenge; nothing when it waits for none of these.
    Out Retell() const;

    bool Over() const { return phase_ == Phase::Over; }
    /// The device's illegal moves, one line each.
    const std::vector<std::string>& Faults() const { return faults_; }
    /// The four hands as dealt (eight cards each, in global seat order), for tests.
    const std::vector<std::vector<mg::common::ICard>>& DealtHands() const { return dealt_; }
    std::int32_t NorthScore() const { return gameScore_[0]; }
    std::int32_t SouthScore() const { return gameScore_[1]; }

private:
    enum class Phase {
        FirstWaveAck,
        Bidding,
        Trump,
        SecondWaveAck,
        Challenge,
        ChallengeAck,
        Turn,
        PlayedAck,
        TrickAck,
        DealAck,
        Over
    };

    void StartDeal(Out& out);
    void Distribute(Out& out, int first);
    void AskBid(Out& out);
    void Bid(Out& out, int seat, std::int32_t amount);
    void BiddingWon(Out& out);
    void TrumpChosen(Out& out, const std::string& choice);
    void AfterSecondWave(Out& out);
    void AskTurn(Out& out);
    std::shared_ptr<mg::common::STurnInformation> TurnMessage() const;
    std::shared_ptr<mg::common::SBidWar> BidRequest() const;
    void Play(Out& out, int seat, const mg::common::ICard& card);
    void RevealTrump(Out& out, int seat);
    void FinishTrick(Out& out);
    void FinishDeal(Out& out);
    void EndGame(Out& out);

    bool CanFollow(int seat) const;
    std::optional<std::string> Illegal(int seat, const mg::common::ICard& card) const;
    mg::common::ICard BotCard(Out& out, int seat);
    int Next(int seat) const { return (seat + 1) % 4; }
    void Fault(const std::string& what) { faults_.push_back(what); }
    template <class M>
    std::shared_ptr<M> Make() const;

    DealScript script_;
    std::string roomId_;
    std::vector<mg::common::PlayerDisplayInfo> players_;
    std::vector<std::string> pids_;
    std::mt19937 random_;
    Phase phase_ = Phase::FirstWaveAck;
    std::string awaitedAck_;

    int dealsPlayed_ = 0;
    int dealer_ = 0;
    std::vector<std::vector<mg::common::ICard>> dealt_;
    std::vector<std::vector<mg::common::ICard>> hands_;
    std::int32_t gameScore_[2] = {0, 0};
    std::shared_ptr<mg::common::SGameScores> lastScores_;

    // bidding
    int bidTurn_ = 0;
    int bidder_ = -1;
    std::int32_t bid_ = 0;
    std::vector<bool> passed_;
    std::vector<std::int32_t> bidLimit_;

    // trump and challenge
    std::string trump_;
    bool seventhTrump_ = false;
    bool trumpRevealed_ = false;
    bool revealedThisTurn_ = false;
    std::int32_t challenge_ = 1;

    // tricks
    int turn_ = 0;
    int tricks_ = 0;
    std::vector<mg::common::PlayedCard> trick_;
    std::int32_t cardPoints_[2] = {0, 0};

    std::vector<std::string> faults_;
};

}  // namespace korvel::test::gameserver
