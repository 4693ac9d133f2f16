#pragma once
// The shuffle shown at the dealer's seat before a deal: the two half-packs part, their bottom cards fly onto the
// middle card MaxShuffleCount times with a step sound each, then the two top cards follow and the shuffle ends.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

class KVShuffleAnimMP final : public engine::Behaviour {
public:
    static constexpr float kPartSeconds = 0.3f;
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kLastStepSeconds = 0.2f;
    static constexpr float kStepVolume = 0.35f;

    // Scene data.
    engine::Handle<engine::Transform> CenterCard;
    engine::Handle<engine::Transform> LeftCardsHolder, RightCardsHolder;
    engine::Handle<engine::Transform> LeftTopCard, LeftBottomCard;
    engine::Handle<engine::Transform> RightTopCard, RightBottomCard;
    engine::ClipPtr CardDeal;
    int MaxShuffleCount = 3;
    std::vector<engine::Handle<engine::Image>> suffleCards;
    std::string defaultBg;

    static inline std::string cardBackImage;
    int ShuffleCount = 0;

    void StartShuffle(std::function<void()> callback);
    void DoShuffle(std::function<void()> callback);
    void KillAllTween();

private:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
