#include "cardgame/rules/KorvelGameData.h"

#include <unordered_map>

#include "cardgame/rules/SessionFileReader.h"
#include "platform/json/Json.h"

namespace Korvel {

namespace {

using Json = platform::json::Tree;

// Gives each card object one index in the file's card table, in order of first appearance.
class CardTable {
public:
    int Ref(const ZUNDRA_KIT::ICard* card) {
        auto [it, added] = ids_.try_emplace(card, static_cast<int>(ids_.size()));
        if (added) {
            auto* korvel = dynamic_cast<const KorvelCard*>(card);
            cards_.push_back(Json{{"CardType", static_cast<int>(card->GetCardType())},
                                  {"Value", card->GetValue()},
                                  {"CardPoint", korvel ? korvel->CardPoint : 0},
                                  {"playedAsTrump", korvel && korvel->playedAsTrump}});
        }
        return it->second;
    }
    Json List(const ZUNDRA_KIT::CardList& cards) {
        Json out = Json::array();
        for (const auto& card : cards)
            if (card) out.push_back(Ref(card.get()));
        return out;
    }
    Json Round(const ZUNDRA_KIT::RoundRef& round) {
        Json played = Json::array();
        if (round)
            for (const auto& [seat, cards] : round->playedCards) played.push_back(Json::array({seat, List(cards)}));
        return Json{{"playedCards", std::move(played)}, {"winnerPlayerIndex", round ? round->winnerPlayerIndex : 0}};
    }
    Json& cards() { return cards_; }

private:
    std::unordered_map<const ZUNDRA_KIT::ICard*, int> ids_;
    Json cards_ = Json::array();
};

template <class V, class F>
Json Pairs(const ZUNDRA_KIT::OrderedMap<int, V>& map, F&& value) {
    Json out = Json::array();
    for (const auto& [key, v] : map) out.push_back(Json::array({key, value(v)}));
    return out;
}
auto Same = [](const auto& v) { return Json(v); };

Json Team(const TeamData& team) { return Json{{"score", team.score}, {"gamePoint", team.gamePoint}}; }
Json OptionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

std::string KorvelGameData::Serialize() const {
    CardTable table;
    Json hands = Pairs(nonPlayedCards_, [&](const ZUNDRA_KIT::SharedCardList& list) {
        return list ? table.List(*list) : Json::array();
    });
    Json previous = Json::array();
    for (const auto& round : previousRoundData_) previous.push_back(table.Round(round));
    Json current = table.Round(currentRoundData_);
    Json seventh = Pairs(seventhCardOfPlayers, [&](const KorvelCardRef& card) {
        return card ? Json(table.Ref(card.get())) : Json(nullptr);
    });
    Json deck = LastBuiltDeck ? table.List(*LastBuiltDeck) : Json::array();

    Json games = Json::array();
    for (const auto& game : allGameData_) {
        if (!game) continue;
        games.push_back(Json{{"scoreOfAllPlayers", Pairs(game->scoreOfAllPlayers, Same)},
                             {"extraDataOfAllPlayers", game->extraDataOfAllPlayers
                                                           ? Pairs(*game->extraDataOfAllPlayers, Same)
                                                           : Json(nullptr)}});
    }

    Json root = Json::object();
    root["version"] = kFileVersion;
    root["cards"] = std::move(table.cards());
    root["NonPlayedCards"] = std::move(hands);
    root["PreviousRoundData"] = std::move(previous);
    root["AllGameData"] = std::move(games);
    root["AllPlayerCallsInLastGame"] = Pairs(allPlayerCalls_, Same);
    root["trumpCardType"] = static_cast<int>(trumpCardType);
    root["MarriageHolderIndex"] = MarriageHolderIndex;
    root["teamData"] = Json{{"TopDownTeamData", Team(teamData.TopDownTeamData)},
                            {"LeftRightTeamData", Team(teamData.LeftRightTeamData)}};
    root["gameChallanges"] = Json{{"calldouble", gameChallanges.calldouble},
                                  {"callredouble", gameChallanges.callredouble},
                                  {"callset", gameChallanges.callset},
                                  {"playSingleHand", gameChallanges.playSingleHand},
                                  {"singleHandPlayerIndex", gameChallanges.singleHandPlayerIndex},
                                  {"seventhCardPlayerIndex", gameChallanges.seventhCardPlayerIndex}};
    root["seventhCardOfPlayers"] = std::move(seventh);
    root["notSafeCardType"] = Pairs(notSafeCardType, [](ZUNDRA_KIT::CardType t) { return Json(static_cast<int>(t)); });
    root["AllPlayerAvatarIndices"] = Pairs(avatarIndices_, Same);
    root["AllPlayerAvatarNames"] = Pairs(avatarNames_, Same);
    root["CurrentRoundData"] = std::move(current);
    root["hasTrumpRevealed"] = hasTrumpRevealed;
    root["topBidderIndex"] = topBidderIndex;
    root["heighestBid"] = heighestBid;
    root["lastDealerIndex"] = lastDealerIndex;
    root["gameID"] = OptionalText(gameID);
    root["matchID"] = OptionalText(matchID);
    root["LastBuiltDeck"] = std::move(deck);
    return platform::json::WriteCompact(root);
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
