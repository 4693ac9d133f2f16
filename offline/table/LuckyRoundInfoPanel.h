#pragma once
// The lucky round's deal card. Build(parent, play) once; SetPanel(trump, bid, word) fills and opens it and pops
// its play button in after 1.5 s; the button calls `play`, which closes it through HidePanel(then).

#include <functional>
#include <string>

#include "app/ui/CommonPanel.h"
#include "cardgame/kit/ICard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel {

class LuckyRoundInfoPanel final : public CommonPanel {
public:
    static constexpr float kPlayDelay = 1.5f;
    static constexpr float kPlayPopSeconds = 0.25f;

    /// The card over `parent`, inactive; its play button runs `play`.
    static LuckyRoundInfoPanel* Build(engine::Transform* parent, std::function<void()> play);

    engine::Handle<engine::Transform> CardHolder;
    engine::Handle<engine::Text> CardTypeTxt, CallText, ChallengeTxt;
    engine::Handle<engine::Image> ChallengeImage;
    std::string DoubleIcon = "icon/star";
    std::string SingleHandIcon = "icon/profile";
    engine::Handle<engine::Transform> PlayBtn;

    /// `challenge` is "SINGLE HAND", "FULL SET", "RE-DOUBLE", "DOUBLE" or "NORMAL". A trump of suit NONE is the
    /// joker.
    void SetPanel(const ZUNDRA_KIT::ICard& trump, int bid, const std::string& challenge);
    /// Pops the play button in.
    void EnablePlay();
    /// Closes the card; `continuation` runs once it has closed.
    void HidePanel(std::function<void()> continuation = {});

private:
    engine::Handle<engine::GameObject> trumpView_;
    engine::Tween playLater_;
};

}  // namespace Korvel
