#pragma once
// The on-screen view of one card: corner ranks and suit marks, a centre picture or pips, a back, a flip between
// the two sides, a greyed disabled state, and the pointer and drag events a hand listens to.

#include <array>
#include <functional>
#include <string>

#include "cardgame/kit/CardStyle.h"
#include "cardgame/kit/CardType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace ZUNDRA_KIT {

class CardVisual final : public engine::Behaviour,
                         public engine::IPointerClickHandler,
                         public engine::IPointerUpHandler,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    static constexpr int kPipCells = 13;
    /// Lit pip cells of the number cards 2..10 in the detailed style, row = value - 2.
    static const std::array<std::array<bool, kPipCells>, 9> pattern;

    // Parts of the card template.
    engine::Handle<engine::Image> m_Icon0, m_Icon1;
    engine::Handle<engine::Text> m_Text0, m_Text1;
    engine::Color m_Red{1, 0, 0, 1};
    engine::Color m_Black{0, 0, 0, 1};
    engine::Handle<engine::Image> m_MiddleImage;
    engine::Vector3 m_MiddleImageScale0 = engine::Vector3::one();
    engine::Vector3 m_MiddleImageScale1 = engine::Vector3::one();
    engine::Handle<engine::Image> m_MiddleImage2;
    engine::Handle<engine::Transform> m_Front, m_Back;
    engine::Handle<engine::GameObject> m_PatternParent;
    std::array<engine::Handle<engine::Image>, kPipCells> m_PatternChildren;
    engine::Ease m_FlipPhase0Ease = engine::Ease::InExpo;
    engine::Ease m_FlipPhase1Ease = engine::Ease::OutExpo;
    engine::Handle<engine::Image> m_BackImage;
    /// The grey overlay; it carries a button for the optional tap action.
    engine::Handle<engine::GameObject> m_DisabledOverlay;

    engine::UIEvent<> OnPointerClickEvent, OnPointerUpEvent, OnBeginDragEvent, OnDragEvent, OnEndDragEvent;

    engine::Handle<engine::Transform> Rect;

    /// Fills the face. `middle` and `back` may be empty. A value outside 0 and 2..14 throws std::invalid_argument.
    void Init(int value, CardType type, const std::string& icon, const std::string& middle, const std::string& back);
    /// DETAILED on a number card 2..10 shows the pips; anything else shows the centre picture.
    void SetCardStyle(CardStyle style);
    void CreatePattern();
    /// Turns the card over: `Flipped` changes now, the two halves take `duration` / 2 each.
    void Flip(float duration, std::function<void()> completeCallback = {});
    /// Greys the card (no pointer events) and shows the overlay; a tap on the overlay runs `clickCallback`.
    void SetDisabled(bool toggle, std::function<void()> clickCallback = {});
    /// Stops every motion of the view and its sides. A flip under way ends on its final side.
    void KillTweens();

    /// True while the back shows.
    bool Flipped() const { return flipped; }
    bool Disabled() const { return disabled; }
    bool IsDragging() const { return isDragging; }
    int cardValue = 0;
    CardType cardType = CardType::NONE;

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    void Awake() override;
    void OnDestroy() override;
    /// Puts both sides at rest: the face for a card face up, the back for one face down.
    void ShowSide(bool backShowing);
    /// Kills the view's tweens; with `finishFlip` a flip under way first jumps to its end (callback included).
    void StopMotion(bool finishFlip);

    bool flipped = false;
    bool disabled = false;
    bool isDragging = false;
    engine::Sequence flipSequence;
};

}  // namespace ZUNDRA_KIT
