/*
 * Draws one card's face, turns it between front and back, and reports taps on it. Init or
 * UpdateCardUI stores the value and suit and fills labels and icons through ShowFace; SetCardStyle
 * and CreatePattern read that stored value, so they must come after. Each turn goes through Turn,
 * which owns the single flip sequence and replaces the one still running. A disabled view ignores
 * direct taps and instead lets its overlay button show the front for a moment.
 */
#include "online/cards/KVCardVisualMP.h"

#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteBook.h"
#include "engine/storage/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "online/cards/KVCardBuilderMP.h"

namespace KorvelMP {

namespace {

// Values 11 to 14 index the court letters, so 11 gives "J" and 14 gives "A"; 10 stays "10". Zero,
// the placeholder, gets a blank label.
std::string LabelText(int value) {
    if (value == 0) return " ";
    static const char* const courts[] = {"J", "Q", "K", "A"};
    return value >= 11 && value <= 14 ? courts[value - 11] : std::to_string(value);
}

bool IsBlack(KVCardType suit) {
    return suit == KVCardType::CLUB || suit == KVCardType::SPADE;
}

void Show(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

// Changes the width only, keeping the face's height and depth scale.
void SetScaleX(engine::Transform* face, float x) {
    if (!face) return;
    const engine::Vector3 s = face->localScale();
    face->SetLocalScale({x, s.y, s.z});
}

}  // namespace

// The rows follow the pips the sprite book draws on a detailed face.
const std::array<std::array<bool, KVCardVisualMP::kPipCells>, 9> KVCardVisualMP::pattern = [] {
    // Row `value - 2` holds the cells of that value: 2 is row 0 and 10 is row 8. The table is
    // filled during static initialisation, so PipPattern must not rely on globals of other source
    // files that may not be set up yet.
    std::array<std::array<bool, kPipCells>, 9> rows{};
    for (int value = 2; value <= 10; ++value)
        for (int cell : engine::render::SpriteBook::PipPattern(value)) rows[value - 2][cell] = true;
    return rows;
}();

void KVCardVisualMP::Awake() {
    Rect = transform();
}

void KVCardVisualMP::Start() {
    Rect = transform();
}

void KVCardVisualMP::OnDestroy() {
    KillTweens();
}

// Common to Init and UpdateCardUI, which differ in their colours: the view's own `m_Red` and
// `m_Black`, or the plain engine red and black. Parts that are not wired are skipped.
void KVCardVisualMP::ShowFace(KVCardType suit, int value, const std::string& icon, const std::string& middle,
                              bool engineColours) {
    cardValue = value;
    cardType = suit;
    const engine::Color red = engineColours ? engine::Color{1, 0, 0, 1} : m_Red;
    const engine::Color black = engineColours ? engine::Color{0, 0, 0, 1} : m_Black;
    const std::string label = LabelText(value);
    for (engine::Text* text : {m_Text0.get(), m_Text1.get()}) {
        if (!text) continue;
        text->SetText(label);
        text->SetColor(IsBlack(suit) ? black : red);
    }
    for (engine::Image* corner : {m_Icon0.get(), m_Icon1.get()})
        if (corner) corner->sprite = icon;
    for (const auto& pip : m_PatternChildren)
        if (pip) pip->sprite = icon;
    // A placeholder swaps the middle picture for its own and stops here. When the view later gets
    // a real value, SetCardStyle is what can switch the middle picture on again.
    if (value == 0) {
        Show(m_MiddleImage2.get(), true);
        Show(m_MiddleImage.get(), false);
        return;
    }
    Show(m_MiddleImage2.get(), false);
    if (!m_MiddleImage) return;
    const bool court = !middle.empty();
    // Without a middle picture the suit icon stands in, at the smaller scale.
    m_MiddleImage->sprite = court ? middle : icon;
    m_MiddleImage->transform()->SetLocalScale(court ? m_MiddleImageScale0 : m_MiddleImageScale1);
}

void KVCardVisualMP::Init(int value, KVCardType suit, const std::string& icon, const std::string& middleImage,
                          const std::string& backImage) {
    ShowFace(suit, value, icon, middleImage, false);
    if (!m_BackImages) {
        engine::Transform* parent = transform()->parent();
        engine::Debug::LogError("m_BackImages is null parent name " +
                                (parent ? parent->gameObject()->name() : std::string()) + " obj name " +
                                gameObject()->name());
        return;
    }
    // An empty name keeps the back the view already has.
    if (!backImage.empty()) m_BackImages->sprite = backImage;
}

void KVCardVisualMP::UpdateCardUI(KVCardType suit, int value) {
    ++count;
    // With no builder the names stay empty, but the label, colour and object name are still
    // updated.
    const KVCardBuilderMP* builder = KVCardBuilderMP::instance.get();
    const std::string icon = builder ? builder->GetCardTypeIcon(suit) : std::string();
    const std::string middle = builder ? builder->GetMiddleImgIcon(value, suit) : std::string();
    ShowFace(suit, value, icon, middle, true);
    // A view handed on to another card takes that card's name.
    gameObject()->SetName("Card " + std::string(Korvel::KVCardTypeName(suit)) + " " + std::to_string(value));
}

// Pips and the middle picture exclude each other. Values outside 2 to 10 have no pip row and keep
// the middle picture in either style.
void KVCardVisualMP::SetCardStyle(CardStyle style) {
    const bool pips = style != CardStyle::SIMPLE && cardValue >= 2 && cardValue <= 10;
    if (m_PatternParent) m_PatternParent->SetActive(pips);
    Show(m_MiddleImage.get(), !pips);
}

// Sets every cell on or off, so pips left from an earlier value disappear. Other values return
// early and leave the cells as they were.
void KVCardVisualMP::CreatePattern() {
    if (cardValue < 2 || cardValue > 10) return;
    const auto& row = pattern[cardValue - 2];
    for (int i = 0; i < kPipCells; ++i) Show(m_PatternChildren[i].get(), row[i]);
}

// The shared turn: `hide` shrinks to zero width, then `show` grows to full width. Killing the
// earlier sequence first keeps two turns from driving the same faces.
void KVCardVisualMP::Turn(engine::Transform* hide, engine::Transform* show, float duration,
                          std::function<void()> done) {
    flipSequence.Kill();
    flipSequence = {};
    // Without a duration the faces snap and `done` runs before this call returns.
    if (duration <= 0) {
        SetScaleX(hide, 0);
        SetScaleX(show, 1);
        if (done) done();
        return;
    }
    flipSequence = engine::Sequence::Create(this);
    // A turn of 0.25 seconds spends 0.125 on each face, one after the other.
    const float half = duration * 0.5f;
    if (hide) flipSequence.Append(engine::tween::ScaleX(hide, 0.0f, half).SetEase(m_FlipPhase0Ease));
    if (show) flipSequence.Append(engine::tween::ScaleX(show, 1.0f, half).SetEase(m_FlipPhase1Ease));
    if (done) flipSequence.OnComplete(std::move(done));
}

// `flipped` changes at once, not when the turn ends, so a second call during a turn heads back the
// other way.
void KVCardVisualMP::Flip(float duration, std::function<void()> completeCallback, bool anim) {
    const float time = anim ? duration : 0.0f;
    if (flipped) {
        flipped = false;
        Turn(m_Back.get(), m_Front.get(), time, std::move(completeCallback));
    } else {
        flipped = true;
        Turn(m_Front.get(), m_Back.get(), time, std::move(completeCallback));
    }
}

// Leaves `flipped` as it is, as does FlipToFront; only Flip keeps that record.
void KVCardVisualMP::FlipToBack(float duration, std::function<void()> completeCallback) {
    Turn(m_Front.get(), m_Back.get(), duration, std::move(completeCallback));
}

void KVCardVisualMP::FlipToFront(float duration, std::function<void()> completeCallback) {
    Turn(m_Back.get(), m_Front.get(), duration, std::move(completeCallback));
}

void KVCardVisualMP::SetDisabled(bool toggle, std::function<void()> clickCallback) {
    // Set before the overlay check, so taps are blocked even on a view without an overlay.
    disabled = toggle;
    if (!m_DisabledOverlay) return;
    m_DisabledOverlay->SetActive(toggle);
    auto* button = m_DisabledOverlay->GetComponent<engine::Button>();
    if (!button) {
        engine::Debug::LogError("The disabled overlay of " + gameObject()->name() + " has no button");
        return;
    }
    // Cleared first, so repeated calls leave one listener carrying the latest callback.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(engine::Bind(this, &KVCardVisualMP::OnOverlayTap, std::move(clickCallback)));
}

// The callback runs right away, while the front is still turning into view.
void KVCardVisualMP::OnOverlayTap(const std::function<void()>& clickCallback) {
    engine::Debug::Log("___seventh clicked 1");
    FlipToFront(0.25f, engine::Bind(this, &KVCardVisualMP::TurnBackLater));
    if (clickCallback) clickCallback();
}

// Runs once the front is fully shown: waits one second, then snaps to the back, since its duration
// is 0.
void KVCardVisualMP::TurnBackLater() {
    StartRoutine(DelayedAction(1, engine::Bind(this, &KVCardVisualMP::FlipToBack, 0.0f, std::function<void()>())));
}

engine::Routine KVCardVisualMP::DelayedAction(float delay, std::function<void()> action) {
    return engine::WaitThenCall(delay, std::move(action));
}

// Stops the flip sequence and the motions on the root and both faces; OnDestroy relies on it so
// that no tween goes on driving them.
void KVCardVisualMP::KillTweens() {
    flipSequence.Kill();
    flipSequence = {};
    for (engine::Transform* t : {Rect.get(), transform(), m_Front.get(), m_Back.get()})
        if (t) engine::tween::KillTweensOf(static_cast<const engine::Object*>(t));
}

void KVCardVisualMP::OnPointerClick(engine::PointerEventData&) {
    // A click arriving while a drag is on does not count as a tap.
    if (disabled || isDragging) return;
    engine::Debug::Log("card tapped " + gameObject()->name());
    OnPointerClickEvent.Invoke();
}

void KVCardVisualMP::OnPointerUp(engine::PointerEventData&) {}

void KVCardVisualMP::OnBeginDrag(engine::PointerEventData&) {}

// The flag is set by movement, not by OnBeginDrag, and holds until OnEndDrag.
void KVCardVisualMP::OnDrag(engine::PointerEventData&) {
    isDragging = true;
}

void KVCardVisualMP::OnEndDrag(engine::PointerEventData&) {
    isDragging = false;
}

}  // namespace KorvelMP
