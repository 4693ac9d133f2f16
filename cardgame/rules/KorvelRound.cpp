/*
 * Carries a trick from its start to its settlement, with the deal engine as host. Once all hands
 * are in, onAllHandCompleted has GetWinnerPlayerIndex decide the trick and credit its points, then
 * tells the listeners. After that it either ends the deal, when a single hand was lost, or has the
 * played cards taken away after a short delay. The host may be missing, so each use of it is
 * guarded.
 */
#include "cardgame/rules/KorvelRound.h"

#include <string>
#include <utility>

#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace Korvel {

void KorvelRound::Awake() {
    // A host already set through SetGame is kept.
    if (game()) return;
    if (auto* object = engine::GameObject::Find("Game")) SetGame(object->GetComponent<IKorvelTrickHost>());
}

void KorvelRound::SetGame(IKorvelTrickHost* host) {
    game_ = host;
}

engine::Routine KorvelRound::DelayedAction(double seconds, std::function<void()> action) {
    return engine::WaitThenCall(seconds, std::move(action));
}

void KorvelRound::OnRoundInitialized() {
    const KVCardType trump = game() ? game()->TrumpCardType() : KVCardType::NONE;
    engine::Debug::Log(std::string("Round Initialized ") + KVCardTypeName(trump));
}

void KorvelRound::StartRound() {
    Round::StartRound();
    IKorvelTrickHost* host = game();
    // The match start is reported only while the host counts no rounds yet, and not for a lucky
    // round.
    if (!host || host->RoundCount() != 0 || host->IsLuckyRound()) return;
    engine::PlayerPrefs::SetInt("lead_start", 1);
    host->ReportMatchStart();
}

// More than a query: each call adds the trick's points to the winning team again, so call it once
// per trick. It may also remove a leading placeholder from the trick.
int KorvelRound::GetWinnerPlayerIndex() {
    IKorvelTrickHost* host = game();
    const KVCardType trump = host ? host->TrumpCardType() : KVCardType::NONE;
    const int winner = KorvelUtility::GetMaxCardHolderIndexWRtoTrump(*currentRoundData, trump);
    // No seat holds a card, so nothing is credited and seat 0 stands in as the winner.
    if (winner < 0) {
        engine::Debug::LogError("Trick without cards");
        return 0;
    }
    if (host) {
        host->SetLastHandData(currentRoundData);
        host->AllTeamData().Of(winner).score += KorvelUtility::GetTotalPoints(*currentRoundData);
        host->SetTeamScoresInUI(winner);
        host->JustifyEmotions(winner);
    }
    engine::Debug::Log("Trick won by seat " + std::to_string(winner));
    return winner;
}

void KorvelRound::onAllHandCompleted() {
    const int winner = GetWinnerPlayerIndex();
    // Stored before the callback is raised, so listeners that look at the trick find its winner
    // there.
    currentRoundData->winnerPlayerIndex = winner;
    for (const auto& [seat, cards] : currentRoundData->playedCards)
        if (seat != winner)
            engine::Debug::Log("Seat " + std::to_string(seat) + " lost with " +
                               KorvelUtility::GenerateCardString(cards));
    if (auto* manager = ZUNDRA_KIT::GameManager::instance.get(); manager && !manager->allHandCompleteCallback.Empty())
        manager->allHandCompleteCallback.Raise(winner);

    IKorvelTrickHost* host = game();
    // A single hand is lost as soon as another seat takes a trick. The early return skips the
    // delayed clearing of the table, as the panel's action goes on to skip the deal.
    if (host && host->GameChallenges().playSingleHand && winner != host->GameChallenges().singleHandPlayerIndex) {
        host->SaveGameData();
        if (host->GameChallenges().singleHandPlayerIndex == 0 && !host->IsLuckyRound() && !host->IsTvMatch())
            host->CountSingleHandPlay();
        host->ShowDRSS_panel("Single Hand Lost !", "Proceed to next Game.", "GOVER", !host->IsTvMatch(),
                             engine::Bind(this, [winner](KorvelRound* round) {
                                 // Asked for again when the action runs, since the host may be
                                 // gone by then.
                                 IKorvelTrickHost* deal = round->game();
                                 if (!deal) return;
                                 deal->SetGameStarterIndex(winner);
                                 deal->SetStarterForced(winner);
                                 deal->SkipCurrentGame();
                             }));
        host->PlayOhNo();
        return;
    }
    StartRoutine(DelayedAction(0.5, engine::Bind(this, &KorvelRound::TakeAwayPlayedCards)));
}

}  // namespace Korvel
