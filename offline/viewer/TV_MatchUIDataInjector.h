#pragma once
// Turns the offline table into a watched live match when a live match was picked: the card's players in the
// seats, a drifting viewer count, a loading cover over a muted start, and a tap-catching overlay that offers the
// player to play the game. Without a picked match the table stays an ordinary one.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace RIZUVO {

class FakeLoaderController;

class TV_MatchUIDataInjector final : public engine::Behaviour {
public:
    static constexpr const char* kExitMessage = "Are you sure you want to exit?";

    /// Replaces the seat holders by a copy of `holders` and sets the watched match up again.
    void SetAvatarHolders(const std::vector<engine::Handle<engine::GameObject>>& holders);
    void Show_GOTOGAME_Confirmation(engine::Handle<engine::GameObject> overlayBtn);
    void ShowExitWindow(engine::Handle<engine::GameObject> overlayBtn);
    /// The watched match is set up (not an ordinary table, and the counts matched).
    bool IsWatching() const { return watching_; }

    std::vector<engine::Handle<engine::GameObject>> AllAvatarHolders;
    engine::Handle<engine::GameObject> FakeLoaderHolder;
    std::vector<engine::Handle<engine::Button>> AllButtonsToDeactivate;
    engine::Handle<engine::Button> BackButton;
    engine::Handle<engine::Text> ViewCountText;
    bool CreateOverlay = true;
    bool SoundOn = true;
    bool VibrationOn = true;

    // What the set-up made.
    engine::Handle<FakeLoaderController> loader;
    engine::Handle<engine::GameObject> overlay;
    engine::Handle<engine::GameObject> backClone;
    /// Seconds between viewer-count steps, drawn once per watched match.
    float viewStep = 0;

private:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void SetUp();
    void ViewCountStep();
    engine::Routine CountViewers();
    void ShowOverlay(const engine::Handle<engine::GameObject>& overlayBtn);

    bool watching_ = false;
    engine::RoutineId counting_;
};

}  // namespace RIZUVO
