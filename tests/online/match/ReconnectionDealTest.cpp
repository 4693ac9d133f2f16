// The re-deal after a reconnection in the real online table scene, seated by the scripted game server: every seat
// shows as many cards as the device's hand holds, laid out at once, the device's hand face up and sorted (a seventh
// card the device still hides stays face down), the other seats face down.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "tests/online/match/OnlineTableFixture.h"

namespace korvel::test {
namespace {

using KorvelMP::GameManagerMP;
using KorvelMP::KVCardVisualMP;
using KorvelMP::KVGameMP;
using KorvelMP::KVPlayerMP;
using mg::common::ICard;

class ReconnectionDeal : public OnlineTableFixture {
protected:
    static bool FaceDown(const KVCardVisualMP& view) { return view.m_Front->localScale().x < 0.5f; }
    /// The re-deal; the frames it took until its action ran, or -1 when it did not run within a second.
    int Redeal(const std::vector<ICard>& hand, const std::vector<std::string>& playedPids, const std::string& bidWinPid,
               bool seventhTrump, bool revealed, const std::optional<ICard>& seventh) {
        bool done = false;
        GameManagerMP::Instance->DistributedCardsOnReconnection(hand, {5, 4, 4, 5}, playedPids, bidWinPid, seventhTrump,
                                                                revealed, seventh, [&done] { done = true; });
        for (int frames = 0; frames < 60; ++frames) {
            if (done) return frames;
            Step();
        }
        return done ? 60 : -1;
    }
    /// What the connection's drop leaves: no card on the table, no card view.
    void TakeAway() {
        KVGameMP::instance->ResetCard({}, false);
        RunFor(0.1);
        KVGameMP::instance->ReSetListAndUI({});
        Step();
    }
};

TEST_F(ReconnectionDeal, EverySeatShowsTheHandsCountAtOnceWithTheDevicesCardsFaceUpAndSorted) {
    // After a trick and a half: the device holds five cards, its table card given back with the hand.
    const std::vector<ICard> hand{{"HEART", 7}, {"SPADE", 11}, {"HEART", 14}, {"CLUB", 9}, {"SPADE", 8}};
    const std::optional<ICard> seventh = ICard{"HEART", 14};
    struct Case {
        const char* name;
        bool seventhTrump;
        bool revealed;
        std::string bidWinner;
        std::optional<ICard> seventh;
        int faceDown;  // of the device's five
    };
    for (const Case& c : {Case{"a suit as trump", false, false, "p1", std::nullopt, 0},
                          Case{"the device's hidden seventh card", true, false, "p1", seventh, 1},
                          Case{"the seventh card revealed", true, true, "p1", seventh, 0},
                          Case{"another seat's seventh card", true, false, "bot-1", seventh, 0},
                          Case{"a seventh card the snapshot leaves out", true, false, "p1", std::nullopt, 5}}) {
        SCOPED_TRACE(c.name);
        const int frames = Redeal(hand, {"bot-1", "p1"}, c.bidWinner, c.seventhTrump, c.revealed, c.seventh);
        ASSERT_GE(frames, 0) << "the re-deal's action never ran";
        EXPECT_LE(frames, 8) << "a re-deal without the deal's animation";

        auto* manager = GameManagerMP::Instance.get();
        EXPECT_EQ(manager->newSetOfCards.size(), 5u);
        EXPECT_EQ(manager->deckCards.size(), 5u + 32u);
        for (int local = 0; local < 4; ++local) {
            SCOPED_TRACE("seat " + std::to_string(local));
            KVPlayerMP& seat = Seat(local);
            EXPECT_EQ(seat.distributedCards.size(), 5u) << "the device's count, whatever the seat's own";
            EXPECT_EQ(seat.cardPool->RevealedCards.size(), 5u);
            EXPECT_TRUE(seat.cardPool->CardsInQueue.empty());
            if (local == 0) continue;
            for (auto& view : seat.cardPool->RevealedCards) {
                EXPECT_TRUE(FaceDown(*view));
                EXPECT_EQ(view->cardType, KorvelMP::KVCardType::NONE);
            }
        }

        // The device's hand: the cards given, sorted, each view showing its card in hand order.
        KVPlayerMP& device = Seat(0);
        std::vector<std::pair<int, int>> given, held;
        for (const auto& card : hand)
            given.emplace_back(static_cast<int>(KVGameMP::TrumpType(card.cardType)), card.value);
        for (const auto& card : device.distributedCards)
            held.emplace_back(static_cast<int>(card->CardType), card->Value);
        EXPECT_TRUE(std::is_permutation(held.begin(), held.end(), given.begin(), given.end()));
        int faceDown = 0;
        std::vector<engine::Vector3> laidOut;
        for (std::size_t i = 0; i < device.cardPool->RevealedCards.size(); ++i) {
            const KVCardVisualMP& view = *device.cardPool->RevealedCards[i];
            EXPECT_EQ(view.cardType, device.distributedCards[i]->CardType);
            EXPECT_EQ(view.cardValue, device.distributedCards[i]->Value);
            if (FaceDown(view)) {
                ++faceDown;
                if (c.faceDown == 1) {
                    EXPECT_EQ(view.cardType, KorvelMP::KVCardType::HEART);
                    EXPECT_EQ(view.cardValue, 14);
                    EXPECT_TRUE(view.Disabled());
                    EXPECT_TRUE(view.m_DisabledOverlay->GetComponent<engine::Button>()->interactable());
                }
            }
            laidOut.push_back(view.transform()->localPosition());
        }
        EXPECT_EQ(faceDown, c.faceDown);
        EXPECT_EQ(device.cardPool->distributedCardObjects.size(),
                  static_cast<std::size_t>(device.cardHolder->transform()->childCount()));

        // Laid out already: nothing moves afterwards.
        RunFor(1);
        for (std::size_t i = 0; i < laidOut.size(); ++i) {
            const engine::Vector3 now = device.cardPool->RevealedCards[i]->transform()->localPosition();
            EXPECT_NEAR(now.x, laidOut[i].x, 0.01f);
            EXPECT_NEAR(now.y, laidOut[i].y, 0.01f);
        }
        TakeAway();
    }
}

}  // namespace
}  // namespace korvel::test
