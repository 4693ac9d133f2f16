/*
 * Plays a bot's side of a four-seat trick game with a hidden trump: it estimates a bid, judges
 * challenges and picks a card. Four suit lists, strongest first, sit beside the hand list and must
 * be rebuilt by the sort before they are read. ChooseCards reads the trick into a Turn, then
 * follows the led suit, discards or trumps, or leads, and returns a BotPlay. A card taken from a
 * suit list leaves only that list here, while PlayAnyLowestCard removes it from the hand as well.
 * Bidding stores its basis, which the redouble check reads.
 */
#include "offline/bots/KorvelSeatHand.h"

#include <algorithm>
#include <string>

#include "app/util/GameRandom.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/storage/Log.h"

namespace Korvel {

using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;
using ZUNDRA_KIT::CardType;
using ZUNDRA_KIT::RoundData;
using ZUNDRA_KIT::RoundList;

namespace {

// A null card gives -1, which keeps it apart from the suit numbers 0 to 3.
int SuitOf(const CardRef& card) {
    return card ? static_cast<int>(card->GetCardType()) : -1;
}
int Points(const CardRef& card) {
    return card ? PointsOf(*card) : 0;
}
// Points decide first and the face value breaks ties, so against hp 1 and hv 10 a one-point 14
// wins and so does a two-point 9. An equal card does not beat. The card must not be null, because
// a tie on points reads its value.
bool Beats(const CardRef& card, int hp, int hv) {
    const int p = Points(card);
    return p > hp || (p == hp && card->GetValue() > hv);
}
bool IsSuit(const CardRef& card, KVCardType suit) {
    return suit != KVCardType::NONE && SuitOf(card) == static_cast<int>(suit);
}
// ChooseCards recognises a cut by this flag, so a trump meant to win a trick of another suit has
// to be marked before it is played.
void MarkAsTrump(const CardRef& card) {
    if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = true;
}
CardRef FirstOf(const CardList& cards) {
    return cards.empty() ? nullptr : cards.front();
}
// Opposite seats share parity. A negative seat, such as the -1 that stands for no trump seen yet,
// belongs to neither team.
bool SameTeam(int a, int b) {
    return a >= 0 && b >= 0 && a % 2 == b % 2;
}

}  // namespace

// Working state of one ChooseCards call. It holds references to the caller's table and rounds, so
// it must not outlive that call. The pair hp and hv is the points and value of the card to beat,
// and cut says that this card is a trump laid on another suit.
struct KorvelSeatHand::Turn {
    const BotTable& table;
    const RoundList& previous;
    const RoundData& current;
    int seat = 0;
    bool isBidder = false;
    int leadSuit = -1;
    int hp = 0, hv = 0;
    bool cut = false;
    int onTable = 0;
    bool opponentsMayHoldTrump = false;
    BotPlay result;

    void Play(CardRef card) { result.played.push_back(std::move(card)); }
    int Winner() const {
        RoundData copy = current;
        return KorvelUtility::GetMaxCardHolderIndexWRtoTrump(copy, table.trump);
    }
    CardRef PartnerCard() const {
        // The partner sits two seats on, wrapping round the table: seat 3 gives (3 + 2) % 4 = 1.
        const int partner = (seat + 2) % 4;
        return current.playedCards.contains(partner) ? FirstOf(*current.playedCards.Get(partner)) : nullptr;
    }
};

// ---- hand keeping ----

void KorvelSeatHand::SortAndPopulateIndividualCardsLists() {
    // The lists are emptied before ArrangeCards fills them, and its result becomes the hand, so
    // both views come from the same sorted cards.
    clubList.clear();
    diamondList.clear();
    heartList.clear();
    spadeList.clear();
    const CardList sorted = KorvelUtility::QuickSort(KorvelUtility::QuickSort(Hand(), "VALUE"), "POINT");
    ReplaceHand(KorvelUtility::ArrangeCards(sorted, clubList, diamondList, heartList, spadeList));
}

// Everything that is not diamond, heart or spade lands on the clubs, NONE included, so callers
// have to rule out NONE beforehand.
CardList& KorvelSeatHand::ListOf(CardType suit) {
    switch (suit) {
        case CardType::DIAMOND:
            return diamondList;
        case CardType::HEART:
            return heartList;
        case CardType::SPADE:
            return spadeList;
        default:
            return clubList;
    }
}

void KorvelSeatHand::RemoveCardFromRightCollection(const CardRef& card) {
    // Without this check a card of type NONE would be searched for among the clubs.
    if (!card || card->GetCardType() == CardType::NONE) return;
    auto& list = ListOf(card->GetCardType());
    if (auto it = std::find(list.begin(), list.end(), card); it != list.end()) list.erase(it);
}

bool KorvelSeatHand::TakeSeventhCardBack() {
    if (!seventhCard || !hasSeventhCard) return false;
    engine::Debug::Log("Seventh Card added back");
    CardList hand = Hand();
    // The card is added only if the hand lacks it, so it cannot be held twice.
    if (std::find(hand.begin(), hand.end(), CardRef(seventhCard)) == hand.end()) hand.push_back(seventhCard);
    ReplaceHand(std::move(hand));
    // Sorting now puts the returned card into its suit list, where PlayTrumpCard looks for trumps
    // straight afterwards.
    SortAndPopulateIndividualCardsLists();
    seventhCard.reset();
    hasSeventhCard = false;
    return true;
}

// Recomputes the suit from the list sizes, so the lists must be current. With five clubs and three
// hearts the result is CLUB, but NONE if this seat won the bid with clubs as trump. Equal longest
// suits resolve in the order club, diamond, heart, spade.
void KorvelSeatHand::UpdateNotSafeCardType(bool isHighestBidder, KVCardType trump) {
    notSafeCardType = CardType::NONE;
    const std::size_t longest = std::max({clubList.size(), diamondList.size(), heartList.size(), spadeList.size()});
    engine::Debug::Log("MAX CARDS NUMBER " + std::to_string(longest));
    if (longest < 5) return;
    for (CardType suit : {CardType::CLUB, CardType::DIAMOND, CardType::HEART, CardType::SPADE}) {
        if (ListOf(suit).size() != longest) continue;
        notSafeCardType = suit;
        break;
    }
    if (isHighestBidder && static_cast<int>(notSafeCardType) == static_cast<int>(trump))
        notSafeCardType = CardType::NONE;
}

// ---- queries ----

bool KorvelSeatHand::HasTrumpCard(CardType suit) const {
    const auto& hand = Hand();
    return std::any_of(hand.begin(), hand.end(), [suit](const CardRef& c) { return c && c->GetCardType() == suit; });
}

// An empty hand answers true, since no card contradicts it, while a null entry makes the answer
// false.
bool KorvelSeatHand::AreAllRestCardsTrumps(CardType suit) const {
    const auto& hand = Hand();
    return std::all_of(hand.begin(), hand.end(), [suit](const CardRef& c) { return c && c->GetCardType() == suit; });
}

KVData KorvelSeatHand::GetData() const {
    return KorvelUtility::CalculateData(Hand());
}

bool KorvelSeatHand::HasCardWithPoint() const {
    return GetData().totalPoints > 0;
}

bool KorvelSeatHand::HasMoreThanOneCardType() const {
    const auto& hand = Hand();
    if (hand.empty()) return false;
    // Comparing only the two ends works because the hand is expected to be grouped by suit. An
    // ungrouped club, heart, club would answer false.
    return SuitOf(hand.front()) != SuitOf(hand.back());
}

bool KorvelSeatHand::HasMarriagePairInTrump(KVCardType suit) const {
    if (suit == KVCardType::NONE || suit == KVCardType::SEVENTH) return false;
    const auto& hand = Hand();
    const auto count = std::count_if(hand.begin(), hand.end(), [suit](const CardRef& c) {
        return IsSuit(c, suit) && (c->GetValue() == 12 || c->GetValue() == 13);
    });
    return count == 2;
}

// ---- bidding ----

int KorvelSeatHand::CalculateCall(const BotTable& table) {
    const int pass = MinimumCallAllowed - 1;
    const int seat = SeatIndex();
    hasMarriage = false;
    const CardList& hand = Hand();
    const int n = static_cast<int>(hand.size());
    const KVData data = KorvelUtility::CalculateData(hand);
    const int t = data.totalPoints;
    // These draws make equal hands bid differently. The value g is drawn once and reused by the
    // branches below, so their thresholds are not independent chances.
    const int risk = GameRandom::Range(-1, 2);
    const float g = GameRandom::Range(0.0f, 1.0f);
    const int own = seat % 2 == 0 ? table.topDownPoints : table.leftRightPoints;
    const int opp = seat % 2 == 0 ? table.leftRightPoints : table.topDownPoints;

    const CardType suits[] = {CardType::CLUB, CardType::DIAMOND, CardType::HEART, CardType::SPADE};
    int longest = 0;
    for (CardType s : suits) longest = std::max(longest, static_cast<int>(ListOf(s).size()));

    auto pointsOf = [](const CardList& list) {
        int sum = 0;
        for (const auto& c : list) sum += Points(c);
        return sum;
    };
    KVCardType suit = KVCardType::NONE;
    int p = 0;
    if (longest >= 2) {
        CardType candidates[2] = {CardType::NONE, CardType::NONE};
        int found = 0;
        for (CardType s : suits)
            if (static_cast<int>(ListOf(s).size()) == longest && found < 2) candidates[found++] = s;
        CardType chosen = candidates[0];
        if (found >= 2) {
            // Of two equally long suits the one with more points wins, and on equal points the
            // later one in suit order is taken.
            chosen = pointsOf(ListOf(candidates[0])) > pointsOf(ListOf(candidates[1])) ? candidates[0] : candidates[1];
            engine::Debug::Log(std::string("Max card should be ") + ZUNDRA_KIT::CardTypeName(chosen));
        }
        suit = static_cast<KVCardType>(static_cast<int>(chosen));
        p = pointsOf(ListOf(chosen));
    } else {
        // Without a pair in any suit, the richest single card stands in for the suit's points and
        // no suit is named.
        for (const auto& c : hand) p = std::max(p, Points(c));
    }

    // Points in the chosen suit count fully and the others half, rounded toward zero. With minimum
    // 16, p 5, longest 3, t 7, risk 0 and four cards this gives 16 + 5 + 3 + 1 + 0 - 4 = 21. The
    // raw figure stays in myInitialCall for the double check, while only the copy is adjusted
    // below.
    myInitialCall = MinimumCallAllowed + p + longest + (t - p) / 2 + risk - n;
    int a = myInitialCall;
    engine::Debug::Log("player " + std::to_string(seat) + " max call " + std::to_string(myInitialCall) +
                       " riskfactor " + std::to_string(risk));

    if (longest >= 3) {
        myBidBasis.maxCardNum = true;
        preferedTrumpCardType = suit;
        // Four cards of one suit including queen and king lift a lower estimate to 20 about half
        // the time.
        if (a <= 19 && HasMarriagePairInTrump(suit) && longest == 4 && GameRandom::Range(0.0f, 1.0f) > 0.5f) a = 20;
    } else if (longest == 2) {
        // A two-card suit is named as trump only on a high draw with at most one jack. Otherwise
        // the choice falls on the seventh card, or on no trump with three jacks or more.
        if (p >= 4 && t >= 8) {
            const int jacks = data.jackCount;
            if (g > 0.9f && jacks <= 1) {
                preferedTrumpCardType = suit;
            } else {
                preferedTrumpCardType = jacks >= 3 ? KVCardType::NONE : KVCardType::SEVENTH;
                myBidBasis.maxCardNum = myBidBasis.luck = myBidBasis.totalPoints = true;
                if (myInitialCall >= 20 && risk <= 0) myChallenges.shouldChallengeSet = true;
            }
            a -= GameRandom::Range(0, 2);
        } else if (g > 0.65f && t >= 10) {
            const float draw = GameRandom::Range(0.0f, 1.0f);
            myBidBasis.luck = true;
            preferedTrumpCardType = draw > 0.85f ? KVCardType::NONE : KVCardType::SEVENTH;
        } else {
            preferedTrumpCardType = KVCardType::SEVENTH;
            myBidBasis.luck = true;
            // A weak hand does not bid its estimate. It offers just the minimum still accepted
            // while that is 16 or less, and passes otherwise.
            a = g > 0.35f && MinCallToGive <= 16 ? MinCallToGive : pass;
        }
    } else {
        preferedTrumpCardType = KVCardType::SEVENTH;
        myBidBasis.luck = true;
        a = g > 0.35f && MinCallToGive < 18 ? MinCallToGive : pass;
    }

    // Against opponents with five or more match points, a coin toss decides whether this block
    // settles the bid. When it does, it returns directly and the partner check at the end is
    // skipped.
    if (opp >= 5) {
        if (GameRandom::Range(0.0f, 1.0f) > 0.5f) {
            const int l = GameRandom::Range(-4, 2);
            // A hand too weak to bid may still overcall by one when the partner has not called
            // above 15. The random l moves the ceiling: at -4 the minimum may be at most 16.
            if (a < MinCallToGive && table.partnerCall <= 15 && MinCallToGive <= 20 + l) {
                ResetBidBasis();
                myBidBasis.opponentScore = true;
                a = MinCallToGive + 1;
            }
            // This runs after the overcall and can cancel it. With an estimate of 18, a minimum of
            // 20 leaves 8, which is below 9, so the bot passes; a minimum of 19 leaves 9 and the
            // bid stands.
            if (28 - MinCallToGive < myInitialCall / 2) {
                ResetBidBasis();
                a = pass;
            }
            if (GameRandom::Range(0.0f, 1.0f) > 0.5f) myChallenges.shouldChallengeSet = true;
            return a;
        }
    } else if (opp >= -2 && opp <= 2 && own < -4) {
        ResetBidBasis();
        return pass;
    }
    // Once the partner has called 17 or more and the next call would be at least 18, the bot
    // leaves the bid to the partner.
    if (table.partnerCall >= 17 && MinCallToGive >= 18) {
        ResetBidBasis();
        return pass;
    }
    return a;
}

void KorvelSeatHand::SetPreferedTrumpByLuck(float number, bool onlySeventh) {
    myBidBasis.luck = true;
    // A number above 0.85 picks no trump, unless onlySeventh rules that out.
    preferedTrumpCardType = number > 0.85f && !onlySeventh ? KVCardType::NONE : KVCardType::SEVENTH;
}

bool KorvelSeatHand::ShouldChallengeDouble(const BotTable& table) const {
    const int seat = SeatIndex();
    const int bidders = seat % 2 == 0 ? table.leftRightPoints : table.topDownPoints;
    bool answer = false;
    // The low score is tested first, so opponents below -4 are not doubled whatever the bid. After
    // that a bid of 19 or more is needed: an estimate above 17 makes it certain, and five or more
    // cards make it an even chance.
    if (bidders < -4)
        answer = false;
    else if (table.highestBid >= 19 && myInitialCall > 17)
        answer = true;
    else if (Hand().size() >= 5 && table.highestBid >= 19)
        answer = GameRandom::Range(0.0f, 1.0f) < 0.5f;
    engine::Debug::Log("ShouldChallengeDouble " + std::to_string(answer) + " opponentPoints " +
                       std::to_string(bidders));
    if (table.miniMode && answer && table.topDownPoints >= 2 && table.highestBid >= 20) {
        answer = false;
        engine::Debug::Log("ShouldChallengeDouble inside check  " + std::to_string(answer) + " opponentPoints " +
                           std::to_string(bidders));
    }
    return answer;
}

bool KorvelSeatHand::ShouldChallengeReDouble(const BotTable& table) const {
    const int call = CurrentCall();
    const int own = SeatIndex() % 2 == 0 ? table.topDownPoints : table.leftRightPoints;
    // A bid made by luck or to hinder the opponents says nothing about the hand, so it rules out a
    // redouble. The pair test next also refuses NONE and SEVENTH as preferred trump.
    if (myBidBasis.luck || myBidBasis.opponentScore) return false;
    if (!HasMarriagePairInTrump(preferedTrumpCardType)) return false;
    if (myBidBasis.maxCardNum) return call <= 19 && own >= 3;
    return own >= 3 && call <= 19 && myBidBasis.totalPoints;
}

// ---- card play ----

int KorvelSeatHand::GetNormalPlayCardIndex(const CardList& list, bool cut, int hp, int hv) {
    if (list.empty()) return -1;
    if (cut) return static_cast<int>(list.size()) - 1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (Beats(list[i], hp, hv)) return i;
    return -1;
}

// Scans from the weak end to find the cheapest winner. For trumps worth 3, 2 and 0 points against
// hp 1, the last fails and index 1 is returned. Without a cut any trump wins, so the weakest is
// enough.
int KorvelSeatHand::GetTrumpPlayCardIndex(const CardList& list, bool cut, int hp, int hv) {
    if (list.empty()) return -1;
    if (!cut) return static_cast<int>(list.size()) - 1;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (Beats(list[i], hp, hv)) return i;
    return -1;
}

CardRef KorvelSeatHand::PlayLowestCard(CardList& list) {
    if (list.empty()) return nullptr;
    CardRef card = list.back();
    list.pop_back();
    return card;
}

// Prefers the weakest card outside trump. If even that carries points, a second pass admits trumps
// too: with a one-point ace as the only side card and a pointless trump, the trump goes. The card
// leaves both the hand and its suit list.
CardRef KorvelSeatHand::PlayAnyLowestCard(KVCardType trump, bool trumpShown) {
    CardList& hand = Hand();
    if (hand.empty()) return nullptr;
    auto lower = [](const CardRef& a, const CardRef& b) {
        return Points(a) < Points(b) || (Points(a) == Points(b) && a->GetValue() < b->GetValue());
    };
    CardRef kept;
    for (const auto& card : hand)
        if (card && !IsSuit(card, trump) && (!kept || lower(card, kept))) kept = card;
    if (!kept) {
        kept = hand.back();
    } else if (Points(kept) >= 1) {
        for (const auto& card : hand)
            if (card && lower(card, kept)) kept = card;
    }
    // The chosen card was taken from this hand, so the search finds it and the erase is valid.
    hand.erase(std::find(hand.begin(), hand.end(), kept));
    RemoveCardFromRightCollection(kept);
    if (IsSuit(kept, trump) && trumpShown) MarkAsTrump(kept);
    return kept;
}

// Finds a point card to give to a trick the partner is winning, searching from the back of the
// hand. Three-point cards are offered only from the not-safe suit. Nothing is removed, so the
// caller must take the card out of its suit list.
CardRef KorvelSeatHand::PlayLogicalHighCardWRToTrump(KVCardType trump) const {
    const auto& hand = Hand();
    for (auto it = hand.rbegin(); it != hand.rend(); ++it) {
        const CardRef& card = *it;
        if (!card) continue;
        const int p = Points(card);
        const bool notSafe = notSafeCardType != CardType::NONE && card->GetCardType() == notSafeCardType;
        if ((notSafe && (p == 2 || p == 3)) || (!IsSuit(card, trump) && (p == 1 || p == 2))) return card;
    }
    return nullptr;
}

// Counts the earlier cards of the suit that beat the list's strongest card, reading the first card
// of each seat in each trick.
int KorvelSeatHand::CheckPrevData(const CardList& list, const RoundList& previous, CardType suit) {
    if (list.empty()) return 0;
    const CardRef& top = list.front();
    int count = 0;
    for (const auto& trick : previous) {
        if (!trick) continue;
        for (const auto& [seat, cards] : trick->playedCards) {
            const CardRef card = FirstOf(cards);
            if (card && card->GetCardType() == suit && Beats(card, Points(top), top->GetValue())) ++count;
        }
    }
    return count;
}

bool KorvelSeatHand::IsMaster(const CardList& list, const RoundList& previous) {
    if (list.empty()) return false;
    const int value = list.front()->GetValue();
    const auto at = std::find(cardSequenceInVal.begin(), cardSequenceInVal.end(), value);
    // The position in the sequence equals the number of stronger cards in the suit. A 14 stands at
    // index 2, so it is master once the 11 and the 9 have both been counted. Cards of the running
    // trick do not count.
    const int rank = static_cast<int>(at - cardSequenceInVal.begin());
    return CheckPrevData(list, previous, list.front()->GetCardType()) == rank;
}

// Adds the trumps already played to those in this hand, out of eight in the suit. It answers false
// when all are accounted for, or when one or two are missing and the last one seen came from this
// team. For example, 4 played and 3 held leave 1, so a last trump from the partner gives false.
bool KorvelSeatHand::OpponentHasTrumpAssumption(const RoundList& previous, KVCardType trump) const {
    int count = 0;
    int played = 0;
    int lastSeat = -1;
    for (const auto& trick : previous) {
        if (!trick) continue;
        for (const auto& [seat, cards] : trick->playedCards) {
            if (!IsSuit(FirstOf(cards), trump)) continue;
            ++count;
            ++played;
            lastSeat = seat;
        }
    }
    for (const auto& card : Hand())
        if (IsSuit(card, trump)) ++count;
    if (count == 8) return false;
    return played == 0 || 8 - count > 2 || !SameTeam(lastSeat, SeatIndex());
}

BotPlay KorvelSeatHand::ChooseCards(const BotTable& table, const RoundList& previous, const RoundData& current) {
    Turn turn{table, previous, current, 0, false, -1, 0, 0, false, 0, false, {}};
    turn.seat = SeatIndex();
    turn.isBidder = table.highestBidder == turn.seat;

    if (table.playSingleHand && table.singleHandPlayerIndex >= 0 && SameTeam(turn.seat, table.singleHandPlayerIndex) &&
        turn.seat != table.singleHandPlayerIndex) {
        turn.result.placeholder = true;
        // The partner of a single-hand player gives a card without a suit, leaving hand and lists
        // untouched.
        turn.Play(std::make_shared<KorvelCard>(CardType::NONE, 0, 0));
        return turn.result;
    }
    if (table.trumpShown && static_cast<int>(notSafeCardType) == static_cast<int>(table.trump) &&
        table.trump != KVCardType::NONE)
        notSafeCardType = CardType::NONE;

    for (const auto& [seat, cards] : current.playedCards) {
        const CardRef card = FirstOf(cards);
        if (!card) continue;
        ++turn.onTable;
        // The first card met fixes the led suit, so this relies on playedCards being walked in
        // playing order.
        if (turn.leadSuit < 0) turn.leadSuit = SuitOf(card);
        if (!turn.cut) {
            // A trump on another suit counts as a cut only if it carries the played-as-trump mark;
            // otherwise it is a plain discard. The mark to beat drops to zero so that the cutting
            // card itself sets it below: even a pointless 7 passes, as 7 > 0.
            if (IsSuit(card, table.trump) && SuitOf(card) != turn.leadSuit) {
                const auto* korvel = dynamic_cast<const KorvelCard*>(card.get());
                if (korvel && korvel->playedAsTrump) {
                    turn.cut = true;
                    turn.hp = turn.hv = 0;
                }
            }
            if (!turn.cut) {
                if (SuitOf(card) == turn.leadSuit && Beats(card, turn.hp, turn.hv)) {
                    turn.hp = Points(card);
                    turn.hv = card->GetValue();
                }
                continue;
            }
        }
        if (IsSuit(card, table.trump) && Beats(card, turn.hp, turn.hv)) {
            turn.hp = Points(card);
            turn.hv = card->GetValue();
        }
    }
    // This must be known before a card is chosen, since Lead and PlayTrumpCard both read it.
    turn.opponentsMayHoldTrump = OpponentHasTrumpAssumption(previous, table.trump);

    if (turn.leadSuit >= 0 && turn.leadSuit <= 3)
        PlayLogicalCard(turn, ListOf(static_cast<CardType>(turn.leadSuit)));
    else
        Lead(turn);
    return turn.result;
}

// Follows the led suit. It plays to win when it is last or faces a single-hand player, and as an
// earlier seat only with a master card on an uncut trick. Otherwise the partner's position
// decides.
void KorvelSeatHand::PlayLogicalCard(Turn& turn, CardList& list) {
    if (list.empty()) {
        DiscardOrTrump(turn);
        return;
    }
    const int index = IsSuit(list.front(), turn.table.trump) && turn.table.trumpShown
                          ? GetTrumpPlayCardIndex(list, true, turn.hp, turn.hv)
                          : GetNormalPlayCardIndex(list, turn.cut, turn.hp, turn.hv);
    if (index >= 0) {
        const bool otherThanSingle = turn.table.playSingleHand && turn.seat != turn.table.singleHandPlayerIndex;
        if (turn.onTable == 3 || otherThanSingle) {
            turn.Play(list[index]);
            list.erase(list.begin() + index);
            return;
        }
        if (IsMaster(list, turn.previous) && !turn.cut) {
            turn.Play(list.front());
            list.erase(list.begin());
            return;
        }
    }
    PlayWRtoTeamMate(turn, list);
}

void KorvelSeatHand::PlayWRtoTeamMate(Turn& turn, CardList& list) {
    bool richest = false;
    if (turn.onTable >= 2 && SameTeam(turn.Winner(), turn.seat)) {
        const CardRef partner = turn.PartnerCard();
        // With two cards on the table the partner led, so a jack from that seat is the card that
        // opened the trick.
        const bool partnerLedJack = turn.onTable == 2 && partner && partner->GetValue() == 11;
        if (turn.onTable == 3 || partnerLedJack)
            richest = turn.table.trump == KVCardType::NONE || turn.leadSuit != static_cast<int>(turn.table.trump);
    }
    if (richest) {
        // The team is winning and trump was not led, so the strongest card adds its points to the
        // trick. In the other cases the weakest one is given up.
        turn.Play(list.front());
        list.erase(list.begin());
    } else {
        turn.Play(list.back());
        list.pop_back();
    }
}

void KorvelSeatHand::Lead(Turn& turn) {
    CardList& hand = Hand();
    if (hand.empty()) {
        turn.result.dismiss = hasSeventhCard;
        return;
    }
    const KVCardType trump = turn.table.trump;
    // NONE and SEVENTH have no suit list of their own, so both count as having no trump suit here.
    const CardType trumpSuit = trump == KVCardType::NONE || trump == KVCardType::SEVENTH
                                   ? CardType::NONE
                                   : static_cast<CardType>(static_cast<int>(trump));
    const CardRef strongest = hand[KorvelUtility::GetMaxCardIndex(hand, CardType::NONE)];
    CardType candidate = strongest->GetCardType();
    engine::Debug::Log("PLAYER " + std::to_string(turn.seat) + " INITIAL MAX CARD TYPE " +
                       ZUNDRA_KIT::CardTypeName(candidate));
    auto strongestOutsideTrump = [&] { return hand[KorvelUtility::GetMaxCardIndex(hand, trumpSuit)]->GetCardType(); };
    // A bidder who suspects trumps elsewhere leads them while holding two or more, and spares a
    // single one by choosing another suit.
    if (turn.opponentsMayHoldTrump && turn.isBidder && trumpSuit != CardType::NONE) {
        candidate = ListOf(trumpSuit).size() >= 2 ? trumpSuit : strongestOutsideTrump();
        engine::Debug::Log(std::string("CHANGED TO TRUMP MAX CARD TYPE ") + ZUNDRA_KIT::CardTypeName(candidate));
    } else if (turn.table.trumpShown && !SameTeam(turn.seat, turn.table.highestBidder) && candidate == trumpSuit &&
               strongest->GetValue() == 11) {
        candidate = strongestOutsideTrump();
        engine::Debug::Log(std::string("CHANGED TO ANOTHER MAX CARD TYPE ") + ZUNDRA_KIT::CardTypeName(candidate));
    }
    // With no trump expected among the opponents, a long suit cannot be cut, so the restriction is
    // lifted before PlayFirstLogicalCard tests it.
    if (!turn.opponentsMayHoldTrump) notSafeCardType = CardType::NONE;
    engine::Debug::Log(std::string("NOT SAFE CARD TYPE ") + ZUNDRA_KIT::CardTypeName(notSafeCardType));
    PlayFirstLogicalCard(turn, ListOf(candidate));
}

void KorvelSeatHand::PlayFirstLogicalCard(Turn& turn, CardList& list) {
    if (list.empty()) {
        turn.Play(PlayAnyLowestCard(turn.table.trump, turn.table.trumpShown));
        return;
    }
    // This is a copy of the handle, because erasing the front element would invalidate a reference
    // to it.
    const CardRef first = list.front();
    const bool notSafe = first->GetCardType() == notSafeCardType;
    const bool isTrump = IsSuit(first, turn.table.trump);
    if (first->GetValue() == 11 && !notSafe && (turn.isBidder || !isTrump)) {
        turn.Play(first);
        list.erase(list.begin());
    } else if (IsMaster(list, turn.previous) && !notSafe) {
        turn.Play(first);
        list.erase(list.begin());
    } else {
        turn.Play(PlayAnyLowestCard(turn.table.trump, turn.table.trumpShown));
    }
}

// Runs when the led suit is missing. Points go to a trick the team is winning, if this seat is
// last or the partner led a jack or a trump. That path returns without asking for the trump.
void KorvelSeatHand::DiscardOrTrump(Turn& turn) {
    const int winner = turn.Winner();
    const CardRef partner = turn.onTable >= 2 ? turn.PartnerCard() : nullptr;
    const bool consider = turn.onTable == 3 || (turn.onTable == 2 && partner &&
                                                (partner->GetValue() == 11 || IsSuit(partner, turn.table.trump)));
    if (consider && SameTeam(winner, turn.seat)) {
        if (CardRef high = PlayLogicalHighCardWRToTrump(turn.table.trump)) {
            RemoveCardFromRightCollection(high);
            turn.Play(high);
            return;
        }
    }
    if (turn.table.trump == KVCardType::NONE || turn.table.trump == KVCardType::SEVENTH) {
        turn.Play(PlayAnyLowestCard(turn.table.trump, turn.table.trumpShown));
        CheckTrumpRevealNeed(turn);
        return;
    }
    PlayTrumpCard(turn);
}

void KorvelSeatHand::PlayTrumpCard(Turn& turn) {
    const KVCardType trump = turn.table.trump;
    const bool partnerWins = SameTeam(turn.Winner(), turn.seat);
    if (partnerWins && (turn.onTable == 3 || (turn.onTable == 2 && !turn.opponentsMayHoldTrump))) {
        // For the last seat DiscardOrTrump has already searched for a point card and found none,
        // so only the third seat tries here.
        CardRef high = turn.onTable == 2 ? PlayLogicalHighCardWRToTrump(trump) : nullptr;
        if (high) {
            RemoveCardFromRightCollection(high);
            turn.Play(high);
        } else {
            turn.Play(PlayAnyLowestCard(trump, turn.table.trumpShown));
        }
        return;
    }
    // The hidden card must return before the trump list is examined, or a bidder whose only trump
    // it is would seem to have none.
    if (!turn.table.trumpShown && turn.isBidder && hasSeventhCard) turn.result.tookSeventhBack = TakeSeventhCardBack();
    CardList& trumps = ListOf(static_cast<CardType>(static_cast<int>(trump)));
    if (trumps.empty()) {
        turn.Play(PlayAnyLowestCard(trump, turn.table.trumpShown));
    } else if (turn.cut) {
        const int index = GetTrumpPlayCardIndex(trumps, true, turn.hp, turn.hv);
        if (index >= 0) {
            CardRef card = trumps[index];
            trumps.erase(trumps.begin() + index);
            MarkAsTrump(card);
            turn.Play(card);
        } else {
            turn.Play(PlayAnyLowestCard(trump, turn.table.trumpShown));
        }
    } else {
        // Nobody has cut yet, so the weakest trump is enough to take the lead.
        CardRef card = PlayLowestCard(trumps);
        MarkAsTrump(card);
        turn.Play(card);
    }
    CheckTrumpRevealNeed(turn);
}

void KorvelSeatHand::CheckTrumpRevealNeed(Turn& turn) {
    if (turn.table.trumpShown || turn.table.playSingleHand || turn.result.played.empty()) return;
    const CardRef& played = turn.result.played.front();
    // A bidder asks for the reveal only when actually playing a trump, while another seat does so
    // whenever it gets here unable to follow suit.
    if ((IsSuit(played, turn.table.trump) && turn.isBidder) || !turn.isBidder) turn.result.revealTrump = true;
}

}  // namespace Korvel
