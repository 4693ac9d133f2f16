#pragma once
// The older slider bid panel of the offline table, which no table opens any more: a slider over a row of tick
// marks with the bid shown above it, minus, plus, hint and confirm buttons. A scene may still bind it.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Korvel {

class BidPanel final : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    engine::Handle<engine::Button> plusBtn, minusBtn, hintBtn, confirmBtn;
    engine::Handle<engine::Slider> m_BidSlider;
    engine::Handle<engine::Text> bidEditText;
    engine::Handle<engine::GameObject> m_Bidbits;        ///< the tick template, the first tick
    engine::Handle<engine::GameObject> m_BidbitsHolder;  ///< the row of ticks
    engine::Handle<engine::Animator> anim;
    engine::Event<> OnSliderPointerUpEvent;
    std::vector<engine::Handle<engine::GameObject>> Bidbits;

    /// The slider's range min..max, one labelled tick per value along the row; shows min.
    void Init(int min, int max);
    /// "Nil" for 0, else the number; the slider moves to the bid.
    void SetBidUI(int bid);
    /// The slider's value, truncated toward zero, as the bid text.
    void OnSliderUpdated();
    /// The text's whole-number value as the bid text.
    void ApplyBidText(const std::string& text);
    /// The bid text's whole-number value; 0 when it is not a number ("Nil" included).
    int GetBid() const;
    void ApplyMinusBtn(Action action) { Only(minusBtn, std::move(action)); }
    void ApplyPlusBtn(Action action) { Only(plusBtn, std::move(action)); }
    void ApplyConfirmBtn(Action action) { Only(confirmBtn, std::move(action)); }
    /// The action becomes the only listener of the slider's pointer-up event.
    void ApplySliderChange(Action action);
    void OnSliderPointerUp() { OnSliderPointerUpEvent.Raise(); }
    /// The hint button runs the action, then pops the bid text with the panel's animator held still meanwhile.
    void ApplyHintBtn(Action action);
    void ShowPanel();
    /// Plays the panel's "hide" animation; its end (`disableGameobject`) puts the panel away.
    void HidePanel();
    void disableGameobject();

private:
    void OnDestroy() override;
    static void Only(const engine::Handle<engine::Button>& button, Action action);
    engine::Subscription sliderUp_{};
    bool hasSliderUp_ = false;
    engine::Sequence hintPop_;
};

}  // namespace Korvel
