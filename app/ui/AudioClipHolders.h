#pragma once
// The scene components that hold the app's sound clips; each publishes the first that wakes.

#include <vector>

#include "app/ui/CustomAudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace Korvel {

template <class T>
class ClipHolder : public engine::Behaviour {
public:
    static inline engine::SceneInstance<T> instance;

private:
    void Awake() override { instance.Claim(static_cast<T*>(this)); }
    void OnDestroy() override { instance.Release(static_cast<T*>(this)); }
};

/// Interface sounds.
class CommonUIAudioClips final : public ClipHolder<CommonUIAudioClips> {
public:
    CustomAudioClip BUTTON_CLICK, CONFETTI_CONE, SWIPE;
};

/// Card-table sounds of both tables.
class CommonCardGameAudioClipDB final : public ClipHolder<CommonCardGameAudioClipDB> {
public:
    CustomAudioClip TRUMP_BREAK, LOSE_MATCH, MATCH_WIN, CLIENT_TURN, CARD_DEAL, CARD_SORT, GAME_WIN, NEHIII;
};

/// The game's spoken calls and challenge sounds.
class KorvelSounds final : public ClipHolder<KorvelSounds> {
public:
    static constexpr int kLowestBid = 16;
    /// The clip of bid b sits at b - 16.
    std::vector<engine::ClipPtr> Calls;
    CustomAudioClip DOUBLE, REDOUBLE, SET, SINGLE, TRUMP_REVEAL, OHNO, PASS;
};

/// An older holder; nothing plays from it.
class AudioClipDatabase final : public ClipHolder<AudioClipDatabase> {
public:
    CustomAudioClip TRUMPBREAK, BUTTON_CLICK, CARD_SORT, CARD_DEAL, LEAD_WIN, MATCH_WIN, EMOJI_LAUGH, EMOJI_CRY,
        EMOJI_ANGRY, EMOJI_WINK, TICKTOCK, LOSE_MATCH, CLIENT_TURN;
};

}  // namespace Korvel
