/*
 * Runs a single card view: Init dresses it for a rank and suit, Flip turns it over, and the
 * pointer handlers pass input on as events. The sides are shown or hidden by their x scale, with
 * the flipped flag recording which one should be up, so motion can be cut short and the view
 * settled from the flag. The disabled flag gates the events, and isDragging keeps a drag from also
 * counting as a click.
 */
#include "cardgame/kit/CardVisual.h"

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

namespace ZUNDRA_KIT {

namespace {

// Turns a list of lit cell numbers into a row of flags; each number must be below kPipCells, as it
// indexes the row directly.
constexpr std::array<bool, CardVisual::kPipCells> Cells(std::initializer_list<int> lit) {
    std::array<bool, CardVisual::kPipCells> row{};
    for (int cell : lit) row[cell] = true;
    return row;
}

// Zero is the joker and gets a blank rank. The ace is 14, so 1 throws, as do negative values and
// anything above 14.
std::string RankText(int value) {
    switch (value) {
        case 0:
            return " ";
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        case 14:
            return "A";
        default:
            break;
    }
    if (value >= 2 && value <= 10) return std::to_string(value);
    throw std::invalid_argument("Card's value is invalid");
}

bool IsNumberCard(int value) {
    return value >= 2 && value <= 10;
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
template <class T>
void SetActive(const engine::Handle<T>& component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

}  // namespace

// Rows run from the two to the ten, so a card's row is its value minus 2, and each row lights as
// many cells as the card's value.
const std::array<std::array<bool, CardVisual::kPipCells>, 9> CardVisual::pattern{
    Cells({4, 6}),
    Cells({4, 5, 6}),
    Cells({0, 3, 7, 10}),
    Cells({0, 3, 5, 7, 10}),
    Cells({0, 3, 7, 10, 11, 12}),
    Cells({0, 3, 4, 7, 10, 11, 12}),
    Cells({0, 3, 4, 6, 7, 10, 11, 12}),
    Cells({0, 1, 2, 3, 5, 7, 8, 9, 10}),
    Cells({0, 1, 2, 3, 4, 6, 7, 8, 9, 10}),
};

void CardVisual::Awake() {
    Rect = transform();
}

// Passing false drops a running flip instead of completing it on a view that is going away.
void CardVisual::OnDestroy() {
    StopMotion(false);
}

void CardVisual::Init(int value, CardType type, const std::string& icon, const std::string& middle,
                      const std::string& back) {
    // Worked out before any field is written, so an invalid value throws while the view still
    // holds its previous card.
    const std::string rank = RankText(value);
    cardValue = value;
    cardType = type;
    const bool red = type == CardType::DIAMOND || type == CardType::HEART;
    for (const auto& text : {m_Text0, m_Text1}) {
        if (!text) continue;
        text->SetText(rank);
        text->SetColor(red ? m_Red : m_Black);
    }
    for (const auto& image : {m_Icon0, m_Icon1})
        if (image) image->sprite = icon;
    for (const auto& pip : m_PatternChildren)
        if (pip) pip->sprite = icon;
    if (value != 0) {
        SetActive(m_MiddleImage2, false);
        if (m_MiddleImage) {
            // An empty middle name means there is no picture for this card, so the suit icon is
            // used at the other scale.
            const bool court = !middle.empty();
            m_MiddleImage->sprite = court ? middle : icon;
            m_MiddleImage->transform()->SetLocalScale(court ? m_MiddleImageScale0 : m_MiddleImageScale1);
        }
        CreatePattern();
        SetCardStyle(CardStyle::DETAILED);
    } else {
        SetActive(m_MiddleImage2, true);
        SetActive(m_MiddleImage, false);
    }
    if (!back.empty() && m_BackImage) m_BackImage->sprite = back;
}

// Pips and the centre image exclude each other. Aces and court cards keep the centre image in
// either style, since only values 2 to 10 have a pattern.
void CardVisual::SetCardStyle(CardStyle style) {
    const bool pips = style == CardStyle::DETAILED && IsNumberCard(cardValue);
    SetActive(m_PatternParent, pips);
    SetActive(m_MiddleImage, !pips);
}

void CardVisual::CreatePattern() {
    if (!IsNumberCard(cardValue)) return;
    // A seven reads row 5, which lights cells 0, 3, 4, 7, 10, 11 and 12.
    const auto& row = pattern[cardValue - 2];
    for (int i = 0; i < kPipCells; ++i) SetActive(m_PatternChildren[i], row[i]);
}

void CardVisual::ShowSide(bool backShowing) {
    if (m_Front) {
        auto s = m_Front->localScale();
        m_Front->SetLocalScale({backShowing ? 0.0f : 1.0f, s.y, s.z});
    }
    if (m_Back) {
        auto s = m_Back->localScale();
        m_Back->SetLocalScale({backShowing ? 1.0f : 0.0f, s.y, s.z});
    }
}

// Narrows the visible side to nothing, then widens the other, each for half the time: 0.4 gives
// two steps of 0.2. A negative duration counts as zero, and a missing side just drops its step.
void CardVisual::Flip(float duration, std::function<void()> completeCallback) {
    // A flip still under way ends first, so the new one starts from a side at rest.
    flipSequence.Kill(true);
    const bool toBack = !flipped;
    // Set before the motion starts, so KillTweens can settle on the side this flip was heading
    // for.
    flipped = toBack;
    engine::Transform* hide = toBack ? m_Front.get() : m_Back.get();
    engine::Transform* show = toBack ? m_Back.get() : m_Front.get();
    const float half = duration < 0 ? 0.0f : duration / 2;
    flipSequence = engine::Sequence::Create();
    flipSequence.SetTarget(this);
    if (hide) flipSequence.Append(engine::tween::ScaleX(hide, 0.0f, half).SetEase(m_FlipPhase0Ease));
    if (show) flipSequence.Append(engine::tween::ScaleX(show, 1.0f, half).SetEase(m_FlipPhase1Ease));
    if (completeCallback) flipSequence.OnComplete(std::move(completeCallback));
}

// Stopping the tweens may leave a side at partial width, so the scales are then set outright from
// the flag.
void CardVisual::KillTweens() {
    StopMotion(true);
    ShowSide(flipped);
}

// The flip is killed first so that finishFlip decides how it ends; after that, tweens keyed to the
// view, its transform or either side are removed as well.
void CardVisual::StopMotion(bool finishFlip) {
    flipSequence.Kill(finishFlip);
    flipSequence = {};
    engine::tween::KillTweensOf(static_cast<const engine::Object*>(this));
    for (engine::Transform* t : {transform(), m_Front.get(), m_Back.get()})
        if (t) engine::tween::KillTweensOf(static_cast<const engine::Object*>(t));
}

void CardVisual::SetDisabled(bool toggle, std::function<void()> clickCallback) {
    disabled = toggle;
    SetActive(m_DisabledOverlay, toggle);
    if (!m_DisabledOverlay) return;
    if (auto* button = m_DisabledOverlay->GetComponent<engine::Button>()) {
        // Clearing first means repeated calls replace the callback rather than stack it, and a
        // call without one leaves the overlay with no listener.
        button->onClick.RemoveAllListeners();
        if (clickCallback) button->onClick.AddListener(std::move(clickCallback));
    }
}

void CardVisual::OnPointerClick(engine::PointerEventData&) {
    if (!OnPointerClickEvent.Empty() && !disabled && !isDragging) OnPointerClickEvent.Invoke();
    engine::Debug::Log("Clicked &&&&&&&&&&&&&&&&&&&&&");
}

void CardVisual::OnPointerUp(engine::PointerEventData&) {
    if (!disabled) OnPointerUpEvent.Invoke();
}

void CardVisual::OnBeginDrag(engine::PointerEventData&) {
    if (!disabled) OnBeginDragEvent.Invoke();
}

void CardVisual::OnDrag(engine::PointerEventData&) {
    // The flag follows the gesture even while the card is disabled, and OnEndDrag clears it just
    // as unconditionally, so a card disabled in mid-drag does not stay marked as dragging.
    isDragging = true;
    if (!disabled) OnDragEvent.Invoke();
}

void CardVisual::OnEndDrag(engine::PointerEventData&) {
    isDragging = false;
    if (!disabled) OnEndDragEvent.Invoke();
}

}  // namespace ZUNDRA_KIT
