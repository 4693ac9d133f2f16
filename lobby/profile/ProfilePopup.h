#pragma once
// The profile-update popup a seat's avatar opens: previews the seat's avatar (a picture or an animated character)
// and frame, takes the player's picks and on OK hands them back through the opener's callbacks.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Profile {

enum class ShopCategory { Avatar = 0, Frame = 1 };

class ProfilePopup final : public engine::Behaviour {
public:
    /// (picture avatar id, animated character); the id is -1 for an animated choice.
    using SetAvatar = std::function<void(int pictureId, int character)>;
    using SetFrame = std::function<void(int frameId)>;

    static inline engine::SceneInstance<ProfilePopup> Instance;
    /// Opens the store in quick-update mode with the exit action given, false when no store can open; set by the
    /// store's screens.
    static inline std::function<bool(std::function<void()> exit)> openStore;
    /// Shows the previewed animated character in the chooser's holder; set by the store's screens.
    static inline std::function<void(int character)> showCharacter;
    /// Plays the chooser's show animation; set by the store's screens.
    static inline std::function<void()> playShow;

    /// Opens the editor with the seat's current look and frame and runs `open`.
    void ShowPanel(bool isNewAvater, const std::string& playerName, const std::string& avatarImage,
                   engine::Handle<engine::GameObject> animatedHolder, int character, int frameId, SetAvatar setAvater,
                   SetFrame setFrame, std::function<void()> open, std::function<void()> close);

    void OnPopupSelect(const std::string& picture, int id);
    void OnAnimatorPopupSelected(int character);
    void ChnageFrame(int frameId);
    void ChangeShopItem(int id);
    /// Opens the store on top of the chooser; the chooser stays shown when no store can open.
    void OnSelectBtn();
    /// Applies the picks in the order they were made, then closes.
    void OnOkBtn();
    /// Returns from the store, or closes the chooser and runs the opener's close action.
    void OnCloseBtn();

    bool IsShown() const { return shown_; }
    bool okInteractable = false;
    bool closeShown = true;
    bool isNewAvaterSelected = false;
    int selectedName = 0;
    int newSprite = -1;
    int selectedFrameIndex = -1;
    std::vector<ShopCategory> category;
    bool isPart2Opened = false;
    std::string playerNameText;
    /// The previewed picture avatar and frame pictures; empty when none.
    std::string previewAvatar, previewFrame;

    // Scene data, each optional: the window shown while the chooser is on screen, the picture-avatar group with
    // its picture, default frame and frame, the animated holder's two frame images, the name, OK and close.
    engine::Handle<engine::GameObject> view;
    engine::Handle<engine::GameObject> ProfileItem;
    engine::Handle<engine::Image> prifileImg;
    engine::Handle<engine::GameObject> oldAvatarOldFrame;
    engine::Handle<engine::Image> oldAvatarNewFrame;
    engine::Handle<engine::GameObject> animAvaterProfile;
    engine::Handle<engine::Image> newAvatarNewFrameTop, newAvatarNewFrameBottom;
    engine::Handle<engine::Text> playerNameLabel;
    engine::Handle<engine::Button> okayBtn;
    engine::Handle<engine::GameObject> closeBtn;

private:
    void Awake() override;
    void OnDestroy() override;
    void Picked(ShopCategory kind);
    /// Puts the state on the scene's views.
    void Refresh();

    SetAvatar _setAvater;
    SetFrame _setFrame;
    std::function<void()> _close;
    bool shown_ = false;
};

}  // namespace Profile
