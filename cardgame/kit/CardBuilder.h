#pragma once
// The table's factory and free list of card views: one view per card of the deck, built once, handed to a hand
// when it takes the card and taken back when the card leaves the table.

#include <functional>
#include <string>
#include <vector>

#include "cardgame/kit/CardVisual.h"
#include "cardgame/kit/ICard.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace ZUNDRA_KIT {

class CardBuilder final : public engine::Behaviour {
public:
    static constexpr const char* CARD_FRONT_STYLE_INDEX = "CardFrontStyleIndex";
    static constexpr const char* CARD_BACK_STYLE_INDEX = "CardBackStyleIndex";

    /// The scene's builder while it lives.
    static inline engine::SceneInstance<CardBuilder> instance;
    /// The back picture given to every view set up; follows the shop's card back in use.
    static inline std::string cardBackImage;

    // Suit marks and centre pictures; "{suit}" in a court picture stands for the suit letter (S H D C).
    std::string m_Icon_Club = "suit/C";
    std::string m_Icon_Diamond = "suit/D";
    std::string m_Icon_Heart = "suit/H";
    std::string m_Icon_Spade = "suit/S";
    std::string m_Image_King = "court/{suit}/13";
    std::string m_Image_Queen = "court/{suit}/12";
    std::string m_Image_Jack = "court/{suit}/11";
    std::string m_Image_Jocker = "card/placeholder";

    /// One template per face template index; the builder makes its own when the scene gives none.
    std::vector<engine::Handle<engine::GameObject>> m_CardPrefabs;
    engine::Handle<engine::GameObject> cardPrefab;
    /// The free list: views no hand holds.
    std::vector<engine::Handle<CardVisual>> AllCards;

    /// Builds a view per card into the free list when it is empty, then calls `callback` (in any case).
    void BuildAllCards(const CardList& cards, std::function<void()> callback = {});
    /// The name of a card's view object: "Card " with the suit and the value.
    static std::string ViewName(const ICard& card);
    /// A new active view of the card under `parent` (the builder when null), named by `ViewName`.
    CardVisual* BuildCard(const ICard& card, engine::Transform* parent = nullptr);
    /// Chooses the pictures and fills the face. Value 1 or above 14 throws std::out_of_range.
    void SetupCard(CardVisual& view, const ICard& card);
    /// The first free view of the card's value and suit, out of the free list; null when none matches.
    CardVisual* GetCard(const ICard& card);
    /// Takes a view back: enabled, face up, hidden under the builder, silent, at the end of the free list.
    void SetCardBack(CardVisual* view);

private:
    void Awake() override;
    void OnDestroy() override;

    engine::Event<const std::string&>* backSource = nullptr;
    engine::Subscription backChanged;
};

}  // namespace ZUNDRA_KIT
