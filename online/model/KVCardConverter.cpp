/*
 * Translates cards between the server's form, a suit name and a value, and the table's shared card
 * objects. Points are worked out again on the way in and dropped on the way out: "HEART" with 11
 * becomes a heart jack worth 3, and goes back as "HEART" with 11.
 */
#include "online/model/KVCardConverter.h"

#include "engine/storage/Log.h"

namespace KorvelMP {

CardRef KVCardConverter::IcardToKVCard(const std::optional<mg::common::ICard>& card) {
    // Never a null pointer, so the result can be read without a test. Value 0 is what marks the
    // placeholder, as its suit is simply the enum's zero.
    if (!card) return std::make_shared<KVCardMP>();
    return MakeCard(card->value, CardTypeToKVCardType(card->cardType));
}

KVCardType KVCardConverter::CardTypeToKVCardType(const std::optional<std::string>& cardType) {
    if (!cardType) return KVCardType::NONE;
    if (*cardType == "CLUB") return KVCardType::CLUB;
    if (*cardType == "DIAMOND") return KVCardType::DIAMOND;
    if (*cardType == "HEART") return KVCardType::HEART;
    if (*cardType == "SPADE") return KVCardType::SPADE;
    return KVCardType::NONE;
}

mg::common::ICard KVCardConverter::KVcardToICard(const KVCardMP& card) {
    return {KVCardTypeToCardType(card.CardType), card.Value};
}

std::string KVCardConverter::KVCardTypeToCardType(KVCardType suit) {
    switch (suit) {
        case KVCardType::CLUB:
            return "CLUB";
        case KVCardType::DIAMOND:
            return "DIAMOND";
        case KVCardType::HEART:
            return "HEART";
        case KVCardType::SPADE:
            return "SPADE";
        default:
            return "NONE";
    }
}

CardList KVCardConverter::IcardListToKVCardList(const std::vector<mg::common::ICard>& list) {
    return IcardArrayToKVCardList(list.data(), list.size());
}

CardList KVCardConverter::IcardArrayToKVCardList(const mg::common::ICard* array, std::size_t count) {
    CardList cards;
    cards.reserve(count);
    // Adds one entry per wire card in the same order, so indexes match on both sides.
    for (std::size_t i = 0; i < count; ++i) cards.push_back(IcardToKVCard(array[i]));
    return cards;
}

std::vector<std::string> KVCardConverter::IPlayedCardPidsToListPids(const std::vector<std::string>& pids) {
    std::vector<std::string> list;
    list.reserve(pids.size());
    for (const auto& pid : pids) {
        engine::Debug::Log("check114 pids " + pid);
        list.push_back(pid);
    }
    return list;
}

}  // namespace KorvelMP
