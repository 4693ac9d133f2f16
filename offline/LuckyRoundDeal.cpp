/*
 * Builds the four hands around the client's. The bid, the kind of deal and the trump are drawn
 * first, then the key cards are placed, then the hands are filled to eight from what is left. A
 * trump deal places the trump suit first, a single-hand deal the cards that carry points. Dealer
 * holds the undealt rest and the caller's random source, and its Take keeps that rest in step with
 * each card placed. All draws come from that one source, so adding, dropping or moving a draw
 * changes the deal a seed gives.
 */
#include "offline/LuckyRoundDeal.h"

#include <algorithm>
#include <iterator>

#include "app/util/GameRandom.h"
#include "cardgame/rules/KorvelCard.h"
#include "engine/storage/Log.h"

namespace Korvel {

using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;

namespace {

bool IsJack(const CardRef& card) {
    return card && card->GetValue() == 11;
}
long Jacks(const CardList& list) {
    return std::count_if(list.begin(), list.end(), IsJack);
}

// Strength order of a suit, strongest first.
constexpr int kOrder[] = {11, 9, 14, 10, 13, 12, 8, 7};

// A card whose next stronger card of its suit the hand does not hold (a nine without its jack, ...).
bool Unguarded(const CardList& hand, const CardRef& card) {
    if (card->GetValue() == 11) return false;
    const int* at = std::find(std::begin(kOrder), std::end(kOrder), card->GetValue());
    if (at == std::begin(kOrder) || at == std::end(kOrder)) return false;
    // One step back in the order: for an ace (14) at index 2 this is the nine, so a hand with ace
    // and jack but no nine has an unguarded ace. The checks above keep the step inside the array,
    // and a value missing from the order counts as guarded.
    const int stronger = *(at - 1);
    return std::none_of(hand.begin(), hand.end(), [&](const CardRef& c) {
        return c->GetCardType() == card->GetCardType() && c->GetValue() == stronger;
    });
}

class Dealer {
public:
    // The deck is copied, so the caller's list stays as it was; the generator is held by reference
    // and moves on with each draw.
    Dealer(const CardList& deck, std::mt19937& random) : rest(deck), random_(random) {}

    float Unit() { return GameRandom::Range(random_, 0.0f, 1.0f); }
    int Range(int min, int maxExclusive) { return GameRandom::Range(random_, min, maxExclusive); }
    void Shuffle(CardList& list) { std::shuffle(list.begin(), list.end(), random_); }

    // Moves from[at] into `to`; the card leaves the undealt rest too.
    void Take(CardList& from, std::size_t at, CardList& to) {
        // Copied before the erase because `from` may be `rest` itself, as in the last fill; the
        // second removal then finds nothing.
        CardRef card = from[at];
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
        rest.erase(std::remove(rest.begin(), rest.end(), card), rest.end());
        to.push_back(card);
    }

    // Takes from the top of `from` until `hand` holds `size` cards, never giving a hand its fourth jack while
    // another card is left: a jack on top is shuffled away. When only jacks are left the hand takes them, so
    // no card of the deck goes undealt.
    void FillAvoidingFourJacks(CardList& from, CardList& hand, std::size_t size) {
        while (hand.size() < size && !from.empty()) {
            // The all_of test is what ends the loop when only jacks are left; otherwise the
            // shuffle repeats until another card comes to the top.
            if (Jacks(hand) == 3 && IsJack(from.front()) && !std::all_of(from.begin(), from.end(), IsJack)) {
                Shuffle(from);
                continue;
            }
            Take(from, 0, hand);
        }
    }

    CardList rest;

private:
    std::mt19937& random_;
};

}  // namespace

LuckyRoundDeal ArrangeLuckyRound(const CardList& deck, std::mt19937& random) {
    Dealer dealer(deck, random);
    LuckyRoundDeal deal;
    // The upper end is excluded, so the bid is 19 to 23; the single-hand branch may raise it to
    // 28.
    deal.bid = dealer.Range(19, 24);
    const float r = dealer.Unit();
    deal.trump = static_cast<KVCardType>(dealer.Range(0, 4));
    deal.clientTeamPoints = 5;
    // One draw picks the kind: from 0.7 up a single hand, from 0.4 up to 0.7 a doubled deal, below
    // that a plain one. So 0.55 gives a doubled deal with the client's team at 4.
    if (r >= 0.7f) {
        deal.singleHand = true;
        deal.clientTeamPoints = dealer.Range(3, 5);
        // Drops the trump drawn above; NONE is also what sends the deal into the points branch
        // below.
        deal.trump = KVCardType::NONE;
    } else if (r >= 0.4f) {
        deal.doubled = true;
        deal.clientTeamPoints = 4;
    }
    CardList& client = deal.client;
    CardList& rest = dealer.rest;

    if (deal.trump != KVCardType::NONE) {
        CardList trumps;
        for (const auto& c : rest)
            if (static_cast<int>(c->GetCardType()) == static_cast<int>(deal.trump)) trumps.push_back(c);
        dealer.Shuffle(trumps);
        // A bid of 19 gets four trumps, a higher one four to six.
        const int k = deal.bid == 19 ? 4 : dealer.Range(4, 7);
        for (int i = 0; i < k && !trumps.empty(); ++i) dealer.Take(trumps, 0, client);
        while (!trumps.empty()) {
            const float u = dealer.Unit();
            // While an opponent has no trump, the last one goes to right or left, so the client
            // and partner cannot hold the whole suit between them.
            if (trumps.size() == 1 && (deal.right.empty() || deal.left.empty()))
                dealer.Take(trumps, 0, u < 0.5f ? deal.right : deal.left);
            else
                dealer.Take(trumps, 0, u <= 0.33f ? deal.partner : u <= 0.66f ? deal.right : deal.left);
        }
    } else {
        CardList points;
        for (const auto& c : rest)
            if (PointsOf(*c) > 0) points.push_back(c);
        dealer.Shuffle(points);
        dealer.FillAvoidingFourJacks(points, client, 8);
        const auto open =
            std::count_if(client.begin(), client.end(), [&client](const CardRef& c) { return Unguarded(client, c); });
        // With no unguarded card, one random card is swapped for a point card worth no more than
        // it.
        if (open == 0 && !client.empty()) {
            const auto at = static_cast<std::size_t>(dealer.Range(0, static_cast<int>(client.size())));
            const CardRef picked = client[at];
            client.erase(client.begin() + static_cast<std::ptrdiff_t>(at));
            auto swap = std::find_if(points.begin(), points.end(), [&picked](const CardRef& c) {
                return c != picked && PointsOf(*c) <= PointsOf(*picked);
            });
            if (swap != points.end()) {
                dealer.Take(points, static_cast<std::size_t>(swap - points.begin()), client);
                // Take removed the picked card from both lists when it was dealt, so it must
                // return to both to be dealt again.
                points.push_back(picked);
                rest.push_back(picked);
            } else {
                engine::Debug::LogError("No such card found !");
                client.push_back(picked);
            }
            deal.bid = 28;
        } else if (open == 1) {
            deal.bid = 28;
        } else {
            // Two or more unguarded cards are too many for a single hand: the deal becomes an
            // ordinary one that keeps its drawn bid and leaves the trump open.
            deal.singleHand = false;
            deal.trump = KVCardType::NONE;
            deal.clientTeamPoints = 5;
        }
        // Partner, right and left get one point card each, in that order, before the others are
        // spread by chance.
        while (!points.empty()) {
            if (deal.partner.empty())
                dealer.Take(points, 0, deal.partner);
            else if (deal.right.empty())
                dealer.Take(points, 0, deal.right);
            else if (deal.left.empty())
                dealer.Take(points, 0, deal.left);
            else {
                const float u = dealer.Unit();
                dealer.Take(points, 0, u <= 0.33f ? deal.partner : u <= 0.66f ? deal.right : deal.left);
            }
        }
    }
    for (CardList* hand : {&client, &deal.partner, &deal.right, &deal.left})
        dealer.FillAvoidingFourJacks(rest, *hand, 8);
    return deal;
}

}  // namespace Korvel
