#pragma once
// Hands the offline table the scene switcher's input freeze and the back key switch. Installed while its object
// lives.

#include "engine/core/Behaviour.h"
#include "offline/IOfflineServices.h"

namespace Korvel {

class OfflineServicesBridge final : public engine::Behaviour, public IOfflineServices {
public:
    void ToggleInput(bool on) override;
    void SetBackKey(bool on) override;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
