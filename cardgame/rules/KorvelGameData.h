#pragma once
// The saved state of a classic offline match: hands, tricks and bids of the deal in progress, finished deals,
// trump, pair holder, team scores, stakes, seventh cards, unsafe suits, looks, dealer, ids and the deck order.
//
// Its session-file form is versioned JSON. Cards are written once, in a card table, and referred to by their
// index everywhere else, so a card held in two places (a hand and a seventh card, a hand and the deck) reads
// back as one object; maps are written as [key, value] pairs in their order. Reading checks the whole file
// before it changes anything: a file that is not a consistent match state is refused.

#include <memory>
#include <string>
#include <string_view>

#include "cardgame/kit/IGameData.h"
#include "cardgame/rules/KVCardType.h"
#include "cardgame/rules/KorvelCard.h"
#include "cardgame/rules/TeamData.h"

namespace Korvel {

class KorvelGameData final : public ZUNDRA_KIT::IGameData {
public:
    static constexpr int kFileVersion = 1;
    /// Larger files are refused unread: a real state is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    ZUNDRA_KIT::OrderedMap<int, ZUNDRA_KIT::SharedCardList>& NonPlayedCards() override { return nonPlayedCards_; }
    ZUNDRA_KIT::RoundList& PreviousRoundData() override { return previousRoundData_; }
    ZUNDRA_KIT::RoundRef& CurrentRoundData() override { return currentRoundData_; }
    std::vector<ZUNDRA_KIT::GameDataRef>& AllGameData() override { return allGameData_; }
    ZUNDRA_KIT::OrderedMap<int, int>& AllPlayerCallsInLastGame() override { return allPlayerCalls_; }
    ZUNDRA_KIT::OrderedMap<int, int>& AllPlayerAvatarIndices() override { return avatarIndices_; }
    ZUNDRA_KIT::OrderedMap<int, std::string>& AllPlayerAvatarNames() override { return avatarNames_; }
    std::string GameId() const override { return gameID.value_or(""); }

    std::string Serialize() const override;
    bool Deserialize(std::string_view text, std::string& error) override;

    KVCardType trumpCardType = KVCardType::NONE;
    int MarriageHolderIndex = -1;
    BothTeamData teamData;
    Challenges gameChallanges;
    ZUNDRA_KIT::OrderedMap<int, KorvelCardRef> seventhCardOfPlayers;
    ZUNDRA_KIT::OrderedMap<int, ZUNDRA_KIT::CardType> notSafeCardType;
    bool hasTrumpRevealed = false;
    int topBidderIndex = -1;
    int heighestBid = 0;
    int lastDealerIndex = 0;
    std::optional<std::string> gameID;
    std::optional<std::string> matchID;
    ZUNDRA_KIT::SharedCardList LastBuiltDeck = ZUNDRA_KIT::NewCardList();

private:
    friend class SessionFileReader;
    ZUNDRA_KIT::OrderedMap<int, ZUNDRA_KIT::SharedCardList> nonPlayedCards_;
    ZUNDRA_KIT::RoundList previousRoundData_;
    std::vector<ZUNDRA_KIT::GameDataRef> allGameData_;
    ZUNDRA_KIT::OrderedMap<int, int> allPlayerCalls_;
    ZUNDRA_KIT::OrderedMap<int, int> avatarIndices_;
    ZUNDRA_KIT::OrderedMap<int, std::string> avatarNames_;
    ZUNDRA_KIT::RoundRef currentRoundData_ = ZUNDRA_KIT::NewRoundData();
};

using KorvelGameDataRef = std::shared_ptr<KorvelGameData>;

}  // namespace Korvel
