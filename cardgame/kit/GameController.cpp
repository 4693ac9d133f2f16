/*
 * Runs a match around one deal engine. Init installs an empty match state, tries to replace it
 * with the saved one, picks the starter and starts a deal; the callbacks passed in StartDeal then
 * bring control back here. Save points arrive in SetGameStateData, a result in SaveGameData, and a
 * finished deal in OnCurrentGameCompleted, which either loops through ReInitializeGame or closes
 * the match. The state object is shared with the deal engine, so both work on the same rounds,
 * hands and calls.
 */
#include "cardgame/kit/GameController.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cardgame/kit/IPlayerCall.h"
#include "engine/core/Bind.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"

namespace ZUNDRA_KIT {

void GameController::Init(const PlayerList& seats, engine::Handle<Deck> tableDeck) {
    SessionDataLocation = engine::Storage::persistentDataPath() + "/" + m_saveFilename + "_sessionData.sav";
    engine::Debug::Log("eventCheck : Game Controller Inited");
    players = seats;
    deck = std::move(tableDeck);
    cards = deck ? deck->cards : NewCardList();
    // Needed before loading, because a failed load leaves the current state in place.
    InstallFreshState();

    if (LoadGameData() && shouldSaveGameData && resumeGame) {
        engine::Debug::Log("RESUME >>>>>");
        // An override may answer later, so everything that depends on the answer happens in the
        // callback and Init returns without starting a deal.
        PromptPreviousGameDataLoaded(engine::Bind(this, [](GameController* controller, bool resume) {
            // Declining deletes the file and drops the loaded state, so the starter below is
            // counted from an empty match and becomes seat 0.
            if (!resume) {
                controller->RemoveSavedGameData();
                controller->InstallFreshState();
            }
            controller->gameStarterIndex = controller->FinishedDealsModuloSeats();
            engine::Debug::Log("Game starter " + std::to_string(controller->gameStarterIndex));
            controller->OnGameControllerInitialized();
        }));
        return;
    }
    gameStarterIndex = FinishedDealsModuloSeats();
    OnGameControllerInitialized();
    if (IsPlayersOwnGame()) OnNewGameStart.Raise();
    SetGameStartStats();
}

void GameController::InstallFreshState() {
    mGameData = gameDataController ? gameDataController->PrepareData() : nullptr;
    if (gameDataController) gameDataController->gameData = mGameData;
    if (!mGameData) engine::Debug::LogError("GameController has no game data controller to make a match state");
}

int GameController::FinishedDealsModuloSeats() const {
    if (!mGameData || players.empty()) return 0;
    // The start moves on one seat per finished deal: after 5 deals with 4 seats it is seat 1. The
    // check above keeps an empty table from dividing by zero.
    return static_cast<int>(mGameData->AllGameData().size() % players.size());
}

bool GameController::LoadGameData() {
    // A match that is not saved (another mode, a watched match) has nothing to resume and leaves the file alone.
    if (!resumeGame || !shouldSaveGameData) return false;
    engine::Debug::Log("Trying to read previously saved game data");
    if (!engine::FileIO::Exists(SessionDataLocation)) {
        engine::Debug::Log("No previously saved game data found. It will be a fresh start");
        return false;
    }
    // The error_code overload does not throw. If the size can't be found, the read below decides;
    // a file of exactly 1048576 bytes is still accepted.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(SessionDataLocation, sizeError);
    if (!sizeError && size > kMaxSessionFileBytes) {
        engine::Debug::LogWarning("Saved game data is too large (" + std::to_string(size) +
                                  " bytes); it will be a fresh start");
        return false;
    }
    auto text = engine::FileIO::ReadAllText(SessionDataLocation);
    if (!text) {
        engine::Debug::LogWarning("Saved game data could not be read; it will be a fresh start");
        return false;
    }
    // The text is parsed into a separate state, so a failure halfway through cannot leave
    // mGameData partly filled.
    GameDataStateRef loaded = gameDataController ? gameDataController->PrepareData() : nullptr;
    std::string error;
    if (!loaded || !loaded->Deserialize(*text, error)) {
        // The file may hold anything: it is described by its size and the reason, never by its content.
        engine::Debug::LogWarning("Saved game data is invalid (" + error + ", " + std::to_string(text->size()) +
                                  " bytes); it will be a fresh start");
        return false;
    }
    mGameData = loaded;
    gameDataController->gameData = loaded;
    engine::Debug::Log("Previously saved gamedata found and restored");
    return true;
}

void GameController::KeepDataAndStartFresh() {
    InstallFreshState();
    gameStarterIndex = FinishedDealsModuloSeats();
}

void GameController::OnGameControllerInitialized() {
    // Only the presence of the key counts, not its value. Without it the first deal uses the deck
    // in its present order; later deals are shuffled in ReInitializeGame.
    if (engine::PlayerPrefs::HasKey("isPlayedSpecialMatch")) {
        if (deck) deck->ShuffleCards();
    } else {
        engine::Debug::Log("__check isPlayedSpecialMatch deck un-shuffled");
    }
    StartDeal();
}

void GameController::StartDeal() {
    if (!m_Game || !mGameData) {
        engine::Debug::LogError("GameController cannot start a deal without a deal engine and a match state");
        return;
    }
    GameCallbacks callbacks;
    callbacks.dataSaveCallback = engine::Bind(this, &GameController::SetGameStateData);
    callbacks.saveGameCallback = engine::Bind(this, &GameController::SaveGameData);
    callbacks.gameFinishedCallback = engine::Bind(this, &GameController::OnCurrentGameCompleted);
    callbacks.gameDismissCallback = engine::Bind(this, &GameController::onCurrentGameDismissed);
    callbacks.forceSetGameStarter = engine::Bind(this, &GameController::OnCurrentGameSkipped);
    // The deal keeps its own reference to this state. Replacing mGameData while a deal runs would
    // leave the deal writing to the old object.
    m_Game->Init(players, cards, gameStarterIndex, mGameData, std::move(callbacks));
}

void GameController::SetGameStateData(const RoundList* previousRounds, const RoundRef& currentRound) {
    if (!resumeGame || !shouldSaveGameData || !mGameData) return;
    if (previousRounds && currentRound) {
        // The list passed in must not be the state's own, or this clear would empty it before the
        // copy. Game passes its separate previousRoundData.
        mGameData->PreviousRoundData().clear();
        mGameData->NonPlayedCards().clear();
        mGameData->AllPlayerCallsInLastGame().clear();
        mGameData->PreviousRoundData() = *previousRounds;
        mGameData->CurrentRoundData() = currentRound;
        for (int seat = 0; seat < static_cast<int>(players.size()); ++seat) {
            Player* player = players[seat].get();
            if (!player) continue;
            if (player->distributedCards && !player->distributedCards->empty())
                mGameData->NonPlayedCards().Set(seat, player->distributedCards);
            // The calls are stored per seat so that Game::Init can give them back and skip the
            // bidding on a resume.
            if (auto* bidder = dynamic_cast<IPlayerCall*>(player))
                mGameData->AllPlayerCallsInLastGame().Set(seat, bidder->Call());
            else
                engine::Debug::LogError("Seat " + std::to_string(seat) + " takes no part in the bidding");
        }
        SetExtraData();
    }
    SaveGamedatas();
}

void GameController::SaveGamedatas() {
    if (!mGameData) return;
    if (beforeSessionSave) beforeSessionSave(*mGameData);
    const engine::Status written = engine::FileIO::WriteAllText(SessionDataLocation, mGameData->Serialize());
    if (!written) {
        // A failed write is only logged; the match goes on with the state in memory.
        engine::Debug::LogError("Gamedata not saved: " + written.Message());
        return;
    }
    engine::Debug::Log("Gamedata Saved");
}

void GameController::SaveGameData(const GameDataRef& finishedGame) {
    if (!mGameData) return;
    // The result is added first, then the deal's rounds, hands and calls are cleared, then the
    // file is written. A match resumed from that file finds no hands and therefore deals anew.
    if (finishedGame) mGameData->AllGameData().push_back(finishedGame);
    ClearGameStateData();
    if (shouldSaveGameData) SaveGamedatas();
}

void GameController::ClearGameStateData() {
    if (!mGameData) return;
    mGameData->NonPlayedCards().clear();
    mGameData->AllPlayerCallsInLastGame().clear();
    mGameData->PreviousRoundData().clear();
    mGameData->CurrentRoundData() = NewRoundData();
}

void GameController::OnCurrentGameCompleted() {
    if (ProceedToNextGame())
        ReInitializeGame();
    else
        FinishMatch();
}

void GameController::ReInitializeGame() {
    // Wraps after the last seat: with 4 seats, seat 3 is followed by seat 0.
    if (!players.empty()) gameStarterIndex = (gameStarterIndex + 1) % static_cast<int>(players.size());
    if (WasLastGameDismissed && deck) {
        deck->Init();
        WasLastGameDismissed = false;
    }
    // The list is fetched again because Deck::Init above may have replaced it.
    if (deck) {
        deck->ShuffleCards();
        cards = deck->cards;
    }
    StartDeal();
}

void GameController::FinishMatch() {
    FinalScoreCalculation();
    engine::Debug::Log("Match Ended");
    if (shouldSaveGameData) RemoveSavedGameData();
}

void GameController::OnCurrentGameSkipped(int nextStarter) {
    // A negative seat leaves the starter unchanged.
    if (nextStarter >= 0) gameStarterIndex = nextStarter;
}

void GameController::onCurrentGameDismissed() {
    // No result is added for a dismissed deal, so the count of finished deals stays the same.
    // Clearing before the save keeps its hands out of a later resume.
    ClearGameStateData();
    if (shouldSaveGameData) SaveGamedatas();
    for (const auto& seat : players)
        if (seat && seat->cardPool) seat->cardPool->ResetPool([] {});
    PromptGameDismissal(engine::Bind(this, [](GameController* controller) {
        // ReInitializeGame reads this flag to build a new deck and then resets it. The one-second
        // wait begins when the prompt calls back, not when the pools are reset.
        controller->WasLastGameDismissed = true;
        controller->Invoke("ReInitializeGame", 1.0f, engine::Bind(controller, &GameController::ReInitializeGame));
    }));
}

void GameController::RemoveSavedGameData() {
    engine::Debug::Log("Trying to delete saved gamedata");
    // The path is empty until Init has run. Returning here also skips afterSessionDelete, which
    // runs only after a file was really deleted.
    if (SessionDataLocation.empty() || !engine::FileIO::Exists(SessionDataLocation)) return;
    if (const engine::Status removed = engine::FileIO::Delete(SessionDataLocation); !removed) {
        engine::Debug::LogError("Saved gamedata not deleted: " + removed.Message());
        return;
    }
    engine::Debug::Log("Data Deleted");
    if (afterSessionDelete) afterSessionDelete();
}

void GameController::PromptPreviousGameDataLoaded(std::function<void(bool)> answer) {
    if (answer) answer(true);
}

void GameController::PromptGameDismissal(std::function<void()> callback) {
    if (callback) callback();
}

}  // namespace ZUNDRA_KIT
