/*
 * Connects the room's server events to the table. While enabled, it passes player lists to the
 * seats and their avatar rings, card waves to the game, and a match reset to the seats, HUD and
 * game. The server numbers seats globally while the table counts from the device's own seat, so
 * player data is placed through GlobalToLocalPos with myClientGlobalIndex. The join update sets
 * that index, so it has to arrive before avatar data for the looks to land on the right seats.
 */
#include "online/match/GameManagerMP.h"

#include <algorithm>
#include <utility>

#include "app/table/DoubleRedoubleShield.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "online/match/KVDeckMP.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/model/KVCardConverter.h"
#include "online/seats/AvatarUIMP.h"
#include "online/seats/KVAvatarLoaderMP.h"
#include "online/seats/KVPlayerMP.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

IKVTableHud* Hud() {
    return IKVTableHud::Get();
}

/// The entries of a room list that have a seat: global seats 0..3. Later entries are logged and ignored.
template <class T>
std::size_t SeatedEntries(const std::vector<T>& list, const char* what) {
    if (list.size() > GameManagerMP::kSeats)
        engine::Debug::LogWarning(std::string("The room's ") + what + " lists " + std::to_string(list.size()) +
                                  " players: only the first four have a seat");
    return std::min<std::size_t>(list.size(), GameManagerMP::kSeats);
}

}  // namespace

void GameManagerMP::Awake() {
    Instance.Claim(this);
}

void GameManagerMP::OnDestroy() {
    Instance.Release(this);
}

void GameManagerMP::OnEnable() {
    using R = KorvelGameRoom;
    // Adds a handler and stores the matching removal in unsubscribe_. The removal keeps a
    // reference to the event, which stays valid because the events are static members of the room
    // class.
    auto follow = [this](auto& event, auto handler) {
        const engine::Subscription token = event.Add(engine::Bind(this, handler));
        unsubscribe_.push_back([&event, token] { event.Remove(token); });
    };
    // A filled list means the handlers are already attached; adding them again would run each one
    // twice per event.
    if (!unsubscribe_.empty()) return;
    follow(R::OnStartMatchReset, &GameManagerMP::ReSetUI);
    follow(R::OnCardDistribution, &GameManagerMP::SetDistributedCardsFromServer);
    follow(R::OnPlayerInfo, &GameManagerMP::SetPlayerAvatar);
    follow(R::OnPlayerInfoOnRec, &GameManagerMP::SetPlayerAvatarOnRec);
    follow(R::OnPlayerRoomJoinUpdateInfo, &GameManagerMP::OnRoomJoinUpdatePlayerInfo);
}

void GameManagerMP::OnDisable() {
    for (auto& remove : unsubscribe_) remove();
    // Emptying the list is what lets the next OnEnable subscribe again, since it returns early on
    // a filled one.
    unsubscribe_.clear();
}

void GameManagerMP::Start() {
    IsFirstWaveOfCards = true;
    if (auto* hud = Hud()) hud->DoVSAnimIn();
    MoveIn();
}

// Counts a global seat from the device's own seat, which becomes 0. With the device at 2, seat 3
// gives 1, and seat 1 gives -1 + 4 = 3. Both arguments must lie in 0..3, because 4 is added at
// most once.
int GameManagerMP::GlobalToLocalPos(int otherPlayersGlobalPos, int currentPlayersGlobalPosition) {
    const int local = otherPlayersGlobalPos - currentPlayersGlobalPosition;
    return local < 0 ? local + 4 : local;
}

int GameManagerMP::GetConvertedLocalIndex(int otherGlobalPos) const {
    return GlobalToLocalPos(otherGlobalPos, myClientGlobalIndex);
}

template <class Fn>
void GameManagerMP::ForEachRing(Fn fn) {
    if (!game) return;
    for (int i = 0; i < game->SeatCount(); ++i) {
        KVPlayerMP* seat = game->SeatAt(i);
        if (seat && seat->AvatarLoaderMp) fn(*seat->AvatarLoaderMp);
    }
}

// The action runs right after the rings have been told to move, and also when there is no game;
// MoveOut and Move work the same way.
void GameManagerMP::MoveIn(Action action) {
    ForEachRing([](KVAvatarLoaderMP& ring) { ring.MoveIn(); });
    if (action) action();
}

void GameManagerMP::MoveOut(Action action) {
    ForEachRing([](KVAvatarLoaderMP& ring) { ring.MoveOut(); });
    if (action) action();
}

void GameManagerMP::Move(Action action) {
    ForEachRing([](KVAvatarLoaderMP& ring) { ring.Move(); });
    if (action) action();
}

engine::Routine GameManagerMP::DelayedAction(float delay, Action action) {
    return engine::WaitThenCall(delay, std::move(action));
}

void GameManagerMP::OnRoomJoinUpdatePlayerInfo(const mg::common::PlayerDisplayInfo&,
                                               const std::vector<mg::common::PlayerDisplayInfo>& players) {
    const std::size_t seated = SeatedEntries(players, "join update");
    IKVTableHud* hud = Hud();
    const bool quickPlay = RoomJoin::RoomCode == kQuickPlayRoom;
    KorvelGameRoom::isPrivateTable = !quickPlay;
    // The private table state is on only in a room other than quick play that still has a free
    // seat, so the fourth player turns it off.
    if (hud) hud->EnablePrivateTableState(!quickPlay && seated != kSeats);

    const std::string devicePid = KorvelGameControllerMP::GetPid();
    // This first pass looks for the device's own entry, because the second pass needs
    // myClientGlobalIndex to place everyone. If no pid matches, the index keeps its earlier value.
    for (std::size_t g = 0; g < seated; ++g) {
        if (players[g].pid != devicePid) continue;
        KorvelGameRoom::IsAlreadyPlayerJoined = true;
        myClientGlobalIndex = static_cast<int>(g);
        const auto& looks = AnimAvater::AvaterOfflineData::Instance();
        // The first avatar and frame in use are sent, or -1 for whichever list is empty.
        KorvelGameControllerMP::Get().SendAvatarInfo(looks.AvatarUsing.empty() ? -1 : looks.AvatarUsing.front(),
                                                     looks.FrameUsing.empty() ? -1 : looks.FrameUsing.front());
    }

    for (std::size_t g = 0; g < seated; ++g) {
        const auto& entry = players[g];
        const int local = GlobalToLocalPos(static_cast<int>(g), myClientGlobalIndex);
        KVPlayerMP* seat = game ? game->SeatAt(local) : nullptr;
        if (!seat) continue;
        seat->myPid = entry.pid;
        seat->username = entry.name;
        seat->MyGlobalIndex(static_cast<int>(g));
        if (auto* ring = seat->AvatarLoaderMp.get()) {
            ring->SetAvatarName(entry.name);
            ring->StartSearchingAnim(false);
            ring->ChangeScale(local);
        }
        if (hud) hud->SetGlowInAvatar(local, true);
        seat->avatarGlow = true;
        if (entry.pid == devicePid) {
            if (hud && !hud->IsEmoteBtnActive()) hud->SetEmoteBtn(true);
            if (auto* stats = QZ::StatsController::GetInstance())
                stats->Count("user_room_join", 1, "online", KorvelGameRoom::isPrivateTable ? "private" : "multiplayer",
                             "classic", "", KorvelGameRoom::roomInstanceID, false);
        } else if (auto* ring = seat->AvatarLoaderMp.get()) {
            // The other players' rings get the scaling and the join particle, while the device's
            // own entry is counted in the statistics instead.
            ring->DoScaleUpDown(engine::Bind(seat, &KVPlayerMP::OnJoinParticle), false);
        }
    }

    if (players.size() == kSeats) CloseIntro();
}

// Closes the intro as a chain: the HUD's scaling, then MoveOut, then Move after kIntroStepSeconds,
// and the HUD's closing animation after the same pause again. Without a HUD the chain starts
// directly, so the rings still reach their places.
void GameManagerMP::CloseIntro() {
    auto out = engine::Bind(this, [](GameManagerMP* self) {
        self->MoveOut();
        self->StartRoutine(self->DelayedAction(kIntroStepSeconds, engine::Bind(self, [](GameManagerMP* me) {
                                                   me->Move();
                                                   me->StartRoutine(me->DelayedAction(kIntroStepSeconds, [] {
                                                       if (auto* hud = Hud()) hud->DoVSAnimOut();
                                                   }));
                                               })));
    });
    if (auto* hud = Hud())
        hud->DoVSScaleUpDown(std::move(out));
    else
        out();
}

void GameManagerMP::SetPlayerAvatar(const std::vector<mg::common::PlayerInfo>& playerDetails) {
    const std::size_t seated = SeatedEntries(playerDetails, "player information");
    for (std::size_t g = 0; g < seated; ++g) {
        const auto& details = playerDetails[g].playerDetails;
        // An entry without details leaves that seat's avatar and frame as they are.
        if (!details || !game) continue;
        if (AvatarUIMP* view = game->AvatarAt(GlobalToLocalPos(static_cast<int>(g), myClientGlobalIndex)))
            view->SetAvatarAndFrame(details->avatarIndex, details->frameIndex);
    }
}

void GameManagerMP::SetPlayerAvatarOnRec(const std::vector<mg::common::PlayerInfo>& playerDetails) {
    SetPlayerAvatar(playerDetails);
}

// Cards arrive in two waves per deal. The first is built into the deck and starts the game through
// Init; the second goes to SecondWaveCardDistributionFunc. The flag flips after each wave, so the
// next call takes the other path.
void GameManagerMP::SetDistributedCardsFromServer(const KorvelGameRoom::Cards& cardList) {
    CardList converted = KVCardConverter::IcardListToKVCardList(cardList);
    KVPlayerMP* device = game ? game->SeatAt(0) : nullptr;
    // Cards already in the device's hand show that the first wave has been dealt, so they override
    // a flag that still says otherwise.
    if (device && !device->distributedCards.empty()) IsFirstWaveOfCards = false;
    auto resume = [] {
        if (auto room = Korvel_MG::GetGameHandler().CurrentGameRoom)
            if (auto* korvelRoom = dynamic_cast<KorvelGameRoom*>(room.get())) korvelRoom->ResumeProcessingMessage();
    };
    // The game is normally given resume to run itself. With no game nobody else would call it, so
    // it runs here and the room can go on with its messages.
    if (!game) {
        resume();
        return;
    }
    if (IsFirstWaveOfCards) {
        deckCards = deck ? deck->Build(converted) : converted;
        // The seat after the dealer starts, wrapping round the four seats: dealer 1 gives 2,
        // dealer 3 gives 0.
        const int starter = dealerIndex + 1 > 3 ? 0 : dealerIndex + 1;
        game->Init(deckCards, starter, resume);
        IsFirstWaveOfCards = false;
        return;
    }
    secondSetOfCards = converted;
    game->SecondWaveCardDistributionFunc(converted, resume);
    IsFirstWaveOfCards = true;
}

// Restores a running match from the server's snapshot instead of dealing waves, so
// IsFirstWaveOfCards is left alone. The action is handed on to ReInit, or run at once when there
// is no game.
void GameManagerMP::DistributedCardsOnReconnection(const KorvelGameRoom::Cards& clientCards,
                                                   const std::vector<std::int32_t>& cardsInHandCount,
                                                   const std::vector<std::string>& playedCardPids,
                                                   const std::string& bidWinPid, bool isSeventhCardTrump,
                                                   bool isTrumpRevealed,
                                                   const std::optional<mg::common::ICard>& seventh, Action action) {
    CardList converted = KVCardConverter::IcardListToKVCardList(clientCards);
    deckCards.clear();
    newSetOfCards.clear();
    newSetOfCards = converted;
    deckCards = deck ? deck->Build(converted) : converted;
    if (!game) {
        if (action) action();
        return;
    }
    // The count passed is the number of cards the server sent for this client, taken from the
    // original list and not from the built deck.
    game->ReInit(deckCards, static_cast<int>(clientCards.size()), cardsInHandCount, playedCardPids, bidWinPid,
                 isSeventhCardTrump, isTrumpRevealed, seventh, std::move(action));
}

// Puts seats, HUD, score keeper and game back to their state before a match. Names, pids and
// global seat numbers are kept, so the same players stay in their places.
void GameManagerMP::ReSetUI() {
    if (game) {
        for (int i = 0; i < game->SeatCount(); ++i) {
            KVPlayerMP* seat = game->SeatAt(i);
            if (!seat) continue;
            if (auto* ring = seat->AvatarLoaderMp.get()) {
                ring->StartSearchingAnim(false);
                ring->DisableStarObj();
            }
            seat->hasSeventhCard = false;
            seat->isHighestBidder = false;
            seat->isSingleHandPlayer = false;
            seat->avatarGlow = false;
            // The value -1 means no card, since 0 is a valid index; highestBidder below uses it
            // the same way for no seat.
            seat->seventhCardIndex = -1;
            if (auto* hud = Hud()) hud->ShowLastHandCardSlot(i);
        }
    }
    if (auto* hud = Hud()) {
        hud->SetMarriageIconState(false);
        hud->SetPlayerBideHolderState(false);
        hud->SetTrumpSuit(false);
        hud->SetTrumpButton(true);
        hud->SetLastHandBtnState(false);
        hud->EnablePrivateTableState(false);
    }
    if (_kvGameScoreKeeperMp) _kvGameScoreKeeperMp->ResetGameScoreKeeper();
    KorvelGameRoom::reconnectionFlag = false;
    if (game) {
        if (game->eyeTrumpObj) game->eyeTrumpObj->SetActive(false);
        if (game->TrumpEyeBtn) game->TrumpEyeBtn->SetInteractable(true);
        game->trumpRevealed = false;
        game->trumpAssign = false;
        game->hasTrumpShown = false;
        game->gameChallenge.clear();
        game->playedCardsInLastRound.clear();
        game->lastRoundPlays.clear();
        game->highestBidderPid.clear();
        game->highestBidder = -1;
        game->challengeScore = 0;
        game->trumpCardType = KVCardType::NONE;
        game->SeventhCardType = KVCardType::NONE;
    }
    // The next cards from the server are taken as the first wave of a new deal, unless seat 0
    // still holds distributed cards by then.
    IsFirstWaveOfCards = true;
    firstSetOfCards.clear();
    secondSetOfCards.clear();
    deckCards.clear();
    if (shield) shield->ClearOldShields();
}

}  // namespace KorvelMP
