#pragma once
// The avatar widget of one seat: a picture avatar or an animated character in an optional frame, the seat's name
// plate, an optional score box, the scale-up while it is the seat's turn, and a reaction with a voice after
// tricks. A widget whose parent is one of the four seat objects ("PlayerBottom", "PlayerRight", "PlayerTop",
// "PlayerLeft") is a seat widget: it loads the seat's looks when it starts and follows the turn and trick events.
// Any other widget (bid panel, score boards, lobbies) does nothing by itself.

#include <array>
#include <random>
#include <string>

#include "app/table/ProfileSlots.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace AnimAvater {
class AnimAvatarRef;
class AnimAvaterScript;
}  // namespace AnimAvater

namespace ZUNDRA_KIT {
class GameManager;
}

namespace QZ {
class UserManager;
}

namespace Korvel {

class AvatarLoader;

class AvatarUI final : public engine::Behaviour {
public:
    static constexpr float kDiameter = 170;
    static constexpr float kScaleSeconds = 0.3f;
    static constexpr float kReactionRestartSeconds = 2;
    static constexpr const char* kDefaultName = "You";
    static constexpr const char* kNameKey = "username";

    /// Raised with the seat whose turn begins, or -1 when no turn runs; every seat widget follows it.
    static inline engine::Event<int> PlayerTurnCallback;
    /// The widget scaled up last; reads null once that widget is gone.
    static inline engine::Handle<AvatarUI> LastPlayerToTurn;

    /// A finished widget under `parent`: round avatar disc (picture group and character holder), frames, the ring
    /// (timer, glow, dealer mark, bid bubble; an AvatarLoader on `rt`), name plate below and a hidden score box.
    /// Shows picture avatar 500 until looks are loaded. `catalogue` supplies the animated characters.
    static AvatarUI* Build(engine::Transform* parent, AnimAvater::AnimAvatarRef* catalogue, float diameter = kDiameter,
                           const std::string& name = "AvatarUI");

    AvatarUI();

    /// Applies the seat's stored avatar, frame and name (run at start for seat widgets).
    void LoadAvatar();
    /// Applies an avatar id: -1 keeps the look, 0..7 a character, 500 and above picture id - 500.
    /// Other ids keep the look. Returns whether the look changed.
    bool ApplyAvatarId(int avatarId);
    void ShowAnimAvater(int character);
    void ShowOldAvater();
    /// Shows the catalogue's frame `frameId` (none: every frame layer hidden) and records it for the seat.
    /// Ignored at the online stake table.
    void ChnageFrame(int frameId);
    /// Applies the frame stored for `seat`, when there is one of 0 or more.
    void ShowFrame(int seat);
    void SetSpriteAvatar(const std::string& picture);
    void HideProfilePic();
    void ShowProfilePic();
    /// The name label; null at seat 0 once the player has chosen a name, so restored names leave it alone.
    engine::Text* GetAvatarText() const;
    /// Sets the name label, except at seat 0.
    void SetAvatarName(const std::string& text);
    /// Seat 0: the player's stored name ("You" until chosen); other widgets: the label's text.
    std::string GetAvatarName() const;
    int GetAvatarIndex() const { return myIndex; }
    engine::Text* GetScoreText() const { return ScoreText.get(); }
    void SetScoreboxView(ProfileViewOptions option);
    void HideScorePanel();
    bool IsNewAvater() const { return !isOldAvaterActive; }
    engine::Vector2 GetProfilePosition() const;
    engine::Vector2 GetProfileLocalPosition() const;
    /// The avatar's button: opens the profile editor on this seat's looks.
    void OnAvaterClick();
    /// End of a trick won by `winner`: seat 0 draws the reaction, seat 1 moves the reaction lists on 2 s later,
    /// and the reacting seat's character plays it with its voice.
    void RoundComplete(int winner);
    void RestartAnimAvatarBehaviour();
    /// Puts this widget's avatar on `target` (the bid panel's top bidder).
    void SetAvatarToTopBidder(AvatarUI* target) const;
    /// Turn highlight: this seat grows (the one grown before shrinks), -1 shrinks it, other seats are ignored.
    void ChangeAvatarScale(int seat);
    void ChangeScale(bool big);

    /// The ring on `rt`, if the widget has one.
    AvatarLoader* GetLoader() const;
    /// The seat whose object is called `parentName`, or -1.
    static int SeatOf(const std::string& parentName);

    // Scene data.
    /// The disc under the avatar whose tap opens the avatar and frame chooser.
    engine::Handle<engine::Button> avatarButton;
    engine::Handle<engine::Image> AvatarImage;
    engine::Handle<engine::Text> AvatarName;
    engine::Handle<engine::Text> ScoreText;
    engine::Handle<engine::Image> BorderImage;
    engine::Vector2 SidePanelPosition{0, 0};
    engine::Vector2 TopDownPosition{0, 0};
    engine::Handle<engine::GameObject> oldAvater;
    engine::Handle<AnimAvater::AnimAvaterScript> newAvater;
    /// Element 0: the name label's local position at the top seat.
    std::array<engine::Vector2, 2> namePositions{};
    engine::Handle<engine::Transform> rt;
    engine::Handle<engine::Image> oldProfileFrame;
    engine::Handle<engine::Image> newProfileFrameTop, newProfileFrameBottom;

    // Run time.
    bool isOldAvaterActive = true;
    engine::Handle<engine::Transform> scoreBox;
    std::mt19937 random;
    bool isGamePlayAvatar = false;
    bool isMyNameUpdated = false;
    int myIndex = -1;
    QZ::UserManager* m_UserManager = nullptr;
    engine::Tween scallTween;
    engine::Vector3 normalSize{1, 1, 1};
    engine::Vector3 bigSize{1.2f, 1.2f, 1};

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PlayReaction();
    static void StoreItem(const char* type, int id, int seat);

    engine::Handle<ZUNDRA_KIT::GameManager> table_;
    engine::Subscription trickDone_;
    engine::Subscription turn_;
};

}  // namespace Korvel
