#pragma once
// The native-advert placeholder at the foot of the table. Build(parent) once (hidden); ShowBanner(true/false)
// shows or hides it. It loads no advert.

#include "engine/core/Behaviour.h"

namespace Korvel {

class KorvelNativeAd final : public engine::Behaviour {
public:
    /// The placeholder across the bottom of `parent`, inactive.
    static KorvelNativeAd* Build(engine::Transform* parent);

    void ShowBanner(bool state);
};

}  // namespace Korvel
