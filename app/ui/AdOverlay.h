#pragma once
// The full-screen advert of the desktop ad networks: above every scene, it names the network, the format and the
// placement, counts down a rewarded advert and offers its close button. It takes input and runs on unscaled time
// while the game's input and time are frozen.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "platform/vendors/AdScreen.h"

namespace Korvel {

class AdOverlay final : public engine::Behaviour, public platform::vendors::IAdScreenView {
public:
    /// Builds the overlay on a persistent root object named "AdOverlay"; the advert is its child "Advert".
    static AdOverlay* Build();

    void Present(const platform::vendors::ShownAd& ad) override;
    void Dismiss() override;

    engine::Handle<engine::GameObject> advert;
    engine::Handle<engine::Text> title, format, placement, countdown;
    engine::Handle<engine::Button> close;
    engine::Handle<engine::GraphicRaycaster> raycaster;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Korvel
