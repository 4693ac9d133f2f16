#pragma once
// The deck shuffle at the dealer's seat. Build(parent) once; per deal parent it to the dealer's dealing point,
// activate it and call StartShuffle(then): `then` runs when the deck is whole again. Disabling it stops the shuffle.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace Korvel {

class ShuffleAnimation final : public engine::Behaviour {
public:
    static constexpr float kSpreadSeconds = 0.3f;
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kFinalSeconds = 0.2f;
    static constexpr float kVolume = 0.35f;

    /// The animation under `parent`, inactive, with its seven rectangles, the card-deal sound and five riffles.
    static ShuffleAnimation* Build(engine::Transform* parent);

    engine::Handle<engine::Transform> CenterCard;
    engine::Handle<engine::Transform> LeftCardsHolder, RightCardsHolder;
    engine::Handle<engine::Transform> LeftTopCard, LeftBottomCard;
    engine::Handle<engine::Transform> RightTopCard, RightBottomCard;
    engine::ClipPtr CardDeal;
    /// Riffle steps before the final one.
    int MaxShuffleCount = 5;
    std::vector<engine::Handle<engine::Image>> suffleCards;
    std::string defaultBg = "back/0";
    /// The card back in use; follows the shop's card-back choice.
    static inline std::string cardBackImage;
    /// Riffle steps done in the running shuffle.
    int ShuffleCount = 0;

    /// Halves out, the riffle steps, the top cards in, then `continuation` (0.3 s + 0.1 s a riffle + 0.2 s).
    /// A shuffle already running is dropped without its continuation.
    void StartShuffle(std::function<void()> continuation);
    /// Stops every motion of the seven rectangles and of the animation itself.
    void KillAllTween();

private:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void DoShuffle(std::function<void()> continuation);

    engine::Subscription backChanged_;
};

}  // namespace Korvel
