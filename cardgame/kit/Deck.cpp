/*
 * Builds, reorders and shuffles the deck's shared list; Init swaps in another list, so a holder of
 * the old one must fetch it again.
 */
#include "cardgame/kit/Deck.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "app/util/Util.h"

namespace ZUNDRA_KIT {

void Deck::Init() {
    cards = Build();
    // Swap and ShuffleCards dereference the list without a null check.
    if (!cards) cards = NewCardList();
}

void Deck::Swap(int i1, int i2) {
    const int n = static_cast<int>(cards->size());
    if (i1 < 0 || i1 >= n || i2 < 0 || i2 >= n)
        throw std::out_of_range("Deck::Swap " + std::to_string(i1) + ", " + std::to_string(i2) + " of " +
                                std::to_string(n));
    std::swap((*cards)[i1], (*cards)[i2]);
}

void Deck::ShuffleCards() {
    Korvel::Util::Shuffle(*cards);
}

}  // namespace ZUNDRA_KIT
