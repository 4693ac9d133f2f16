#pragma once
// One deal: gives out (or restores) the hands, runs the bidding and the tricks, and hands the state back to the
// match controller through its callbacks at every save point. A derived game replaces steps through the virtuals.

#include <functional>
#include <optional>
#include <vector>

#include "cardgame/kit/Call.h"
#include "cardgame/kit/GameData.h"
#include "cardgame/kit/IGameData.h"
#include "cardgame/kit/Player.h"
#include "cardgame/kit/Round.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace ZUNDRA_KIT {

/// The match controller's side of a deal.
struct GameCallbacks {
    Round::HandCallback dataSaveCallback;                      ///< save after a card or a trick
    std::function<void(const GameDataRef&)> saveGameCallback;  ///< deal set up or result recorded
    std::function<void()> gameFinishedCallback;                ///< deal over, score board closed
    std::function<void()> gameDismissCallback;                 ///< deal dismissed
    std::function<void(int nextStarter)> forceSetGameStarter;  ///< starter forced after a cut-short deal
};

class Game : public engine::Behaviour {
public:
    void Init(const PlayerList& seats, SharedCardList deckCards, int starter, GameDataStateRef state,
              GameCallbacks callbacks);
    void InitRoundFromHand(int handCount);
    void SaveRoundData();
    void OnRoundCompleted(const RoundRef& round);
    void ReinitializeRound();
    void OnAllRoundCompleted();
    void SaveGame();
    /// Ends the deal before its last trick: every hand is reset, then 1.25 s after the last reset the deal
    /// completes as a full one would.
    void SkipGame();

    virtual void OnGameInitialized();
    virtual void StartGame();
    virtual void DistributeCards() = 0;
    virtual void DistributeExistingCards();
    virtual bool ProceedToNextRound() = 0;
    virtual bool CheckGameValidity() { return true; }
    virtual GameDataRef CalculateScoreData(const GameDataRef& previousGame, const RoundList& rounds) { return nullptr; }
    virtual OrderedMap<int, int> CalculateScore(const RoundList& rounds) = 0;
    virtual std::optional<OrderedMap<int, float>> GetExtraScore() { return std::nullopt; }
    virtual void ShowScoreboard(std::function<void()> callback) = 0;
    void StartRound();

    /// The match's finished deals: the state's own list.
    std::vector<GameDataRef>& previousGameData() { return gameData->AllGameData(); }

    engine::Handle<Call> m_CallSystemObject;
    PlayerList players;
    RoundList previousRoundData;
    SharedCardList cards = NewCardList();
    GameDataRef currentGameData = std::make_shared<GameData>();
    int gameStarterIndex = 0;
    int currentGameIndex = 0;
    Round::HandCallback dataSaveCallback;
    std::function<void(const GameDataRef&)> saveGameCallback;
    std::function<void()> gameFinishedCallback;
    std::function<void(int)> forceSetGameStarter;
    std::function<void()> gameDismissCallback;
    engine::Handle<Round> m_Round;
    GameDataStateRef gameData;
    bool resumeGameState = false;
    bool resumeCall = true;
    bool dataSavedAlready = false;
    OrderedMap<int, SharedCardList> NonPlayedCardsOfPlayers;

protected:
    Game() = default;
    Game(const Game&) = default;

    int SeatCount() const { return static_cast<int>(players.size()); }
};

}  // namespace ZUNDRA_KIT
