#pragma once
// The online card table of the tests, dealt and ready for a trick: the device's fan below, three rows of
// placeholders around it, and one trick played and gathered to seat 1 on request.

#include <array>

#include "online/model/KVUtilityMP.h"
#include "tests/online/cards/OnlineTableFixture.h"

namespace korvel::bench {

struct OnlineTableRun : test::OnlineCardTable {
    test::TestEngine harness;

    OnlineTableRun() {
        Build(harness);
        MakeSeats();
        Deal(pools[0], device);
        for (int seat = 1; seat < 4; ++seat) Deal(pools[seat], Placeholders(8));
        pools[0]->SyncRevealedCards(KorvelMP::KVUtilityMP::HandOrder(device), false);
        for (const auto& view : pools[0]->RevealedCards) view->FlipToFront(0);
        harness.RunFor(0.5);
    }
    ~OnlineTableRun() { TearDownTable(); }

    /// Every seat plays its first hand card; the others' placeholders become `faces`.
    void PlayTrick(const std::array<std::pair<int, KorvelMP::KVCardType>, 3>& faces) {
        const KorvelMP::CardRef mine = pools[0]->InstantiatedCards().front().first;
        seats[0].played = mine;
        pools[0]->PlayCards({mine}, {}, false, true);
        for (int seat = 1; seat < 4; ++seat) {
            const KorvelMP::CardRef card = pools[seat]->InstantiatedCards().front().first;
            card->Value = faces[seat - 1].first;
            card->CardType = faces[seat - 1].second;
            seats[seat].played = card;
            pools[seat]->PlayCards({card}, {}, false, true);
        }
        harness.RunFor(0.5);
    }
};

}  // namespace korvel::bench
