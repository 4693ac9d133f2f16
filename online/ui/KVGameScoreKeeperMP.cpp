/*
 * Writes the score labels and carries a deal's challenge from the server's number to the table.
 * ChallengeOf turns the worth into words, and a live challenge passes through SetChallengeInUI,
 * which plays the sound, applies the single-hand changes and opens the announcement; closing that
 * records the word and sends the acknowledgement. A reconnection restores the lasting effects
 * without sound, panel or acknowledgement. Team points arrive as north and south and are sorted
 * into the device's and the opponents' label by IsDeviceTeam.
 */
#include "online/ui/KVGameScoreKeeperMP.h"

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVUIManagerMP.h"

namespace KorvelMP {

namespace {

constexpr float kSeventhFlipSeconds = 0.25f;

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Gives null for a normal deal or when the sounds are not loaded. The pointer refers into the
// sounds object, so use it at once and do not keep it.
const Korvel::CustomAudioClip* SoundOf(int score) {
    auto* sounds = Korvel::KorvelSounds::instance.get();
    if (!sounds) return nullptr;
    switch (score) {
        case 2:
            return &sounds->DOUBLE;
        case 3:
            return &sounds->SINGLE;
        case 4:
            return &sounds->REDOUBLE;
        default:
            return nullptr;
    }
}

}  // namespace

// Every field is a string literal, so the pointers in the returned row stay valid for good. A
// score outside 2 to 4 yields the normal row, whose word and acknowledgement are empty.
KVGameScoreKeeperMP::Challenge KVGameScoreKeeperMP::ChallengeOf(int score) {
    switch (score) {
        case 2:
            return {"DOUBLE", "DOUBLE Round ( x2 )", "DOUBLE ROUND", "Round is worth 2 points", "DoubleChallengeAck"};
        case 3:
            return {"SINGLE", "SINGLE Round ( x3 )", "SINGLE-HAND ROUND", "Round is worth 3 points",
                    "SingleChallengeAck"};
        case 4:
            return {"REDOUBLE", "REDOUBLE Round ( x4 )", "REDOUBLE ROUND", "Round is worth 4 points",
                    "RedoubleChallengeAck"};
        default:
            return {"", "Normal Round ( x1 )", "", "Round is worth ", ""};
    }
}

void KVGameScoreKeeperMP::Awake() {
    instance.Claim(this);
}

void KVGameScoreKeeperMP::OnDestroy() {
    instance.Release(this);
}

// The label itself is the store: the points are read back from its text, so its format must stay a
// bare number. A missing label reads as an empty string, not as "0".
std::string KVGameScoreKeeperMP::ClientPoint() const {
    return clientPointTxt ? clientPointTxt->text() : "";
}

std::string KVGameScoreKeeperMP::OpponentPoint() const {
    return opponentPointTxt ? opponentPointTxt->text() : "";
}

void KVGameScoreKeeperMP::ResetGameScoreKeeper() {
    // A worth of 1 takes the default row, so the label reads "Normal Round ( x1 )".
    SetText(challengeTxt, ChallengeOf(1).multiplier);
    SetText(clientPointTxt, "0");
    SetText(opponentPointTxt, "0");
    SetText(highestBiderText, "");
}

void KVGameScoreKeeperMP::SetHighestBidderInUI(const std::string& name, int bid) {
    highestBid = bid;
    // An empty name blanks the label instead of showing a lone bid; otherwise "Ana" with 18 gives
    // "Ana (18)".
    SetText(highestBiderText, name.empty() ? name : name + " (" + std::to_string(bid) + ")");
}

void KVGameScoreKeeperMP::SetChallengerPid(const std::string& pid, bool isDouble) {
    if (auto* hud = KVUIManagerMP::instance.get()) hud->SetChallengerPid(pid, isDouble);
}

void KVGameScoreKeeperMP::SetChallengerPid(const std::string& pid) {
    if (auto* hud = KVUIManagerMP::instance.get()) hud->SetChallengerPid(pid);
}

void KVGameScoreKeeperMP::SetChallengeInUI(int score, const std::string&) {
    const Challenge row = ChallengeOf(score);
    if (const auto* clip = SoundOf(score))
        if (auto* audio = Korvel::AudioManager::instance.get()) audio->PlayAudioClip(*clip);
    // Only single hand alters the table itself; double and redouble change just the label, the
    // announcement and the recorded word.
    if (score == 3) ApplySingleHand(true);
    const std::string word = row.word;
    const std::string ack = row.ack;
    // Runs when the announcement closes, so until then the match state still holds the previous
    // word. The strings are owned copies because the call comes long after this method has
    // returned.
    auto closed = [word, ack] {
        RecordChallenge(word);
        KorvelGameControllerMP::Get().SendGameAckMsg(ack);
    };
    if (auto* hud = KVUIManagerMP::instance.get())
        hud->ShowDRSS_panel(row.title, row.text, word, std::move(closed), false);
    SetText(challengeTxt, row.multiplier);
}

// Only the single-hand word is recorded here; for 2 and 4 just the label is restored. The
// remaining arguments are not used.
void KVGameScoreKeeperMP::OnReconnectionSetChallengeInUI(int score, const std::string&, bool, bool) {
    if (score == 3) {
        RecordChallenge("SINGLE");
        ApplySingleHand(false);
    }
    SetText(challengeTxt, ChallengeOf(score).multiplier);
}

// The word is kept in two places, and both must be written together or their readers would
// disagree about the deal.
void KVGameScoreKeeperMP::RecordChallenge(const std::string& word) {
    if (auto* game = KVGameMP::instance.get()) game->gameChallenge = word;
    if (auto* manager = GameManagerMP::Instance.get()) manager->gameChallenge = word;
}

// For example 1 stays 1, 6 becomes 2 and 5 becomes 3.
int KVGameScoreKeeperMP::SingleHandSeat(int index) {
    if (index >= 0 && index <= 3) return index;
    return index % 2 == 0 ? 2 : 3;
}

// Called with true for a challenge declared now and with false when the table is rebuilt after a
// reconnection. The order matters: the device's seventh card is opened first, then the caller's
// cards are disabled.
void KVGameScoreKeeperMP::ApplySingleHand(bool revealedOnly) {
    auto* game = KVGameMP::instance.get();
    if (!game) return;
    if (game->TrumpSuitPos) game->TrumpSuitPos->SetActive(false);
    if (revealedOnly && game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
    KVPlayerMP* device = game->SeatAt(0);
    if (device && device->hasSeventhCard && device->cardPool) {
        auto& cards = device->cardPool->RevealedCards;
        const int index = device->seventhCardIndex;
        // The stored index may point past the revealed cards or at an empty view, so both are
        // checked before the card is touched.
        if (index >= 0 && index < static_cast<int>(cards.size()) && cards[index]) {
            cards[index]->FlipToFront(kSeventhFlipSeconds);
            cards[index]->Flipped(false);  // face up
            cards[index]->SetDisabled(false);
        }
        // A live declaration ends the deal's trump: the seventh card counts as an ordinary one
        // from here on. A reconnection leaves both values as they were restored.
        if (revealedOnly) {
            device->hasSeventhCard = false;
            game->trumpCardType = Korvel::KVCardType::NONE;
        }
    }
    // When the caller sits at seat 0, this also disables the seventh card that was enabled just
    // above.
    KVPlayerMP* caller = game->SeatAt(SingleHandSeat(game->singleHandCallerlayerIndex));
    if (!caller || !caller->cardPool) return;
    for (auto& view : caller->cardPool->RevealedCards)
        if (view) view->SetDisabled(true);
    // Queued cards are disabled only on reconnection.
    if (revealedOnly) return;
    for (auto& view : caller->cardPool->CardsInQueue)
        if (view) view->SetDisabled(true);
}

bool KVGameScoreKeeperMP::IsDeviceTeam(bool isNorthTeam) const {
    const auto* manager = GameManagerMP::Instance.get();
    // An even global index means north, and a missing manager counts as north too. With index 3
    // the device is south, so a north score goes to the opponents' label.
    const bool deviceNorth = !manager || manager->myClientGlobalIndex % 2 == 0;
    return isNorthTeam == deviceNorth;
}

void KVGameScoreKeeperMP::SetTeamScoreInUI(bool isNorthTeam, int score, int) {
    SetText(IsDeviceTeam(isNorthTeam) ? clientPointTxt : opponentPointTxt, std::to_string(score));
}

void KVGameScoreKeeperMP::SetTeamScoreInUIRec(bool isNorthTeam, int score, int indexInPlayerPool) {
    SetTeamScoreInUI(isNorthTeam, score, indexInPlayerPool);
}

void KVGameScoreKeeperMP::OnReconnectionUpdateTeamPoint(int northTeam, int southTeam) {
    // The last argument is ignored by SetTeamScoreInUI, so 0 is only a filler.
    SetTeamScoreInUI(true, northTeam, 0);
    SetTeamScoreInUI(false, southTeam, 0);
}

}  // namespace KorvelMP
