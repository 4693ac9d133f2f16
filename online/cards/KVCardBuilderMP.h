#pragma once
// The online table's card views: built once per game from the template the player's style picks, kept in a spare
// list while no pool holds them, handed out by suit and value and taken back after each trick or deal.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

class KVCardBuilderMP final : public engine::Behaviour {
public:
    static constexpr const char* CARD_FRONT_STYLE_INDEX = "CardFrontStyleIndex";
    static constexpr const char* CARD_BACK_STYLE_INDEX = "CardBackStyleIndex";

    /// The builder of the loaded table scene.
    static inline engine::SceneInstance<KVCardBuilderMP> instance;

    // Suit icons and middle pictures; "{suit}" in a court picture stands for the suit letter (S H D C).
    std::string m_Icon_Club = "suit/C";
    std::string m_Icon_Diamond = "suit/D";
    std::string m_Icon_Heart = "suit/H";
    std::string m_Icon_Spade = "suit/S";
    std::string m_Image_King = "court/{suit}/13";
    std::string m_Image_Queen = "court/{suit}/12";
    std::string m_Image_Jack = "court/{suit}/11";
    std::string m_Image_Jocker = "card/placeholder";
    /// One template per face style (SIMPLE 0, DETAILED 1); the builder makes its own when the scene gives none.
    std::vector<engine::Handle<engine::GameObject>> m_CardPrefabs;
    /// Back pictures by back index.
    std::vector<std::string> m_CardBackImages = {"back/0", "back/1", "back/2", "back/3", "back/4"};

    engine::Handle<engine::GameObject> cardPrefab;
    std::string cardBackImage;
    /// The spare views, in the order they were handed back.
    std::vector<engine::Handle<KVCardVisualMP>> AllCards;

    /// Builds a spare view per card when there are no spares, then runs `callback` (in any case).
    void BuildAllCards(const CardList& allCards, std::function<void()> callback = {});
    /// A new view of the card under `parent` (the builder when null); null without a template.
    KVCardVisualMP* BuildCard(const KVCardMP& card, engine::Transform* parent = nullptr);
    KVCardVisualMP* BuildNewCard(const KVCardMP& card, engine::Transform* parent) { return BuildCard(card, parent); }
    void SetupCard(KVCardVisualMP& view, const KVCardMP& card);
    /// The first spare of the card's suit and value, out of the spare list; null when none matches.
    KVCardVisualMP* GetCard(const KVCardMP& card);
    /// Takes a view back: enabled, on its back, hidden under the builder, silent, at the end of the spares.
    void SetCardBack(KVCardVisualMP* view);
    /// Destroys every spare view.
    void RemoveAllCardsObject();

    /// Empty for NONE and SEVENTH.
    std::string GetCardTypeIcon(KVCardType suit) const;
    /// The placeholder for 0, the court pictures for 11..13 (of `suit`), empty for every other value.
    std::string GetMiddleImgIcon(int value, KVCardType suit) const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace KorvelMP
