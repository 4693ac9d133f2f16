/*
 * Pads the device player's list in place with placeholders and hands it to the card builder under
 * changed frame pacing, which the builder's callback or the early exit restores.
 */
#include "online/match/KVDeckMP.h"

#include <string>

#include "engine/storage/Log.h"
#include "engine/time/FramePacing.h"
#include "online/cards/KVCardBuilderMP.h"

namespace KorvelMP {

namespace {

void RestorePacing() {
    engine::FramePacing::vSyncCount = 1;
    engine::FramePacing::renderFrameInterval = 1;
}

}  // namespace

// The same list comes back by reference, already grown: 8 cards go in and 40 come out. A second
// call on that list would add 32 more.
CardList& KVDeckMP::Build(CardList& clientCard) {
    engine::Debug::Log("newCheck cardDeck " + std::to_string(clientCard.size()));
    clientCard.reserve(clientCard.size() + kPlaceholders);
    for (int i = 0; i < kPlaceholders; ++i) clientCard.push_back(MakeCard(0, KVCardType::NONE));
    engine::Debug::Log("newCheck cardDeck " + std::to_string(clientCard.size()));
    for (const auto& card : clientCard)
        engine::Debug::Log(std::string("deck card ") + Korvel::KVCardTypeName(card->CardType) + " " +
                           std::to_string(card->Value));
    engine::Debug::Log("Building Deck " + std::to_string(clientCard.size()));

    engine::FramePacing::vSyncCount = 0;
    engine::FramePacing::targetFrameRate = 60;
    engine::FramePacing::renderFrameInterval = 10;
    KVCardBuilderMP* builder = KVCardBuilderMP::instance.get();
    // Without a builder nothing would run the callback, so the pacing is restored here before
    // returning.
    if (!builder) {
        engine::Debug::LogError("No card builder to make the deck's views");
        RestorePacing();
        return clientCard;
    }
    builder->BuildAllCards(clientCard, RestorePacing);
    return clientCard;
}

}  // namespace KorvelMP
