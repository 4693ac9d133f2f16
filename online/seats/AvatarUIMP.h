#pragma once
// Who sits at one seat of the online table: an animated character or a picture avatar, its frame, the name line
// and the characters' reactions after a trick. The device's seat always shows the player's own choice.

#include <array>
#include <random>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace AnimAvater {
class AnimAvaterScript;
}

namespace KorvelMP {

class AvatarUIMP final : public engine::Behaviour {
public:
    static constexpr int kPictureAvatarBase = 500;
    static constexpr float kReactionRestartSeconds = 2;

    /// The seat views by local seat; a slot reads null once its view is gone.
    static inline std::array<engine::Handle<AvatarUIMP>, 4> Instances;

    // Scene data.
    /// Local seat 0..3; any other value (the bid panel's title view) is not registered.
    int MyIndex = -1;
    engine::Handle<engine::Image> AvatarImage;
    engine::Handle<engine::Text> AvatarName;
    engine::Handle<engine::GameObject> oldAvater;
    engine::Handle<AnimAvater::AnimAvaterScript> newAvater;
    engine::Handle<engine::Image> oldProfileFrame;
    engine::Handle<engine::Image> newProfileFrameTop, newProfileFrameBottom;

    // Run time.
    bool isOldAvaterActive = false;
    int usingFrameIndex = -1;
    std::mt19937 random;

    /// Below 500 an animated character, else picture avatar id - 500.
    void LoadAvatar(int avatarIndex);
    void ShowAnimAvater(int name);
    void ShowOldAvater();
    /// A frame id without a picture hides every frame layer.
    void LoadFrame(int index);
    /// Seats 1..3 only: the device's seat keeps the player's own choice.
    void SetAvatarAndFrame(int avatarIndex, int frameIndex);
    /// Sets the name line, except on seat 0.
    void SetAvatarName(const std::string& s);
    std::string GetAvatarName() const;
    void SetSpriteAvatar(const std::string& picture);
    void ShowFrame(int index);
    void SetAvatarToTopBidder(AvatarUIMP* bidder) const;
    void SetFrameToTopBidder(AvatarUIMP* bidder) const;
    /// The end-of-trick reaction of the trick won by local seat `winIndex`.
    void RoundComplete(int winIndex);
    void RestartAnimAvatarBehaviour();

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Subscription react_;
};

}  // namespace KorvelMP
