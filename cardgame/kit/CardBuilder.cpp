/*
 * Makes card views from a face template and keeps those that no hand holds in AllCards. Awake
 * settles the template and the back picture, and BuildAllCards then fills the list through
 * BuildCard and SetupCard. GetCard takes a view out of the list and SetCardBack returns it, so a
 * view circulates instead of being rebuilt. Awake has to run before BuildAllCards, because
 * BuildCard throws without a template.
 */
#include "cardgame/kit/CardBuilder.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "cardgame/kit/CardTemplate.h"
#include "cardgame/kit/ICardTableServices.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace ZUNDRA_KIT {

namespace {

const char* SuitLetter(CardType type) {
    switch (type) {
        case CardType::CLUB:
            return "C";
        case CardType::DIAMOND:
            return "D";
        case CardType::HEART:
            return "H";
        case CardType::SPADE:
            return "S";
        default:
            return "";
    }
}

// Replaces the first mark only: "court/{suit}/13" for a spade becomes "court/S/13". A picture
// without the mark comes back unchanged, and a type outside the four suits puts nothing in its
// place.
std::string ForSuit(std::string picture, CardType type) {
    const std::string mark = "{suit}";
    if (auto at = picture.find(mark); at != std::string::npos) picture.replace(at, mark.size(), SuitLetter(type));
    return picture;
}

}  // namespace

void CardBuilder::Awake() {
    instance.Claim(this);
    if (m_CardPrefabs.empty())
        for (int i = 0; i < CardTemplate::kCount; ++i) m_CardPrefabs.emplace_back(CardTemplate::Make(i, transform()));
    // The saved index may not fit the templates at hand, so it is checked before it is used: with
    // 4 templates, 0 to 3 are accepted, and -1 or 4 is logged and read as 0.
    int index = engine::PlayerPrefs::GetInt(CARD_FRONT_STYLE_INDEX, 0);
    if (index < 0 || index >= static_cast<int>(m_CardPrefabs.size())) {
        engine::Debug::LogError("Card face template " + std::to_string(index) + " does not exist; using 0");
        index = 0;
    }
    cardPrefab = m_CardPrefabs[index];

    // An empty answer leaves the current back picture in place. The listener only stores the new
    // picture, which SetupCard passes to the views it fills from then on.
    if (ICardTableServices* services = ICardTableServices::Get()) {
        const std::string inUse = services->CardBackInUse();
        if (!inUse.empty()) cardBackImage = inUse;
        backSource = &services->CardBackChanged();
        backChanged = backSource->Add([](const std::string& picture) { cardBackImage = picture; });
    }
}

void CardBuilder::OnDestroy() {
    // backSource is a plain pointer to an event the services own, so that event must still exist
    // when the builder is destroyed.
    if (backSource) backSource->Remove(backChanged);
    instance.Release(this);
}

void CardBuilder::BuildAllCards(const CardList& cards, std::function<void()> callback) {
    // Handles of destroyed views go first; otherwise they would keep the list from being empty and
    // no card would be built.
    std::erase_if(AllCards, [](const engine::Handle<CardVisual>& view) { return !view; });
    if (AllCards.empty()) {
        for (const auto& card : cards) {
            if (!card) continue;
            try {
                // A card that fails is logged and left out, and the rest of the deck is still
                // built.
                SetCardBack(BuildCard(*card));
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("No view for a card: ") + e.what());
            }
        }
    }
    if (callback) callback();
}

std::string CardBuilder::ViewName(const ICard& card) {
    return std::string("Card ") + CardTypeName(card.GetCardType()) + " " + std::to_string(card.GetValue());
}

CardVisual* CardBuilder::BuildCard(const ICard& card, engine::Transform* parent) {
    if (!cardPrefab) throw std::logic_error("the card builder has no card template");
    // Checked before the template is copied, so a bad value leaves no object behind. 0 and 2 to 14
    // pass.
    if (const int value = card.GetValue(); value < 0 || value == 1 || value > 14)
        throw std::out_of_range("card value " + std::to_string(value));
    engine::GameObject* copy = engine::Object::Instantiate(cardPrefab.get(), parent ? parent : transform());
    copy->SetName(ViewName(card));
    copy->SetActive(true);
    CardVisual* view = copy->GetComponent<CardVisual>();
    try {
        SetupCard(*view, card);
    } catch (...) {
        // The copy is already in the scene when SetupCard throws, so it is destroyed before the
        // exception goes on to the caller.
        engine::Object::Destroy(copy);
        throw;
    }
    return view;
}

void CardBuilder::SetupCard(CardVisual& view, const ICard& card) {
    const CardType type = card.GetCardType();
    const int value = card.GetValue();
    std::string icon;
    switch (type) {
        case CardType::CLUB:
            icon = m_Icon_Club;
            break;
        case CardType::DIAMOND:
            icon = m_Icon_Diamond;
            break;
        case CardType::HEART:
            icon = m_Icon_Heart;
            break;
        case CardType::SPADE:
            icon = m_Icon_Spade;
            break;
        default:
            break;
    }
    // Stays empty for 2 to 10 and for 14, which get no centre picture here; only 0 and 11 to 13
    // name one.
    std::string middle;
    if (value == 0)
        middle = m_Image_Jocker;
    else if (value == 11)
        middle = ForSuit(m_Image_Jack, type);
    else if (value == 12)
        middle = ForSuit(m_Image_Queen, type);
    else if (value == 13)
        middle = ForSuit(m_Image_King, type);
    else if (value < 0 || value == 1 || value > 14)
        throw std::out_of_range("card value " + std::to_string(value));
    view.Init(value, type, icon, middle, cardBackImage);
}

CardVisual* CardBuilder::GetCard(const ICard& card) {
    for (auto it = AllCards.begin(); it != AllCards.end(); ++it) {
        CardVisual* view = it->get();
        if (view && view->cardValue == card.GetValue() && view->cardType == card.GetCardType()) {
            // Once out of the list the view belongs to the caller until SetCardBack. A second
            // request for the same card finds another matching view or gets null.
            AllCards.erase(it);
            return view;
        }
    }
    return nullptr;
}

void CardBuilder::SetCardBack(CardVisual* view) {
    if (!view) return;
    view->SetDisabled(false);
    if (view->Flipped()) view->Flip(0.25f);
    engine::Transform* t = view->transform();
    t->SetParent(transform(), true);
    t->SetPosition({0, 0, 0});
    t->SetLocalScale({0, 0, 0});
    // The face-up flip ends at once with the other motions, so the view rests face up.
    view->KillTweens();
    // Listeners from the last hand would otherwise still fire when the next hand holds this view.
    for (auto* event : {&view->OnPointerClickEvent, &view->OnPointerUpEvent, &view->OnBeginDragEvent,
                        &view->OnDragEvent, &view->OnEndDragEvent})
        event->RemoveAllListeners();
    // A view returned twice is listed once; a second entry would let GetCard give the same view to
    // two hands.
    if (std::find(AllCards.begin(), AllCards.end(), engine::Handle<CardVisual>(view)) == AllCards.end())
        AllCards.emplace_back(view);
}

}  // namespace ZUNDRA_KIT
