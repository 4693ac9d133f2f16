/*
 * Carries one deal from its hands to its recorded result. Init takes the seats, the shared match
 * state and the callbacks, works out what can be restored, and ends in OnGameInitialized, which
 * gives out the hands, saves, and starts the bidding or a trick. From then on OnRoundCompleted
 * drives the loop: it stores the finished trick, saves, and either sets up the next one or goes on
 * to SaveGame, the score board and the finish callback.
 */
#include "cardgame/kit/Game.h"

#include <string>
#include <utility>

#include "cardgame/kit/IPlayerCall.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"

namespace ZUNDRA_KIT {

void Game::Init(const PlayerList& seats, SharedCardList deckCards, int starter, GameDataStateRef state,
                GameCallbacks callbacks) {
    if (!state) {
        engine::Debug::LogError("Game.Init without a match state");
        return;
    }
    players = seats;
    cards = deckCards ? std::move(deckCards) : NewCardList();
    gameStarterIndex = starter;
    gameData = std::move(state);
    dataSaveCallback = std::move(callbacks.dataSaveCallback);
    saveGameCallback = std::move(callbacks.saveGameCallback);
    gameFinishedCallback = std::move(callbacks.gameFinishedCallback);
    gameDismissCallback = std::move(callbacks.gameDismissCallback);
    forceSetGameStarter = std::move(callbacks.forceSetGameStarter);

    currentGameIndex = static_cast<int>(gameData->AllGameData().size());
    previousRoundData = gameData->PreviousRoundData();

    // Stored calls mean the bidding was already held, so they are given back to their seats.
    // Despite its name, resumeCall is true when the bidding still has to take place.
    const auto& calls = gameData->AllPlayerCallsInLastGame();
    if (m_CallSystemObject && !calls.empty()) {
        for (const auto& [seat, call] : calls) {
            if (seat < 0 || seat >= SeatCount() || !players[seat]) continue;
            if (auto* bidder = dynamic_cast<IPlayerCall*>(players[seat].get())) bidder->Call(call);
        }
        resumeCall = false;
    } else {
        resumeCall = true;
    }

    if (!gameData->NonPlayedCards().empty()) {
        resumeGameState = true;
        NonPlayedCardsOfPlayers = gameData->NonPlayedCards();
        if (!previousRoundData.empty()) {
            engine::Debug::Log("Starter before resume " + std::to_string(gameStarterIndex));
            // The winner of the last finished trick leads the next one, which overrides the
            // starter passed in.
            gameStarterIndex = previousRoundData.back()->winnerPlayerIndex;
            engine::Debug::Log("Starter after resume " + std::to_string(gameStarterIndex));
        }
    } else {
        resumeGameState = false;
    }

    currentGameData = std::make_shared<GameData>();
    dataSavedAlready = false;
    OnGameInitialized();
}

void Game::OnGameInitialized() {
    int handCount = 0;
    if (resumeGameState) {
        DistributeExistingCards();
        const RoundRef& current = gameData->CurrentRoundData();
        if (current && !current->playedCards.empty() && SeatCount() > 0) {
            handCount = static_cast<int>(current->playedCards.size());
            // Moves from the trick's leader to the seat whose turn it is: with 4 seats, leader 2
            // and 3 cards played, (3 + 2) % 4 gives seat 1.
            gameStarterIndex = (handCount + gameStarterIndex) % SeatCount();
            for (const auto& [seat, played] : current->playedCards)
                if (seat >= 0 && seat < SeatCount() && players[seat] && players[seat]->cardPool)
                    players[seat]->cardPool->SimulatePlayedCards(played);
        }
    } else {
        DistributeCards();
    }
    // Rebuilt from what the seats hold now, after dealing or restoring, so that the save below
    // records these hands. A seat without cards gets no entry.
    auto& hands = gameData->NonPlayedCards();
    hands.clear();
    for (int seat = 0; seat < SeatCount(); ++seat)
        if (players[seat] && players[seat]->distributedCards && !players[seat]->distributedCards->empty())
            hands.Set(seat, players[seat]->distributedCards);
    // With null arguments the controller leaves the rounds and hands in the state as they are and
    // only writes the file.
    if (dataSaveCallback) dataSaveCallback(nullptr, nullptr);
    InitRoundFromHand(handCount);
    StartGame();
}

void Game::InitRoundFromHand(int handCount) {
    if (!m_Round) return;
    m_Round->Init(previousRoundData, gameData->CurrentRoundData(), players, gameStarterIndex, handCount,
                  dataSaveCallback, engine::Bind(this, &Game::OnRoundCompleted));
}

void Game::StartGame() {
    if (!m_Round) return;
    if (!m_CallSystemObject || !resumeCall) {
        m_Round->StartRound();
        return;
    }
    m_CallSystemObject->StartCallIteration(players, gameStarterIndex, engine::Bind(this, &Game::StartRound));
}

void Game::StartRound() {
    if (m_Round) m_Round->StartRound();
}

void Game::DistributeExistingCards() {
    for (const auto& [seat, hand] : NonPlayedCardsOfPlayers)
        if (seat >= 0 && seat < SeatCount() && players[seat] && hand && !hand->empty()) players[seat]->SetCards(hand);
}

void Game::SaveRoundData() {
    // An empty current round goes into the state before the save. Otherwise the finished trick
    // would be stored both as a previous round and as the one in play.
    gameData->CurrentRoundData() = NewRoundData();
    if (dataSaveCallback) dataSaveCallback(&previousRoundData, gameData->CurrentRoundData());
}

void Game::OnRoundCompleted(const RoundRef& round) {
    // The trick must be in the list before SaveRoundData, which hands that list to the controller.
    previousRoundData.push_back(round);
    SaveRoundData();
    if (ProceedToNextRound())
        ReinitializeRound();
    else
        OnAllRoundCompleted();
}

void Game::ReinitializeRound() {
    if (!m_Round) return;
    m_Round->ResetRound();
    if (!previousRoundData.empty()) gameStarterIndex = previousRoundData.back()->winnerPlayerIndex;
    InitRoundFromHand(0);
    m_Round->StartRound();
}

void Game::OnAllRoundCompleted() {
    if (!CheckGameValidity()) return;
    // Only Init clears the flag, so completing the same deal twice does not record its result
    // twice.
    if (!dataSavedAlready) SaveGame();
    ShowScoreboard(engine::Bind(this, [](Game* game) {
        if (!game->gameFinishedCallback) return;
        auto finished = game->gameFinishedCallback;  // the next deal's Init replaces it
        finished();
    }));
}

void Game::SaveGame() {
    dataSavedAlready = true;
    auto& finished = previousGameData();
    const GameDataRef last = finished.empty() ? nullptr : finished.back();
    // A derived game may return the whole record, built on the previous deal's. On null, the
    // scores and extra figures are filled in separately.
    if (GameDataRef result = CalculateScoreData(last, previousRoundData)) {
        currentGameData = result;
    } else {
        currentGameData->scoreOfAllPlayers = CalculateScore(previousRoundData);
        currentGameData->extraDataOfAllPlayers = GetExtraScore();
    }
    if (saveGameCallback) saveGameCallback(currentGameData);
}

void Game::SkipGame() {
    std::function<void()> completeLater = engine::Bind(this, [](Game* game) {
        game->Invoke("OnAllRoundCompleted", 1.25f, engine::Bind(game, &Game::OnAllRoundCompleted));
    });
    // Only the highest seat with a card pool carries the completion, so it is passed on once: with
    // pools at seats 0, 1 and 3, seat 3 gets it. With no pool at all it is scheduled directly.
    int last = -1;
    for (int seat = 0; seat < SeatCount(); ++seat)
        if (players[seat] && players[seat]->cardPool) last = seat;
    if (last < 0) {
        completeLater();
        return;
    }
    for (int seat = 0; seat <= last; ++seat)
        if (players[seat] && players[seat]->cardPool)
            players[seat]->cardPool->ResetPool(seat == last ? completeLater : [] {});
}

}  // namespace ZUNDRA_KIT
