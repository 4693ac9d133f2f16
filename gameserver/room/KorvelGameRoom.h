#pragma once
// The card game's room of the online session. The room context hands it the room's server messages; it keeps
// them in a queue and, once a frame, turns each into the room's events, to which the online table subscribes.
// Card distribution, a deal's scores and a dismissal pause the queue until the table resumes it. Everything here
// runs on the main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "gameserver/client/GameInterfaces.h"
#include "gameserver/messages/DealMessages.h"
#include "gameserver/messages/ReconnectSnapshot.h"
#include "gameserver/room/RoomEvent.h"

class KorvelGameRoom : public mg::IGameRoom, public std::enable_shared_from_this<KorvelGameRoom> {
public:
    using Cards = std::vector<mg::common::ICard>;
    using Completion = std::function<void()>;

    // IGameRoom
    void OnRoomStart(mg::sdk::GameRoomContext& roomContext, const mg::common::SGameStartMg& serverMsg) override;
    void OnRoomEnd(const mg::common::SGameEndMg& mg) override;
    void OnPlayerJoin(const mg::common::PlayerDisplayInfo& player,
                      const std::vector<mg::common::PlayerDisplayInfo>& players) override;
    void OnPlayerLeave(const std::optional<mg::common::PlayerDisplayInfo>& player,
                       const mg::common::SRoomLeaveMg* serverMsg) override;
    /// Appends to the queue; nothing is checked.
    void OnRoomMessage(const std::shared_ptr<mg::common::ServerRoomMessage>& serverRoomMsg) override;
    void OnReconnectStateReset(const std::shared_ptr<mg::common::SReconnectMg>& reconnectMsg) override;

    /// Drains the queue while processing is on; called once a frame.
    void Update();
    void ResumeProcessingMessage() { m_ShouldProcessMessage = true; }
    void PauseProcessingMessage() { m_ShouldProcessMessage = false; }
    /// The foreground resynchronisation: after 0.1 s the queue is emptied and a network failure is simulated.
    engine::Routine CheckAndUpdateQueue();

    bool GameRoomEnded = false;
    std::deque<std::shared_ptr<mg::common::ServerRoomMessage>> m_MessageQueue;
    bool m_ShouldProcessMessage = true;

    // Class operations of the client glue; each raises one event.
    static void ForceLeave(bool check);
    static void OnDisconnection(bool state, const std::string& msg);
    static void DisconnectMPGameOnRec();
    static void TakeAwayCards();
    static void KickPlayer(const std::string& pid);
    /// Puts the table's panels and indicators back to rest after a reconnection.
    static void SetConnectivityStateMessage();

    // Class state shared by the room, the glue and the table.
    static inline bool reconnectionFlag = false;
    static inline bool IsAlreadyPlayerJoined = false;
    /// A room code other than "default" was joined.
    static inline bool isPrivateTable = false;
    /// The running game's instance id; empty until the server has sent it.
    static inline std::string roomInstanceID;
    static inline bool isGameEnd = false;
    static inline bool SPlayerTurnOn = false;
    static inline bool gameStarted = false;
    /// Counts the snapshots restored, so that work queued at a drop can tell a restore has run since.
    static inline std::uint64_t restoreCount = 0;

    /// Where the room credits the device player's winnings: the wallet subscribes while it lives.
    static inline engine::Event<std::int64_t> OnCreditWinnings;

    // Raised by the dispatch of queued messages.
    static inline RoomEvent<const Cards&> OnCardDistribution{"OnCardDistribution"};
    static inline RoomEvent<const mg::common::SBidWar&> OnBidEvent{"OnBidEvent"};
    static inline RoomEvent<const mg::common::SMarriageInfo&> OnMarriageRevealed{"OnMarriageRevealed"};
    static inline RoomEvent<> OnTrumpEvent{"OnTrumpEvent"};
    static inline RoomEvent<const mg::common::STurnInformation&, const Cards&, const Cards&> OnSTurnInformationEvent{
        "OnSTurnInformationEvent"};
    static inline RoomEvent<const mg::common::STurnInformation&> OnSTurnPlayerIndicator{"OnSTurnPlayerIndicator"};
    static inline RoomEvent<const mg::common::STurnInformation&, const Cards&> OnSTurnPlayerSetPlayingCardSate{
        "OnSTurnPlayerSetPlayingCardSate"};
    static inline RoomEvent<const Cards&, const std::vector<std::string>&> OnSTurnSyncCardOnTable{
        "OnSTurnSyncCardOnTable"};
    static inline RoomEvent<const std::string&, const Cards&, const Cards&, const std::vector<std::int32_t>&,
                            const std::string&, const std::optional<mg::common::ICard>&, bool, bool, const Completion&>
        OnHandleMismatchCard{"OnHandleMismatchCard"};
    static inline RoomEvent<const mg::common::SAvatarInfo&> OnMsgSetPlayerAvatarFrame{"OnMsgSetPlayerAvatarFrame"};
    static inline RoomEvent<bool> OnSTurnPlayerBidHolderState{"OnSTurnPlayerBidHolderState"};
    static inline RoomEvent<const std::vector<mg::common::PlayerInfo>&> OnPlayerInfo{"OnPlayerInfo"};
    static inline RoomEvent<const mg::common::SSelectedCard&> SetPlayerCard{"SetPlayerCard"};
    static inline RoomEvent<const mg::common::SBidSelected&> SetPlayerBid{"SetPlayerBid"};
    static inline RoomEvent<const mg::common::SWinnerDec&> SetWinnerDec{"SetWinnerDec"};
    static inline RoomEvent<const mg::common::SBidWinnerAck&> SetBidWinner{"SetBidWinner"};
    static inline RoomEvent<const mg::common::SGameDismiss&> OnGameDismiss{"OnGameDismiss"};
    static inline RoomEvent<const mg::common::SSingleHandLost&> OnSingleHandLost{"OnSingleHandLost"};
    static inline RoomEvent<const mg::common::STrumpAck&> OnTrumpSelect{"OnTrumpSelect"};
    static inline RoomEvent<const mg::common::SGameScores&> OnMatchEndPoints{"OnMatchEndPoints"};
    static inline RoomEvent<const mg::common::SChallengeType&> SetChallenge{"SetChallenge"};
    static inline RoomEvent<> OnBidTimeOut{"OnBidTimeOut"};
    static inline RoomEvent<const mg::common::STrumpAck&> OnTrumpTimeOut{"OnTrumpTimeOut"};
    static inline RoomEvent<const mg::common::STrumpRevealed&> OnTrumpReveal{"OnTrumpReveal"};
    static inline RoomEvent<const mg::common::STurnInformation&, float> SetAvatarLoader{"SetAvatarLoader"};
    static inline RoomEvent<const mg::common::SBidWar&, float> SetAvatarLoaderInBid{"SetAvatarLoaderInBid"};
    static inline RoomEvent<const mg::common::SBidSelected&> UnSetAvatarLoaderInBid{"UnSetAvatarLoaderInBid"};
    static inline RoomEvent<const mg::common::SDeclareChallenge&> OnGameChallenge{"OnGameChallenge"};
    static inline RoomEvent<const mg::common::SStartMatch&> OnStartMatch{"OnStartMatch"};
    static inline RoomEvent<const mg::common::SFinalScore&> OnFinalScore{"OnFinalScore"};
    static inline RoomEvent<const mg::common::SEmoteMsg&> OnEmoteClick{"OnEmoteClick"};
    static inline RoomEvent<const mg::common::STurnInformation&> OnTrumpClick{"OnTrumpClick"};
    static inline RoomEvent<> OnStartMatchReset{"OnStartMatchReset"};
    static inline RoomEvent<> OnDisableChallengePanel{"OnDisableChallengePanel"};
    static inline RoomEvent<const mg::common::STimerMsg&> OnSTimerSetPlayerAvatar{"OnSTimerSetPlayerAvatar"};

    // Raised by the room's life and by connection events.
    static inline RoomEvent<> OnGameStart{"OnGameStart"};
    static inline RoomEvent<const mg::common::PlayerDisplayInfo&, const std::vector<mg::common::PlayerDisplayInfo>&>
        OnPlayerRoomJoinUpdateInfo{"OnPlayerRoomJoinUpdateInfo"};
    static inline RoomEvent<const std::string&> OnPlayerLeaveUpdate{"OnPlayerLeaveUpdate"};
    static inline RoomEvent<bool> OnUnexpectedForceLeave{"OnUnexpectedForceLeave"};
    static inline RoomEvent<const std::string&> OnKickPlayer{"OnKickPlayer"};
    static inline RoomEvent<> ExitMpSceneOnDisconnect{"ExitMpSceneOnDisconnect"};
    static inline RoomEvent<bool, const std::string&> OnDisconnectPanel{"OnDisconnectPanel"};
    static inline RoomEvent<const Completion&> OnDisconnectTakeAwayCards{"OnDisconnectTakeAwayCards"};

    // Raised by the reconnection restore.
    using Snapshot = mg::common::SKorvelReconnectMg;
    static inline RoomEvent<const std::vector<mg::common::PlayerInfo>&> OnPlayerInfoOnRec{"OnPlayerInfoOnRec"};
    static inline RoomEvent<> OnRoomExpiry{"OnRoomExpiry"};
    static inline RoomEvent<const Snapshot&> OnReconnectionUpdateFinalPanelLoad{"OnReconnectionUpdateFinalPanelLoad"};
    static inline RoomEvent<const Snapshot&> OnReconnectionUpdateScores{"OnReconnectionUpdateScores"};
    static inline RoomEvent<const std::string&> OnReconnectionUpdateDealer{"OnReconnectionUpdateDealer"};
    static inline RoomEvent<bool> OnReConnectPlayerIndicatorSet{"OnReConnectPlayerIndicatorSet"};
    static inline RoomEvent<> OnReconnectionTrumpPanelHide{"OnReconnectionTrumpPanelHide"};
    static inline RoomEvent<const Snapshot&, const Cards&, const Cards&, const Completion&>
        OnSReconnectionEventBeforeTurn{"OnSReconnectionEventBeforeTurn"};
    static inline RoomEvent<const Snapshot&> OnReconnectionGetClientTurnInput{"OnReconnectionGetClientTurnInput"};
    static inline RoomEvent<const Snapshot&, const Cards&, const Cards&, const Completion&> OnSReconnectionEvent{
        "OnSReconnectionEvent"};
    static inline RoomEvent<const Snapshot&, float> OnSReconnectionPlayerAvatarLoader{
        "OnSReconnectionPlayerAvatarLoader"};
    static inline RoomEvent<const std::string&> OnReconnectionTrumpAssign{"OnReconnectionTrumpAssign"};
    static inline RoomEvent<const Snapshot&> OnReconnectionTrumpReveal{"OnReconnectionTrumpReveal"};
    static inline RoomEvent<const Snapshot&> OnReconnectionUpdatePoints{"OnReconnectionUpdatePoints"};
    static inline RoomEvent<const Snapshot&> OnReconnectionUpdateHighestBidderAndOtherInfoInUI{
        "OnReconnectionUpdateHighestBidderAndOtherInfoInUI"};

private:
    void ProcessMessage(const std::shared_ptr<mg::common::ServerRoomMessage>& message);
    void TurnSequence(const std::shared_ptr<mg::common::STurnInformation>& turn);
    /// Raises the restore events of one snapshot in their fixed order.
    void Restore(const std::shared_ptr<const mg::common::SKorvelReconnectMg>& snapshot);
    /// The device's pid as the session knows it, for the turn and bid checks.
    static std::string DevicePid();

    /// Room ids whose end has been credited: a repeated end message credits nothing.
    static inline std::set<std::string> creditedRooms_;
};
