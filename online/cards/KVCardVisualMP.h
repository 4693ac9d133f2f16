#pragma once
// The online table's view of one card: corner labels and suit icons, a middle picture or a pip grid, a back
// flipped by scaling the two faces along x, a grey overlay that can show the face for a moment, and a tap event.

#include <array>
#include <functional>
#include <string>

#include "cardgame/kit/CardStyle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "online/model/KVCardMP.h"

namespace KorvelMP {

using ZUNDRA_KIT::CardStyle;

class KVCardVisualMP final : public engine::Behaviour,
                             public engine::IPointerClickHandler,
                             public engine::IPointerUpHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
public:
    static constexpr int kPipCells = 13;
    /// Lit pip cells of a value 2..10, row = value - 2.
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
    engine::Handle<engine::Image> m_BackImages;
    /// The grey overlay; it carries a button.
    engine::Handle<engine::GameObject> m_DisabledOverlay;

    /// Filled by the pools; the view raises only OnPointerClickEvent.
    engine::UIEvent<> OnPointerClickEvent, OnPointerUpEvent, OnBeginDragEvent, OnDragEvent, OnEndDragEvent;

    CardStyle cardStyle = CardStyle::SIMPLE;
    /// The rectangle every card tween acts on.
    engine::Handle<engine::Transform> Rect;
    /// How many times UpdateCardUI ran.
    int count = 0;
    int cardValue = 0;
    KVCardType cardType = KVCardType::NONE;
    bool isDragging = false;

    /// Fills the face; `middleImage` and `backImage` may be empty.
    void Init(int value, KVCardType suit, const std::string& icon, const std::string& middleImage,
              const std::string& backImage);
    /// Turns the view into another card with the builder's pictures and pure red or black labels.
    void UpdateCardUI(KVCardType suit, int value);
    /// A style other than SIMPLE shows the pips of a value 2..10; everything else the middle picture.
    void SetCardStyle(CardStyle style);
    void CreatePattern();
    /// Turns the card over and toggles the flag; with `anim` false it turns at once.
    void Flip(float duration, std::function<void()> completeCallback = {}, bool anim = true);
    /// Shows the back (or the front) over `duration`, at once for 0; the flag stays as it is.
    void FlipToBack(float duration, std::function<void()> completeCallback = {});
    void FlipToFront(float duration, std::function<void()> completeCallback = {});
    /// Greys the card; a tap on the overlay shows the face for a second, then runs `clickCallback`.
    void SetDisabled(bool toggle, std::function<void()> clickCallback = {});
    /// Waits `delay` seconds on this view, then runs `action`.
    engine::Routine DelayedAction(float delay, std::function<void()> action);
    /// Stops the flips and every tween of the view's rectangle.
    void KillTweens();

    bool Flipped() const { return flipped; }
    void Flipped(bool value) { flipped = value; }
    bool Disabled() const { return disabled; }

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// Closes `hide` and opens `show` over `duration` (both at once for 0).
    void Turn(engine::Transform* hide, engine::Transform* show, float duration, std::function<void()> done);
    void OnOverlayTap(const std::function<void()>& clickCallback);
    /// A second after the face shows, the back again.
    void TurnBackLater();
    void ShowFace(KVCardType suit, int value, const std::string& icon, const std::string& middle, bool engineColours);

    bool flipped = false;
    bool disabled = false;
    engine::Sequence flipSequence;
};

}  // namespace KorvelMP
