#pragma once
// Small x2 or x4 shield badges that fly to a seat's avatar and stay there until the deal ends.

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"

namespace Korvel {

class DoubleRedoubleShield final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<DoubleRedoubleShield> instance;
    static DoubleRedoubleShield* Get() { return instance.get(); }

    /// The placer stretched over `parent`, with the four seat positions of the portrait table and both badges.
    static DoubleRedoubleShield* Build(engine::Transform* parent);

    /// Places one shield flying from the placer's centre to the seat (local index 0..3); other indices do nothing.
    void SetShieldAtProfile(int index, bool isDouble);
    void MoveToProfile(engine::Transform* shield, engine::Vector3 position, engine::Vector3 scale);
    void ClearOldShields();

    std::array<engine::Handle<engine::Transform>, 4> positions;
    /// Templates; inactive, cloned for each shield.
    engine::Handle<engine::GameObject> x2Fab;
    engine::Handle<engine::GameObject> x4Fab;
    engine::Vector3 playerShildScale{1, 1, 1};
    engine::Vector3 opponentShildScale{1, 1, 1};
    float duration = 0.75f;
    std::vector<engine::Handle<engine::GameObject>> shields;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvel
