#pragma once
// Marks which seat holds the pair.

#include "app/table/PlayerIdentity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Korvel {

class KorvelMarriageIcons final : public engine::Behaviour {
public:
    /// The four icons, hidden, beside the four seats of the portrait table under `parent`.
    static KorvelMarriageIcons* Build(engine::Transform* parent);

    void ActivateMarriageOf(PlayerIdentity seat);
    void DeactivateAllMarriageIcons();

    engine::Handle<engine::GameObject> ClientMarriageIcon;
    engine::Handle<engine::GameObject> RightPlayerMarriageIcon;
    engine::Handle<engine::GameObject> TopPlayerMarriageIcon;
    engine::Handle<engine::GameObject> LeftPlayerMarriageIcon;
};

}  // namespace Korvel
