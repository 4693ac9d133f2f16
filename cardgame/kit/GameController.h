#pragma once
// Runs a match: chooses each deal's starting seat, offers to resume a saved match, keeps the match state and
// writes it to the session file after every card, trick and deal, and ends the match. A game's controller
// derives from it and fills in the match-end test, the final score and its own extra state.

#include <cstdint>
#include <functional>
#include <string>

#include "cardgame/kit/Deck.h"
#include "cardgame/kit/Game.h"
#include "cardgame/kit/GameDataController.h"
#include "cardgame/kit/IGameData.h"
#include "cardgame/kit/Player.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace ZUNDRA_KIT {

class GameController : public engine::Behaviour {
public:
    /// A session file above this size is not read: a match state is a few kilobytes.
    static constexpr std::uintmax_t kMaxSessionFileBytes = 1 << 20;

    void Init(const PlayerList& seats, engine::Handle<Deck> tableDeck);
    /// Reads the session file into the match state; false (state unchanged) when off, absent or invalid.
    bool LoadGameData();
    void KeepDataAndStartFresh();

    void SetGameStateData(const RoundList* previousRounds, const RoundRef& currentRound);
    void SaveGamedatas();
    void SaveGameData(const GameDataRef& finishedGame);
    void ClearGameStateData();
    void OnCurrentGameCompleted();
    void ReInitializeGame();
    void FinishMatch();
    void OnCurrentGameSkipped(int nextStarter);
    void onCurrentGameDismissed();
    void RemoveSavedGameData();

    virtual void OnGameControllerInitialized();
    virtual void SetExtraData() {}
    virtual bool ProceedToNextGame() = 0;
    virtual void FinalScoreCalculation() = 0;
    /// Base: resumes at once.
    virtual void PromptPreviousGameDataLoaded(std::function<void(bool resume)> answer);
    virtual void SetGameStartStats() {}
    /// false when the game is not the player's own (bots watched), which raises no OnNewGameStart.
    virtual bool IsPlayersOwnGame() const { return true; }
    /// Base: continues at once.
    virtual void PromptGameDismissal(std::function<void()> callback);

    engine::Handle<Game> m_Game;
    std::string m_saveFilename;
    PlayerList players;
    SharedCardList cards = NewCardList();
    engine::Handle<GameDataController> gameDataController;
    bool resumeGame = false;
    GameDataStateRef mGameData;
    engine::Handle<Deck> deck;
    bool shouldSaveGameData = true;
    bool WasLastGameDismissed = false;
    int gameStarterIndex = 0;
    std::string SessionDataLocation;

    /// Raised when a match starts fresh (not resumed or declined).
    static inline engine::Event<> OnNewGameStart;
    /// Runs before every write of the session file; the classic table hands the match's game id to the reminder
    /// scheduler here (the scheduler lives above the kit).
    static inline std::function<void(const IGameData& state)> beforeSessionSave;
    /// Runs after every deletion of the session file; the reminder scheduler forgets the saved match's id here.
    static inline std::function<void()> afterSessionDelete;

protected:
    GameController() = default;
    GameController(const GameController&) = default;

    /// Starts the next deal on the deal engine with this controller's five callbacks.
    void StartDeal();

private:
    void InstallFreshState();
    int FinishedDealsModuloSeats() const;
};

}  // namespace ZUNDRA_KIT
