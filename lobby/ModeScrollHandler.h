#pragma once
// The lobby's mode carousel: one card in the middle, its neighbours at the sides, a dot per card beneath. A swipe
// moves it by one card with wrap-around and re-rolls the background; it also shows the online and private-table
// buttons and names the classic mode's button by an experiment.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "lobby/SwipeController.h"

namespace LOBBY {

class ModeScrollHandler final : public engine::Behaviour {
public:
    /// The mode cards in carousel order; each carries a canvas group.
    std::vector<engine::Handle<engine::Transform>> AllGameModes;
    /// One dot per card, in the same order.
    std::vector<engine::Handle<engine::GameObject>> AllIndicators;
    /// The card in the middle.
    int ScrollStartIndex = 0;
    /// Seconds of one move.
    float TransitionPeriod = 0.2f;
    /// The swipe detector; its object also carries the lobby background.
    engine::Handle<SwipeController> SC;
    /// Freezes the carousel.
    bool stopScrollGameMode = false;
    engine::Handle<engine::GameObject> onlineBtn;
    engine::Handle<engine::GameObject> privateBtn;
    /// The private-table panel (create, join, code input).
    engine::Handle<engine::GameObject> privateTable;
    /// The label of the classic mode's play button.
    engine::Handle<engine::Text> classicOfflineText;
    int experimentOnlineValue = 0;
    int experimentPrivateValue = 0;

    /// The next card (a left swipe) and the previous one (a right swipe).
    void LeftSwipe() { ScrollGameModes(1); }
    void RightSwipe() { ScrollGameModes(-1); }
    void ScrollGameModes(int amount);
    void UpdateExperimentData();
    /// The private-table button: the panel.
    void ShowPrivatetable();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    int Wrap(int index) const;
    void MoveRect(int currentIndex, int newIndex, int multiplier);
    void ScaleIndicator(int index, float scale);

    engine::Subscription loginDone_, left_, right_;
};

}  // namespace LOBBY
