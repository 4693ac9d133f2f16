#pragma once
// An online table on the fake clock: a canvas with the card builder, the deck built from the device's eight cards
// and 32 placeholders, four seats' pools around the centre, the trick sequencer, the table particles and a trump
// state the test sets.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/chat/KorvelParticalController.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/FramePacing.h"
#include "lobby/shop/ShopOfflineData.h"
#include "online/cards/IKVTrickSeat.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/match/KVDeckMP.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

using KorvelMP::CardList;
using KorvelMP::CardRef;
using KorvelMP::KVCardPoolMP;
using KorvelMP::KVCardType;
using KorvelMP::KVCardVisualMP;

/// A seat as the trick sequencer reads it.
struct TestSeat final : KorvelMP::IKVTrickSeat {
    int index = 0;
    CardRef played;
    engine::Handle<KVCardPoolMP> pool;
    int indexInPlayerPool() const override { return index; }
    std::string username() const override { return "seat" + std::to_string(index); }
    CardRef playedCard() const override { return played; }
    KVCardPoolMP* cardPool() const override { return pool.get(); }
};

struct TestTrump final : KorvelMP::IKVTrumpState {
    bool revealed = false;
    KVCardType suit = KVCardType::NONE;
    bool trumpRevealed() const override { return revealed; }
    KVCardType trumpCardType() const override { return suit; }
};

/// The table itself, for tests, benchmarks and pictures; `Build` needs a live engine (the fake-clock harness).
class OnlineCardTable {
public:
    /// The device's hand as dealt.
    static CardList DeviceCards() {
        using S = KVCardType;
        return {KorvelMP::MakeCard(7, S::HEART), KorvelMP::MakeCard(11, S::CLUB),    KorvelMP::MakeCard(14, S::SPADE),
                KorvelMP::MakeCard(9, S::SPADE), KorvelMP::MakeCard(13, S::DIAMOND), KorvelMP::MakeCard(10, S::SPADE),
                KorvelMP::MakeCard(12, S::CLUB), KorvelMP::MakeCard(8, S::HEART)};
    }

    void Build(TestEngine& harness) {
        harness_ = &harness;
        PopupSystem::ShopOfflineData::ResetForTests();
        engine::FramePacing::Reset();
        KorvelMP::IKVTrumpState::Install(&trump);
        canvas = MakeCanvas("TableMP");
        builder = engine::GameObject::Create("CardBuilder", canvas)->AddComponent<KorvelMP::KVCardBuilderMP>();
        deck = engine::GameObject::Create("Deck", canvas)->AddComponent<KorvelMP::KVDeckMP>();
        device = DeviceCards();
        allCards = device;
        deck->Build(allCards);
        MakeParticles();
        harness.Step();
    }
    void TearDownTable() {
        KorvelMP::IKVTrumpState::Install(nullptr);
        engine::FramePacing::Reset();
    }

    /// A small marker object centred at (x, y) of its parent.
    static engine::Transform* At(const std::string& name, engine::GameObject* parent, float x, float y) {
        return MakeRect(name, parent, {x - 10, y - 10, 20, 20})->transform();
    }

    /// A seat's pool centred at `centre`, turned by `angle`, its pivot 50 below its centre and its played card 190
    /// from the table's centre towards it.
    KVCardPoolMP* MakePool(int seat, engine::Vector2 centre, float angle) {
        engine::GameObject* area =
            MakeRect("Seat" + std::to_string(seat), canvas, {centre.x - 300, centre.y - 150, 600, 300});
        area->transform()->SetLocalRotation(angle);
        auto* pool = area->AddComponent<KVCardPoolMP>();
        pool->pivot = At("Pivot", area, 0, -50);
        pool->dealingPivot = At("DealingPoint", area, 0, 100);
        pool->tailPosition = At("Tail", area, 0, -120);
        pool->pRect = area->transform();
        if (!playedParent) playedParent = MakeRect("PlayedCards", canvas, {-10, -10, 20, 20})->transform();
        pool->afterPlayParent = playedParent;
        const float length = std::sqrt(centre.x * centre.x + centre.y * centre.y);
        pool->target = At("Target" + std::to_string(seat), playedParent->gameObject(), centre.x / length * 190,
                          centre.y / length * 190);
        return pool;
    }

    /// The four seats: the device's fan below, rows on the right, top and left.
    void MakeSeats() {
        const engine::Vector2 centres[4] = {{0, -650}, {380, 0}, {0, 650}, {-380, 0}};
        const float angles[4] = {0, 90, 180, 270};
        for (int i = 0; i < 4; ++i) {
            pools[i] = MakePool(i, centres[i], angles[i]);
            seats[i].index = i;
            seats[i].pool = pools[i];
            round->players.emplace_back(&seats[i]);
        }
        for (auto* pool : pools) pool->CardPlayedScaling = {0.8f, 0.8f, 1};
        pools[0]->poolStyle = KorvelMP::PoolStyle::ROUNDED;
        pools[0]->CardSpacing = 60;
        pools[0]->m_CardCapacity = 8;
        for (int i = 1; i < 4; ++i) {
            pools[i]->CardSpacing = 30;
            pools[i]->CardScaling = {0.6f, 0.6f, 1};
        }
    }

    void MakeParticles() {
        engine::GameObject* go = engine::GameObject::Create("Particles", canvas);
        particles = go->AddComponent<Korvel::KorvelParticalController>();
        auto emitter = [go](const std::string& name) {
            return engine::GameObject::Create(name, go)->AddComponent<engine::ParticleEmitter>();
        };
        for (int i = 0; i < 4; ++i) particles->timeBurstParticles.emplace_back(emitter("Burst" + std::to_string(i)));
        particles->tailParticle = emitter("Tail");
        particles->trumpCardOnTable = emitter("TrumpOnTable");
        round = engine::GameObject::Create("Round", canvas)->AddComponent<KorvelMP::KVRoundMP>();
    }

    /// Deals `cards` to the pool from its own dealing point, reveals them, lays them out and lets every motion end.
    /// False when a card had no spare view.
    bool Deal(KVCardPoolMP* pool, const CardList& cards) {
        if (!pool->AddCardsInPool(cards, pool->pRect, pool->dealingPivot, true).Ok()) return false;
        pool->RevealAllCardsFromQueue(true);
        harness_->RunFor(pool->RevealDuration());
        pool->UpdateRevealedCardPosition(true, {}, true);
        harness_->RunFor(0.5);
        return true;
    }

    static CardList Placeholders(int count) {
        CardList cards;
        for (int i = 0; i < count; ++i) cards.push_back(KorvelMP::MakeCard(0, KVCardType::NONE));
        return cards;
    }

    /// The view's position and tilt relative to the pool's pivot.
    static engine::Vector3 FromPivot(const KVCardPoolMP* pool, const KorvelMP::KVCardPoolMP::View& view) {
        return view->transform()->localPosition() - pool->pivot->localPosition();
    }

    /// Every card view that exists under the canvas.
    int LiveViews() const { return static_cast<int>(canvas->GetComponentsInChildren<KVCardVisualMP>(true).size()); }

    engine::GameObject* canvas = nullptr;
    KorvelMP::KVCardBuilderMP* builder = nullptr;
    KorvelMP::KVDeckMP* deck = nullptr;
    KorvelMP::KVRoundMP* round = nullptr;
    Korvel::KorvelParticalController* particles = nullptr;
    engine::Handle<engine::Transform> playedParent;
    CardList device, allCards;
    std::array<KVCardPoolMP*, 4> pools{};
    std::array<TestSeat, 4> seats;
    TestTrump trump;

private:
    TestEngine* harness_ = nullptr;
};

class OnlineTable : public UiFixture, public OnlineCardTable {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Build(harness());
    }
    void TearDown() override {
        TearDownTable();
        UiFixture::TearDown();
    }
};

}  // namespace korvel::test
