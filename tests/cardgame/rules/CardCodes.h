#pragma once
// Cards written as in the rules' tables: suit letter and rank ("H9", "S10", "DJ"), "*" for played as trump,
// "X" for the placeholder of a seat that sits the trick out.

#include <memory>
#include <sstream>
#include <string>

#include "cardgame/kit/RoundData.h"
#include "cardgame/rules/KorvelCard.h"
#include "cardgame/rules/KorvelDeck.h"

namespace cardcodes {

inline std::shared_ptr<Korvel::KorvelCard> Card(std::string code) {
    using ZUNDRA_KIT::CardType;
    if (code == "X") return std::make_shared<Korvel::KorvelCard>(CardType::NONE, 0, 0);
    const bool trump = code.back() == '*';
    if (trump) code.pop_back();
    CardType suit = code[0] == 'C'   ? CardType::CLUB
                    : code[0] == 'D' ? CardType::DIAMOND
                    : code[0] == 'H' ? CardType::HEART
                                     : CardType::SPADE;
    const std::string rank = code.substr(1);
    const int value = rank == "J" ? 11 : rank == "Q" ? 12 : rank == "K" ? 13 : rank == "A" ? 14 : std::stoi(rank);
    auto card = std::make_shared<Korvel::KorvelCard>(suit, value, Korvel::KorvelDeck::PointsOfValue(value));
    card->playedAsTrump = trump;
    return card;
}

inline ZUNDRA_KIT::CardList Cards(const std::string& codes) {
    ZUNDRA_KIT::CardList list;
    std::istringstream in(codes);
    for (std::string code; in >> code;) list.push_back(Card(code));
    return list;
}

/// A trick played from `leader` on, one card per seat in seat order.
inline ZUNDRA_KIT::RoundData Trick(const std::string& codes, int leader = 0) {
    ZUNDRA_KIT::RoundData trick;
    int seat = leader;
    for (const auto& card : Cards(codes)) {
        trick.playedCards.Set(seat, {card});
        seat = (seat + 1) % 4;
    }
    return trick;
}

inline std::string Codes(const ZUNDRA_KIT::CardList& cards) {
    std::string out;
    for (const auto& card : cards) {
        if (!out.empty()) out += ' ';
        static const char* suits = "CDHS";
        const int v = card->GetValue();
        out += card->GetCardType() == ZUNDRA_KIT::CardType::NONE ? 'X' : suits[static_cast<int>(card->GetCardType())];
        if (card->GetCardType() == ZUNDRA_KIT::CardType::NONE) continue;
        out += v == 11 ? "J" : v == 12 ? "Q" : v == 13 ? "K" : v == 14 ? "A" : std::to_string(v);
    }
    return out;
}

}  // namespace cardcodes
