// The match state's exceptional events: the cards taken away at a drop, the trump, the pair and the highest bid
// put back from the reconnection snapshot, the dismissed deal, the lost single hand and the room's expiry.

#include <cctype>
#include <charconv>

#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "engine/core/Bind.h"
#include "engine/routine/MainThreadQueue.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/cards/KVRoundMP.h"
#include "online/cards/KVShuffleAnimMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/IKVRestoreHud.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/model/KVCardConverter.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

using Room = KorvelGameRoom;
constexpr const char* kReconnecting = "Reconnecting";
// How long the take-away waits between stopping the animations and clearing the cards.
// OnRestoreBegins cuts it short when the restore comes first.
constexpr float kTakeAwayWait = 0.1f;
constexpr float kDismissResetSeconds = 2;
// Counted from the end of the reset wait, so the acknowledgement goes out 2.5 seconds after the
// dismissal is closed.
constexpr float kDismissAckSeconds = 0.5f;

// The winning bid travels as decimal text; anything else reads as 0.
int BidOf(const std::string& text) {
    // from_chars leaves bid untouched when the text does not start with a number or the number
    // overflows, so this 0 is then the result: "17" gives 17, "" gives 0.
    int bid = 0;
    std::from_chars(text.data(), text.data() + text.size(), bid);
    return bid;
}

// The first run of non-blank characters of a name.
std::string FirstWord(const std::string& name) {
    // The casts below matter because isspace is undefined for a negative char, which a UTF-8 name
    // can contain. For "  Blue Fox" from stops at 2 and to at 6, which gives "Blue".
    std::size_t from = 0;
    while (from < name.size() && std::isspace(static_cast<unsigned char>(name[from]))) ++from;
    std::size_t to = from;
    while (to < name.size() && !std::isspace(static_cast<unsigned char>(name[to]))) ++to;
    // For an empty or all-blank name from equals the size, where substr is still allowed and
    // returns an empty string.
    return name.substr(from, to - from);
}

void PlayOhNo() {
    if (const auto* clips = Korvel::KorvelSounds::instance.get())
        if (auto* audio = Korvel::AudioManager::instance.get()) audio->PlayAudioClip(clips->OHNO);
}

bool Same(const KVCardVisualMP& view, const mg::common::ICard& card) {
    // The wire suit is text, so the card is converted first and suit and value are then compared
    // as the view stores them.
    const CardRef c = KVCardConverter::IcardToKVCard(card);
    return c && view.cardType == c->CardType && view.cardValue == c->Value;
}

}  // namespace

void KVGameMP::SubscribeRestore() {
    // Binds one room event to one member function and stores the matching removal in restoreSubs_.
    // The event is captured by reference, which holds because the events are static members of the
    // room and outlive this table.
    auto follow = [this](auto& event, auto method) {
        auto s =
            event.Add(engine::Bind(this, [method](KVGameMP* self, const auto&... args) { (self->*method)(args...); }));
        restoreSubs_.push_back([&event, s] { event.Remove(s); });
    };
    follow(Room::OnDisconnectTakeAwayCards, &KVGameMP::OnDisconnectTakeAwayCards);
    follow(Room::OnPlayerInfoOnRec, &KVGameMP::OnRestoreBegins);
    follow(Room::OnReconnectionTrumpPanelHide, &KVGameMP::OnReconnectionHideTrumpPanel);
    follow(Room::OnReconnectionTrumpAssign, &KVGameMP::OnReconectAssignTrump);
    follow(Room::OnReconnectionTrumpReveal, &KVGameMP::OnReconnectionRevealTrump);
    follow(Room::OnReconnectionUpdateHighestBidderAndOtherInfoInUI,
           &KVGameMP::ReconnectionSetHighestBidderAndOtherInfoInUIAndOtherUIDetails);
    follow(Room::OnGameDismiss, &KVGameMP::OnGameDismiss);
    follow(Room::OnSingleHandLost, &KVGameMP::OnSingleHandLost);
    follow(Room::OnRoomExpiry, &KVGameMP::OnRoomExpiry);
}

// --- Taking the cards away

void KVGameMP::OnDisconnectTakeAwayCards(const std::function<void()>& action) {
    // Read here, at the drop, and not inside the posted task: a restore that comes between the two
    // raises the count, and the difference is what the task looks for.
    const std::uint64_t restoresAtDrop = Room::restoreCount;
    engine::MainThreadQueue::Main().Post(engine::Bind(this, [action, restoresAtDrop](KVGameMP* self) {
        // A quick restore already rebuilt the table: taking away now would wipe the restored hand.
        if (Room::restoreCount != restoresAtDrop) return;
        // The id is kept so that OnRestoreBegins can stop the routine while it is still waiting.
        self->takeAway_ = self->StartRoutine(self->TakeAwayCardsOnMainThread(action));
    }));
}

// The action is taken by value because the coroutine outlives the call that started it. Everything
// before the wait stops movement on the table; the clearing itself is left to FinishTakeAway,
// which either this routine or OnRestoreBegins reaches first.
engine::Routine KVGameMP::TakeAwayCardsOnMainThread(std::function<void()> action) {
    Room::reconnectionFlag = true;
    if (KVPlayerMP* device = SeatAt(0); device && device->playerTurnIndicator)
        device->playerTurnIndicator->SetActive(false);
    if (Shuffler) Shuffler->gameObject()->SetActive(false);
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i); seat && seat->AvatarLoaderMp) seat->AvatarLoaderMp->StopAvatarLoading();
    if (kvGameScoreKeeperMp) kvGameScoreKeeperMp->ResetGameScoreKeeper();
    // At once, not a frame later: a restore may begin before the next frame, and the views of a hand it clears
    // first would stay in the hand beside the restored ones.
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i); seat && seat->cardPool)
            if (auto status = seat->cardPool->ResetAnimations({}); !status)
                engine::Debug::LogWarning("Seat " + std::to_string(i) + ": " + status.Message());
    // Stored before the wait: a filled takeAwayAction_ is the mark of a take-away still to be
    // finished, and OnRestoreBegins does nothing without it.
    takeAwayAction_ = std::move(action);
    co_await engine::WaitForSeconds(kTakeAwayWait);
    // The wait is over, so the id is dropped before the clearing and nobody tries to stop a
    // routine that is already finishing.
    takeAway_ = {};
    FinishTakeAway();
}

void KVGameMP::FinishTakeAway() {
    // Makes the clearing run once per take-away: whichever of the timer and the restore comes
    // second finds no action and leaves the table alone.
    if (!takeAwayAction_) return;
    std::function<void()> action = std::move(*takeAwayAction_);
    // Moving the function out leaves the optional filled, so it has to be reset by hand. This is
    // done before the clearing, so a nested call returns at once.
    takeAwayAction_.reset();
    // The snapshot carries no last trick: the device's own one is kept for the restore to show again.
    playedCardsInRound.clear();
    if (kvCardBuilderMp) kvCardBuilderMp->RemoveAllCardsObject();
    // Back to false until the snapshot's own value is set with the highest bidder.
    hasTrumpShown = false;
    for (int i = 0; i < SeatCount(); ++i)
        if (KVPlayerMP* seat = SeatAt(i)) seat->ClearLists();
    // Last, so the action starts only after the seats' lists are empty.
    TakeAwayPlayedCards(std::move(action));
}

// The player list is not used; the event only signals that the restore is starting. A pending
// take-away is completed here at once, because if it ran later it would clear the cards the
// restore had just dealt.
void KVGameMP::OnRestoreBegins(const std::vector<mg::common::PlayerInfo>&) {
    if (!takeAwayAction_) return;
    // Without the stop the old wait would still end and call FinishTakeAway, which could cut short
    // the wait of a later take-away.
    if (takeAway_ != engine::RoutineId{}) StopRoutine(takeAway_);
    takeAway_ = {};
    FinishTakeAway();
}

void KVGameMP::TakeAwayPlayedCards(std::function<void()> action) {
    // With a round the action is handed over to it; without one it is called directly, so whoever
    // waits for it is not left hanging.
    if (round)
        round->TakeAwayPlayedRoundCards(0, std::move(action), false);
    else if (action)
        action();
}

// --- Trump, pair and highest bid from the snapshot

void KVGameMP::OnReconnectionHideTrumpPanel() {
    if (kvuiManagerMp) kvuiManagerMp->HideTrumpPanel();
}

void KVGameMP::OnReconectAssignTrump(const std::string& _trumpType) {
    // Names are matched exactly, case included. Text outside this list changes nothing and assigns
    // no trump.
    static const char* const kNames[] = {"SPADE", "HEART", "CLUB", "DIAMOND", "SEVENTH", "NONE"};
    for (const char* name : kNames) {
        if (_trumpType != name) continue;
        const KVCardType trump = TrumpType(_trumpType);
        // The trump the server names is the one the table knows from now on; "NONE" leaves what it knew.
        if (trump != KVCardType::NONE) trumpCardType = trump;
        return AssignTrumpCard(trump);
    }
}

void KVGameMP::OnReconnectionRevealTrump(const mg::common::SKorvelReconnectMg& reconnectMg) {
    if (!reconnectMg.isTrumpRevealed) return;
    DisableEmojiPanel();
    if (eyeTrumpObj) eyeTrumpObj->SetActive(false);
    // Looks for the winning bidder's seat. If no seat has that pid, the trump is not revealed and
    // no card changes.
    for (int i = 0; i < SeatCount(); ++i) {
        KVPlayerMP* seat = SeatAt(i);
        if (!seat || seat->myPid != reconnectMg.winnerBidPid) continue;
        RevealTrump(false);
        if (!reconnectMg.marriageCarrierPID.empty()) MarriageInfoUpdateOnReconnection(reconnectMg);
        const KVCardType t = TrumpType(reconnectMg.trumpCardType);
        // In the bidder's hand only trump stays enabled: with hearts as trump, each other suit is
        // disabled. When the seat lists no trump cards the views are left as they are, so the hand
        // is not disabled as a whole.
        if (seat->cardPool && !seat->GetTrumpCardIndexList(t).empty())
            for (auto& view : seat->cardPool->RevealedCards)
                if (view) view->SetDisabled(view->cardType != t);
        // Has to follow the loop above: when the device player is the bidder, that loop may have
        // just disabled the seventh card, and this turns it face up and enables it again.
        if (reconnectMg.isSeventhCardTrump && reconnectMg.seventhCard)
            if (KVPlayerMP* device = SeatAt(0); device && device->cardPool)
                for (auto& view : device->cardPool->RevealedCards)
                    if (view && Same(*view, *reconnectMg.seventhCard)) {
                        view->FlipToFront(0.25f);
                        view->SetDisabled(false);
                    }
        break;
    }
}

void KVGameMP::MarriageInfoUpdateOnReconnection(const mg::common::SKorvelReconnectMg& reconnectMg) {
    for (int i = 0; i < SeatCount(); ++i) {
        KVPlayerMP* holder = SeatAt(i);
        if (!holder || holder->myPid != reconnectMg.marriageCarrierPID) continue;
        // Pool index 0 is the device player and partners sit two apart, so an even index means the
        // device's team and an odd one the opponents.
        const int p = holder->indexInPlayerPool;
        // The snapshot's amount is shown as it is; the pair's effect on the bid is not calculated
        // here, only worded as a reduction or an increase.
        const int bid = BidOf(reconnectMg.winnerBidAmt);
        bool bidderSide = holder->myPid == reconnectMg.winnerBidPid;
        // The holder is on the bidder's side as the bidder or as the partner. A bidder at index 3
        // has the partner at (3 + 2) % 4 = 1; a holder at 0 or 2 is then an opponent and the text
        // says the bid was increased.
        for (int j = 0; j < SeatCount(); ++j)
            if (KVPlayerMP* s = SeatAt(j); s && s->myPid == reconnectMg.winnerBidPid)
                bidderSide = bidderSide || (s->indexInPlayerPool + 2) % 4 == p;
        if (kvuiManagerMp) {
            kvuiManagerMp->ShowMarriageIcon(p);
            kvuiManagerMp->UpdateMarriagePanelStatus(
                p % 2 == 0 ? "Your Team has Marriage" : "Opponent Team has Marriage",
                (bidderSide ? "Bid Reduced to " : "Bid Increased to ") + std::to_string(bid));
        }
        // No bidder recorded before the drop leaves the label empty.
        if (kvGameScoreKeeperMp) {
            const KVPlayerMP* bidder = highestBidder > 0 ? SeatAt(highestBidder) : nullptr;
            const std::string name = highestBidder == 0 ? "YOU" : bidder ? FirstWord(bidder->username) : "";
            kvGameScoreKeeperMp->SetHighestBidderInUI(name, bid);
        }
        if (highestBidderPid == holder->myPid && holder->AvatarLoaderMp)
            holder->AvatarLoaderMp->SetHighestBidValue(bid);
        return;
    }
}

void KVGameMP::ReconnectionSetHighestBidderAndOtherInfoInUIAndOtherUIDetails(
    const mg::common::SKorvelReconnectMg& msg) {
    // The cast gives null both when there is no UI manager and when it lacks the restore
    // interface, so one test covers the two cases.
    auto* hud = dynamic_cast<IKVRestoreHud*>(kvuiManagerMp.get());
    // Relies on the last trick having survived the take-away, which clears only the current one.
    if (!playedCardsInLastRound.empty() && hud) hud->SetLastHandPanelOnReconnection();
    if (auto* keeper = dynamic_cast<IKVRestoreScoreKeeper*>(kvGameScoreKeeperMp.get()))
        keeper->OnReconnectionSetChallengeInUI(msg.challengeType, msg.winnerBidPid, msg.isTrumpRevealed,
                                               msg.isSeventhCardTrump);
    hasTrumpShown = msg.isTrumpRevealed;
    // Records the bidder by index and by pid, which MarriageInfoUpdateOnReconnection reads for its
    // label and avatar. If no seat matches, the earlier bidder fields stay.
    for (int i = 0; i < SeatCount(); ++i) {
        KVPlayerMP* seat = SeatAt(i);
        if (!seat || seat->myPid != msg.winnerBidPid) continue;
        highestBidder = seat->indexInPlayerPool;
        highestBidderPid = msg.winnerBidPid;
        seat->isHighestBidder = true;
        const int bid = BidOf(msg.winnerBidAmt);
        if (kvGameScoreKeeperMp)
            kvGameScoreKeeperMp->SetHighestBidderInUI(seat->indexInPlayerPool == 0 ? "You" : FirstWord(seat->username),
                                                      bid);
        if (seat->AvatarLoaderMp) seat->AvatarLoaderMp->SetHighestBidValue(bid);
        return;
    }
}

// --- Dismissal, single hand lost, room expiry

void KVGameMP::OnGameDismiss(const mg::common::SGameDismiss& msg) {
    DisableEmojiPanel();
    // The room is looked up when the callback runs, not captured now: that is at least two seconds
    // later, and the current room may have changed or gone.
    ShowGameDismissalPanel(msg.dismissalMsg, [] {
        if (auto room = Korvel_MG::GetGameHandler().CurrentGameRoom)
            if (auto* korvelRoom = dynamic_cast<KorvelGameRoom*>(room.get())) korvelRoom->ResumeProcessingMessage();
    });
}

void KVGameMP::ShowGameDismissalPanel(const std::string& dismissalMessage, std::function<void()> callback) {
    // Message and callback are copied into the closure because the panel may call it long after
    // this method has returned.
    auto close = engine::Bind(this, [dismissalMessage, callback](KVGameMP* self) {
        self->StartRoutine(self->CloseDismissal(dismissalMessage, callback));
    });
    // A single-hand round shows no panel; its paused queue still has to resume and the server still waits for
    // the acknowledgement.
    auto* hud = dynamic_cast<IKVRestoreHud*>(kvuiManagerMp.get());
    if (gameChallenge == "SINGLE" || !hud) {
        close();
        return;
    }
    PlayOhNo();
    hud->ShowDRSS_panel("GAME DISMISSED !", dismissalMessage, "GDISMISS", close, false);
}

// The order is reset, wait, clear the lists, resume the paused messages, wait again, acknowledge.
// The parameters are values because they are used after the waits, when the caller's copies may be
// gone.
engine::Routine KVGameMP::CloseDismissal(std::string dismissalMessage, std::function<void()> callback) {
    ResetCard({}, true);
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count("gameplay", leadNo, "match_dismiss", "", dismissalMessage, "", Room::roomInstanceID, false);
    co_await engine::WaitForSeconds(kDismissResetSeconds);
    ReSetListAndUI({});
    if (kvuiManagerMp) kvuiManagerMp->SetDisconnectionPanel(false, kReconnecting);
    if (callback) callback();
    co_await engine::WaitForSeconds(kDismissAckSeconds);
    SendGameDismissalAck();
}

void KVGameMP::SendGameDismissalAck() {
    count = 0;
    SendGameAckMsg("GameDismissalAck");
}

void KVGameMP::OnSingleHandLost(const mg::common::SSingleHandLost& msg) {
    DisableEmojiPanel();
    // Skipped only when the room and the table both say the game has ended; with just one of the
    // flags set the panel still appears.
    if (Room::isGameEnd && isGameEnd) return;
    PlayOhNo();
    if (kvuiManagerMp) kvuiManagerMp->SetDisconnectionPanel(false, kReconnecting);
    // The close action is empty: unlike a dismissal, closing this panel starts no reset and sends
    // no acknowledgement.
    if (auto* hud = dynamic_cast<IKVRestoreHud*>(kvuiManagerMp.get()))
        hud->ShowDRSS_panel(
            "GAME DISMISSED !", msg.dismissalMsg, "GDISMISS", [] {}, false);
}

void KVGameMP::OnRoomExpiry() {
    // The game is left first, while the session is still connected, and the menu comes last.
    Korvel_MG::Get().LeaveCurrentGame("");
    Korvel_MG::Get().Disconnect();
    if (auto* hud = dynamic_cast<IKVRestoreHud*>(kvuiManagerMp.get())) hud->ReturnToMainMenu();
}

}  // namespace KorvelMP
