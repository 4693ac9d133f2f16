/*
 * Turns session-file text into a match state, or into an error that says what is wrong. After the
 * size limit and the JSON parse, a Reader builds the card table first, since hands, tricks,
 * seventh cards and the deck refer to it by index. Small checking helpers fetch each member and
 * throw Invalid at the first mismatch, and the outer Read turns that into an error result. The
 * state is built in a local object, so a failure halfway hands nothing half-filled to the caller.
 */
#include "cardgame/rules/SessionFileReader.h"

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cardgame/rules/KorvelDeck.h"
#include "platform/json/Json.h"

namespace Korvel {

namespace {

using Json = platform::json::Tree;
using ZUNDRA_KIT::CardType;

constexpr int kSeats = 4;
// Dealt evenly this makes 32 / 4 = 8 cards a hand, and so at most 8 tricks.
constexpr int kDeckSize = 32;
constexpr int kMaxTricks = 8;
constexpr std::size_t kMaxCards = 64;  // 32 cards and a placeholder per trick, with room to spare
constexpr std::size_t kMaxText = 256;

// Carries the reason out of nested helpers and lambdas to SessionFileReader::Read, which catches
// it; it is not meant to leave this file.
struct Invalid {
    std::string what;
};

// Being marked noreturn, it lets the checks below go straight on without a return after a failure.
[[noreturn]] void Fail(std::string what) {
    throw Invalid{std::move(what)};
}

// The result points into the parsed tree, so it is valid only as long as that tree is.
const Json& Member(const Json& object, const char* name) {
    if (!object.is_object()) Fail("expected an object holding \"" + std::string(name) + "\"");
    auto it = object.find(name);
    if (it == object.end()) Fail("missing \"" + std::string(name) + "\"");
    return *it;
}

// Callers must keep `min` and `max` within int, because the final cast relies on that range check.
int IntValue(const Json& value, const std::string& what, std::int64_t min = std::numeric_limits<int>::min(),
             std::int64_t max = std::numeric_limits<int>::max()) {
    if (!value.is_number_integer()) Fail(what + " is not a whole number");
    std::int64_t v = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Without this check a huge unsigned number would wrap to a negative one:
        // 18446744073709551615 would turn into -1 and pass wherever -1 is allowed.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Fail(what + " is out of range");
        v = static_cast<std::int64_t>(u);
    } else {
        v = value.get<std::int64_t>();
    }
    if (v < min || v > max) Fail(what + " is out of range");
    return static_cast<int>(v);
}
int IntMember(const Json& object, const char* name, std::int64_t min = std::numeric_limits<int>::min(),
              std::int64_t max = std::numeric_limits<int>::max()) {
    return IntValue(Member(object, name), std::string("\"") + name + "\"", min, max);
}

bool Bool(const Json& object, const char* name) {
    const Json& v = Member(object, name);
    if (!v.is_boolean()) Fail(std::string("\"") + name + "\" is not a flag");
    return v.get<bool>();
}

std::optional<std::string> OptionalText(const Json& object, const char* name) {
    const Json& v = Member(object, name);
    if (v.is_null()) return std::nullopt;
    // The limit counts bytes, not characters, so a name in a multi-byte script reaches it sooner.
    if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxText)
        Fail(std::string("\"") + name + "\" is not a short text");
    return v.get<std::string>();
}

// Hands back the same list it was given, so that a check can wrap the range of a loop.
const Json& Array(const Json& value, const std::string& what, std::size_t maxSize) {
    if (!value.is_array()) Fail(what + " is not a list");
    if (value.size() > maxSize) Fail(what + " is too long");
    return value;
}

/// A map written as [key, value] pairs: keys are seats 0..3, each at most once, in file order.
template <class F>
void SeatPairs(const Json& object, const char* name, F&& take) {
    // Seats may be missing, and an empty list is fine. [[0,x],[2,y]] calls `take` for seats 0 and
    // 2, while a second entry for seat 0 is refused rather than settled by order.
    const Json& pairs = Array(Member(object, name), std::string("\"") + name + "\"", kSeats);
    std::set<int> seen;
    for (const Json& pair : pairs) {
        if (!pair.is_array() || pair.size() != 2) Fail(std::string("an entry of \"") + name + "\" is not a pair");
        const int seat = IntValue(pair[0], std::string("a seat of \"") + name + "\"", 0, kSeats - 1);
        if (!seen.insert(seat).second) Fail(std::string("seat repeated in \"") + name + "\"");
        take(seat, pair[1]);
    }
}

// Good for a single file: the card table and the placement marks build up while it reads, so a
// second use would see the cards of the first.
class Reader {
public:
    KorvelGameData Read(const Json& root) {
        if (!root.is_object()) Fail("not a match state");
        if (IntMember(root, "version") != KorvelGameData::kFileVersion) Fail("unknown version");
        // Has to come before anything that refers to cards, because CardAt looks them up in the
        // table filled here.
        ReadCardTable(Array(Member(root, "cards"), "\"cards\"", kMaxCards));

        KorvelGameData data;
        SeatPairs(root, "NonPlayedCards", [&](int seat, const Json& ids) {
            auto hand = CardsOf(ids, "a hand", kDeckSize / kSeats, Place::Hand);
            data.NonPlayedCards().Set(seat, ZUNDRA_KIT::NewCardList(std::move(hand)));
        });
        // Finished tricks, the current trick and the hands share one set of placement marks, so a
        // card already played cannot also be in a hand.
        for (const Json& round : Array(Member(root, "PreviousRoundData"), "\"PreviousRoundData\"", kMaxTricks))
            data.PreviousRoundData().push_back(RoundOf(round));
        data.CurrentRoundData() = RoundOf(Member(root, "CurrentRoundData"));

        for (const Json& game : Array(Member(root, "AllGameData"), "\"AllGameData\"", 100'000))
            data.AllGameData().push_back(GameOf(game));
        SeatPairs(root, "AllPlayerCallsInLastGame",
                  [&](int seat, const Json& v) { data.AllPlayerCallsInLastGame().Set(seat, IntValue(v, "a bid")); });

        // The range is checked before the cast to the enum, and it reaches one higher than the -1
        // to 3 of a card's suit.
        data.trumpCardType = static_cast<KVCardType>(IntMember(root, "trumpCardType", -1, 4));
        data.MarriageHolderIndex = IntMember(root, "MarriageHolderIndex", -1, kSeats - 1);
        const Json& teams = Member(root, "teamData");
        data.teamData.TopDownTeamData = TeamOf(Member(teams, "TopDownTeamData"));
        data.teamData.LeftRightTeamData = TeamOf(Member(teams, "LeftRightTeamData"));
        const Json& stakes = Member(root, "gameChallanges");
        data.gameChallanges.calldouble = Bool(stakes, "calldouble");
        data.gameChallanges.callredouble = Bool(stakes, "callredouble");
        data.gameChallanges.callset = Bool(stakes, "callset");
        data.gameChallanges.playSingleHand = Bool(stakes, "playSingleHand");
        data.gameChallanges.singleHandPlayerIndex = IntMember(stakes, "singleHandPlayerIndex", -1, kSeats - 1);
        data.gameChallanges.seventhCardPlayerIndex = IntMember(stakes, "seventhCardPlayerIndex", -1, kSeats - 1);

        SeatPairs(root, "seventhCardOfPlayers", [&](int seat, const Json& id) {
            // The static cast is valid because ReadCardTable makes each entry of the table as a
            // KorvelCard.
            auto card = std::static_pointer_cast<KorvelCard>(CardAt(id, Place::Seventh));
            data.seventhCardOfPlayers.Set(seat, std::move(card));
        });
        SeatPairs(root, "notSafeCardType", [&](int seat, const Json& v) {
            data.notSafeCardType.Set(seat, static_cast<CardType>(IntValue(v, "an unsafe suit", -1, 3)));
        });
        SeatPairs(root, "AllPlayerAvatarIndices",
                  [&](int seat, const Json& v) { data.AllPlayerAvatarIndices().Set(seat, IntValue(v, "an avatar")); });
        SeatPairs(root, "AllPlayerAvatarNames", [&](int seat, const Json& v) {
            if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxText) Fail("a name is not a short text");
            data.AllPlayerAvatarNames().Set(seat, v.get<std::string>());
        });

        data.hasTrumpRevealed = Bool(root, "hasTrumpRevealed");
        data.topBidderIndex = IntMember(root, "topBidderIndex", -1, kSeats - 1);
        data.heighestBid = IntMember(root, "heighestBid", -1, 1000);
        data.lastDealerIndex = IntMember(root, "lastDealerIndex", 0, kSeats - 1);
        data.gameID = OptionalText(root, "gameID");
        data.matchID = OptionalText(root, "matchID");

        // A deck order is dealt again only when it is a whole deck; any other one is dropped unread.
        const Json& deck = Array(Member(root, "LastBuiltDeck"), "\"LastBuiltDeck\"", kMaxCards);
        // CardAt refuses placeholders and repeats here, and the table holds each face once. So 32
        // accepted references are exactly the 4 suits times the 8 values 7 to 14. With any other
        // size the new state keeps its empty deck list.
        if (deck.size() == kDeckSize)
            data.LastBuiltDeck = ZUNDRA_KIT::NewCardList(CardsOf(deck, "\"LastBuiltDeck\"", kDeckSize, Place::Deck));
        return data;
    }

private:
    enum class Place { Hand, Trick, Seventh, Deck };

    void ReadCardTable(const Json& table) {
        // Suit and value pairs seen so far. Placeholders are not entered, since several of them
        // may be in one file.
        std::set<std::pair<int, int>> faces;
        for (const Json& entry : table) {
            const auto suit = static_cast<CardType>(IntMember(entry, "CardType", -1, 3));
            const int value = IntMember(entry, "Value", 0, 14);
            const int points = IntMember(entry, "CardPoint", 0, 3);
            auto card = std::make_shared<KorvelCard>(suit, value, points);
            card->playedAsTrump = Bool(entry, "playedAsTrump");
            if (suit == CardType::NONE) {
                if (value != 0 || points != 0) Fail("a placeholder card carries a value");
            } else {
                if (value < 7) Fail("a card value is out of range");
                // The points follow from the value, so a file cannot make a card stronger or worth
                // more than the deck does.
                if (points != KorvelDeck::PointsOfValue(value)) Fail("a card's points do not match its value");
                if (!faces.insert({static_cast<int>(suit), value}).second) Fail("one card is saved twice");
            }
            cards_.push_back(std::move(card));
        }
        // One mark per card, at the same index as in `cards_`, so both lists are sized once the
        // table is complete.
        placedInPlay_.assign(cards_.size(), false);
        placedInDeck_.assign(cards_.size(), false);
    }

    ZUNDRA_KIT::CardRef CardAt(const Json& id, Place place) {
        // With an empty table the upper limit is -1, so any reference is refused before the
        // lookup.
        const int index = IntValue(id, "a card reference", 0, static_cast<std::int64_t>(cards_.size()) - 1);
        const auto& card = cards_[index];
        if (card->GetCardType() == CardType::NONE && place != Place::Trick) Fail("a placeholder outside a trick");
        // A card is in one hand or one trick at a time; the deck and the seventh cards share those objects.
        if (place == Place::Hand || place == Place::Trick) {
            if (placedInPlay_[index]) Fail("a card is in two hands or tricks");
            placedInPlay_[index] = true;
        } else if (place == Place::Deck) {
            if (placedInDeck_[index]) Fail("a card is twice in the deck");
            placedInDeck_[index] = true;
        }
        return card;
    }

    ZUNDRA_KIT::CardList CardsOf(const Json& ids, const std::string& what, std::size_t maxSize, Place place) {
        ZUNDRA_KIT::CardList list;
        // The list holds the table's own objects, which is how a card in both a hand and the deck
        // becomes one object again.
        for (const Json& id : Array(ids, what, maxSize)) list.push_back(CardAt(id, place));
        return list;
    }

    // A trick without entries passes, which is also the form in which a missing round is saved. A
    // seat that is listed must have exactly one card.
    ZUNDRA_KIT::RoundRef RoundOf(const Json& round) {
        auto data = ZUNDRA_KIT::NewRoundData();
        SeatPairs(round, "playedCards", [&](int seat, const Json& ids) {
            auto cards = CardsOf(ids, "a trick's cards", 1, Place::Trick);
            if (cards.empty()) Fail("a seat played no card");
            data->playedCards.Set(seat, std::move(cards));
        });
        data->winnerPlayerIndex = IntMember(round, "winnerPlayerIndex", 0, kSeats - 1);
        return data;
    }

    // The score keys are the teams 0 and 1, not seats, so SeatPairs with its range of 0 to 3 does
    // not fit. It touches no cards and therefore needs no Reader state.
    static ZUNDRA_KIT::GameDataRef GameOf(const Json& game) {
        auto data = std::make_shared<ZUNDRA_KIT::GameData>();
        const Json& scores = Array(Member(game, "scoreOfAllPlayers"), "a deal's scores", 2);
        for (const Json& pair : scores) {
            if (!pair.is_array() || pair.size() != 2) Fail("a deal's score is not a pair");
            const int team = IntValue(pair[0], "a team", 0, 1);
            if (data->scoreOfAllPlayers.contains(team)) Fail("a team repeated in a deal's scores");
            data->scoreOfAllPlayers.Set(team, IntValue(pair[1], "a score"));
        }
        // Both teams must be there: a list with one pair gets through the loop and is stopped
        // here.
        if (!data->scoreOfAllPlayers.contains(0) || !data->scoreOfAllPlayers.contains(1))
            Fail("a deal's scores lack a team");
        const Json& extra = Member(game, "extraDataOfAllPlayers");
        // Null leaves the figures unset, which is not the same as an empty list of them.
        if (!extra.is_null()) {
            ZUNDRA_KIT::OrderedMap<int, float> figures;
            for (const Json& pair : Array(extra, "a deal's extra figures", kSeats)) {
                if (!pair.is_array() || pair.size() != 2 || !pair[1].is_number()) Fail("an extra figure is not a pair");
                figures.Set(IntValue(pair[0], "an extra figure's key"), pair[1].get<float>());
            }
            data->extraDataOfAllPlayers = std::move(figures);
        }
        return data;
    }

    // Scores and game points may be any int, negative ones included.
    static TeamData TeamOf(const Json& team) { return {IntMember(team, "score"), IntMember(team, "gamePoint")}; }

    std::vector<ZUNDRA_KIT::CardRef> cards_;
    std::vector<bool> placedInPlay_, placedInDeck_;
};

}  // namespace

platform::Result<KorvelGameData> SessionFileReader::Read(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > KorvelGameData::kMaxFileBytes) return platform::Error{"file too large"};
    auto tree = platform::json::Parse(text);
    if (!tree) return platform::Error{"not JSON"};
    try {
        // Each call gets a fresh Reader, and `tree` outlives it, so the references the helpers
        // return stay valid throughout.
        return Reader{}.Read(tree.Value());
    } catch (const Invalid& invalid) {
        return platform::Error{invalid.what};
    }
}

}  // namespace Korvel
