#include "online/seats/KVPlayerMP.h"

#include <charconv>
#include <utility>

#include "app/chat/KVEmoteWithSound.h"
#include "engine/core/Bind.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Log.h"
#include "gameserver/room/Korvel_MG.h"
#include "online/cards/KVCardPoolMP.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"

namespace KorvelMP {

namespace {

constexpr int kPartnerOf[4] = {2, 3, 0, 1};

/// The whole text as a number, or -1 when it is not one.
int EmoteNumber(const std::string& text) {
    int n = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end) return -1;
    return n;
}

}  // namespace

KVCardPoolMP* KVPlayerMP::TrickSide::cardPool() const {
    return seat_.cardPool.get();
}

template <class... Args, class... Params>
void KVPlayerMP::Follow(RoomEvent<Args...>& event, void (KVPlayerMP::*handler)(Params...)) {
    const engine::Subscription token = event.Add(engine::Bind(this, handler));
    unsubscribe_.push_back([&event, token] { event.Remove(token); });
}

void KVPlayerMP::OnEnable() {
    // Enabling twice without a disable in between must not subscribe twice.
    if (unsubscribe_.empty()) Subscribe();
}

void KVPlayerMP::OnDisable() {
    for (auto& remove : unsubscribe_) remove();
    unsubscribe_.clear();
    StopAllRoutines();
}

void KVPlayerMP::Subscribe() {
    using R = KorvelGameRoom;
    Follow(R::OnStartMatch, &KVPlayerMP::SetDealerIconFromServer);
    Follow(R::OnReconnectionUpdateDealer, &KVPlayerMP::SetDealerIconFromServerOnRec);
    Follow(R::OnReconnectionGetClientTurnInput, &KVPlayerMP::ClientGetPlayerInputBeforeSTurnInfo);
    Follow(R::OnMsgSetPlayerAvatarFrame, &KVPlayerMP::SetPlayerAvatarFrameOnServerMsg);
    Follow(R::OnSTurnSyncCardOnTable, &KVPlayerMP::SyncCardOnTable);
    Follow(R::OnHandleMismatchCard, &KVPlayerMP::HandlePlayerCardMisMatch);
    Follow(R::OnSReconnectionEvent, &KVPlayerMP::ResetPlayingCardsFromServerOnReconnection);
    Follow(R::OnSReconnectionEventBeforeTurn, &KVPlayerMP::ResetPlayingCardsFromServerOnReconnectionBeforeTurn);
    Follow(R::OnSTurnInformationEvent, &KVPlayerMP::SendPlayingCardsToServer);
    Follow(R::SetAvatarLoader, &KVPlayerMP::PlayerAvatarLoader);
    Follow(R::OnSTurnPlayerSetPlayingCardSate, &KVPlayerMP::SetPlayingCardState);
    Follow(R::OnSTurnPlayerIndicator, &KVPlayerMP::PlayerTurnIndicatorEnable);
    Follow(R::OnSReconnectionPlayerAvatarLoader, &KVPlayerMP::PlayerAvatarLoaderOnRec);
    Follow(R::OnReconnectionUpdateFinalPanelLoad, &KVPlayerMP::OnFinalScoreAfterRec);
    Follow(R::OnTrumpClick, &KVPlayerMP::TrumpRevealOnClick);
    Follow(R::SetPlayerCard, &KVPlayerMP::ShowCard);
    Follow(R::SetBidWinner, &KVPlayerMP::SetHighestBidder);
    Follow(R::SetPlayerBid, &KVPlayerMP::ShowBid);
    Follow(R::SetAvatarLoaderInBid, &KVPlayerMP::PlayerAvatarLoaderInBid);
    Follow(R::UnSetAvatarLoaderInBid, &KVPlayerMP::UnSetPlayerAvatarLoader);
    Follow(R::OnTrumpSelect, &KVPlayerMP::OnTrumpSelect);
    Follow(R::SetWinnerDec, &KVPlayerMP::ShowRoundWinner);
    Follow(R::OnReconnectionUpdatePoints, &KVPlayerMP::UpdatePointOnRec);
    Follow(R::OnTrumpReveal, &KVPlayerMP::PlayTrumpRevealInUI);
    Follow(R::OnMatchEndPoints, &KVPlayerMP::OnMatchEnd);
    Follow(R::OnReconnectionUpdateScores, &KVPlayerMP::MatchScoreUDateOnRec);
    Follow(R::OnFinalScore, &KVPlayerMP::OnFinalScore);
    Follow(R::OnMarriageRevealed, &KVPlayerMP::MarriageRevealed);
    Follow(R::OnTrumpTimeOut, &KVPlayerMP::OnPassHideTrumpPanel);
    Follow(R::OnEmoteClick, &KVPlayerMP::ShowEmote);
    Follow(R::OnGameChallenge, &KVPlayerMP::OnGameChallengeUpdateUI);
    Follow(R::SetChallenge, &KVPlayerMP::EnableChallengePanel);
    Follow(R::OnDisableChallengePanel, &KVPlayerMP::DisableChallengePanel);
    Follow(R::OnSTimerSetPlayerAvatar, &KVPlayerMP::SetPlayerAvatarLoader);
    Follow(R::OnReConnectPlayerIndicatorSet, &KVPlayerMP::SetPlayerIndicatorState);
    Follow(R::OnDisconnectPanel, &KVPlayerMP::OnDisconnectSetPanel);
    Follow(R::OnKickPlayer, &KVPlayerMP::KickPlayerFromRoom);
    Follow(R::OnPlayerLeaveUpdate, &KVPlayerMP::OnPlayerLeave);
}

void KVPlayerMP::MyGlobalIndex(int g) {
    myGlobalIndex_ = g;
    isNorthTeam = g % 2 == 0;
    partnerIndex = (indexInPlayerPool + 2) % 4;
    const KVPlayerMP* partner = SeatAt(partnerIndex);
    partnerPid = partner ? partner->myPid : std::string{};
}

std::string KVPlayerMP::GetPartnerPid(int index) const {
    if (index < 0 || index > 3) return {};
    const KVPlayerMP* partner = SeatAt(kPartnerOf[index]);
    return partner ? partner->myPid : std::string{};
}

KVPlayerMP* KVPlayerMP::SeatAt(int index) const {
    return game ? game->SeatAt(index) : nullptr;
}

bool KVPlayerMP::IsDeviceSeat() const {
    const auto pid = Korvel_MG::Get().GetPid();
    return !myPid.empty() && pid == myPid;
}

engine::Routine KVPlayerMP::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

void KVPlayerMP::OnJoinParticle() {
    if (!winBlastParticleObj) return;
    winBlastParticleObj->SetActive(true);
    StartRoutine(DelayedAction(
        [burst = winBlastParticleObj] {
            if (burst) burst->SetActive(false);
        },
        kJoinBurstSeconds));
}

void KVPlayerMP::OnPlayerLeave(const std::string& pid) {
    if (pid.empty() || pid != myPid) return;
    username.clear();
    myPid.clear();
    MyGlobalIndex(-1);
    if (!AvatarLoaderMp) return;
    AvatarLoaderMp->SetAvatarName(KVAvatarLoaderMP::kSearchingName);
    AvatarLoaderMp->StartSearchingAnim(true);
}

void KVPlayerMP::KickPlayerFromRoom(const std::string& pid) {
    if (pid.empty() || pid != myPid) return;
    if (auto* hud = IKVTableHud::Get()) hud->UnexpectedForceLeave(true);
}

void KVPlayerMP::SetPlayerAvatarFrameOnServerMsg(const mg::common::SAvatarInfo& msg) {
    if (msg.playerPid.empty() || msg.playerPid != myPid || !avatar) return;
    avatar->SetAvatarAndFrame(msg.avatarIndex, msg.frameIndex);
}

void KVPlayerMP::SetDealerIconFromServer(const mg::common::SStartMatch& msg) {
    SetDealerIconFromServerOnRec(msg.dealerPid);
}

void KVPlayerMP::SetDealerIconFromServerOnRec(const std::string& dealerPid) {
    if (dealerPid.empty() || dealerPid != myPid) return;
    if (game) game->SetDealerIndex(indexInPlayerPool);
    IKVTableHud* hud = IKVTableHud::Get();
    if (!hud) return;
    hud->SetDealerIndicator(indexInPlayerPool);
    const int seats = game ? game->SeatCount() : 0;
    for (int i = 0; i < seats; ++i) {
        const KVPlayerMP* other = SeatAt(i);
        if (other && other != this) hud->SetDealerIconDisable(other->indexInPlayerPool);
    }
}

void KVPlayerMP::ShowEmote(const mg::common::SEmoteMsg& msg) {
    if (msg.srcPid.empty() || msg.srcPid != myPid) return;
    EmoteShow(msg.emoteSelected);
}

void KVPlayerMP::EmoteShow(const std::string& emoteNumber) {
    const int n = EmoteNumber(emoteNumber);
    if (n < 0 || n >= static_cast<int>(emoteList.size()) || !emoteList[static_cast<std::size_t>(n)]) {
        engine::Debug::LogWarning("Emote \"" + emoteNumber + "\" is not one of the seat's " +
                                  std::to_string(emoteList.size()) + " emotes: nothing shown");
        return;
    }
    if (emote) emote->SetActive(true);
    for (std::size_t i = 0; i < emoteList.size(); ++i)
        if (emoteList[i] && static_cast<int>(i) != n) emoteList[i]->SetActive(false);
    engine::GameObject* shown = emoteList[static_cast<std::size_t>(n)].get();
    shown->SetActive(true);
    if (auto* sound = shown->GetComponent<Korvel::KVEmoteWithSound>()) sound->PlayAudio();
    StartRoutine(DelayedAction(
        [entry = emoteList[static_cast<std::size_t>(n)], container = emote] {
            if (entry) entry->SetActive(false);
            if (container) container->SetActive(false);
        },
        kEmoteSeconds));
}

// The steps of these handlers come with the bidding, hand, turn, trick and reconnection work; the seat follows
// their events from the start so that every seat holds the same 38 subscriptions.
void KVPlayerMP::ClientGetPlayerInputBeforeSTurnInfo(const Snapshot&) {}
void KVPlayerMP::SyncCardOnTable(const Cards&, const std::vector<std::string>&) {}
void KVPlayerMP::HandlePlayerCardMisMatch(const std::string&, const Cards&, const Cards&,
                                          const std::vector<std::int32_t>&, const std::string&,
                                          const std::optional<mg::common::ICard>&, bool, bool, const Completion&) {}
void KVPlayerMP::ResetPlayingCardsFromServerOnReconnection(const Snapshot&, const Cards&, const Cards&,
                                                           const Completion&) {}
void KVPlayerMP::ResetPlayingCardsFromServerOnReconnectionBeforeTurn(const Snapshot&, const Cards&, const Cards&,
                                                                     const Completion&) {}
void KVPlayerMP::SendPlayingCardsToServer(const mg::common::STurnInformation&, const Cards&, const Cards&) {}
void KVPlayerMP::PlayerAvatarLoader(const mg::common::STurnInformation&, float) {}
void KVPlayerMP::SetPlayingCardState(const mg::common::STurnInformation&, const Cards&) {}
void KVPlayerMP::PlayerTurnIndicatorEnable(const mg::common::STurnInformation&) {}
void KVPlayerMP::PlayerAvatarLoaderOnRec(const Snapshot&, float) {}
void KVPlayerMP::OnFinalScoreAfterRec(const Snapshot&) {}
void KVPlayerMP::TrumpRevealOnClick(const mg::common::STurnInformation&) {}
void KVPlayerMP::ShowCard(const mg::common::SSelectedCard&) {}
void KVPlayerMP::SetHighestBidder(const mg::common::SBidWinnerAck&) {}
void KVPlayerMP::ShowBid(const mg::common::SBidSelected&) {}
void KVPlayerMP::PlayerAvatarLoaderInBid(const mg::common::SBidWar&, float) {}
void KVPlayerMP::UnSetPlayerAvatarLoader(const mg::common::SBidSelected&) {}
void KVPlayerMP::OnTrumpSelect(const mg::common::STrumpAck&) {}
void KVPlayerMP::ShowRoundWinner(const mg::common::SWinnerDec&) {}
void KVPlayerMP::UpdatePointOnRec(const Snapshot&) {}
void KVPlayerMP::PlayTrumpRevealInUI(const mg::common::STrumpRevealed&) {}
void KVPlayerMP::OnMatchEnd(const mg::common::SGameScores&) {}
void KVPlayerMP::MatchScoreUDateOnRec(const Snapshot&) {}
void KVPlayerMP::OnFinalScore(const mg::common::SFinalScore&) {}
void KVPlayerMP::MarriageRevealed(const mg::common::SMarriageInfo&) {}
void KVPlayerMP::OnPassHideTrumpPanel(const mg::common::STrumpAck&) {}
void KVPlayerMP::OnGameChallengeUpdateUI(const mg::common::SDeclareChallenge&) {}
void KVPlayerMP::EnableChallengePanel(const mg::common::SChallengeType&) {}
void KVPlayerMP::DisableChallengePanel() {}
void KVPlayerMP::SetPlayerAvatarLoader(const mg::common::STimerMsg&) {}
void KVPlayerMP::SetPlayerIndicatorState(bool) {}
void KVPlayerMP::OnDisconnectSetPanel(bool, const std::string&) {}

}  // namespace KorvelMP
