/*
 * Turns a match state into its session-file text and back. Serialize runs a Writer over the
 * members while a CardTable hands out an index for each card object it meets. That table fills up
 * as the members are written, so they go into a buffer of their own and are joined behind the
 * finished table at the end. Deserialize leaves parsing and checking to SessionFileReader and
 * takes over the result whole. The member names and value shapes written here must match what that
 * reader asks for, so a change on one side needs the same change on the other.
 */
#include "cardgame/rules/KorvelGameData.h"

#include <optional>
#include <string_view>
#include <vector>

#include "cardgame/rules/SessionFileReader.h"
#include "platform/json/Json.h"

namespace Korvel {

namespace {

// Writes the file's JSON text directly: a save runs after every card, so it builds no document tree.
class Writer {
public:
    std::string text;

    void Raw(std::string_view s) { text += s; }
    void Int(long long v) { text += std::to_string(v); }
    void Bool(bool v) { text += v ? "true" : "false"; }
    void Float(float v) { text += platform::json::WriteCompact(platform::json::Tree(v)); }
    // Goes through the JSON library so that quotes and backslashes in the text come out escaped.
    void Text(const std::string& s) { text += platform::json::WriteCompact(platform::json::Tree(s)); }
    // An absent text becomes null, which keeps it distinct from an empty one when the file is read
    // back.
    void OptionalText(const std::optional<std::string>& s) {
        if (s)
            Text(*s);
        else
            Raw("null");
    }
    // The name goes out unescaped, so it must hold no quotes or backslashes; exactly one value has
    // to follow it.
    void Key(std::string_view name) {
        Separate();
        text += '"';
        text += name;
        text += "\":";
    }
    /// Starts an element of the current list or object.
    void Separate() {
        if (!first_) text += ',';
        first_ = false;
    }
    // A new container has no elements yet, so the next Separate writes no comma.
    void Open(char bracket) {
        text += bracket;
        first_ = true;
    }
    // The closed container was itself part of the one around it, so the next element out there
    // needs a comma. That is why one flag is enough and no stack of open containers is kept.
    void Close(char bracket) {
        text += bracket;
        first_ = false;
    }
    // The comma between key and value is written by hand because neither goes through Separate. A
    // map holding 5 for key 0 and 7 for key 1 comes out as [[0,5],[1,7]]; `value` must write
    // exactly one JSON value.
    template <class V, class F>
    void Pairs(const ZUNDRA_KIT::OrderedMap<int, V>& map, F&& value) {
        Open('[');
        for (const auto& [key, v] : map) {
            Separate();
            Open('[');
            Int(key);
            Raw(",");
            value(v);
            Close(']');
        }
        Close(']');
    }

private:
    bool first_ = true;
};

// Gives each card object one index in the file's card table, in order of first appearance.
class CardTable {
public:
    // Cards are matched by address, not by suit and value, so two equal cards that are separate
    // objects get two entries. The pointers own nothing: the state must keep its cards alive until
    // Table has run.
    int Ref(const ZUNDRA_KIT::ICard* card) {
        for (std::size_t i = 0; i < cards_.size(); ++i)
            if (cards_[i] == card) return static_cast<int>(i);
        cards_.push_back(card);
        return static_cast<int>(cards_.size()) - 1;
    }
    // A null list is written as an empty one and null cards are left out, so neither comes back as
    // null.
    void List(Writer& w, const ZUNDRA_KIT::CardList* cards) {
        w.Open('[');
        if (cards)
            for (const auto& card : *cards)
                if (card) {
                    w.Separate();
                    w.Int(Ref(card.get()));
                }
        w.Close(']');
    }
    // A missing round is written as an empty trick with winner 0, because the reader requires both
    // members and a winner from 0 to 3.
    void Round(Writer& w, const ZUNDRA_KIT::RoundRef& round) {
        w.Open('{');
        w.Key("playedCards");
        if (round)
            w.Pairs(round->playedCards, [&](const ZUNDRA_KIT::CardList& cards) { List(w, &cards); });
        else
            w.Raw("[]");
        w.Key("winnerPlayerIndex");
        w.Int(round ? round->winnerPlayerIndex : 0);
        w.Close('}');
    }
    // Entries go out in index order, so an entry's position is the number Ref gave it. Call this
    // after the last Ref, or later references would point past the end of the written table.
    void Table(Writer& w) const {
        w.Open('[');
        for (const ZUNDRA_KIT::ICard* card : cards_) {
            auto* korvel = dynamic_cast<const KorvelCard*>(card);
            w.Separate();
            w.Open('{');
            w.Key("CardType");
            w.Int(static_cast<int>(card->GetCardType()));
            w.Key("Value");
            w.Int(card->GetValue());
            w.Key("CardPoint");
            w.Int(korvel ? korvel->CardPoint : 0);
            w.Key("playedAsTrump");
            w.Bool(korvel && korvel->playedAsTrump);
            w.Close('}');
        }
        w.Close(']');
    }

private:
    std::vector<const ZUNDRA_KIT::ICard*> cards_;  // at most a few dozen: a scan beats hashing
};

void Team(Writer& w, const char* name, const TeamData& team) {
    w.Key(name);
    w.Open('{');
    w.Key("score");
    w.Int(team.score);
    w.Key("gamePoint");
    w.Int(team.gamePoint);
    w.Close('}');
}

}  // namespace

std::string KorvelGameData::Serialize() const {
    // The card table comes first in the file but is complete only after every reference was written.
    CardTable table;
    Writer body;
    body.Open('{');
    body.Key("NonPlayedCards");
    body.Pairs(nonPlayedCards_, [&](const ZUNDRA_KIT::SharedCardList& list) { table.List(body, list.get()); });
    body.Key("PreviousRoundData");
    body.Open('[');
    for (const auto& round : previousRoundData_) {
        body.Separate();
        table.Round(body, round);
    }
    body.Close(']');
    body.Key("AllGameData");
    body.Open('[');
    for (const auto& game : allGameData_) {
        // Skipped before Separate, so a null deal leaves no stray comma.
        if (!game) continue;
        body.Separate();
        body.Open('{');
        body.Key("scoreOfAllPlayers");
        body.Pairs(game->scoreOfAllPlayers, [&](int v) { body.Int(v); });
        body.Key("extraDataOfAllPlayers");
        if (game->extraDataOfAllPlayers)
            body.Pairs(*game->extraDataOfAllPlayers, [&](float v) { body.Float(v); });
        else
            body.Raw("null");
        body.Close('}');
    }
    body.Close(']');
    body.Key("AllPlayerCallsInLastGame");
    body.Pairs(allPlayerCalls_, [&](int v) { body.Int(v); });
    body.Key("trumpCardType");
    body.Int(static_cast<int>(trumpCardType));
    body.Key("MarriageHolderIndex");
    body.Int(MarriageHolderIndex);
    body.Key("teamData");
    body.Open('{');
    Team(body, "TopDownTeamData", teamData.TopDownTeamData);
    Team(body, "LeftRightTeamData", teamData.LeftRightTeamData);
    body.Close('}');
    body.Key("gameChallanges");
    body.Open('{');
    body.Key("calldouble");
    body.Bool(gameChallanges.calldouble);
    body.Key("callredouble");
    body.Bool(gameChallanges.callredouble);
    body.Key("callset");
    body.Bool(gameChallanges.callset);
    body.Key("playSingleHand");
    body.Bool(gameChallanges.playSingleHand);
    body.Key("singleHandPlayerIndex");
    body.Int(gameChallanges.singleHandPlayerIndex);
    body.Key("seventhCardPlayerIndex");
    body.Int(gameChallanges.seventhCardPlayerIndex);
    body.Close('}');
    body.Key("seventhCardOfPlayers");
    // A seat without a seventh card has no entry: the reader takes card references only.
    ZUNDRA_KIT::OrderedMap<int, KorvelCardRef> held;
    for (const auto& [seat, card] : seventhCardOfPlayers)
        if (card) held.Set(seat, card);
    // A null passed to Ref would land in the card table, where Table dereferences every entry.
    body.Pairs(held, [&](const KorvelCardRef& card) { body.Int(table.Ref(card.get())); });
    body.Key("notSafeCardType");
    body.Pairs(notSafeCardType, [&](ZUNDRA_KIT::CardType t) { body.Int(static_cast<int>(t)); });
    body.Key("AllPlayerAvatarIndices");
    body.Pairs(avatarIndices_, [&](int v) { body.Int(v); });
    body.Key("AllPlayerAvatarNames");
    body.Pairs(avatarNames_, [&](const std::string& v) { body.Text(v); });
    body.Key("CurrentRoundData");
    table.Round(body, currentRoundData_);
    body.Key("hasTrumpRevealed");
    body.Bool(hasTrumpRevealed);
    body.Key("topBidderIndex");
    body.Int(topBidderIndex);
    body.Key("heighestBid");
    body.Int(heighestBid);
    body.Key("lastDealerIndex");
    body.Int(lastDealerIndex);
    body.Key("gameID");
    body.OptionalText(gameID);
    body.Key("matchID");
    body.OptionalText(matchID);
    body.Key("LastBuiltDeck");
    table.List(body, LastBuiltDeck.get());
    body.Close('}');

    Writer head;
    head.Open('{');
    head.Key("version");
    head.Int(kFileVersion);
    head.Key("cards");
    table.Table(head);
    // The body's first member was written without a comma, so one is added here. The body's own
    // closing brace then closes the joined object.
    head.Raw(",");
    head.text.append(body.text, 1);  // the body's members, after its opening brace
    return head.text;
}

bool KorvelGameData::Deserialize(std::string_view text, std::string& error) {
    auto read = SessionFileReader::Read(text);
    if (!read) {
        error = read.Message();
        return false;
    }
    *this = std::move(read.Value());
    return true;
}

}  // namespace Korvel
