/*
 * Plays the server's side of a four-seat card game against one device, which holds seat 0 while
 * seats 1 to 3 are played here. Start deals the first cards, and from then on each client message
 * goes through OnClient, which checks it against phase_ and returns the messages the server would
 * send. Most steps end by setting phase_ and awaitedAck_, and play goes on only when that very
 * acknowledgement arrives. Seats of equal parity are partners, so seat % 2 is the index into both
 * score arrays. For a reconnection, Settle runs first, then Snapshot and Retell describe where the
 * game stands.
 */
#include "tests/support/gameserver/ScriptedDeal.h"

#include <algorithm>
#include <cstdlib>

#include "cardgame/kit/RoundData.h"
#include "cardgame/rules/KorvelCard.h"
#include "cardgame/rules/KorvelDeck.h"
#include "cardgame/rules/KorvelUtility.h"
#include "gameserver/messages/ClientMessages.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ServerMessages.h"

namespace korvel::test::gameserver {

using namespace mg::common;

namespace {

constexpr const char* kGame = "korvel";
// The order matters: SuitIndex turns a position in this list into the card kit's suit enums, and
// BiddingWon settles ties by it.
constexpr const char* kSuits[] = {"CLUB", "DIAMOND", "HEART", "SPADE"};

int Points(const ICard& card) {
    return Korvel::KorvelDeck::PointsOfValue(card.value);
}

int SuitIndex(const std::string& suit) {
    for (int i = 0; i < 4; ++i)
        if (suit == kSuits[i]) return i;
    return -1;
}

// Cards are compared by suit and value alone, which identifies a card because the deck holds each
// pair once.
bool Same(const ICard& a, const ICard& b) {
    return a.cardType == b.cardType && a.value == b.value;
}

// Any other value, including the 0 used when the script offers nothing, gives an empty word.
std::string Word(std::int32_t scoring) {
    switch (scoring) {
        case 2:
            return "DOUBLE";
        case 3:
            return "SINGLE";
        case 4:
            return "REDOUBLE";
        default:
            return "";
    }
}

// "DOUBLE" -> "DoubleChallengeAck"
std::string ChallengeAck(const std::string& word) {
    // The first letter stays and the rest are lowered by arithmetic, which holds only for the
    // capitals A to Z that Word returns. REDOUBLE becomes "RedoubleChallengeAck".
    std::string ack = word.substr(0, 1);
    for (std::size_t i = 1; i < word.size(); ++i) ack += static_cast<char>(word[i] - 'A' + 'a');
    return ack + "ChallengeAck";
}

std::string Show(const ICard& card) {
    return card.cardType + " " + std::to_string(card.value);
}

}  // namespace

std::vector<std::shared_ptr<Message>> GameEndMessages(const std::string& roomId,
                                                      const std::vector<PlayerDisplayInfo>& players, std::int32_t north,
                                                      std::int32_t south, bool endTwice) {
    // A draw goes to team 0. With north 2 and south 3 team 1 wins, so seats 1 and 3 get position 1
    // and winnings of 200, and the winner's pid is that of seat 1.
    const int winningTeam = north >= south ? 0 : 1;
    auto score = std::make_shared<SFinalScore>(kGame, roomId);
    score->topDownTeamPoints = north;
    score->leftRightTeamPoints = south;
    score->winnerPid = players.size() > static_cast<std::size_t>(winningTeam) ? players[winningTeam].pid : "";
    auto end = std::make_shared<SGameEndMg>(kGame, roomId);
    GameEndResult result;
    for (std::size_t seat = 0; seat < players.size(); ++seat) {
        PlayerPositon p;
        p.pos = static_cast<int>(seat % 2) == winningTeam ? 1 : 2;
        p.player = players[seat];
        p.winnings = p.pos == 1 ? 200 : 0;
        result.playerPositions.push_back(std::move(p));
    }
    end->result = result;
    std::vector<std::shared_ptr<Message>> out{score, end};
    // The same message object is listed a second time, so both copies are identical.
    if (endTwice) out.push_back(end);
    return out;
}

ScriptedDeal::ScriptedDeal(DealScript script, std::string roomId, std::vector<PlayerDisplayInfo> players)
    : script_(script), roomId_(std::move(roomId)), players_(std::move(players)), random_(script.seed) {
    for (const auto& p : players_) pids_.push_back(p.pid);
    // Seats index this list directly, so it must have exactly four entries; a missing player
    // leaves an empty pid.
    pids_.resize(4);
}

template <class M>
std::shared_ptr<M> ScriptedDeal::Make() const {
    return std::make_shared<M>(kGame, roomId_);
}

ScriptedDeal::Out ScriptedDeal::Start() {
    Out out;
    StartDeal(out);
    return out;
}

void ScriptedDeal::StartDeal(Out& out) {
    // The deal passes on by one seat per finished deal. With firstDealer 2 and three deals played,
    // (2 + 3) % 4 gives seat 1.
    dealer_ = (script_.firstDealer + dealsPlayed_) % 4;
    std::vector<ICard> deck;
    for (const char* suit : kSuits)
        for (std::int32_t value = 7; value <= 14; ++value) deck.push_back(ICard{suit, value});
    // The shuffle, the bid limits and the server's card choices all draw from random_, which is
    // seeded by the script. Adding or reordering a draw changes every later one for the same seed.
    std::shuffle(deck.begin(), deck.end(), random_);
    dealt_.assign(4, {});
    // The 32 cards are cut into runs of eight, so seat 2 gets cards 16 to 23. The order within a
    // run counts: the first four form the first wave and index 6 is the seventh card.
    for (int seat = 0; seat < 4; ++seat) dealt_[seat].assign(deck.begin() + 8 * seat, deck.begin() + 8 * seat + 8);
    // Play removes cards from hands_ only. dealt_ keeps the full deal, because the suit count and
    // the seventh card are still read from it.
    hands_ = dealt_;
    bidder_ = -1;
    bid_ = 0;
    passed_.assign(4, false);
    bidLimit_.assign(4, 0);
    for (int seat = 1; seat < 4; ++seat) {
        int points = 0;
        for (int i = 0; i < 4; ++i) points += Points(dealt_[seat][i]);
        // A server seat's limit comes from its first four cards, the ones visible while bidding.
        // Three points and a draw of 2 give 14 + 3 + 2 = 19. Seat 0 keeps 0, as the device decides
        // its own bids.
        bidLimit_[seat] = 14 + points + static_cast<int>(random_() % 4);
    }
    trump_.clear();
    seventhTrump_ = trumpRevealed_ = revealedThisTurn_ = false;
    challenge_ = 1;
    tricks_ = 0;
    trick_.clear();
    // Card points start afresh with each deal, while gameScore_ and dealsPlayed_ carry on through
    // the game.
    cardPoints_[0] = cardPoints_[1] = 0;

    auto start = Make<SStartMatch>();
    start->dealerPid = pids_[dealer_];
    start->dealerGlobalIndex = dealer_;
    out.push_back(start);
    Distribute(out, 0);
    phase_ = Phase::FirstWaveAck;
    awaitedAck_ = "FirstFourCardDistribution";
}

// Only seat 0's cards are sent. The offset is 0 for the first wave and 4 for the second.
void ScriptedDeal::Distribute(Out& out, int first) {
    auto wave = Make<SCardDistribution>();
    wave->pid = pids_[0];
    wave->cards.assign(dealt_[0].begin() + first, dealt_[0].begin() + first + 4);
    out.push_back(wave);
}

// Answers one client message with everything the server sends up to the next point where it needs
// the device. A message that does not fit the phase or the rules is handed to Fault and returns an
// empty list before the step is taken.
ScriptedDeal::Out ScriptedDeal::OnClient(const Message& message) {
    Out out;
    const std::string& device = pids_[0];
    if (auto* ack = dynamic_cast<const CGameAck*>(&message)) {
        const std::string text = ack->ackMsg.value_or("");
        const bool waiting = phase_ == Phase::FirstWaveAck || phase_ == Phase::SecondWaveAck ||
                             phase_ == Phase::ChallengeAck || phase_ == Phase::PlayedAck || phase_ == Phase::TrickAck ||
                             phase_ == Phase::DealAck;
        if (!waiting) {
            Fault("acknowledgement " + text + " while the server waits for none");
            return out;
        }
        // The text must match exactly, so a late or repeated acknowledgement cannot move the game
        // on a step too far.
        if (text != awaitedAck_) {
            Fault("acknowledgement " + text + " while the server waits for " + awaitedAck_);
            return out;
        }
        switch (phase_) {
            case Phase::FirstWaveAck:
                phase_ = Phase::Bidding;
                bidTurn_ = Next(dealer_);
                AskBid(out);
                break;
            case Phase::SecondWaveAck:
                AfterSecondWave(out);
                break;
            case Phase::ChallengeAck:
                AskTurn(out);
                break;
            case Phase::PlayedAck:
                // The turn moves on here, not in Play, so turn_ still names the seat that played
                // until its card is acknowledged. The fourth card closes the trick instead.
                if (trick_.size() == 4) {
                    FinishTrick(out);
                } else {
                    turn_ = Next(turn_);
                    AskTurn(out);
                }
                break;
            case Phase::TrickAck:
                // Eight tricks use up the eight cards of each hand.
                if (tricks_ == 8) {
                    FinishDeal(out);
                } else {
                    AskTurn(out);
                }
                break;
            case Phase::DealAck:
                // The game ends after the scripted number of deals, or earlier once either team's
                // score reaches 6 or -6.
                if (dealsPlayed_ >= script_.deals || std::abs(gameScore_[0]) > 5 || std::abs(gameScore_[1]) > 5) {
                    EndGame(out);
                } else {
                    StartDeal(out);
                }
                break;
            default:
                break;
        }
        return out;
    }
    if (auto* bid = dynamic_cast<const CBidWar*>(&message)) {
        if (phase_ != Phase::Bidding || bidTurn_ != 0) {
            Fault("bid " + std::to_string(bid->bidAmount) + " out of turn");
            return out;
        }
        // The opening bid is at least 16 and each later one must be higher, so after 18 the
        // minimum is 19. A pass is -1 and skips the range check; after a bid of 28 it is the only
        // answer left.
        const std::int32_t minimum = bid_ == 0 ? 16 : bid_ + 1;
        if (bid->bidAmount != -1 && (bid->bidAmount < minimum || bid->bidAmount > 28)) {
            Fault("bid " + std::to_string(bid->bidAmount) + " below " + std::to_string(minimum) + " or above 28");
            return out;
        }
        Bid(out, 0, bid->bidAmount);
        // This runs the server seats' bids until the device is asked again or the bidding is over.
        AskBid(out);
        return out;
    }
    if (auto* trump = dynamic_cast<const CTrumpSelected*>(&message)) {
        const std::string choice = trump->trumpSelected.value_or("");
        if (phase_ != Phase::Trump) {
            Fault("trump " + choice + " chosen without being asked");
            return out;
        }
        // Besides the four suits, both SEVENTH and NONE are accepted; TrumpChosen treats them
        // alike.
        const bool known = choice == "SEVENTH" || choice == "NONE" ||
                           std::find(std::begin(kSuits), std::end(kSuits), choice) != std::end(kSuits);
        if (!known) {
            Fault("trump " + choice + " is no trump");
            return out;
        }
        TrumpChosen(out, choice);
        return out;
    }
    if (auto* challenge = dynamic_cast<const CChallengeType*>(&message)) {
        const std::string said = challenge->challenge.value_or("");
        const std::string offered = Word(script_.offerChallenge.value_or(0));
        if (phase_ != Phase::Challenge) {
            Fault("challenge " + said + " without an offer");
            return out;
        }
        // The reply must repeat the word offered. For an offer of 2 the device says "DOUBLE" to
        // accept or "DOUBLEPASS" to decline, and declining goes straight to the first turn.
        if (said == offered + "PASS") {
            AskTurn(out);
        } else if (said == offered) {
            challenge_ = *script_.offerChallenge;
            // The contract moves to seat 0, so FinishDeal scores the deal for the device's team
            // against 28 instead of the original bid.
            if (challenge_ == 3) {  // a single hand: the declarer plays for 28
                bidder_ = 0;
                bid_ = 28;
            }
            auto declared = Make<SDeclareChallenge>();
            declared->pid = device;
            declared->scoring = challenge_;
            out.push_back(declared);
            phase_ = Phase::ChallengeAck;
            awaitedAck_ = ChallengeAck(offered);
        } else {
            Fault("challenge " + said + " answers an offer of " + offered);
        }
        return out;
    }
    if (dynamic_cast<const CTrumpReveal*>(&message)) {
        // The device may ask only on its own turn, while the trump is hidden, and with a led suit
        // it cannot follow. TurnMessage offers canRevealTrump under the same conditions, and the
        // two must stay in step.
        if (phase_ != Phase::Turn || turn_ != 0 || trumpRevealed_ || trick_.empty() || CanFollow(0)) {
            Fault("trump reveal asked while it is not allowed");
            return out;
        }
        RevealTrump(out, 0);
        return out;
    }
    if (auto* turn = dynamic_cast<const CTurnInformation*>(&message)) {
        if (!turn->cardPlayed) {
            Fault("a turn without a card");
            return out;
        }
        if (phase_ != Phase::Turn || turn_ != 0) {
            Fault("card " + Show(*turn->cardPlayed) + " played out of turn");
            return out;
        }
        if (auto why = Illegal(0, *turn->cardPlayed)) {
            Fault("card " + Show(*turn->cardPlayed) + " " + *why);
            return out;
        }
        Play(out, 0, *turn->cardPlayed);
    }
    return out;
}

// Runs the bidding round the table, answering for the server's seats, and returns when the device
// must bid or the bidding is settled.
void ScriptedDeal::AskBid(Out& out) {
    for (;;) {
        int open = 0;
        for (int seat = 0; seat < 4; ++seat) open += passed_[seat] ? 0 : 1;
        if (open == 0) {  // everyone passed: the first to bid takes it at 16
            bidder_ = Next(dealer_);
            bid_ = 16;
        }
        // One seat left in ends the bidding only if somebody has bid. When three have passed
        // without a bid, the fourth is still asked.
        if (open == 0 || (bidder_ >= 0 && open == 1)) return BiddingWon(out);
        while (passed_[bidTurn_]) bidTurn_ = Next(bidTurn_);
        auto ask = BidRequest();
        // The request is sent for server seats as well, so the device sees whose turn it is to
        // bid.
        out.push_back(ask);
        if (bidTurn_ == 0) return;
        const std::int32_t minimum = ask->minimumBidValue;
        // A server seat bids the bare minimum while that is within its limit. With a limit of 19
        // it answers 18 with 19, but passes when the minimum is 20.
        Bid(out, bidTurn_, minimum <= bidLimit_[bidTurn_] && minimum <= 28 ? minimum : -1);
    }
}

std::shared_ptr<SBidWar> ScriptedDeal::BidRequest() const {
    auto ask = Make<SBidWar>();
    ask->pid = pids_[0];
    ask->nextPlayerPid = pids_[bidTurn_];
    ask->minimumBidValue = bid_ == 0 ? 16 : bid_ + 1;
    return ask;
}

void ScriptedDeal::Bid(Out& out, int seat, std::int32_t amount) {
    auto said = Make<SBidSelected>();
    said->playerPid = pids_[seat];
    said->bidValue = amount;
    out.push_back(said);
    if (amount >= 16) {
        bid_ = amount;
        bidder_ = seat;
    } else {
        // A pass holds for the rest of the deal, as AskBid skips this seat from now on.
        passed_[seat] = true;
    }
    bidTurn_ = Next(seat);
}

void ScriptedDeal::BiddingWon(Out& out) {
    auto won = Make<SBidWinnerAck>();
    won->winnerPid = pids_[bidder_];
    won->winnerBidValue = bid_;
    out.push_back(won);
    if (bidder_ == 0) {
        auto select = Make<SSelectTrump>();
        select->pid = pids_[0];
        select->bidWinnerPID = pids_[0];
        out.push_back(select);
        phase_ = Phase::Trump;
        return;
    }
    // A seat of the server names the suit it holds most of in its first four cards.
    std::string best;
    int most = 0;
    for (const char* suit : kSuits) {
        const int n = static_cast<int>(std::count_if(dealt_[bidder_].begin(), dealt_[bidder_].begin() + 4,
                                                     [&](const ICard& c) { return c.cardType == suit; }));
        // Only a strictly larger count replaces the best suit, so two clubs and two hearts give
        // CLUB, the earlier one in kSuits.
        if (n > most) {
            most = n;
            best = suit;
        }
    }
    TrumpChosen(out, best);
}

void ScriptedDeal::TrumpChosen(Out& out, const std::string& choice) {
    seventhTrump_ = choice == "SEVENTH" || choice == "NONE";  // a choice left to time: the seventh card
    // trump_ holds a real suit from here on, also when the seventh card decides. The rules and the
    // trick comparison rely on that.
    trump_ = seventhTrump_ ? dealt_[bidder_][6].cardType : choice;
    auto ack = Make<STrumpAck>();
    ack->playerPid = pids_[bidder_];
    // The device learns only its own choice; another seat's trump stays hidden.
    ack->trumpSelected = bidder_ == 0 ? choice : "NONE";
    ack->isSeventhTrump = bidder_ == 0 && seventhTrump_;
    out.push_back(ack);
    Distribute(out, 4);
    phase_ = Phase::SecondWaveAck;
    awaitedAck_ = "LastFourCardDistribution";
}

void ScriptedDeal::AfterSecondWave(Out& out) {
    // The first turn is fixed before any offer, so that AskTurn finds it whether the challenge is
    // passed, accepted or not offered.
    turn_ = Next(dealer_);
    // An odd seat won the bidding, which makes the declarer an opponent of the device; only then
    // is the challenge offered.
    if (script_.offerChallenge && bidder_ % 2 == 1) {
        auto offer = Make<SChallengeType>();
        offer->pid = pids_[0];
        offer->scoring = *script_.offerChallenge;
        out.push_back(offer);
        phase_ = Phase::Challenge;
        return;
    }
    AskTurn(out);
}

void ScriptedDeal::AskTurn(Out& out) {
    phase_ = Phase::Turn;
    revealedThisTurn_ = false;
    out.push_back(TurnMessage());
    // A server seat plays in the same batch as its turn message. BotCard runs before Play, so a
    // reveal of the trump comes ahead of the card that prompted it.
    if (turn_ != 0) Play(out, turn_, BotCard(out, turn_));
}

std::shared_ptr<STurnInformation> ScriptedDeal::TurnMessage() const {
    auto info = Make<STurnInformation>();
    info->nextPlayerPid = pids_[turn_];
    info->highestBid = bid_;
    info->bidWinnerPid = pids_[bidder_];
    for (const auto& played : trick_) {
        // The two lists run in parallel: the pid at an index played the card at that index.
        info->cardsOnTable.push_back(*played.card);
        info->playedCardPIDs.push_back(played.pid);
    }
    for (const auto& hand : hands_) info->cardCountInHand.push_back(static_cast<std::int32_t>(hand.size()));
    info->cardsInHand = hands_[0];
    info->canRevealTrump = turn_ == 0 && !trumpRevealed_ && !trick_.empty() && !CanFollow(0);
    info->isTrumpRevealed = trumpRevealed_;
    // Set only when the device itself left the trump to its seventh card, so nothing is given away
    // about another seat's choice.
    info->isSeventhCardTrump = seventhTrump_ && bidder_ == 0;
    if (info->isSeventhCardTrump) info->seventhCard = dealt_[0][6];
    return info;
}

bool ScriptedDeal::CanFollow(int seat) const {
    // With an empty trick there is no suit to follow, so false here does not mean that the seat is
    // out of a suit. Callers that need that meaning check trick_ as well.
    if (trick_.empty()) return false;
    const std::string& led = trick_.front().card->cardType;
    return std::any_of(hands_[seat].begin(), hands_[seat].end(), [&](const ICard& c) { return c.cardType == led; });
}

// Returns the reason a card may not be played, worded to follow the card's name in a fault, or
// nullopt when it is legal.
std::optional<std::string> ScriptedDeal::Illegal(int seat, const ICard& card) const {
    const auto& hand = hands_[seat];
    if (std::none_of(hand.begin(), hand.end(), [&](const ICard& c) { return Same(c, card); }))
        return "is not in the hand";
    if (CanFollow(seat) && card.cardType != trick_.front().card->cardType) return "does not follow the led suit";
    const bool holdsTrump = std::any_of(hand.begin(), hand.end(), [&](const ICard& c) { return c.cardType == trump_; });
    // Having asked for the trump, the device must play one if it holds any; without a trump it may
    // play any card.
    if (revealedThisTurn_ && holdsTrump && card.cardType != trump_) return "is no trump after asking for the trump";
    return std::nullopt;
}

ICard ScriptedDeal::BotCard(Out& out, int seat) {
    const auto& hand = hands_[seat];
    std::vector<ICard> legal;
    auto only = [&](const std::string& suit) {
        for (const auto& c : hand)
            if (c.cardType == suit) legal.push_back(c);
    };
    if (CanFollow(seat)) {
        only(trick_.front().card->cardType);
    } else if (!trick_.empty()) {
        // A server seat that cannot follow reveals a hidden trump first and then keeps to its
        // trumps. If it has none, the list stays empty and the whole hand becomes legal.
        if (!trumpRevealed_) RevealTrump(out, seat);
        only(trump_);
    }
    if (legal.empty()) legal = hand;
    return legal[random_() % legal.size()];
}

void ScriptedDeal::RevealTrump(Out& out, int seat) {
    trumpRevealed_ = true;
    // The trump-only rule is tracked for the device alone, since BotCard already limits the
    // server's seats to trumps.
    revealedThisTurn_ = seat == 0;
    auto shown = Make<STrumpRevealed>();
    shown->trumpPid = pids_[seat];
    shown->trumpCardType = trump_;
    out.push_back(shown);
}

void ScriptedDeal::Play(Out& out, int seat, const ICard& card) {
    auto& hand = hands_[seat];
    // The card must be in the hand, because erasing at end() is undefined. Illegal ensures it for
    // the device, and BotCard picks from the hand itself.
    hand.erase(std::find_if(hand.begin(), hand.end(), [&](const ICard& c) { return Same(c, card); }));
    PlayedCard played;
    played.pid = pids_[seat];
    played.card = card;
    // A card of the trump suit counts as trump only if the trump was already revealed when it was
    // played. Stored with the card, this stays true for earlier cards when a later seat reveals
    // the trump in the same trick.
    played.playedAsTrump = trumpRevealed_ && card.cardType == trump_;
    // A cut is a trump laid on another suit's lead; leading a trump or following a trump lead is
    // none.
    const bool cut = played.playedAsTrump && !trick_.empty() && trick_.front().card->cardType != trump_;
    trick_.push_back(played);
    auto selected = Make<SSelectedCard>();
    selected->playerPid = played.pid;
    selected->selectedCard = card;
    selected->trumpEffect = cut;
    out.push_back(selected);
    phase_ = Phase::PlayedAck;
    awaitedAck_ = "SendSelectedCard";
}

void ScriptedDeal::FinishTrick(Out& out) {
    // The card kit's rule decides the trick, on the cards as the seats played them, keyed by global seat.
    ZUNDRA_KIT::RoundData round;
    for (const auto& played : trick_) {
        const auto seat = static_cast<int>(std::find(pids_.begin(), pids_.end(), played.pid) - pids_.begin());
        auto card =
            std::make_shared<Korvel::KorvelCard>(static_cast<ZUNDRA_KIT::CardType>(SuitIndex(played.card->cardType)),
                                                 played.card->value, Points(*played.card));
        card->playedAsTrump = played.playedAsTrump;
        round.playedCards.Set(seat, ZUNDRA_KIT::CardList{card});
    }
    // The cards were stored by seat, so the rule's answer is a seat number, not a position in the
    // trick.
    const int winner = Korvel::KorvelUtility::GetMaxCardHolderIndexWRtoTrump(
        round, static_cast<Korvel::KVCardType>(SuitIndex(trump_)));
    // The trick is in playing order, so the winner's card has to be looked up by pid. If seat 2
    // led and seat 0 won, it is at index 2.
    std::size_t best = 0;
    while (best < trick_.size() && trick_[best].pid != pids_[winner]) ++best;
    int points = 0;
    for (const auto& played : trick_) points += Points(*played.card);
    cardPoints_[winner % 2] += points;
    auto result = Make<SWinnerDec>();
    result->winningCard = trick_[best].card;
    result->winnerPid = pids_[winner];
    result->northTeamScore = cardPoints_[0];
    result->southTeamScore = cardPoints_[1];
    result->isWinnerBot = winner != 0;
    // The trick is copied into the result before it is cleared below.
    result->roundCards = trick_;
    out.push_back(result);
    ++tricks_;
    trick_.clear();
    // The winner leads the next trick, which AskTurn starts once this result is acknowledged.
    turn_ = winner;
    phase_ = Phase::TrickAck;
    awaitedAck_ = "RoundWinnerAck";
}

void ScriptedDeal::FinishDeal(Out& out) {
    const int team = bidder_ % 2;
    const bool made = cardPoints_[team] >= bid_;
    // Only the declarer's team scores. For a bid of 18 at challenge 2, 20 card points add 2 to its
    // score and 17 take 2 away.
    gameScore_[team] += made ? challenge_ : -challenge_;
    // Counted before the acknowledgement, so the end check and the next dealer both include this
    // deal.
    ++dealsPlayed_;
    auto scores = Make<SGameScores>();
    scores->northTeamPoints = gameScore_[0];
    scores->southTeamPoints = gameScore_[1];
    scores->matchWinnerPid = pids_[made ? bidder_ : Next(bidder_)];
    // Kept so that Retell can send the same scores again while their acknowledgement is
    // outstanding.
    lastScores_ = scores;
    out.push_back(scores);
    phase_ = Phase::DealAck;
    awaitedAck_ = "MatchWinnerAck";
}

ScriptedDeal::Out ScriptedDeal::Settle() {
    // The snapshot cannot tell the device that it asked for the trump in this turn: a reconnection lifts the
    // trump-only rule of that request.
    revealedThisTurn_ = false;
    Out out;
    // Acknowledges cards and trick results in the device's place, with the server's seats playing
    // on meanwhile. It stops when the device has a turn or the deal has been scored; other awaited
    // acknowledgements are left to the device.
    while (phase_ == Phase::PlayedAck || phase_ == Phase::TrickAck) {
        const CGameAck ack(pids_[0], kGame, roomId_, awaitedAck_);
        for (auto& m : OnClient(ack)) out.push_back(std::move(m));
    }
    return out;
}

std::shared_ptr<SKorvelReconnectMg> ScriptedDeal::Snapshot() const {
    auto s = Make<SKorvelReconnectMg>();
    s->srcPid = pids_[0];
    // While bidding is still open the highest bidder is not yet a winner, so both fields stay
    // unset.
    if (bidder_ >= 0 && phase_ != Phase::Bidding) {
        s->winnerBidPid = pids_[bidder_];
        s->winnerBidAmt = std::to_string(bid_);
    }
    for (const auto& played : trick_) {
        s->cardsOnTable.push_back(*played.card);
        s->playedCardPIDs.push_back(played.pid);
    }
    s->dealerPID = pids_[dealer_];
    // A draw names seat 0, in line with GameEndMessages.
    if (Over()) s->winnerPID = pids_[gameScore_[0] >= gameScore_[1] ? 0 : 1];
    for (const auto& hand : hands_) s->cardCountInHand.push_back(static_cast<std::int32_t>(hand.size()));
    s->playerCardDeck = hands_[0];
    if (phase_ == Phase::Turn) s->playerTurnPid = pids_[turn_];
    // The device knows its own choice; another seat's trump shows only once revealed.
    if (trumpRevealed_) {
        s->trumpCardType = trump_;
    } else if (!trump_.empty()) {
        // With the trump still hidden the device sees NONE for another seat's choice, SEVENTH if
        // it left its own to the seventh card, and otherwise the suit it chose.
        s->trumpCardType = bidder_ != 0 ? "NONE" : seventhTrump_ ? "SEVENTH" : trump_;
    }
    s->isTrumpRevealed = trumpRevealed_;
    // Points here are the card points of the current deal and scores are the game's. SGameScores
    // and SWinnerDec use the two words the other way round, so copy by value and not by name.
    s->northTeamPoints = cardPoints_[0];
    s->sounthTeamPoints = cardPoints_[1];
    s->northTeamScore = gameScore_[0];
    s->southTeamScore = gameScore_[1];
    s->challengeType = challenge_;
    s->isSeventhCardTrump = seventhTrump_ && bidder_ == 0;
    if (s->isSeventhCardTrump) s->seventhCard = dealt_[0][6];
    return s;
}

// Repeats the question or scores the device still has to answer, without changing any state. The
// phases that wait for a card wave, challenge, card or trick acknowledgement repeat nothing.
ScriptedDeal::Out ScriptedDeal::Retell() const {
    switch (phase_) {
        case Phase::Turn:
            if (turn_ == 0) return {TurnMessage()};
            return {};
        case Phase::DealAck:
            if (lastScores_) return {lastScores_};
            return {};
        case Phase::Bidding:
            if (bidTurn_ == 0) return {BidRequest()};
            return {};
        case Phase::Trump: {
            auto select = Make<SSelectTrump>();
            select->pid = pids_[0];
            select->bidWinnerPID = pids_[0];
            return {select};
        }
        case Phase::Challenge: {
            auto offer = Make<SChallengeType>();
            offer->pid = pids_[0];
            offer->scoring = script_.offerChallenge.value_or(0);
            return {offer};
        }
        default:
            return {};
    }
}

void ScriptedDeal::EndGame(Out& out) {
    for (auto& m : GameEndMessages(roomId_, players_, gameScore_[0], gameScore_[1])) out.push_back(std::move(m));
    // No branch of OnClient accepts a message in this phase, so anything the device sends after
    // the end is reported as a fault or ignored.
    phase_ = Phase::Over;
    awaitedAck_.clear();
}

}  // namespace korvel::test::gameserver
