/*
 * Builds the card views of the online table and keeps the spare ones in AllCards. Awake picks the
 * template and must have run before anything is built. BuildAllCards fills the list, GetCard takes
 * a view out as it hands it over, and SetCardBack resets a view and puts it back. The pools and
 * the builder thus pass the same views round instead of making new ones for each deal.
 */
#include "online/cards/KVCardBuilderMP.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/shop/ShopOfflineData.h"
#include "online/cards/KVCardTemplateMP.h"

namespace KorvelMP {

namespace {

std::string SuitLetter(KVCardType suit) {
    switch (suit) {
        case KVCardType::CLUB:
            return "C";
        case KVCardType::DIAMOND:
            return "D";
        case KVCardType::HEART:
            return "H";
        case KVCardType::SPADE:
            return "S";
        default:
            return "";
    }
}

/// The stored index when it names an entry of a list of `size`, else 0 (logged).
int StoredIndex(const char* key, std::size_t size) {
    // A missing key counts as 0. With 5 pictures a stored 4 is used, while 5 or -1 is logged and
    // becomes 0. An empty list also yields 0, which is why Awake tests for empty lists before it
    // indexes them.
    const int index = engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetInt(key, 0) : 0;
    if (index >= 0 && static_cast<std::size_t>(index) < size) return index;
    engine::Debug::LogError(std::string("The stored ") + key + " " + std::to_string(index) +
                            " names no entry; using 0");
    return 0;
}

}  // namespace

void KVCardBuilderMP::Awake() {
    instance.Claim(this);
    // Own templates are made in the order of the CardStyle values, so the stored index picks the
    // style of the same number.
    if (m_CardPrefabs.empty())
        for (int style = 0; style < KVCardTemplateMP::kStyles; ++style)
            m_CardPrefabs.emplace_back(KVCardTemplateMP::Make(static_cast<CardStyle>(style), transform()));
    if (!m_CardPrefabs.empty()) cardPrefab = m_CardPrefabs[StoredIndex(CARD_FRONT_STYLE_INDEX, m_CardPrefabs.size())];
    if (!m_CardBackImages.empty())
        cardBackImage = m_CardBackImages[StoredIndex(CARD_BACK_STYLE_INDEX, m_CardBackImages.size())];
}

void KVCardBuilderMP::Start() {
    // Replaces the back picked in Awake; SetupCard reads this field, so views set up from now on
    // get the shop's current back.
    cardBackImage = PopupSystem::ShopOfflineData::Get().currentCardBackMP;
}

void KVCardBuilderMP::OnDestroy() {
    instance.Release(this);
}

void KVCardBuilderMP::BuildAllCards(const CardList& allCards, std::function<void()> callback) {
    // Handles of destroyed views go first, since a list of nothing but those would look filled and
    // block the build.
    std::erase_if(AllCards, [](const engine::Handle<KVCardVisualMP>& view) { return !view; });
    if (AllCards.empty())
        for (const auto& card : allCards)
            if (card) SetCardBack(BuildCard(*card));
    if (callback) callback();
}

KVCardVisualMP* KVCardBuilderMP::BuildCard(const KVCardMP& card, engine::Transform* parent) {
    if (!cardPrefab) {
        engine::Debug::LogError("The card builder has no card template");
        return nullptr;
    }
    engine::GameObject* copy = engine::Object::Instantiate(cardPrefab.get(), parent ? parent : transform());
    copy->SetName("Card " + std::string(Korvel::KVCardTypeName(card.CardType)) + " " + std::to_string(card.Value));
    // Makes the copy active whatever state the template was in.
    copy->SetActive(true);
    KVCardVisualMP* view = copy->GetComponent<KVCardVisualMP>();
    if (view) SetupCard(*view, card);
    return view;
}

void KVCardBuilderMP::SetupCard(KVCardVisualMP& view, const KVCardMP& card) {
    view.Init(card.Value, card.CardType, GetCardTypeIcon(card.CardType), GetMiddleImgIcon(card.Value, card.CardType),
              cardBackImage);
}

KVCardVisualMP* KVCardBuilderMP::GetCard(const KVCardMP& card) {
    // The search runs from the front, so among equal cards the one handed back longest ago is
    // taken.
    const auto found = std::find_if(AllCards.begin(), AllCards.end(), [&card](const auto& view) {
        return view && view->cardValue == card.Value && view->cardType == card.CardType;
    });
    if (found == AllCards.end()) return nullptr;
    KVCardVisualMP* view = found->get();
    // Taking the view off the list is what keeps the next caller from getting it too.
    AllCards.erase(found);
    return view;
}

void KVCardBuilderMP::SetCardBack(KVCardVisualMP* view) {
    // Null is accepted, so BuildAllCards can pass on the result of BuildCard untested.
    if (!view) return;
    view->SetDisabled(false);
    if (view->Flipped()) view->FlipToBack(0);
    engine::Transform* t = view->transform();
    t->SetParent(transform(), true);
    t->SetPosition({0, 0, 0});
    t->SetLocalScale({0, 0, 0});
    // A move begun by a pool would otherwise go on and carry the spare view away from here.
    view->KillTweens();
    // Listeners left over from the last hand would otherwise still report this card to the pool
    // that armed it.
    for (auto* event : {&view->OnPointerClickEvent, &view->OnPointerUpEvent, &view->OnBeginDragEvent,
                        &view->OnDragEvent, &view->OnEndDragEvent})
        event->RemoveAllListeners();
    // One entry per view: a view listed twice would be handed to two places at once.
    if (std::find(AllCards.begin(), AllCards.end(), engine::Handle<KVCardVisualMP>(view)) == AllCards.end())
        AllCards.emplace_back(view);
}

void KVCardBuilderMP::RemoveAllCardsObject() {
    // Only spares are destroyed; views that GetCard has handed out are not in the list and stay.
    for (const auto& view : AllCards)
        if (view) engine::Object::Destroy(view->gameObject());
    AllCards.clear();
}

std::string KVCardBuilderMP::GetCardTypeIcon(KVCardType suit) const {
    switch (suit) {
        case KVCardType::CLUB:
            return m_Icon_Club;
        case KVCardType::DIAMOND:
            return m_Icon_Diamond;
        case KVCardType::HEART:
            return m_Icon_Heart;
        case KVCardType::SPADE:
            return m_Icon_Spade;
        default:
            return "";
    }
}

std::string KVCardBuilderMP::GetMiddleImgIcon(int value, KVCardType suit) const {
    std::string picture;
    switch (value) {
        case 0:
            // The picture for 0 is the same for every suit, so it returns before the suit mark is
            // filled in.
            return m_Image_Jocker;
        case 11:
            picture = m_Image_Jack;
            break;
        case 12:
            picture = m_Image_Queen;
            break;
        case 13:
            picture = m_Image_King;
            break;
        default:
            return "";
    }
    const std::string mark = "{suit}";
    // With the default paths, a king of hearts turns "court/{suit}/13" into "court/H/13". Only the
    // first mark is replaced, and a path without one is used as it stands.
    if (const auto at = picture.find(mark); at != std::string::npos) picture.replace(at, mark.size(), SuitLetter(suit));
    return picture;
}

}  // namespace KorvelMP
