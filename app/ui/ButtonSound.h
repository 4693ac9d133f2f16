#pragma once
// Beside a button: a pressed look (96 % of the size while held) and the click sound on a full click.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace Korvel {

class ButtonSound final : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler {
public:
    static constexpr float kPressedScale = 0.96f;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;

    engine::Handle<engine::Transform> Rect;
    engine::Vector3 OrininalSCale = engine::Vector3::one();

private:
    void Start() override;
};

}  // namespace Korvel
