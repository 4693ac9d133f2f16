#pragma once
// The card table's scene root: on start it builds the deck and the seats and starts the match, and it holds the
// running match's analytics context. The scene flow lives above the kit, so the root reaches it through
// `sceneFlow`, which the scene flow fills in when it wakes and empties when it is destroyed; an empty hook is skipped.

#include <functional>
#include <string>

#include "cardgame/kit/Deck.h"
#include "cardgame/kit/GameController.h"
#include "cardgame/kit/PlayerPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/ui/Screen.h"

namespace ZUNDRA_KIT {

class GameManager final : public engine::Behaviour {
public:
    struct SceneFlowHooks {
        std::function<void()> GenerateUniqueID;
        std::function<void()> ReloadCurrentGameScene;
    };
    static inline SceneFlowHooks sceneFlow;
    static inline engine::SceneInstance<GameManager> instance;

    /// Deletes the session file and reloads the table scene.
    void Restart();
    void LoadUtilitySceneforEditor() {}

    engine::Handle<Deck> m_Deck;
    engine::Handle<PlayerPool> m_PlayerPool;
    engine::Handle<GameController> m_GameController;
    std::string AnalyticsPrefix;
    engine::ScreenOrientation m_GameOrientation = engine::ScreenOrientation::Portrait;
    int CallIgnoreValue = -1000;
    std::string CurrentlyPlaying, GameType, GameMode, RuleType, BetAmount;
    std::string TrumpType, Challenge, IsClientHighestBidder;
    std::string FirstCardSq, SecondCardSq, FullCardSet;
    int HighestBid = 0, HighestBidderIndex = 0;
    int ClientTotalPoints = 0, OpponentTotalPoints = 0;
    int LeadCount = 0;
    int TeamWin = 0;
    bool IsGameEnd = true;
    std::string DuID, PID, MATCHID;
    /// Raised after every trick with the winning seat.
    engine::Event<int> allHandCompleteCallback;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace ZUNDRA_KIT
