#pragma once
// Base of the app's popups and panels: Show fades the panel's canvas in and springs its window to ScaleTo;
// Hide fades the canvas out and then puts the window's scale at 0. The panel's object stays active throughout.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace Korvel {

class CommonPanel : public engine::Behaviour {
public:
    /// Raised by every Show; the table's particle effects stop on it.
    static inline engine::Event<> hideAllParticles;

    // CommonPopup has a Show and a Hide of its own arguments that hide these; callers holding a CommonPanel reach
    // these, a popup's callers its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    /// `endCallBack` runs once the window has finished scaling in.
    virtual void Show(std::function<void()> endCallBack = {});
    /// `endCallback` runs once the fade-out has finished.
    virtual void Hide(std::function<void()> endCallback = {});
#pragma GCC diagnostic pop

    engine::Handle<engine::Transform> window;
    engine::Vector3 ScaleTo{0.9f, 0.9f, 1};
    float ScaleInDuration = 0.3f;
    float ScaleOutDuration = 0.25f;
    bool Scale = true;

    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Sequence TransitOutSequence;
    engine::Tween TransitInTween;

protected:
    CommonPanel() = default;
    void OnEnable() override;
};

}  // namespace Korvel
