#pragma once
// A seat's hand on its own: the bot decisions of KorvelSeatHand over a hand written as card codes.

#include <string>

#include "offline/bots/KorvelSeatHand.h"
#include "tests/cardgame/rules/CardCodes.h"

namespace offline_test {

class ListSeat final : public Korvel::KorvelSeatHand {
public:
    ListSeat(int seat, const std::string& codes, int call = -1) : seat_(seat), call_(call) {
        hand_ = cardcodes::Cards(codes);
        SortAndPopulateIndividualCardsLists();
    }
    ZUNDRA_KIT::CardList& Hand() override { return hand_; }
    const ZUNDRA_KIT::CardList& Hand() const override { return hand_; }
    void ReplaceHand(ZUNDRA_KIT::CardList cards) override { hand_ = std::move(cards); }
    int SeatIndex() const override { return seat_; }
    int CurrentCall() const override { return call_; }

private:
    int seat_;
    int call_;
    ZUNDRA_KIT::CardList hand_;
};

}  // namespace offline_test
