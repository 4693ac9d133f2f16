/*
 * Builds the offline game's 32 cards and cuts them for a deal. Build chooses between the sorted
 * deck and a fixed order by whether a preference key exists, then passes the cards to a view
 * builder. Frame pacing is changed before that and put back through a callback, which Build does
 * not wait for. ShuffleCards then works in place on the deck's own list.
 */
#include "cardgame/rules/KorvelDeck.h"

#include <sstream>
#include <string>

#include "app/util/GameRandom.h"
#include "cardgame/kit/CardBuilder.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/FramePacing.h"

namespace Korvel {

using ZUNDRA_KIT::CardType;

namespace {

// The three orders differ only in groups 5 and 7.
constexpr const char* kFixedOrders[3] = {
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HA H10 H8 CQ C8 DA HK HQ H7 CJ DQ D10 D8 D7",
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HK H10 H8 CQ C8 DA HA HQ H7 CJ DQ D10 D8 D7",
    "SJ S9 CA S10 C7 DK SK SQ C9 C10 SA CK DJ D9 S8 S7 HJ H9 HA H7 H8 CQ C8 DA HK HQ H10 CJ DQ D10 D8 D7",
};

// Turns a suit letter and a rank into a card: "S10" gives a spade of value 10 worth 1 point, "HJ"
// a heart of value 11 worth 3.
ZUNDRA_KIT::CardRef MakeCard(const std::string& code) {
    CardType suit = CardType::NONE;
    switch (code.front()) {
        case 'C':
            suit = CardType::CLUB;
            break;
        case 'D':
            suit = CardType::DIAMOND;
            break;
        case 'H':
            suit = CardType::HEART;
            break;
        case 'S':
            suit = CardType::SPADE;
            break;
        default:
            break;
    }
    // Takes everything after the suit letter, since "10" has two characters. A rank other than J,
    // Q, K or A must be a number, or `stoi` throws.
    const std::string rank = code.substr(1);
    int value = 0;
    if (rank == "J")
        value = 11;
    else if (rank == "Q")
        value = 12;
    else if (rank == "K")
        value = 13;
    else if (rank == "A")
        value = 14;
    else
        value = std::stoi(rank);
    return std::make_shared<KorvelCard>(suit, value, KorvelDeck::PointsOfValue(value));
}

}  // namespace

ZUNDRA_KIT::SharedCardList KorvelDeck::MakeFixedOrder(FixedOrder order) {
    auto cards = ZUNDRA_KIT::NewCardList();
    // The enum's number is the index into the table, so the enum and the table must keep the same
    // order.
    std::istringstream codes(kFixedOrders[static_cast<int>(order)]);
    for (std::string code; codes >> code;) cards->push_back(MakeCard(code));
    return cards;
}

ZUNDRA_KIT::SharedCardList KorvelDeck::MakeSortedDeck() {
    auto cards = ZUNDRA_KIT::NewCardList();
    for (CardType suit : {CardType::CLUB, CardType::DIAMOND, CardType::HEART, CardType::SPADE})
        for (int value = 7; value <= 14; ++value)
            cards->push_back(std::make_shared<KorvelCard>(suit, value, PointsOfValue(value)));
    return cards;
}

ZUNDRA_KIT::SharedCardList KorvelDeck::Build() {
    ZUNDRA_KIT::SharedCardList built;
    // Only the key's existence counts; its value is not read.
    if (engine::PlayerPrefs::HasKey("isPlayedSpecialMatch")) {
        built = MakeSortedDeck();
    } else {
        built = MakeFixedOrder(static_cast<FixedOrder>(GameRandom::Range(0, 3)));
        engine::Debug::Log("__check isPlayedSpecialMatch card set");
    }
    // Fewer redraws while the 32 card views are made, normal pacing afterwards.
    engine::FramePacing::vSyncCount = 0;
    engine::FramePacing::targetFrameRate = 60;
    engine::FramePacing::renderFrameInterval = 10;
    // Passed on as the builder's completion callback, so normal pacing returns when the views are
    // done. The target frame rate stays at 60.
    auto restore = [] {
        engine::FramePacing::vSyncCount = 1;
        engine::FramePacing::renderFrameInterval = 1;
    };
    if (buildCardViews)
        buildCardViews(*built, restore);
    else if (ZUNDRA_KIT::CardBuilder* builder = ZUNDRA_KIT::CardBuilder::instance.get())
        builder->BuildAllCards(*built, restore);
    else
        restore();
    // With no builder, `restore` has already run directly, so the pacing changes do not outlast
    // the call.
    return built;
}

void KorvelDeck::ShuffleCards() {
    const int n = static_cast<int>(cards->size());
    constexpr int kStrip = 9;
    // Below ten cards there is no strip to move, and the deck keeps its order.
    if (n < kStrip + 1) return;
    for (int cut = 0; cut < 5; ++cut) {
        // With 32 cards the upper bound is 23, and a strip from there would end at 32, still
        // within the list.
        const int start = GameRandom::Range(0, n - kStrip);
        // The strip is copied out before the erase, which shifts the later cards. With start 5,
        // cards 5 to 13 move to 0 to 8, and the old 0 to 4 follow at 9 to 13.
        ZUNDRA_KIT::CardList strip(cards->begin() + start, cards->begin() + start + kStrip);
        cards->erase(cards->begin() + start, cards->begin() + start + kStrip);
        cards->insert(cards->begin(), strip.begin(), strip.end());
    }
}

}  // namespace Korvel
