/*
 * Turns the server messages of a card room into events, one message at a time and in order of
 * arrival. OnRoomMessage fills the queue, Update drains it once a frame, and ProcessMessage picks
 * the branch by the message's dynamic type. A branch may switch processing off, and the rest then
 * waits until the switch is set again. A reconnect snapshot skips the queue: Restore raises its
 * own events and processing is switched back on. The queue and the switch belong to one room,
 * while the flags and events are static and outlive it.
 */
#include "gameserver/room/KorvelGameRoom.h"

#include "engine/storage/Log.h"
#include "gameserver/client/GameRoomContext.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "sdk/base/QZLogger.h"
#include "sdk/session/UserManager.h"
#include "telemetry/stats/CounterRow.h"

using namespace mg::common;

namespace {

// Gives null when the message is of another type, which lets the dispatch chain test and bind in
// one step. The result shares ownership, so it stays valid after the queue has let go of the
// message.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<ServerRoomMessage>& message) {
    return std::dynamic_pointer_cast<T>(message);
}

std::string TablePhylum() {
    return KorvelGameRoom::isPrivateTable ? "private" : "multiplayer";
}

}  // namespace

std::string KorvelGameRoom::DevicePid() {
    return Korvel_MG::Get().GetPid();
}

void KorvelGameRoom::OnRoomMessage(const std::shared_ptr<ServerRoomMessage>& serverRoomMsg) {
    m_MessageQueue.push_back(serverRoomMsg);
}

void KorvelGameRoom::Update() {
    if (!m_ShouldProcessMessage) return;
    // The switch is tested again on each round because a handler can clear it. With
    // SCardDistribution and STurnInformation queued, the first clears it and the second waits for
    // a later frame.
    while (!m_MessageQueue.empty() && m_ShouldProcessMessage) {
        // Taken off first: a message whose dispatch fails is not dispatched again next frame.
        auto message = std::move(m_MessageQueue.front());
        m_MessageQueue.pop_front();
        try {
            ProcessMessage(message);
        } catch (const std::exception& e) {
            // The message cannot be null here, since ProcessMessage returns at once for null and
            // so throws nothing. The loop then goes on with the next message.
            QZLogger::error("Minigame", "qzn-game-client - dispatch of " + message->type + " failed: " + e.what());
        }
    }
}

void KorvelGameRoom::ProcessMessage(const std::shared_ptr<ServerRoomMessage>& message) {
    // Messages that meet a set reconnectionFlag are lost, not postponed: Update has already taken
    // them off the queue.
    if (!message || reconnectionFlag) return;
    if (auto m1 = As<SAvatarInfo>(message)) {
        OnMsgSetPlayerAvatarFrame.Raise(*m1);
    } else if (auto m2 = As<SPlayerInfo>(message)) {
        // Stored before the count and the event, because both the genus below and any subscriber
        // may read the static id.
        roomInstanceID = m2->roomInstanceID;
        gameStarted = true;
        QZ::Count({.counter = "game_start",
                   .count = 1,
                   .kingdom = "online",
                   .phylum = TablePhylum(),
                   .classs = "classic",
                   .genus = roomInstanceID});
        OnPlayerInfo.Raise(m2->playersInfo);
        OnSTurnPlayerBidHolderState.Raise(true);
    } else if (auto m3 = As<SStartMatch>(message)) {
        gameStarted = true;
        OnStartMatch.Raise(*m3);
        OnStartMatchReset.Raise();
        OnDisconnection(false, "RECONNECTING");
        // Reset after the events, so subscribers to OnStartMatch still see the value left by the
        // previous game.
        isGameEnd = false;
    } else if (auto m4 = As<SCardDistribution>(message)) {
        gameStarted = true;
        const Cards cards = m4->cards;
        // Cleared before the events are raised. A subscriber that resumes processing from within
        // its callback would otherwise have its resume overwritten.
        m_ShouldProcessMessage = false;
        OnDisableChallengePanel.Raise();
        OnCardDistribution.Raise(cards);
    } else if (auto m5 = As<STimerMsg>(message)) {
        gameStarted = true;
        OnSTimerSetPlayerAvatar.Raise(*m5);
    } else if (auto m6 = As<SBidWar>(message)) {
        SetAvatarLoaderInBid.Raise(*m6, 8.0f);
        // The test for an empty pid keeps a message without a next bidder from matching a device
        // pid that is itself empty.
        if (!m6->nextPlayerPid.empty() && m6->nextPlayerPid == DevicePid()) OnBidEvent.Raise(*m6);
    } else if (auto m7 = As<STurnInformation>(message)) {
        gameStarted = true;
        // Remembered for a later reconnection: Restore chooses between its two table events by
        // this flag.
        SPlayerTurnOn = true;
        TurnSequence(m7);
    } else if (auto m8 = As<SBidSelected>(message)) {
        const bool mine = m8->playerPid == DevicePid();
        if (mine) UnSetAvatarLoaderInBid.Raise(*m8);
        // A bid of 0 by the device player also raises the time-out event. The same bid by someone
        // else reaches SetPlayerBid alone.
        if (mine && m8->bidValue == 0) OnBidTimeOut.Raise();
        SetPlayerBid.Raise(*m8);
    } else if (As<SSelectTrump>(message)) {
        OnTrumpEvent.Raise();
    } else if (auto m9 = As<STrumpAck>(message)) {
        OnTrumpTimeOut.Raise(*m9);
        OnTrumpSelect.Raise(*m9);
    } else if (auto m10 = As<STrumpRevealed>(message)) {
        OnTrumpReveal.Raise(*m10);
    } else if (auto m11 = As<SBidWinnerAck>(message)) {
        SetBidWinner.Raise(*m11);
        OnSTurnPlayerBidHolderState.Raise(false);
    } else if (auto m12 = As<SSelectedCard>(message)) {
        OnDisableChallengePanel.Raise();
        SetPlayerCard.Raise(*m12);
    } else if (auto m13 = As<SWinnerDec>(message)) {
        SetWinnerDec.Raise(*m13);
    } else if (auto m14 = As<SChallengeType>(message)) {
        SetChallenge.Raise(*m14);
    } else if (auto m15 = As<SDeclareChallenge>(message)) {
        OnGameChallenge.Raise(*m15);
    } else if (auto m16 = As<SGameScores>(message)) {
        SPlayerTurnOn = false;
        m_ShouldProcessMessage = false;
        OnMatchEndPoints.Raise(*m16);
    } else if (auto m17 = As<SMarriageInfo>(message)) {
        OnMarriageRevealed.Raise(*m17);
    } else if (auto m18 = As<SFinalScore>(message)) {
        SPlayerTurnOn = false;
        OnFinalScore.Raise(*m18);
    } else if (auto m19 = As<SGameDismiss>(message)) {
        m_ShouldProcessMessage = false;
        OnGameDismiss.Raise(*m19);
        SPlayerTurnOn = false;
    } else if (auto m20 = As<SEmoteMsg>(message)) {
        OnEmoteClick.Raise(*m20);
    } else if (auto m21 = As<SSingleHandLost>(message)) {
        // Skipped once the game is over, a state that Restore sets from the scores and SStartMatch
        // clears.
        if (!isGameEnd) OnSingleHandLost.Raise(*m21);
    } else {
        QZLogger::error("Minigame", "qzn-game-client - !!! -> UnHandled : mg.common." + message->type);
    }
}

void KorvelGameRoom::TurnSequence(const std::shared_ptr<STurnInformation>& turn) {
    // One pair of lists per message, shared by every callback, the completion's included.
    auto hand = std::make_shared<const Cards>(turn->cardsInHand);
    auto table = std::make_shared<const Cards>(turn->cardsOnTable);
    OnDisableChallengePanel.Raise();
    SetAvatarLoader.Raise(*turn, 11.75f);
    OnSTurnInformationEvent.Raise(*turn, *hand, *table);
    OnSTurnPlayerBidHolderState.Raise(false);
    OnSTurnPlayerIndicator.Raise(*turn);
    OnTrumpClick.Raise(*turn);
    if (turn->nextPlayerPid == DevicePid()) OnSTurnPlayerSetPlayingCardSate.Raise(*turn, *table);
    // Holds the turn and the table by shared pointer, so a subscriber may keep this callback and
    // run it after TurnSequence has returned.
    const Completion synced = [turn, table] { OnSTurnSyncCardOnTable.Raise(*table, turn->playedCardPIDs); };
    OnHandleMismatchCard.Raise(turn->nextPlayerPid, *hand, *table, turn->cardCountInHand, turn->bidWinnerPid,
                               turn->seventhCard, turn->isSeventhCardTrump, turn->isTrumpRevealed, synced);
}

namespace {

// A team at plus or minus 6 match points has won the game.
bool ShowsGameOver(const SKorvelReconnectMg& snapshot) {
    // Scores are whole numbers, so the strict limits start at 6: 5 and -5 play on, 6 and -6 end
    // the game. One team is enough, as with 2 against -6.
    const auto over = [](std::int32_t score) { return score < -5 || score > 5; };
    return over(snapshot.northTeamScore) || over(snapshot.southTeamScore);
}

}  // namespace

void KorvelGameRoom::OnReconnectStateReset(const std::shared_ptr<SReconnectMg>& reconnectMsg) {
    const auto snapshot = std::dynamic_pointer_cast<SKorvelReconnectMg>(reconnectMsg);
    if (!snapshot) return;
    // Raised before the events go out, so work that compares counts from inside them already sees
    // this restore.
    ++restoreCount;
    Restore(snapshot);
    // Runs after the early returns of Restore too, which lifts a pause left over from before the
    // drop.
    m_ShouldProcessMessage = true;
}

void KorvelGameRoom::Restore(const std::shared_ptr<const SKorvelReconnectMg>& snapshot) {
    OnPlayerInfoOnRec.Raise(snapshot->playerInfos);
    if (snapshot->roomExpired) {
        OnRoomExpiry.Raise();
        return;
    }
    if (ShowsGameOver(*snapshot)) {
        isGameEnd = true;
        OnReconnectionUpdateFinalPanelLoad.Raise(*snapshot);
    }
    OnReconnectionUpdateScores.Raise(*snapshot);
    // With no cards in hand there is no table to rebuild. The flag is cleared so that
    // ProcessMessage accepts messages again; the longer path below does not touch it.
    if (snapshot->playerCardDeck.empty()) {
        reconnectionFlag = false;
        return;
    }
    OnReconnectionUpdateDealer.Raise(snapshot->dealerPID);
    SetConnectivityStateMessage();
    const auto hand = std::make_shared<const Cards>(snapshot->playerCardDeck);
    const auto table = std::make_shared<const Cards>(snapshot->cardsOnTable);
    if (!SPlayerTurnOn) {
        const Completion turnInput = [snapshot] { OnReconnectionGetClientTurnInput.Raise(*snapshot); };
        OnSReconnectionEventBeforeTurn.Raise(*snapshot, *hand, *table, turnInput);
    } else {
        // An empty function rather than a null one, so a subscriber can call its completion
        // without testing it.
        static const Completion nothing = [] {};
        OnSReconnectionEvent.Raise(*snapshot, *hand, *table, nothing);
    }
    OnSReconnectionPlayerAvatarLoader.Raise(*snapshot, 11.75f);
    OnReconnectionTrumpAssign.Raise(snapshot->trumpCardType);
    OnReconnectionTrumpReveal.Raise(*snapshot);
    OnReconnectionUpdatePoints.Raise(*snapshot);
    OnReconnectionUpdateHighestBidderAndOtherInfoInUI.Raise(*snapshot);
}

void KorvelGameRoom::SetConnectivityStateMessage() {
    OnDisconnection(false, "RECONNECTING");
    OnReConnectPlayerIndicatorSet.Raise(false);
    OnBidTimeOut.Raise();
    OnDisableChallengePanel.Raise();
    OnReconnectionTrumpPanelHide.Raise();
}

engine::Routine KorvelGameRoom::CheckAndUpdateQueue() {
    // A weak reference, so the wait does not keep the room alive. If the room is gone by then, the
    // clearing is skipped and the simulated failure still runs.
    const std::weak_ptr<KorvelGameRoom> self = weak_from_this();
    co_await engine::WaitForSeconds(0.1);
    if (auto room = self.lock()) room->m_MessageQueue.clear();
    Korvel_MG::SimulateDisRecForForceLeave(0);
}

void KorvelGameRoom::OnRoomStart(mg::sdk::GameRoomContext&, const SGameStartMg&) {
    QZLogger::info("MiniGame/P_Join", "Player Joined -- Game Started");
    OnGameStart.Raise();
}

void KorvelGameRoom::OnPlayerJoin(const PlayerDisplayInfo& player, const std::vector<PlayerDisplayInfo>& players) {
    QZLogger::info("OnPlayerJoin", "---Player has joined the room12345---" + player.pid);
    OnPlayerRoomJoinUpdateInfo.Raise(player, players);
}

void KorvelGameRoom::OnPlayerLeave(const std::optional<PlayerDisplayInfo>& player, const SRoomLeaveMg*) {
    const std::string pid = player ? player->pid : "";
    // After the game has started a departure no longer raises this event, but it is still counted
    // below.
    if (!gameStarted) OnPlayerLeaveUpdate.Raise(pid);
    QZ::Count({.counter = "user_room_leave",
               .count = 1,
               .kingdom = "online",
               .phylum = TablePhylum(),
               .genus = RoomJoin::RoomCode});
}

void KorvelGameRoom::OnRoomEnd(const SGameEndMg& mg) {
    GameRoomEnded = true;
    // insert reports false for an id already in the set, so a second end of the same room stops
    // here. The set is static, which extends this across room objects.
    if (!creditedRooms_.insert(mg.roomId).second) {
        QZLogger::warn("Minigame", "qzn-game-client - a repeated end of room " + mg.roomId + " credits nothing");
        return;
    }
    if (!mg.result) return;
    const std::string devicePid = QZ::UserManager::SharedController().GetPid();
    for (const auto& position : mg.result->playerPositions) {
        if (!position.player || position.player->pid != devicePid) continue;
        // Winnings of 0 or less raise nothing. The return that follows ends the search at the
        // first entry of this player, so a second entry cannot credit again.
        if (position.winnings > 0) OnCreditWinnings.Raise(position.winnings);
        return;
    }
}

void KorvelGameRoom::ForceLeave(bool check) {
    OnUnexpectedForceLeave.Raise(check);
}

void KorvelGameRoom::OnDisconnection(bool state, const std::string& msg) {
    OnDisconnectPanel.Raise(state, msg);
}

void KorvelGameRoom::DisconnectMPGameOnRec() {
    ExitMpSceneOnDisconnect.Raise();
}

void KorvelGameRoom::TakeAwayCards() {
    static const Completion taken = [] { engine::Debug::Log("KorvelGameRoom - the table's cards are taken away"); };
    OnDisconnectTakeAwayCards.Raise(taken);
}

void KorvelGameRoom::KickPlayer(const std::string& pid) {
    OnKickPlayer.Raise(pid);
}
