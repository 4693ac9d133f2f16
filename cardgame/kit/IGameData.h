#pragma once
// The match state the kit keeps and saves: hands and tricks of the deal in progress, finished deals, bids
// and the seats' looks. A game's concrete state also knows how it is written to and read from the session file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardgame/kit/GameData.h"
#include "cardgame/kit/ICard.h"
#include "cardgame/kit/OrderedMap.h"
#include "cardgame/kit/RoundData.h"

namespace ZUNDRA_KIT {

class IGameData {
public:
    virtual ~IGameData() = default;

    virtual OrderedMap<int, SharedCardList>& NonPlayedCards() = 0;
    virtual RoundList& PreviousRoundData() = 0;
    virtual RoundRef& CurrentRoundData() = 0;
    virtual std::vector<GameDataRef>& AllGameData() = 0;
    virtual OrderedMap<int, int>& AllPlayerCallsInLastGame() = 0;
    virtual OrderedMap<int, int>& AllPlayerAvatarIndices() = 0;
    virtual OrderedMap<int, std::string>& AllPlayerAvatarNames() = 0;

    /// The match's game id, empty until it has one.
    virtual std::string GameId() const { return {}; }

    /// The whole state as the session file's text.
    virtual std::string Serialize() const = 0;
    /// Replaces this state with the one in `text`; on false `error` says why and this state is unchanged.
    virtual bool Deserialize(std::string_view text, std::string& error) = 0;
};

using GameDataStateRef = std::shared_ptr<IGameData>;

}  // namespace ZUNDRA_KIT
