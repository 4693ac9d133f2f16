#pragma once
// The popup registry of the lobby and table scenes: finds each popup by kind and shows or hides the shared
// dimming background behind popups.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace PopupSystem {

enum class Popup {
    Profile = 0,
    Store = 1,
    AvatarPreview = 2,
    PlayerProfile = 3,
    EditProfile = 4,
    SpritePreview = 5,
    BetSelectionView = 6,
    DailyBonusView = 7,
    RewardPopupView = 8,
};

class PopupManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<PopupManager> instance;
    static PopupManager* Get() { return instance.get(); }

    /// The popup object registered for that kind; null when none is.
    engine::GameObject* Popup(PopupSystem::Popup p) const;
    void ShowBackground(bool show);

    // Scene data.
    engine::Handle<engine::GameObject> background;
    std::vector<engine::Handle<engine::GameObject>> allPopups;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace PopupSystem
