/*
 * Brings a deal from the shuffle to the start of bidding, or puts a saved deal back on the table.
 * OnGameInitialized leads to SetUpGameAndStart, after a shuffle display unless a deal is being
 * resumed. A fresh deal picks the deck, gives each seat its first four cards, resets the deal's
 * state and shows the hands before StartBidding runs. A resumed deal instead copies the saved
 * state, rebuilds the hands, works out who plays next and goes on to StartGame. Both paths share
 * gameStarterIndex and dealerIndex, and both wait for DistributeRoutine to finish its display
 * before play continues.
 */
#include "offline/KorvelGame.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/chat/CommonConfettiController.h"
#include "app/chat/KorvelParticalController.h"
#include "app/util/GameRandom.h"
#include "app/util/ShakeController.h"
#include "cardgame/kit/CardPool.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelRound.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelCallSystem.h"
#include "offline/KorvelGameController.h"
#include "offline/KorvelGameDetail.h"
#include "offline/KorvelPlayer.h"
#include "offline/OfflineReports.h"
#include "offline/SilentTableView.h"
#include "offline/TV_MatchData.h"

namespace Korvel {

using namespace game_detail;

void KorvelGame::Awake() {
    instance.Claim(this);
    if (RIZUVO::TV_MatchData::Watching()) isTvMatch = hasWaitTime = true;
}

void KorvelGame::OnDestroy() {
    instance.Release(this);
}

// Falls back to Silent() when no view is set, so callers can use the reference without a null
// check.
IKorvelTableView& KorvelGame::GetUIManager() const {
    return uiManager ? *uiManager : Silent();
}

KorvelGameData* KorvelGame::SavedState() const {
    return dynamic_cast<KorvelGameData*>(gameData.get());
}

KorvelCallSystem* KorvelGame::CallSystem() const {
    return dynamic_cast<KorvelCallSystem*>(m_CallSystemObject.get());
}

int KorvelGame::LeadNo() const {
    const auto* controller = KorvelGameController::intance.get();
    return controller ? controller->leadNo : 1;
}

ZUNDRA_KIT::CardPool* KorvelGame::PoolOf(int seat) const {
    const ZUNDRA_KIT::Player* p = GetPlayer(seat);
    return p ? dynamic_cast<ZUNDRA_KIT::CardPool*>(p->cardPool.get()) : nullptr;
}

engine::Handle<engine::Transform> KorvelGame::GetDealerCardParent() const {
    const auto* pool = PoolOf(dealerIndex);
    return pool ? pool->pRect : engine::Handle<engine::Transform>{};
}

engine::Handle<engine::Transform> KorvelGame::GetDealerCardPivot() const {
    const auto* pool = PoolOf(dealerIndex);
    return pool ? pool->dealingPivot : engine::Handle<engine::Transform>{};
}

ZUNDRA_KIT::Player* KorvelGame::GetPlayer(int seat) const {
    if (seat < 0 || seat > 3 || seat >= SeatCount()) return nullptr;
    return players[seat].get();
}

KorvelPlayer* KorvelGame::Seat(int seat) const {
    return dynamic_cast<KorvelPlayer*>(GetPlayer(seat));
}

KorvelPlayer* KorvelGame::ClientSeat() const {
    for (int s = 0; s < SeatCount(); ++s)
        if (auto* seat = Seat(s); seat && seat->playerType == PlayerType::CLIENT) return seat;
    return nullptr;
}

int KorvelGame::GetAPlayerCall(int seat) const {
    const auto* p = Seat(seat);
    return p ? p->Call() : -1;
}

KVCardType KorvelGame::TrumpSuitOrNone() const {
    return trumpCardType == KVCardType::SEVENTH ? KVCardType::NONE : trumpCardType;
}

// The flags can be set together, since a redoubled deal may also keep its double flag; the later
// lines overwrite the earlier ones, so the order of the tests is the ranking. Double and redouble
// together give "redouble".
std::string KorvelGame::ChallengeWord() const {
    std::string word = "none";
    if (gameChallenges.calldouble) word = "double";
    if (gameChallenges.callredouble) word = "redouble";
    if (gameChallenges.callset) word = "set";
    if (gameChallenges.playSingleHand) word = "single";
    return word;
}

// Tests in the opposite order to ChallengeWord because here the first hit returns; both must rank
// the flags alike. A single hand gives 3 even if the set flag, worth 6, is also on.
int KorvelGame::Multiplier() const {
    if (gameChallenges.playSingleHand) return 3;
    if (gameChallenges.callset) return 6;
    if (gameChallenges.callredouble) return 4;
    if (gameChallenges.calldouble) return 2;
    return 1;
}

void KorvelGame::After(const std::string& name, float seconds, Action action) {
    Invoke(name, seconds, engine::Bind(this, [action = std::move(action)](KorvelGame*) {
               if (action) action();
           }));
}

void KorvelGame::Achievement(int id) {
    if (!isTvMatch) Achieve(static_cast<AllAchievementPropertyIDs>(id));
}

void KorvelGame::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    LogAnalytics(name, params);
}

void KorvelGame::Sound(const std::string& clip) {
    PlayClip(clip);
}

void KorvelGame::ReportMatchStart() {
    Korvel::ReportMatchStart(GameModeName(), LeadNo());
}

void KorvelGame::CountSingleHandPlay() {
    Achieve(LOBBY::AllAchievementPropertyIDs::SINGLE_HAND_PLAY);
}

// ---- entry, shuffle, set-up ----

void KorvelGame::OnGameInitialized() {
    if (AchievementsReady()) {
        StartGameThroughAchManager();
        return;
    }
    engine::Debug::Log("Starting with a delay");
    // Waits once and then starts whether or not the achievements have become ready, so a deal
    // cannot hang on them.
    After("StartGameThroughAchManager", 0.25f, [this] { StartGameThroughAchManager(); });
}

void KorvelGame::StartGameThroughAchManager() {
    if (resumeGameState) {
        SetUpGameAndStart();
        return;
    }
    DoShuffle(engine::Bind(this, &KorvelGame::SetUpGameAndStart));
}

void KorvelGame::ClearUI() {
    auto& view = GetUIManager();
    view.ActivateBidIndicators(false);
    view.SetTurnIndicator(false);
    for (int s = 0; s < 4; ++s) view.SetTopBidderIndicator(s, false, std::to_string(highestBid), 4);
    view.HideAllMarriageIcons();
    view.SetStateInTopDownTeam("", false);
    view.SetStateInLeftRightTeam("", false);
    view.SetLastHandButton(false);
    view.SetEmojiButton(false);
    view.ShowScoreKeeper(false);
}

void KorvelGame::DoShuffle(Action callback) {
    ClearUI();
    dealerIndex = gameStarterIndex - 1 < 0 ? 3 : gameStarterIndex - 1;
    GetUIManager().StartShuffle(dealerIndex, std::move(callback));
}

// Leaves highestBidder, dealerIndex and gameStarterIndex alone; SetUpGameAndStart sets the first
// two itself.
void KorvelGame::ResetDealState() {
    allTeamData.TopDownTeamData.score = 0;
    allTeamData.LeftRightTeamData.score = 0;
    gameChallenges.calldouble = gameChallenges.callredouble = gameChallenges.callset = false;
    gameChallenges.playSingleHand = false;
    gameChallenges.singleHandPlayerIndex = -1;
    gameChallenges.seventhCardPlayerIndex = -1;
    hasTrumpShown = false;
    roundCount = 0;
    trumpCardType = KVCardType::NONE;
    marriageHolderIndex = -1;
    noTrumpInATeam = false;
    highestBid = 0;
    lastRoundData = {};
}

void KorvelGame::SetUpGameAndStart() {
    KorvelGameData* saved = SavedState();
    // The per-seat entries are written with every save of a deal in progress; without them there is none.
    if (saved && saved->seventhCardOfPlayers.empty() && saved->notSafeCardType.empty()) resumeGameState = false;
    if (resumeGameState) {
        SetUpResumedGame();
        return;
    }
    // Same rule as in DoShuffle: the dealer sits just before the starter, so starter 0 gives
    // dealer 3. It is needed again here because a resume that was given up just above came without
    // a DoShuffle.
    dealerIndex = gameStarterIndex - 1 < 0 ? 3 : gameStarterIndex - 1;
    // The same card objects serve every deal: no card may carry a trump mark from an earlier deal.
    for (const auto& card : *cards)
        if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = false;
    // In CLASSIC mode a stored deck is dealt again without a shuffle, but only when it holds all
    // 32 cards. The deck is stored before DistributeCards cuts it, so a replayed deck goes through
    // that cut as well.
    const bool replay = Mode() == GameMode::CLASSIC && saved && saved->LastBuiltDeck &&
                        saved->LastBuiltDeck->size() == static_cast<std::size_t>(TOTAL_CARD_NUM);
    if (replay) {
        *cards = *saved->LastBuiltDeck;
        for (const auto& card : *cards)
            if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = false;
    } else {
        // With 0, 4 or 8 earlier deals on record the cards keep the order they are in; with 1, 2,
        // 3 or 5 they are shuffled here.
        if (previousGameData().size() % 4 != 0) KorvelUtility::ShuffleCards(*cards, 15, 9);
        if (saved) {
            saved->LastBuiltDeck = ZUNDRA_KIT::NewCardList(*cards);
            // No seat holds a seventh card yet; an earlier deal's entry may be a card of a deck since rebuilt.
            saved->seventhCardOfPlayers.clear();
        }
        if (saveGameCallback) saveGameCallback(nullptr);
    }
    // DistributeCards must come before InitRoundFromHand, which sets up the round from the hands.
    // ResetDealState does not touch highestBidder, so it is cleared here.
    trumpCardType = KVCardType::NONE;
    highestBidder = 0;
    DistributeCards();
    InitRoundFromHand(0);
    ResetDealState();
    for (int s = 0; s < 4; ++s) GetUIManager().SetDealerIndicator(s, false);
    DistributeCardInUI(engine::Bind(this, &KorvelGame::StartBidding), true);
}

// Makes sure seat 0 gets a group with points if there is one. With group points 0, 0, 3, 1 the
// third group moves to seat 0, the first two shift to seats 1 and 2, and seat 3 keeps its own.
// Nothing changes when the first group already has points or when none has.
void KorvelGame::MovePointGroupToFront(std::vector<CardList>& groups) {
    if (groups.empty() || PointsOfList(groups[0]) > 0) return;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        if (PointsOfList(groups[g]) == 0) continue;
        CardList moved = std::move(groups[g]);
        for (std::size_t k = g; k > 0; --k) groups[k] = std::move(groups[k - 1]);
        groups[0] = std::move(moved);
        return;
    }
}

// A group of four jacks gives its first card to the next seat, with seat 3 passing to seat 0, and
// takes back that seat's first card that is not a jack (value 11). The jack is added before the
// search, but the value test keeps it from being handed straight back. After the swap both groups
// have their old size.
void KorvelGame::ExchangeJackIfNeeded(std::vector<CardList>& groups) {
    const std::size_t n = groups.size();
    for (std::size_t s = 0; s < n; ++s) {
        if (JackCount(groups[s]) < 4 || groups[s].empty()) continue;
        auto& next = groups[(s + 1) % n];
        const CardRef jack = groups[s].front();
        groups[s].erase(groups[s].begin());
        next.push_back(jack);
        auto other = std::find_if(next.begin(), next.end(), [](const CardRef& c) { return c && c->GetValue() != 11; });
        if (other == next.end()) continue;
        const CardRef card = *other;
        next.erase(other);
        groups[s].push_back(card);
    }
}

void KorvelGame::DistributeCards() {
    // The cut comes before any card is read. From here the order of the deck must stay fixed until
    // DistributeMoreCards, which takes its cards by position from the same list.
    KorvelUtility::CutDeckInHalf(*cards);
    const int seats = std::min(SeatCount(), 4);
    std::vector<CardList> groups(4);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < DISTRIBUTION_PER_PLAYER; ++i) {
            // The first wave uses positions 0 to 15, four in a row for each group: group 2 gets 8
            // to 11. The two rules below only move cards among these groups, so they cannot clash
            // with the second wave.
            const std::size_t at = static_cast<std::size_t>(k * DISTRIBUTION_PER_PLAYER + i);
            if (at < cards->size()) groups[k].push_back((*cards)[at]);
        }
    MovePointGroupToFront(groups);
    ExchangeJackIfNeeded(groups);
    for (int s = 0; s < seats; ++s)
        if (players[s]) players[s]->SetCards(ZUNDRA_KIT::NewCardList(groups[s]));
    engine::Debug::Log("__Offline DistributeCards ");
}

void KorvelGame::DistributeMoreCards() {
    for (int s = 0; s < std::min(SeatCount(), 4); ++s) {
        CardList wave;
        for (int i = 0; i < DISTRIBUTION_PER_PLAYER; ++i) {
            // The second wave starts after the 16 cards of the first, so seat 2 gets positions 24
            // to 27. A deck that is too short gives smaller hands instead of reading past its end.
            const std::size_t at = static_cast<std::size_t>(16 + s * DISTRIBUTION_PER_PLAYER + i);
            if (at < cards->size()) wave.push_back((*cards)[at]);
        }
        if (auto* seat = Seat(s)) seat->AddCards(wave);
    }
    engine::Debug::Log("__Offline distributedMoreCards ");
    if (!engine::PlayerPrefs::HasKey("isPlayedSpecialMatch")) {
        engine::PlayerPrefs::SetInt("isPlayedSpecialMatch", 1);
        engine::Debug::Log("__check isPlayedSpecialMatch data updated");
    }
}

// Shows the hands one after the other from the starter: with starter 2 the order is 2, 3, 0, 1.
// The callback is taken by value because the coroutine outlives the call that started it, and it
// runs only after the last wait.
engine::Routine KorvelGame::DistributeRoutine(Action callback, bool shouldFlip) {
    co_await engine::WaitForSeconds(0.5);
    GetUIManager().SetDealerIndicator(dealerIndex, true);
    for (int step = 0; step < 4; ++step) {
        const int seat = (gameStarterIndex + step) % 4;
        ZUNDRA_KIT::CardPool* pool = PoolOf(seat);
        if (pool) pool->RevealAllCardsFromQueue();
        co_await engine::WaitForSeconds(pool ? pool->RevealDuration() : revealDuration);
        // The pool is looked up again because the table may have changed during the wait, which
        // would leave the earlier pointer dangling.
        pool = PoolOf(seat);
        if (!pool) continue;
        // The device player's hand, or in a watched match the hand at the bottom, sorts with a sound.
        const ZUNDRA_KIT::Player* p = GetPlayer(seat);
        const bool own = p && (isTvMatch ? p->indexInPlayerPool == 0 : p->playerType == PlayerType::CLIENT);
        pool->UpdateRevealedCardPosition(own);
        // In a watched match all hands are flipped, otherwise only the device player's, and only
        // when shouldFlip is set.
        if ((own && shouldFlip) || isTvMatch) pool->FlipAllCards();
    }
    const ZUNDRA_KIT::CardPool* starter = PoolOf(gameStarterIndex);
    co_await engine::WaitForSeconds(starter ? starter->UpdatePosMoveDuration() : updatePosMoveDuration);
    engine::Debug::Log("__Offline DistributeCardInUI ");
    if (callback) callback();
}

void KorvelGame::DistributeCardInUI(Action callback, bool shouldFlip) {
    StartRoutine(DistributeRoutine(std::move(callback), shouldFlip));
}

void KorvelGame::DistributeExistingCards() {
    engine::Debug::Log("Existing ...");
    KorvelGameData* saved = SavedState();
    for (const auto& [seat, hand] : NonPlayedCardsOfPlayers) {
        KorvelPlayer* player = Seat(seat);
        if (!player || !hand) continue;
        // The hand is emptied first so that the saved cards do not add to cards already there. A
        // seat without a saved entry gets a null seventh card and NONE as its unsafe suit.
        player->ReplaceHand({});
        KorvelCardRef seventh;
        CardType notSafe = CardType::NONE;
        if (saved) {
            if (saved->seventhCardOfPlayers.contains(seat)) seventh = *saved->seventhCardOfPlayers.Get(seat);
            if (saved->notSafeCardType.contains(seat)) notSafe = *saved->notSafeCardType.Get(seat);
        }
        player->AddResumedCards(*hand, seventh, notSafe);
    }
}

// Looks through the finished tricks and the one in progress for a card of the trump suit from this
// seat. While the trump is NONE or still the unresolved seventh card, the answer is false.
bool KorvelGame::PlayedTrumpBefore(int seat) const {
    const KVCardType trump = TrumpSuitOrNone();
    auto isTrump = [trump](const CardRef& c) {
        return c && trump != KVCardType::NONE && static_cast<int>(c->GetCardType()) == static_cast<int>(trump);
    };
    for (const auto& trick : previousRoundData)
        if (trick && trick->playedCards.contains(seat))
            for (const auto& c : *trick->playedCards.Get(seat))
                if (isTrump(c)) return true;
    const auto& current = gameData->CurrentRoundData();
    if (current && current->playedCards.contains(seat))
        for (const auto& c : *current->playedCards.Get(seat))
            if (isTrump(c)) return true;
    return false;
}

// Copies the saved values first, as the steps below read them: the starter depends on the dealer
// and the single hand, and the trump check on the trump suit and the highest bidder.
void KorvelGame::SetUpResumedGame() {
    KorvelGameData* saved = SavedState();
    dealerIndex = saved ? saved->lastDealerIndex : 0;
    if (saved) {
        gameChallenges = saved->gameChallanges;
        trumpCardType = saved->trumpCardType;
        hasTrumpShown = saved->hasTrumpRevealed;
        marriageHolderIndex = saved->MarriageHolderIndex;
        allTeamData = saved->teamData;
        highestBidder = saved->topBidderIndex;
        highestBid = saved->heighestBid;
    }
    DistributeExistingCards();
    // The choices of starter go from weak to strong, each later one replacing the one before: the
    // seat after the dealer, then the single-hand player, then the trick in progress. If seat 3
    // led and two cards lie on the table, (3 + 2) % 4 makes seat 1 play next.
    if (previousRoundData.empty() && Mode() != GameMode::LUCKY_ROUND) gameStarterIndex = (dealerIndex + 1) % 4;
    if (previousRoundData.empty() && gameChallenges.playSingleHand && gameChallenges.singleHandPlayerIndex >= 0)
        gameStarterIndex = gameChallenges.singleHandPlayerIndex;
    int n = 0;
    const auto& current = gameData->CurrentRoundData();
    if (current && !current->playedCards.empty()) {
        n = static_cast<int>(current->playedCards.size());
        // The seat to play next follows the trick's own leader.
        gameStarterIndex = (current->playedCards.front().first + n) % 4;
        After("SimulatePlayedCards", 1.3f, [this] { SimulatePlayedCards(); });
    }
    InitRoundFromHand(n);
    if (auto* calls = CallSystem()) calls->largestCallData = {highestBidder, highestBid};
    roundCount = static_cast<int>(previousRoundData.size());
    const KVCardType trump = TrumpSuitOrNone();
    // The hands alone are not enough, since an opponent may have held trumps and played them
    // already. The seats at +3 and +1 are the bidder's two neighbours: for bidder 1 they are seats
    // 0 and 2. An unresolved trump leaves the flag false.
    noTrumpInATeam = trump != KVCardType::NONE && !OpponentHasTrump(highestBidder) &&
                     !PlayedTrumpBefore((highestBidder + 3) % 4) && !PlayedTrumpBefore((highestBidder + 1) % 4);
    // These are static members of Round, so they must be set again from the saved deal. The cast
    // through int relies on both enums giving the suits the same numbers.
    ZUNDRA_KIT::Round::trumpCardType = static_cast<CardType>(static_cast<int>(trump));
    ZUNDRA_KIT::Round::isRevealTrump = hasTrumpShown;
    SetInfoInUI();
    SetGamePlayState();
    GetUIManager().ShowMarriageIcon(marriageHolderIndex);
    After("ResumeTable", 1.0f, [this] {
        // A last hand exists only once a trick has been finished, and a single hand is played
        // without a trump card on the slot.
        if (!previousRoundData.empty() && previousRoundData.back()) SetLastHandData(*previousRoundData.back());
        if (!gameChallenges.playSingleHand) AssignTrumpCard();
        GetUIManager().SetEmojiButton(true);
    });
    LogEvent("lead_resume", {{"id", saved && saved->gameID ? *saved->gameID : ""},
                             {"mode", Korvel::GameModeName(Mode())},
                             {"count", std::to_string(previousGameData().size())}});
    if (Mode() == GameMode::CLASSIC) CountDealRow({.counter = "gameplay", .kingdom = "match_resume"});
    for (int s = 0; s < 4; ++s) GetUIManager().SetDealerIndicator(s, false);
    DistributeCardInUI(engine::Bind(this,
                                    [](KorvelGame* game) {
                                        game->StartGame();
                                        if (game->Mode() != GameMode::LUCKY_ROUND || game->isTvMatch) return;
                                        // The tests rank the flags as ChallengeWord does, with the
                                        // last match winning, but give the words shown on the
                                        // panel.
                                        std::string word = "NORMAL";
                                        const auto& c = game->gameChallenges;
                                        if (c.calldouble) word = "DOUBLE";
                                        if (c.callredouble) word = "RE-DOUBLE";
                                        if (c.callset) word = "FULL SET";
                                        if (c.playSingleHand) word = "SINGLE HAND";
                                        game->GetUIManager().ShowLuckyPanel(game->TrumpSuitOrNone(), game->highestBid,
                                                                            word);
                                    }),
                       true);
}

void KorvelGame::SimulatePlayedCards() {
    // The trick is read again here because this runs 1.3 seconds after the resume was set up, and
    // it may be gone by then.
    const auto& current = gameData->CurrentRoundData();
    if (!current) return;
    for (const auto& [seat, played] : current->playedCards) {
        // An entry with no cards, a null first card or a first card of suit NONE has nothing to
        // show, so that seat is skipped.
        if (played.empty() || !played.front() || played.front()->GetCardType() == CardType::NONE) continue;
        if (auto* pool = PoolOf(seat)) pool->SimulatePlayedCards(played, GetDealerCardParent(), GetDealerCardPivot());
    }
}

}  // namespace Korvel
