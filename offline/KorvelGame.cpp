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
#include "cardgame/rules/KorvelUtility.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelCallSystem.h"
#include "offline/KorvelPlayer.h"
#include "cardgame/rules/KorvelRound.h"
#include "offline/KorvelGameController.h"
#include "offline/OfflineReports.h"
#include "offline/SilentTableView.h"
#include "offline/TV_MatchData.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"

namespace Korvel {

using LOBBY::AllAchievementPropertyIDs;
using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;
using ZUNDRA_KIT::CardType;
using ZUNDRA_KIT::PlayerType;

namespace {

SilentTableView& Silent() {
    static SilentTableView view;
    return view;
}

ZUNDRA_KIT::GameManager* Manager() { return ZUNDRA_KIT::GameManager::instance.get(); }

constexpr const char* kDismissPrefix[] = {"You ", "Opponent(RIGHT) ", "Your Partner ", "Opponent(LEFT) "};
constexpr const char* kPairHolder[] = {"You've", "opponent (RIGHT)", "Your Partner", "opponent (LEFT)"};
constexpr const char* kBidLine[] = {"You (", "Right (", "Top (", "Left ("};

int JackCount(const CardList& cards) {
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](const CardRef& c) { return c && c->GetValue() == 11; }));
}

int PointsOfList(const CardList& cards) {
    int sum = 0;
    for (const auto& c : cards)
        if (c) sum += PointsOf(*c);
    return sum;
}

}  // namespace

void KorvelGame::Awake() {
    instance = this;
    if (RIZUVO::TV_MatchData::Watching()) isTvMatch = hasWaitTime = true;
}

void KorvelGame::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

IKorvelTableView& KorvelGame::GetUIManager() const { return uiManager ? *uiManager : Silent(); }

KorvelGameData* KorvelGame::SavedState() const { return dynamic_cast<KorvelGameData*>(gameData.get()); }

KorvelCallSystem* KorvelGame::CallSystem() const { return dynamic_cast<KorvelCallSystem*>(m_CallSystemObject.get()); }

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

KorvelPlayer* KorvelGame::Seat(int seat) const { return dynamic_cast<KorvelPlayer*>(GetPlayer(seat)); }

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

std::string KorvelGame::ChallengeWord() const {
    std::string word = "none";
    if (gameChallenges.calldouble) word = "double";
    if (gameChallenges.callredouble) word = "redouble";
    if (gameChallenges.callset) word = "set";
    if (gameChallenges.playSingleHand) word = "single";
    return word;
}

int KorvelGame::Multiplier() const {
    if (gameChallenges.playSingleHand) return 3;
    if (gameChallenges.callset) return 6;
    if (gameChallenges.callredouble) return 4;
    if (gameChallenges.calldouble) return 2;
    return 1;
}

void KorvelGame::After(const std::string& name, float seconds, Action action) {
    engine::Handle<KorvelGame> self(this);
    Invoke(name, seconds, [self, action = std::move(action)] {
        if (self && action) action();
    });
}

void KorvelGame::Achievement(int id) {
    if (!isTvMatch) Achieve(static_cast<AllAchievementPropertyIDs>(id));
}

void KorvelGame::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    LogAnalytics(name, params);
}

void KorvelGame::Sound(const std::string& clip) { PlayClip(clip); }

void KorvelGame::Count(const std::string& counter, const std::string& kingdom, const std::string& statsClass) {
    auto* stats = QZ::StatsController::GetInstance();
    if (!stats) return;
    auto* manager = Manager();
    stats->Count(counter, manager ? manager->LeadCount : 0, kingdom, "", statsClass, "", manager ? manager->MATCHID : "",
                 false);
}

// ---- entry, shuffle, set-up ----

void KorvelGame::OnGameInitialized() {
    if (AchievementsReady()) {
        StartGameThroughAchManager();
        return;
    }
    engine::Debug::Log("Starting with a delay");
    After("StartGameThroughAchManager", 0.25f, [this] { StartGameThroughAchManager(); });
}

void KorvelGame::StartGameThroughAchManager() {
    if (resumeGameState) {
        SetUpGameAndStart();
        return;
    }
    engine::Handle<KorvelGame> self(this);
    DoShuffle([self] {
        if (self) self->SetUpGameAndStart();
    });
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
    dealerIndex = gameStarterIndex - 1 < 0 ? 3 : gameStarterIndex - 1;
    // The same card objects serve every deal: no card may carry a trump mark from an earlier deal.
    for (const auto& card : *cards)
        if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = false;
    const bool replay = Mode() == GameMode::CLASSIC && saved && saved->LastBuiltDeck &&
                        saved->LastBuiltDeck->size() == static_cast<std::size_t>(TOTAL_CARD_NUM);
    if (replay) {
        *cards = *saved->LastBuiltDeck;
        for (const auto& card : *cards)
            if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = false;
    } else {
        if (previousGameData().size() % 4 != 0) KorvelUtility::ShuffleCards(*cards, 15, 9);
        if (saved) {
            saved->LastBuiltDeck = ZUNDRA_KIT::NewCardList(*cards);
            // No seat holds a seventh card yet; an earlier deal's entry may be a card of a deck since rebuilt.
            saved->seventhCardOfPlayers.clear();
        }
        if (saveGameCallback) saveGameCallback(nullptr);
    }
    trumpCardType = KVCardType::NONE;
    highestBidder = 0;
    DistributeCards();
    InitRoundFromHand(0);
    ResetDealState();
    for (int s = 0; s < 4; ++s) GetUIManager().SetDealerIndicator(s, false);
    engine::Handle<KorvelGame> self(this);
    DistributeCardInUI(
        [self] {
            if (self) self->StartBidding();
        },
        true);
}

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
    KorvelUtility::CutDeckInHalf(*cards);
    const int seats = std::min(SeatCount(), 4);
    std::vector<CardList> groups(4);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < DISTRIBUTION_PER_PLAYER; ++i) {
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

engine::Routine KorvelGame::DistributeRoutine(Action callback, bool shouldFlip) {
    co_await engine::WaitForSeconds(0.5);
    GetUIManager().SetDealerIndicator(dealerIndex, true);
    for (int step = 0; step < 4; ++step) {
        const int seat = (gameStarterIndex + step) % 4;
        ZUNDRA_KIT::CardPool* pool = PoolOf(seat);
        if (pool) pool->RevealAllCardsFromQueue();
        co_await engine::WaitForSeconds(pool ? pool->RevealDuration() : revealDuration);
        pool = PoolOf(seat);
        if (!pool) continue;
        // The device player's hand, or in a watched match the hand at the bottom, sorts with a sound.
        const ZUNDRA_KIT::Player* p = GetPlayer(seat);
        const bool own = p && (isTvMatch ? p->indexInPlayerPool == 0 : p->playerType == PlayerType::CLIENT);
        pool->UpdateRevealedCardPosition(own);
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
    noTrumpInATeam = trump != KVCardType::NONE && !OpponentHasTrump(highestBidder) &&
                     !PlayedTrumpBefore((highestBidder + 3) % 4) && !PlayedTrumpBefore((highestBidder + 1) % 4);
    ZUNDRA_KIT::Round::trumpCardType = static_cast<CardType>(static_cast<int>(trump));
    ZUNDRA_KIT::Round::isRevealTrump = hasTrumpShown;
    SetInfoInUI();
    SetGamePlayState();
    GetUIManager().ShowMarriageIcon(marriageHolderIndex);
    After("ResumeTable", 1.0f, [this] {
        if (!previousRoundData.empty() && previousRoundData.back()) SetLastHandData(*previousRoundData.back());
        if (!gameChallenges.playSingleHand) AssignTrumpCard();
        GetUIManager().SetEmojiButton(true);
    });
    LogEvent("lead_resume", {{"id", saved && saved->gameID ? *saved->gameID : ""},
                             {"mode", Korvel::GameModeName(Mode())},
                             {"count", std::to_string(previousGameData().size())}});
    if (Mode() == GameMode::CLASSIC) Count("gameplay", "match_resume", "");
    for (int s = 0; s < 4; ++s) GetUIManager().SetDealerIndicator(s, false);
    engine::Handle<KorvelGame> self(this);
    DistributeCardInUI(
        [self] {
            if (!self) return;
            self->StartGame();
            if (self->Mode() != GameMode::LUCKY_ROUND || self->isTvMatch) return;
            std::string word = "NORMAL";
            const auto& c = self->gameChallenges;
            if (c.calldouble) word = "DOUBLE";
            if (c.callredouble) word = "RE-DOUBLE";
            if (c.callset) word = "FULL SET";
            if (c.playSingleHand) word = "SINGLE HAND";
            self->GetUIManager().ShowLuckyPanel(self->TrumpSuitOrNone(), self->highestBid, word);
        },
        true);
}

void KorvelGame::SimulatePlayedCards() {
    const auto& current = gameData->CurrentRoundData();
    if (!current) return;
    for (const auto& [seat, played] : current->playedCards) {
        if (played.empty() || !played.front() || played.front()->GetCardType() == CardType::NONE) continue;
        if (auto* pool = PoolOf(seat)) pool->SimulatePlayedCards(played, GetDealerCardParent(), GetDealerCardPivot());
    }
}

// ---- bidding and trump ----

void KorvelGame::StartBidding() {
    engine::Debug::Log("__offline SetUpGameAndStart gameStarterIndex " + std::to_string(gameStarterIndex) +
                       " highestBidder " + std::to_string(highestBidder));
    if (!m_CallSystemObject) {
        engine::Debug::LogError("The offline table has no bidding");
        return;
    }
    engine::Handle<KorvelGame> self(this);
    m_CallSystemObject->StartCallIteration(players, gameStarterIndex, [self] {
        if (self) self->OnBiddingDone();
    });
}

void KorvelGame::OnBiddingDone() {
    engine::Debug::Log("__offline StartCallIteration " + std::to_string(gameStarterIndex));
    if (auto* calls = CallSystem()) {
        highestBidder = calls->largestCallData.playerIndex;
        highestBid = calls->largestCallData.call;
    }
    KorvelPlayer* bidder = Seat(highestBidder);
    if (!bidder) return;
    engine::Handle<KorvelGame> self(this);
    bidder->SetTrumpCard([self](int n) {
        if (!self) return;
        engine::Debug::Log("__offline Settrump " + std::to_string(n));
        self->SetTrumpAndStopBidding(n);
    });
}

void KorvelGame::SetTrumpAndStopBidding(int cardtypeNum) {
    if (cardtypeNum < -1 || cardtypeNum > 4) cardtypeNum = static_cast<int>(KVCardType::SEVENTH);
    trumpCardType = static_cast<KVCardType>(cardtypeNum);
    if (auto* bidder = Seat(highestBidder)) bidder->preferedTrumpCardType = trumpCardType;
    engine::Debug::Log("__offline  : SetTrumpAndStopBidding ");
    engine::Handle<KorvelGame> self(this);
    if (trumpCardType != KVCardType::SEVENTH) {
        engine::Debug::Log("__offline  : assigning trump ");
        AssignTrumpCard();
        GetUIManager().HandleBidSequence(-1, 16, [self] {
            if (!self) return;
            engine::Debug::Log("__offline  : CheckForDoubleChallenges ");
            self->After("CheckForDoubleChallenges", 0.5f, [s = self.get()] { s->CheckForDoubleChallenges(); });
        });
        return;
    }
    gameChallenges.seventhCardPlayerIndex = highestBidder;
    VibrateMedium();
    GetUIManager().AnnounceSeventhCard([self] {
        if (!self) return;
        self->GetUIManager().HandleBidSequence(-1, 16, [self] {
            if (!self) return;
            engine::Debug::Log("__offline  : distributing more cards else ");
            self->DistributeMoreCards();
            self->DistributeCardInUI([] { engine::Debug::Log("eventCheck : Distributing cards in UI more cards"); },
                                     false);
        });
    });
}

void KorvelGame::AssignTrumpCard() {
    auto& view = GetUIManager();
    view.SetTrumpSlot(true);
    const KVCardType token = TrumpSuitOrNone();
    view.SetTrumpCard(token, hasTrumpShown);
    view.SetGlowInAvatar(highestBidder, true);
    SetTopBidderIndication();
    ZUNDRA_KIT::Round::trumpCardType = static_cast<CardType>(static_cast<int>(token));
    ZUNDRA_KIT::Round::isRevealTrump = hasTrumpShown;
}

void KorvelGame::SetTopBidderIndication() {
    GetUIManager().SetTopBidderIndicator(highestBidder, true, std::to_string(highestBid), 4);
}

void KorvelGame::UnsetTopBidderIndicator() {
    for (int s = 0; s < 4; ++s) GetUIManager().SetTopBidderIndicator(s, false, std::to_string(highestBid), 4);
}

void KorvelGame::PreGameCallBack() {
    KorvelPlayer* client = ClientSeat();
    ClientPlayer = client;
    const std::string word = ChallengeWord();
    std::string first, second;
    if (client)
        client->SendLeadEventWithPlayerData([&first, &second](const std::string& a, const std::string& b) {
            first = a;
            second = b;
        });
    KorvelGameData* saved = SavedState();
    LogEvent("lead_start", {{"id", OfflineSession::CurrentGameID},
                            {"mode", Korvel::GameModeName(Mode())},
                            {"count", std::to_string(saved ? saved->AllGameData().size() : 0)},
                            {"playersfirstcardset", first},
                            {"playerssecondcardset", second},
                            {"highestcall", std::to_string(highestBid)},
                            {"highestbidderindex", std::to_string(highestBidder)},
                            {"trumptype", KVCardTypeName(trumpCardType)},
                            {"challenge", word}});
    auto* manager = Manager();
    if (manager) {
        manager->FirstCardSq = first;
        manager->SecondCardSq = second;
        manager->FullCardSet = first + second;
    }
    if (gameChallenges.playSingleHand && m_Round) m_Round->currentPlayerIndex = gameChallenges.singleHandPlayerIndex;
    if (manager) {
        manager->TrumpType = KVCardTypeName(trumpCardType);
        manager->HighestBid = highestBid;
        manager->HighestBidderIndex = highestBidder;
        manager->IsClientHighestBidder = highestBidder % 2 != 0 ? "no" : "yes";
        manager->Challenge = word;
    }
    // A watched match's bids are the bots', not the player's.
    if (highestBidder % 2 == 0 && !isTvMatch)
        if (auto* sdk = QZSDK_::QZSDKController::instance.get()) {
            sdk->UpdateDataCounter("profile_data/total_bid", highestBid);
            sdk->UpdateDataCounter("profile_data/count_bid_call", 1);
        }
    StartGame();
}

// ---- challenges ----

void KorvelGame::CheckForDoubleChallenges() {
    SetInfoInUI();
    const int first = (highestBidder + 3) % 4, second = (highestBidder + 1) % 4;
    engine::Debug::Log("__challenge double opponent_1 " + std::to_string(first) + " opponent_2 " + std::to_string(second));
    engine::Handle<KorvelGame> self(this);
    auto yes = [self] {
        if (self) self->SetDoubleChallenge();
    };
    auto no = [self] {
        if (self) self->ShowBidResult();
    };
    const BotTable table = Seat(first) ? Seat(first)->TableState() : BotTable{};
    for (int seat : {first, second}) {
        KorvelPlayer* p = Seat(seat);
        if (p && (p->playerType == PlayerType::CLIENT || p->ShouldChallengeDouble(table))) {
            p->ChallengeDouble(yes, no);
            return;
        }
    }
    ShowBidResult();
}

void KorvelGame::SetDoubleChallenge(bool) {
    gameChallenges.calldouble = true;
    After("CheckForReDoubleChallenges", 1.0f, [this] { CheckForReDoubleChallenges(); });
}

void KorvelGame::CheckForReDoubleChallenges() {
    KorvelPlayer* bidder = Seat(highestBidder);
    engine::Debug::Log("__challenge redouble highest BiddingPlayer " + std::to_string(highestBidder));
    if (bidder && (highestBidder == 2 || bidder->playerType == PlayerType::CLIENT ||
                   bidder->ShouldChallengeReDouble(bidder->TableState()))) {
        engine::Debug::Log("__challenge highestBidder ChallengeReDouble");
        After("OpenRedoublePanel", 1.0f, [this] { OpenRedoublePanel(); });
        return;
    }
    engine::Debug::Log("__challenge highestBidder ShowBidResult");
    ShowBidResult();
}

void KorvelGame::OpenRedoublePanel() {
    KorvelPlayer* bidder = Seat(highestBidder);
    if (!bidder) return;
    engine::Handle<KorvelGame> self(this);
    auto yes = [self] {
        if (self) self->SetRedoubleChallenge();
    };
    bidder->ChallengeReDouble(yes, [self, yes] {
        if (!self) return;
        if (self->highestBidder != 2) {
            self->ShowBidResult(true);
            return;
        }
        engine::Debug::Log("__challenge highestBiddingTeamPlayer ChallengeReDouble");
        KorvelPlayer* client = self->Seat(0);
        if (!client) {
            self->ShowBidResult();
            return;
        }
        client->ChallengeReDouble(yes, [self] {
            if (self) self->ShowBidResult();
        });
    });
}

void KorvelGame::SetRedoubleChallenge(bool) {
    gameChallenges.callredouble = true;
    After("CheckForSetChallenges", 1.0f, [this] { CheckForSetChallenges(); });
}

void KorvelGame::CheckForSetChallenges() {
    const int first = (highestBidder + 3) % 4, second = (highestBidder + 1) % 4;
    engine::Handle<KorvelGame> self(this);
    auto yes = [self] {
        if (self) self->SetSetChallenge();
    };
    auto no = [self] {
        if (self) self->ShowBidResult();
    };
    for (int seat : {first, second}) {
        KorvelPlayer* p = Seat(seat);
        if (p && (p->playerType == PlayerType::CLIENT || p->ShouldChallengeSet())) {
            p->ChallengeSet(yes, no);
            return;
        }
    }
    ShowBidResult();
}

void KorvelGame::SetSetChallenge(bool) {
    gameChallenges.callset = true;
    ShowBidResult();
}

namespace {
struct Stake {
    bool raised = false;
    std::string points, title, word, sound;
};
Stake StakeOf(const Challenges& c) {
    Stake s;
    if (c.calldouble) s = {true, "2 points", "DOUBLE ROUND", "DOUBLE", "DOUBLE"};
    if (c.callredouble) s = {true, "4 points", "RE-DOUBLE ROUND", "REDOUBLE", "REDOUBLE"};
    if (c.callset) s = {true, "6 points", "FULL SET ROUND", "SET", "SET"};
    return s;
}
}  // namespace

void KorvelGame::AnnounceStake(const std::string& title, const std::string& points, const std::string& word) {
    engine::Handle<KorvelGame> self(this);
    GetUIManager().ShowDRSS_panel(title, "Round is worth " + points, word,
                                  [self] {
                                      if (self) self->OnAllFinished();
                                  },
                                  false);
}

void KorvelGame::ShowBidResult() {
    const Stake stake = StakeOf(gameChallenges);
    if (gameChallenges.callredouble)
        GetUIManager().SetChallengerNameOffline(Seat(highestBidder) ? Seat(highestBidder)->PlayerName() : "");
    SetGamePlayState();
    if (!stake.raised) {
        engine::Debug::Log("__offline ShowBidResult if ");
        After("OnAllFinished", 0.5f, [this] { OnAllFinished(); });
        return;
    }
    engine::Debug::Log("__offline ShowBidResult else ");
    if (OnNegetiveBtnClick) {
        OnAllFinished();
        return;
    }
    Sound(stake.sound);
    AnnounceStake(stake.title, stake.points, stake.word);
}

void KorvelGame::ShowBidResult(bool isHideDouble) {
    const Stake stake = StakeOf(gameChallenges);
    if (stake.raised && !(isHideDouble && stake.sound == "DOUBLE")) Sound(stake.sound);
    SetGamePlayState();
    if (!stake.raised) {
        After("OnAllFinished", 0.5f, [this] { OnAllFinished(); });
        return;
    }
    if (isHideDouble) {
        OnAllFinished();
        return;
    }
    AnnounceStake(stake.title, stake.points, stake.word);
}

void KorvelGame::SingleHandOffer(Action passAction) {
    KorvelPlayer* client = ClientSeat();
    if (!client) {
        // A table without the device player (a watched match) has nobody to offer a single hand to.
        if (passAction) passAction();
        return;
    }
    engine::Handle<KorvelGame> self(this);
    client->PlaySingleHand(
        [self](int seat) {
            if (self) self->SetSingleHandPlay(seat);
        },
        std::move(passAction));
}

void KorvelGame::OnAllFinished() {
    if (roundCount > 0) {
        engine::Debug::Log("WHY THE HELL IS ROUND COUNT GREATER THAN ZERO !!!???");
        return;
    }
    SetTopBidderIndication();
    ClientPlayer = ClientSeat();
    KorvelPlayer* bidder = Seat(highestBidder);
    if (!bidder) return;
    engine::Handle<KorvelGame> self(this);
    auto preGame = [self] {
        if (self) self->PreGameCallBack();
    };
    if (bidder->GetTotalCards() <= DISTRIBUTION_PER_PLAYER) {
        engine::Debug::Log("__offline DistributeMoreCards ");
        DistributeMoreCards();
        DistributeCardInUI(
            [self, preGame] {
                if (self) self->SingleHandOffer(preGame);
            },
            true);
        return;
    }
    // The device player's hand (every hand in a watched match) turns face up, its hidden seventh card face down.
    for (int s = 0; s < 4; ++s) {
        KorvelPlayer* seat = Seat(s);
        if (!seat || !(isTvMatch || seat->playerType == PlayerType::CLIENT)) continue;
        if (auto* pool = PoolOf(s)) pool->FlipAllCards();
        seat->FlipSeventhCard();
    }
    for (int s = 0; s < 4; ++s)
        if (auto* seat = Seat(s)) seat->SortCards(true);
    bidder->InvokeSeventhCardRemoval();
    engine::Handle<KorvelPlayer> bidderHandle(bidder);
    After("CheckSeventhCardDismissal", 2.5f, [self, bidderHandle, preGame] {
        if (!self || !bidderHandle) return;
        bidderHandle->CheckSeventhCardDismissal([self, preGame](Action dismissal) {
            if (self) self->SingleHandOffer(dismissal ? dismissal : preGame);
        });
    });
}

void KorvelGame::SetSingleHandPlay(int pindex) {
    if (auto* bidder = Seat(highestBidder)) bidder->AddSeventhCardBackAgain();
    gameChallenges.playSingleHand = true;
    gameChallenges.singleHandPlayerIndex = pindex;
    gameChallenges.seventhCardPlayerIndex = -1;
    highestBidder = pindex;
    UnsetTopBidderIndicator();
    if (auto* calls = CallSystem()) calls->largestCallData = {pindex, 28};
    if (auto* seat = Seat(pindex)) seat->Call(28);
    highestBid = 28;
    GetUIManager().SetTrumpSlot(false);
    trumpCardType = KVCardType::NONE;
    ZUNDRA_KIT::Round::trumpCardType = CardType::NONE;
    Sound("SINGLE");
    SetInfoInUI();
    SetGamePlayState();
    PreGameCallBack();
    GetUIManager().SetEyeButton(false);
}

void KorvelGame::CheckAndSetSkipButton() {
    if (!hasTrumpShown) return;
    const int a = allTeamData.Of(highestBidder).score;
    const int d = allTeamData.Of(highestBidder + 1).score;
    if ((highestBid + d > 28 || (d >= 1 && a >= highestBid)) && roundCount <= 6) {
        GetUIManager().SetSkipButton(true);
        engine::Debug::Log(highestBidder % 2 == 0 ? "skip 1" : "skip 2");
    }
}

void KorvelGame::SkipCurrentGame() {
    hasTrumpShown = true;
    GetUIManager().SetSkipButton(false);
    if (auto* effects = KorvelParticalController::Get()) effects->StopTimeBurst();
    SkipGame();
}

// ---- play ----

bool KorvelGame::OpponentHasTrump(int seat) const {
    const KVCardType trump = TrumpSuitOrNone();
    if (trump == KVCardType::NONE) return false;
    const CardType suit = static_cast<CardType>(static_cast<int>(trump));
    for (int other : {(seat + 3) % 4, (seat + 1) % 4})
        if (const auto* p = Seat(other); p && p->HasTrumpCard(suit)) return true;
    return false;
}

void KorvelGame::StartGame() {
    for (int s = 0; s < 4; ++s) {
        KorvelPlayer* seat = Seat(s);
        if (!seat || !seat->CheckFourJackDismissal()) continue;
        if (Mode() == GameMode::LUCKY_ROUND && ZUNDRA_KIT::GameManager::sceneFlow.ReloadCurrentGameScene)
            ZUNDRA_KIT::GameManager::sceneFlow.ReloadCurrentGameScene();
        return;
    }
    GetUIManager().SetEyeButton(true);
    if (resumeGameState) {
        GetUIManager().SetEmojiButton(true);
        StartRound();
        return;
    }
    AllPlayerCard_OK_Check([this] { StartRound(); });
}

void KorvelGame::AllPlayerCard_OK_Check(Action action) {
    AnyTeamSideoutInTrumpCheck();
    std::string message;
    bool noPoint = false, oneSuit = false;
    for (int s = 0; s < 4; ++s) {
        const KorvelPlayer* seat = Seat(s);
        if (!seat) continue;
        if (!noPoint && !seat->HasCardWithPoint()) {
            noPoint = true;
            message = std::string(kDismissPrefix[s]) + "got no Point Card !";
        }
        if (!oneSuit && !seat->HasMoreThanOneCardType()) {
            oneSuit = true;
            message = std::string(kDismissPrefix[s]) + "got only One Card Type !";
        }
    }
    if (message.empty()) {
        GetUIManager().SetEmojiButton(true);
        if (action) action();
        return;
    }
    ShowDismissal(message, "gameplay", "GAME DISMISSED :: " + message);
}

void KorvelGame::ShowDismissal(const std::string& text, const std::string& counter, const std::string& statsClass,
                               bool alwaysTap) {
    engine::Handle<KorvelGame> self(this);
    GetUIManager().ShowDRSS_panel(
        "GAME DISMISSED !", text, "GDISMISS",
        [self, counter, statsClass] {
            if (!self) return;
            if (counter == "gameplay")
                self->Count("gameplay", "match_dismiss", statsClass);
            else
                self->Count("match_dismiss", "", statsClass);
            self->DismissCurrentGame();
        },
        alwaysTap || !isTvMatch);
}

void KorvelGame::RevealTrump(Action callback) {
    auto& view = GetUIManager();
    view.SetTrumpButton(false, nullptr);
    view.SetEyeButton(false);  // before the trump counts as shown, which the peek button then ignores
    hasTrumpShown = true;
    view.RevealTrumpCard();
    Sound("TRUMP_BREAK");
    if (auto* shake = ShakeController::instance.get()) shake->SetRippleEffect({0, 0, 0}, 1);
    if (auto* effects = KorvelParticalController::Get()) effects->PlayTrumpCardParticle();
    ZUNDRA_KIT::Round::isRevealTrump = true;
    Sound("TRUMP_REVEAL");
    if (noTrumpInATeam) {
        After("OpponentsWithoutTrump", 1.5f, [this] {
            ShowDismissal("Opponents do not have any Trump card", "gameplay",
                          "GAME DISMISSED ::  Opponents do not have any Trump card");
        });
        return;
    }
    if (auto* bidder = Seat(highestBidder)) bidder->AddSeventhCardBackAgain();
    const KVCardType trump = TrumpSuitOrNone();
    if (trump != KVCardType::NONE) {
        for (int s = 0; s < 4; ++s) {
            const KorvelPlayer* seat = Seat(s);
            if (!seat || !seat->HasMarriagePairInTrump(trump)) continue;
            const int bidderSeat = CallSystem() ? CallSystem()->largestCallData.playerIndex : highestBidder;
            std::string bidText;
            if (s % 2 == bidderSeat % 2) {
                highestBid = std::max(16, highestBid - 4);
                bidText = "Bid Reduced to " + std::to_string(highestBid);
            } else {
                highestBid = std::min(28, highestBid + 4);
                bidText = "Bid Increased to " + std::to_string(highestBid);
            }
            if (auto* calls = CallSystem()) calls->largestCallData.call = highestBid;
            marriageHolderIndex = s;
            SetEmotions(s);
            After("ShowMarriage", 2.25f, [this, s, bidText, callback] {
                SetInfoInUI();
                SetTopBidderIndication();
                if (s % 2 != 0) {
                    Sound("LOSE_MATCH");
                } else {
                    Sound("MATCH_WIN");
                    if (auto* confetti = CommonConfettiController::instance.get()) confetti->PlayShericalExplotion();
                }
                GetUIManager().ShowMarriageIcon(s);
                GetUIManager().ShowMarriagePanel(std::string(kPairHolder[s]) + " got Marriage !", bidText, callback);
            });
            return;
        }
    }
    After("AfterReveal", 2.25f, [this, callback] {
        SetInfoInUI();
        SetTopBidderIndication();
        if (callback) callback();
    });
}

void KorvelGame::SetEmotions(int w) {
    for (int k = 0; k < 4; ++k) {
        const int seat = (w + k) % 4;
        const bool high = GameRandom::Range(0.0f, 1.0f) > 0.5f;
        const char* emotion = k % 2 == 0 ? (high ? "HAPPY" : "SARCASTIC") : (high ? "SAD" : "ANGRY");
        GetUIManager().ShowEmotion(seat, emotion, false);
    }
}

void KorvelGame::JustifyEmotions(int t) {
    const int a = allTeamData.Of(highestBidder).score;
    const int d = allTeamData.Of(highestBidder + 1).score;
    if (a >= highestBid)
        SetEmotions(highestBidder);
    else if (highestBid + d > 28)
        SetEmotions(highestBidder % 2 == 0 ? 1 : 0);
    else if (t >= 0)
        SetEmotions(t);
}

void KorvelGame::AnnoyOpponents() {
    GetUIManager().ShowEmotion(GameRandom::Range(0.0f, 1.0f) > 0.5f ? 1 : 3, "ANNOYED", true);
}

void KorvelGame::SetLastHandData(const ZUNDRA_KIT::RoundData& trick) {
    lastRoundData = trick;
    GetUIManager().SetLastHandButton(true);
}

void KorvelGame::SetLastHandPanel() {
    if (lastRoundData.playedCards.empty()) return;
    std::array<CardRef, 4> shown{};
    for (const auto& [seat, cards] : lastRoundData.playedCards)
        if (seat >= 0 && seat < 4 && !cards.empty() && cards.front() && cards.front()->GetCardType() != CardType::NONE)
            shown[seat] = cards.front();
    GetUIManager().SetLastHandPanel(shown);
}

bool KorvelGame::ProceedToNextRound() {
    ++roundCount;
    if (roundCount < MAX_ROUND_NUM) return true;
    GetUIManager().SetSkipButton(false);
    if (gameChallenges.playSingleHand) {
        const int p = gameChallenges.singleHandPlayerIndex;
        const bool counted = p == 0 && Mode() != GameMode::LUCKY_ROUND;
        if (counted) Achievement(static_cast<int>(AllAchievementPropertyIDs::SINGLE_HAND_PLAY));
        allTeamData.Of(p).score = 28;
        if (p % 2 == 0)
            if (auto* confetti = CommonConfettiController::instance.get()) confetti->PlayConeExplotion();
        if (p % 2 == 0 && counted) Achievement(static_cast<int>(AllAchievementPropertyIDs::SINGLE_HAND_WIN));
        gameStarterIndex = p;
        SetStarterForced();
    }
    roundCount = 0;
    trumpCardType = KVCardType::NONE;
    allPlayedCards = GetAllPlayedCards();
    return false;
}

void KorvelGame::SetStarterForced() {
    if (forceSetGameStarter) forceSetGameStarter(gameStarterIndex);
}

CardList KorvelGame::GetAllPlayedCards() {
    CardList all;
    for (const auto& trick : previousRoundData) {
        if (!trick) continue;
        for (const auto& [seat, played] : trick->playedCards) {
            if (played.empty() || !played.front()) continue;
            if (auto* korvel = dynamic_cast<KorvelCard*>(played.front().get())) korvel->playedAsTrump = false;
            all.push_back(played.front());
        }
    }
    return all;
}

// ---- scoring and dismissal ----

bool KorvelGame::CheckGameValidity() {
    if (hasTrumpShown || gameChallenges.playSingleHand) return true;
    ShowDismissal("Trump wasn't shown !", "gameplay", "GAME DISMISSED ::  Trump wasn't shown");
    return false;
}

ZUNDRA_KIT::OrderedMap<int, int> KorvelGame::CalculateScore(const ZUNDRA_KIT::RoundList& rounds) {
    const bool plusRules = Mode() == GameMode::PLUS || Mode() == GameMode::MINI;
    const int m = Multiplier();
    TeamData& bidders = allTeamData.Of(highestBidder);
    TeamData& defenders = allTeamData.Of(highestBidder + 1);
    const int a = bidders.score;
    const bool made = a >= highestBid;
    if (!made) {
        if (plusRules)
            defenders.gamePoint += m;
        else
            bidders.gamePoint -= m;
    } else if (gameChallenges.playSingleHand) {
        bidders.gamePoint += 3;
    } else {
        bidders.gamePoint += m + (a >= 28 ? 1 : 0);
    }
    HasClientTeamGained = made ? highestBidder % 2 == 0 : highestBidder % 2 != 0;
    if (made && highestBidder % 2 == 0 && !gameChallenges.playSingleHand && Mode() != GameMode::LUCKY_ROUND) {
        if (a >= 28) Achievement(static_cast<int>(AllAchievementPropertyIDs::ALL_HAND_WIN));
        if (gameChallenges.seventhCardPlayerIndex == 0)
            Achievement(static_cast<int>(AllAchievementPropertyIDs::SEVENTH_CARD_WIN));
    }
    ZUNDRA_KIT::OrderedMap<int, int> result;
    result[0] = allTeamData.TopDownTeamData.gamePoint;
    result[1] = allTeamData.LeftRightTeamData.gamePoint;
    if (auto* manager = Manager()) {
        manager->ClientTotalPoints = result[0];
        manager->OpponentTotalPoints = result[1];
    }
    LogEvent("lead_complete", {{"id", OfflineSession::CurrentGameID},
                               {"mode", Korvel::GameModeName(Mode())},
                               {"count", std::to_string(previousGameData().size())},
                               {"status", HasClientTeamGained ? "win" : "lose"},
                               {"clientteampoint", std::to_string(result[0])},
                               {"opponentteampoint", std::to_string(result[1])}});
    return result;
}

ZUNDRA_KIT::OrderedMap<int, int> KorvelGame::CalculateScorePlus(const ZUNDRA_KIT::RoundList& rounds) {
    return CalculateScore(rounds);
}

void KorvelGame::ShowScoreboard(std::function<void()> callback) {
    auto& view = GetUIManager();
    view.SetSkipButton(false);
    view.ShowScoreKeeper(false);
    const int td = allTeamData.TopDownTeamData.gamePoint, lr = allTeamData.LeftRightTeamData.gamePoint;
    if (Mode() == GameMode::PLUS || Mode() == GameMode::MINI) {
        if (HasClientTeamGained)
            view.SetTopDownTeamPointInUI(td, true, true, true);
        else
            view.SetLeftRightTeamPointInUI(lr, false, true, true);
    } else if (highestBidder % 2 != 0) {
        view.SetLeftRightTeamPointInUI(lr, HasClientTeamGained, true, true);
    } else {
        view.SetTopDownTeamPointInUI(td, HasClientTeamGained, true, true);
    }
    view.SetTrumpSlot(false);
    if (gameChallenges.playSingleHand)
        if (auto* partner = Seat((gameChallenges.singleHandPlayerIndex + 2) % 4)) {
            partner->ClearCards(std::move(callback));
            return;
        }
    if (callback) callback();
}

void KorvelGame::SaveGameData() {
    if (auto* saved = SavedState()) saved->LastBuiltDeck = ZUNDRA_KIT::NewCardList();
    SaveGame();
}

void KorvelGame::DismissCurrentGame() {
    GetUIManager().ShowScoreKeeper(false);
    GetUIManager().SetTrumpSlot(false);
    GetUIManager().SetEyeButton(false);
    roundCount = 0;
    if (auto* saved = SavedState()) saved->LastBuiltDeck = ZUNDRA_KIT::NewCardList();
    if (gameDismissCallback) {
        auto dismiss = gameDismissCallback;
        dismiss();
    }
}

// ---- score keeper ----

void KorvelGame::SetInfoInUI() {
    auto& view = GetUIManager();
    view.ActivateBidIndicators(false);
    const std::string line =
        highestBidder >= 0 && highestBidder < 4 ? kBidLine[highestBidder] + std::to_string(highestBid) + ")" : "";
    view.SetGameScoreUI(line, 0, true);
    SetTeamScoresInUI(-1);
}

void KorvelGame::SetGamePlayState() {
    std::string text = "Normal Round ( x1 )";
    if (gameChallenges.playSingleHand)
        text = "Single Hand ( x3 )";
    else if (gameChallenges.callset)
        text = "Full-Set Round ( x6 )";
    else if (gameChallenges.callredouble)
        text = "Re-Double Round ( x4 )";
    else if (gameChallenges.calldouble)
        text = "Double Round ( x2 )";
    GetUIManager().SetGameScoreUI(text, 3, true);
}

void KorvelGame::SetTeamScoresInUI(int winnerIndex) {
    auto& view = GetUIManager();
    view.SetGameScoreUI(std::to_string(allTeamData.TopDownTeamData.score), 1, winnerIndex >= 0 && winnerIndex % 2 == 0);
    view.SetGameScoreUI(std::to_string(allTeamData.LeftRightTeamData.score), 2, winnerIndex >= 0 && winnerIndex % 2 == 1);
}

}  // namespace Korvel
