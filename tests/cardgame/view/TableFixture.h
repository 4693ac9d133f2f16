#pragma once
// A table canvas with the card builder and its 32 views, a dealer seat turned by 90 degrees, and one hand with its
// pivot, played-card parent and target, all on the engine's fake clock.

#include <gtest/gtest.h>

#include <string>

#include "app/ui/CardTableServices.h"
#include "app/ui/GlobalSettings.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/CardVisual.h"
#include "cardgame/rules/KorvelDeck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "lobby/shop/ShopOfflineData.h"
#include "tests/support/UiTestHelpers.h"

namespace korvel::test {

class CardTable : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        PopupSystem::ShopOfflineData::ResetForTests();
        Korvel::GlobalSettings::ResetInstance();
        ZUNDRA_KIT::CardBuilder::cardBackImage.clear();
        ZUNDRA_KIT::ICardTableServices::Install(&Korvel::CardTableServices::Shared());
        canvas = MakeCanvas("Table");
        builder = engine::GameObject::Create("Builder", canvas)->AddComponent<ZUNDRA_KIT::CardBuilder>();
        deck = Korvel::KorvelDeck::MakeSortedDeck();
        builder->BuildAllCards(*deck);
        Step();
    }
    void TearDown() override {
        Korvel::GlobalSettings::ResetInstance();
        UiFixture::TearDown();
        ZUNDRA_KIT::ICardTableServices::Install(nullptr);
    }

    /// A card of the sorted deck by suit and value.
    ZUNDRA_KIT::CardRef Card(ZUNDRA_KIT::CardType suit, int value) const {
        return (*deck)[static_cast<int>(suit) * 8 + value - 7];
    }
    ZUNDRA_KIT::CardList Spades(int count) const {
        ZUNDRA_KIT::CardList cards;
        for (int v = 7; v < 7 + count; ++v) cards.push_back(Card(ZUNDRA_KIT::CardType::SPADE, v));
        return cards;
    }

    /// A seat's hand centred at `centre` (canvas (0, -600) by default) with its pivot 50 below; its played cards
    /// rest 250 below the canvas centre.
    ZUNDRA_KIT::CardPool* MakePool(const std::string& name = "Seat0", engine::Vector2 centre = {0, -600}) {
        engine::GameObject* seat = MakeRect(name, canvas, {centre.x - 540, centre.y - 200, 1080, 400});
        auto* pool = seat->AddComponent<ZUNDRA_KIT::CardPool>();
        pool->pivot = MakeRect("Pivot", seat, {-10, -60, 20, 20})->transform();
        pool->dealingPivot = MakeRect("DealPoint", seat, {-10, 90, 20, 20})->transform();
        pool->tailPosition = MakeRect("Tail", seat, {90, -10, 20, 20})->transform();
        pool->pRect = seat->transform();
        // The hand's cards sit in a container of their own that shares the seat's centre.
        pool->beforePlayParent = MakeRect(name + "Hand", seat, {-540, -200, 1080, 400})->transform();
        engine::GameObject* played = MakeRect(name + "Played", canvas, {-50, -50, 100, 100});
        pool->afterPlayParent = played->transform();
        pool->target = MakeRect("Target", played, {-10, -260, 20, 20})->transform();
        return pool;
    }

    /// The dealer's seat on the right, turned by 90 degrees, and its dealing point.
    void MakeDealer() {
        engine::GameObject* seat = MakeRect("Seat1", canvas, {300, -200, 400, 400});
        seat->transform()->SetLocalRotation(90);
        dealerParent = seat->transform();
        dealerPivot = MakeRect("DealPoint", seat, {-10, -10, 20, 20})->transform();
    }

    /// Deals the cards to the pool from the dealer, reveals and lays them out, and lets every motion end.
    void DealAndLayOut(ZUNDRA_KIT::CardPool* pool, const ZUNDRA_KIT::CardList& cards) {
        if (!dealerParent) MakeDealer();
        pool->AddCardsInPool(cards, dealerParent, dealerPivot);
        pool->RevealAllCardsFromQueue();
        RunFor(pool->RevealDuration());
        pool->UpdateRevealedCardPosition(false);
        RunFor(0.5);
    }

    static engine::Vector3 LocalOf(const engine::Handle<ZUNDRA_KIT::CardVisual>& view) {
        return view->transform()->localPosition();
    }

    engine::GameObject* canvas = nullptr;
    ZUNDRA_KIT::CardBuilder* builder = nullptr;
    ZUNDRA_KIT::SharedCardList deck;
    engine::Handle<engine::Transform> dealerParent, dealerPivot;
};

}  // namespace korvel::test
