#pragma once
// Between the game server's wire card and the table's card.

#include <optional>
#include <string>
#include <vector>

#include "gameserver/messages/Records.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVCardConverter {
public:
    /// A card from the constructor with no arguments when the wire card is absent.
    static CardRef IcardToKVCard(const std::optional<mg::common::ICard>& card);
    /// The four suit names by exact comparison; anything else, "NONE" and "SEVENTH" included, is NONE.
    static KVCardType CardTypeToKVCardType(const std::optional<std::string>& cardType);
    static mg::common::ICard KVcardToICard(const KVCardMP& card);
    /// "NONE" for NONE, SEVENTH and any other value.
    static std::string KVCardTypeToCardType(KVCardType suit);
    static CardList IcardListToKVCardList(const std::vector<mg::common::ICard>& list);
    static CardList IcardArrayToKVCardList(const mg::common::ICard* array, std::size_t count);
    /// The same pids in the same order, each written to the debug log.
    static std::vector<std::string> IPlayedCardPidsToListPids(const std::vector<std::string>& pids);
};

}  // namespace KorvelMP
