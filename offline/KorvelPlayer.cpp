/*
 * Runs one seat at the offline card table, from receiving the dealt cards through bidding, trump
 * choice and challenges to playing cards. A CLIENT seat stores the caller's callback and waits for
 * an answer from outside, while other seats decide in code and call back at once or after a short
 * delay. The game is looked up through KorvelGame::instance whenever it is needed, because delayed
 * callbacks may run after it has gone. A hand lives in three places that have to agree: the hand
 * list, the four suit lists and the views in the card pool. Stored callbacks are moved out and
 * cleared before they run, since running one may start the next step for the same seat.
 */
#include "offline/KorvelPlayer.h"

#include <algorithm>
#include <utility>

#include "app/chat/KorvelParticalController.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "offline/IKorvelTableView.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelGame.h"
#include "offline/OfflineReports.h"
#include "offline/SilentTableView.h"

namespace Korvel {

using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;
using ZUNDRA_KIT::CardType;
using ZUNDRA_KIT::CardVisual;
using ZUNDRA_KIT::PlayerType;

namespace {
// Indexed by seat and worded from the view of seat 0. Seats 0 and 2 are partners, as are 1 and 3,
// which matches the seat % 2 tests used for team points.
constexpr const char* kShownNames[] = {"You", "Opponent (Right)", "Your TeamMate", "Opponent (Left)"};

// Does nothing when there is no effects controller, so turn code can call it without a check.
void PlayTimeBurst(int seat) {
    if (auto* effects = KorvelParticalController::Get()) effects->PlayTimeBurst(seat);
}

void StopTimeBurst() {
    if (auto* effects = KorvelParticalController::Get()) effects->StopTimeBurst();
}
}  // namespace

// Hands out a non-owning pointer that is null while no game exists. Callers fetch it again inside
// delayed callbacks instead of keeping it.
KorvelGame* KorvelPlayer::game() const {
    return KorvelGame::instance.get();
}

// Falls back to one shared silent view when there is no game, so callers can use the result
// without a null test.
IKorvelTableView& KorvelPlayer::view() const {
    static SilentTableView silent;
    return KorvelGame::instance ? KorvelGame::instance->GetUIManager() : silent;
}

// An index below 0 or past the end of the name list gives an empty string instead of reading
// outside the list.
std::string KorvelPlayer::PlayerName() const {
    const auto& names = AnimAvater::AvaterOfflineData::Instance().playerNames;
    return indexInPlayerPool >= 0 && indexInPlayerPool < static_cast<int>(names.size()) ? names[indexInPlayerPool] : "";
}

std::string KorvelPlayer::ShownName() const {
    return indexInPlayerPool >= 0 && indexInPlayerPool < 4 ? kShownNames[indexInPlayerPool] : "";
}

// Prefers the stored visual. Until Start has filled it, the component is looked up on the pool's
// ChatEmotes, and the result is null if either is absent.
CHAT_SYSTEM::ChatVisual* KorvelPlayer::GetChatVisual() const {
    if (chatVisual) return chatVisual.get();
    const auto* pool = Pool();
    return pool && pool->ChatEmotes ? pool->ChatEmotes->GetComponent<CHAT_SYSTEM::ChatVisual>() : nullptr;
}

// Keeps the token returned by Add, because OnDestroy needs it to take exactly this listener off
// the pool again.
void KorvelPlayer::Start() {
    chatVisual = GetChatVisual();
    if (auto* pool = Pool()) {
        matchNotFound_ = pool->OnMatchNotFound.Add(engine::Bind(this, &KorvelPlayer::OnMatchNotFound));
    }
}

// Without this the pool would keep a listener bound to a seat that is being destroyed.
void KorvelPlayer::OnDestroy() {
    if (auto* pool = Pool()) pool->OnMatchNotFound.Remove(matchNotFound_);
}

// Only builds the routine. Callers here pass the result to StartRoutine, which ties the wait to
// the seat.
engine::Routine KorvelPlayer::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

// ---- hand ----

void KorvelPlayer::SortCards(bool sync) {
    // The lowest allowed bid goes back to 16 whenever the cards are sorted, so a minimum raised in
    // an earlier deal does not carry over.
    MinCallToGive = 16;
    SortAndPopulateIndividualCardsLists();
    if (sync) {
        KorvelGame* g = game();
        // Four cards are the first part of a deal and go to the pool from here. With any other
        // count the views are only synced, 1.5 s later, because AddCards has already handed the
        // new cards to the pool.
        if (Hand().size() == 4) {
            if (auto* pool = Pool(); pool && g)
                pool->AddCardsInPool(Hand(), g->GetDealerCardParent(), g->GetDealerCardPivot());
        } else {
            Invoke("SyncCardsWithUI", 1.5f, engine::Bind(this, &KorvelPlayer::SyncCardsWithUI));
        }
    } else {
        // A sort without sync also forgets the seventh card. The reference and the flag are
        // cleared together because other methods test both.
        seventhCard.reset();
        hasSeventhCard = false;
    }
}

// Runs once the hand has been filled, both for the first four cards and after AddCards. It drops
// whatever was left from the previous turn, then either sorts the hand or, for a highest bidder
// who chose SEVENTH, turns one card into the trump.
void KorvelPlayer::OnCardsSet() {
    StopTurnTimer();
    if (game()) view().SetTurnIndicator(false);
    StopTimeBurst();
    seventhCard.reset();
    hasSeventhCard = false;
    pendingPlayAction = nullptr;
    KorvelGame* deal = game();
    // Read before trumpCardType is overwritten further down. While it is true the sort is skipped,
    // because the seventh card is found by its position in the hand.
    const bool seventhPending = deal && deal->trumpCardType == KVCardType::SEVENTH;
    if (Hand().size() == 4) {
        // -1 marks that the seat has not bid in this deal yet.
        call_ = -1;
        if (playerType == PlayerType::CLIENT) firstCardSet = KorvelUtility::GenerateCardString(Hand());
        if (!seventhPending) SortCards(true);
        return;
    }
    if (deal && deal->highestBidder == indexInPlayerPool && preferedTrumpCardType == KVCardType::SEVENTH &&
        Hand().size() >= 2) {
        // The second card from the end is the seventh of a full hand: with 8 cards the index is 8
        // - 2 = 6. This holds because AddCards appends the second set behind the first four.
        seventhCard = std::dynamic_pointer_cast<KorvelCard>(Hand()[Hand().size() - 2]);
        hasSeventhCard = static_cast<bool>(seventhCard);
        // The suit of the picked card replaces SEVENTH as the trump type, and this has to happen
        // before AssignTrumpCard is called.
        if (seventhCard) deal->trumpCardType = static_cast<KVCardType>(static_cast<int>(seventhCard->CardType));
        deal->AssignTrumpCard();
        StartRoutine(DelayedAction(engine::Bind(this,
                                                [](KorvelPlayer* player) {
                                                    KorvelGame* g = player->game();
                                                    if (!g) return;
                                                    // A CLIENT seat is first shown its card, and the
                                                    // check for doubles is handed to that panel as a
                                                    // callback. The other seats go straight to the
                                                    // check, so the deal moves on either way.
                                                    if (player->Hand().size() > 6 &&
                                                        player->playerType == PlayerType::CLIENT &&
                                                        player->seventhCard) {
                                                        player->view().SetSeventhCardInPanel(
                                                            player->seventhCard->Value, player->seventhCard->CardType,
                                                            engine::Bind(g, &KorvelGame::CheckForDoubleChallenges));
                                                    } else {
                                                        g->CheckForDoubleChallenges();
                                                    }
                                                }),
                                   1.5f));
        return;
    }
    if (!seventhPending) SortCards(true);
}

// The new cards join the hand only if it holds exactly four, and they go at the end so that their
// deal order is kept. The hand has to be complete before OnCardsSet runs, since that method
// branches on its size.
void KorvelPlayer::AddCards(const CardList& cards) {
    if (Hand().size() == 4) {
        CardList hand = Hand();
        hand.insert(hand.end(), cards.begin(), cards.end());
        ReplaceHand(std::move(hand));
    }
    if (auto* pool = Pool(); pool && game())
        pool->AddCardsInPool(cards, game()->GetDealerCardParent(), game()->GetDealerCardPivot());
    StopTurnTimer();
    OnCardsSet();
    if (playerType == PlayerType::CLIENT) secondCardSet = KorvelUtility::GenerateCardString(cards);
}

// Restores a saved hand without the dealing steps: nothing is bid or assigned here. The seventh
// card is kept beside the hand in its own field and gets its own entry in the pool.
void KorvelPlayer::AddResumedCards(const CardList& cards, KorvelCardRef seventh, CardType notSafe) {
    CardList hand = Hand();
    hand.insert(hand.end(), cards.begin(), cards.end());
    ReplaceHand(std::move(hand));
    SortAndPopulateIndividualCardsLists();
    KorvelGame* g = game();
    if (auto* pool = Pool(); pool && g) pool->AddCardsInPool(cards, g->GetDealerCardParent(), g->GetDealerCardPivot());
    if (seventh) {
        hasSeventhCard = true;
        // The parameter is empty after this move, so the pool call below has to read the field.
        seventhCard = std::move(seventh);
        if (auto* pool = Pool(); pool && g)
            pool->AddCardInPool(seventhCard, g->GetDealerCardParent(), g->GetDealerCardPivot(), true);
    }
    notSafeCardType = notSafe;
    if (playerType == PlayerType::CLIENT) {
        Invoke("SyncCardsWithUI", 1.25f, engine::Bind(this, &KorvelPlayer::SyncCardsWithUI));
    }
}

// Calls itself again every 0.25 s while cards are still queued, and stops for good if the pool has
// gone.
void KorvelPlayer::SyncCardsWithUI() {
    auto* pool = Pool();
    if (!pool) return;
    if (!pool->CardsInQueue.empty()) {
        // Dealt cards still wait at the dealing point: they are laid out with their wave first.
        Invoke("SyncCardsWithUI", 0.25f, engine::Bind(this, &KorvelPlayer::SyncCardsWithUI));
        return;
    }
    const CardList hand = Hand();  // the pool may call back into the seat while it reads the list
    pool->SyncRevealedCards(hand);
}

// The card stays in the hand for another 2.5 s before it is taken out.
void KorvelPlayer::InvokeSeventhCardRemoval() {
    if (seventhCard) engine::Debug::Log("Seventh card " + KorvelUtility::GenerateCardString({seventhCard}));
    Invoke("RemoveSeventhCard", 2.5f, engine::Bind(this, &KorvelPlayer::RemoveSeventhCard));
}

// Takes the card out of the hand and out of its suit list. Both are needed: OnCardsPlayed rebuilds
// the hand of a non-CLIENT seat from the suit lists, so a card left there would come back. The
// seventhCard field and its flag stay set, because the card still belongs to the seat and can be
// returned later.
void KorvelPlayer::RemoveSeventhCard() {
    if (!hasSeventhCard || !seventhCard) return;
    CardList hand = Hand();
    hand.erase(std::remove(hand.begin(), hand.end(), CardRef(seventhCard)), hand.end());
    ReplaceHand(std::move(hand));
    RemoveCardFromRightCollection(seventhCard);
}

void KorvelPlayer::FlipSeventhCard() {
    auto* pool = Pool();
    if (!pool || !hasSeventhCard || !seventhCard) return;
    // The lookup can fail in two ways, with no entry for the card or with an entry whose view is
    // empty, so both are tested.
    if (const auto* view = pool->InstantiatedCards().Get(seventhCard); view && *view) (*view)->Flip(0.25f);
}

// Puts the hidden card back into play. For a CLIENT seat its view is greyed for 2.5 s and then set
// to match the current turn, while other seats need no view work.
void KorvelPlayer::AddSeventhCardBackAgain() {
    // Copied first, so that the view work below does not depend on what TakeSeventhCardBack leaves
    // in the field.
    const CardRef card = seventhCard;
    if (!TakeSeventhCardBack()) return;
    if (playerType != PlayerType::CLIENT) return;
    if (chosen_) {
        // Back in the hand during a turn: it is playable where its suit is.
        if (!leadCard_ || (!Hand().empty() && leadCard_->GetCardType() == Hand().front()->GetCardType())) EnableAll();
    }
    // Remembers which card is held grey. ShowPlayableCards reads this too, so a refresh during the
    // 2.5 s does not light the card up early.
    greyedSeventh_ = card.get();
    if (auto* view = ViewOf(card)) view->SetDisabled(true);
    StartRoutine(DelayedAction(engine::Bind(this,
                                            [card](KorvelPlayer* player) {
                                                // If another card has been marked since, or the mark
                                                // was cleared, this timer is out of date and leaves
                                                // the view alone.
                                                if (player->greyedSeventh_ != card.get()) return;
                                                player->greyedSeventh_ = nullptr;
                                                auto* view = player->ViewOf(card);
                                                if (!view) return;
                                                // The card stays grey only if a turn is open and it
                                                // may not be played in it. Outside a turn it goes
                                                // back to normal.
                                                view->SetDisabled(player->chosen_ && !player->IsCardEnabled(card));
                                                if (view->Flipped()) view->Flip(0.25f);
                                            }),
                               2.5f));
}

// Gives null for a missing pool, an empty card or a card without a view, so callers need one test
// only.
ZUNDRA_KIT::CardVisual* KorvelPlayer::ViewOf(const CardRef& card) const {
    auto* pool = Pool();
    const auto* view = pool && card ? pool->InstantiatedCards().Get(card) : nullptr;
    return view ? view->get() : nullptr;
}

// Empties the playable set and refreshes the views. The cards turn grey only while a turn is open,
// as ShowPlayableCards ignores the set otherwise.
void KorvelPlayer::DisableAllCards() {
    enabledCards_.clear();
    ShowPlayableCards();
}

// Brings the views in line with the turn state, for the CLIENT seat only. With no turn open every
// card looks normal except a greyed seventh card, and during a turn a card looks normal only if it
// is in enabledCards_.
void KorvelPlayer::ShowPlayableCards() {
    if (playerType != PlayerType::CLIENT) return;
    for (const auto& card : Hand())
        if (auto* view = ViewOf(card))
            view->SetDisabled(card.get() == greyedSeventh_ || (chosen_ && !IsCardEnabled(card)));
}

// While the trump is still hidden, lets the player turn the seventh card over for a moment. The
// handler passed to SetDisabled flips it and flips it back 2.0 s later.
void KorvelPlayer::ArmSeventhCardPeek() {
    const KorvelGame* g = game();
    CardVisual* view = ViewOf(seventhCard);
    if (!g || g->hasTrumpShown || !hasSeventhCard || !view) return;
    // The view may be destroyed before the handler or its timer runs, so both hold a handle and
    // test it.
    engine::Handle<CardVisual> handle(view);
    view->SetDisabled(true, engine::Bind(this, [handle](KorvelPlayer* player) {
                          // During a peek the card is already turned, so a second request ends
                          // here and no second timer is started.
                          if (!handle || !handle->Flipped()) return;
                          handle->Flip(0.25f);
                          player->StartRoutine(player->DelayedAction(
                              [handle] {
                                  if (handle && !handle->Flipped()) handle->Flip(0.25f);
                              },
                              2.0f));
                      }));
}

// The hand and the four suit lists are emptied together so they cannot disagree. The finish
// callback is run by the pool, or directly when there is no pool, so the caller's sequence
// continues in both cases.
void KorvelPlayer::ClearCards(Action finish) {
    ReplaceHand({});
    clubList.clear();
    diamondList.clear();
    heartList.clear();
    spadeList.clear();
    if (cardPool)
        cardPool->ResetPool(std::move(finish));
    else if (finish)
        finish();
}

// Returns true as soon as four jacks are found, although the dismissal itself appears 0.25 s
// later. The caller can therefore stop its own flow at once. Otherwise the unsafe suit is updated
// and the result is false.
bool KorvelPlayer::CheckFourJackDismissal() {
    if (GetData().jackCount > 3) {
        const std::string text = ShownName() + " got 4 Jacks. Not allowed.";
        StartRoutine(DelayedAction(engine::Bind(this,
                                                [text](KorvelPlayer* player) {
                                                    if (auto* g = player->game())
                                                        g->ShowDismissal(text, "match_dismiss",
                                                                         "GAME DISMISSED :: " + text);
                                                }),
                                   0.25f));
        return true;
    }
    const KorvelGame* g = game();
    UpdateNotSafeCardType(g && g->highestBidder == indexInPlayerPool, g ? g->trumpCardType : KVCardType::NONE);
    return false;
}

// Answers through start: it receives null when play may begin, or an action that dismisses the
// game. The null answer comes at once and the dismissal after 0.25 s.
void KorvelPlayer::CheckSeventhCardDismissal(std::function<void(Action)> start) {
    if (seventhCard || hasSeventhCard) {
        const KorvelCardRef seventh = seventhCard;
        // Looks for another card of the seventh card's suit worth at least 1 point. The seventh
        // card may itself be in the hand, so its own value is left out. If it is the only scoring
        // card of its suit, the result is false and the deal is dismissed.
        const bool hasPoint = seventh && std::any_of(Hand().begin(), Hand().end(), [&seventh](const CardRef& c) {
                                  return c && c->GetCardType() == seventh->CardType && PointsOf(*c) >= 1 &&
                                         c->GetValue() != seventh->Value;
                              });
        if (!hasPoint) {
            const std::string suit = seventh ? ZUNDRA_KIT::CardTypeName(seventh->CardType) : "NONE";
            const Action dismissal = engine::Bind(this, [suit](KorvelPlayer* player) {
                if (auto* g = player->game())
                    g->ShowDismissal("Highest Bidder has no Point of " + suit, "match_dismiss",
                                     "GAME DISMISSED :: Highest Bidder has no Point of " + suit);
            });
            StartRoutine(DelayedAction(
                [start, dismissal] {
                    if (start) start(dismissal);
                },
                0.25f));
            return;
        }
    }
    if (start) start(nullptr);
}

// Passes on the two dealt sets as text. OnCardsSet and AddCards record them for a CLIENT seat
// only.
void KorvelPlayer::SendLeadEventWithPlayerData(
    const std::function<void(const std::string&, const std::string&)>& report) {
    if (report) report(firstCardSet, secondCardSet);
}

void KorvelPlayer::OnMatchNotFound() {
    // The views are rebuilt from the hand; restarting the table would delete a valid saved match.
    engine::Debug::LogWarning("Hand of seat " + std::to_string(indexInPlayerPool) + " out of step with its views");
    // The flag keeps repeated reports from queuing a second rebuild while one is waiting or
    // running.
    if (!Pool() || !game() || rebuildingViews_) return;
    rebuildingViews_ = true;
    // The pool reports from inside its own sync: the views are rebuilt once that has returned.
    Invoke("RebuildCardViews", 0.0f, engine::Bind(this, &KorvelPlayer::RebuildCardViews));
}

// Every path that ends the rebuild has to clear rebuildingViews_, or later reports would be
// ignored.
void KorvelPlayer::RebuildCardViews() {
    auto* pool = Pool();
    if (!pool) {
        rebuildingViews_ = false;
        return;
    }
    pool->ResetPool(engine::Bind(this, [](KorvelPlayer* player) {
        player->rebuildingViews_ = false;
        auto* again = player->Pool();
        KorvelGame* deal = player->game();
        if (!again || !deal) return;
        // The hand is read after the reset has finished, so the new views show the cards held now
        // and not those held when the rebuild was requested.
        const CardList hand = player->Hand();
        again->AddCardsInPool(hand, deal->GetDealerCardParent(), deal->GetDealerCardPivot());
        again->RevealAllCardsFromQueue();
        again->UpdateRevealedCardPosition(false);
        // Only the CLIENT seat's cards are turned, except in a TV match, where those of every
        // rebuilt seat are.
        if (player->playerType == PlayerType::CLIENT || deal->isTvMatch) again->FlipAllCards();
    }));
}

// ---- queries ----

bool KorvelPlayer::HasTrumpWithPoint() const {
    const KorvelGame* g = game();
    return g && KorvelUtility::HasTrumpWithPoint(Hand(), g->trumpCardType);
}

// Even seats belong to the top-down team and odd seats to the left-right team, so seat 1 gets the
// top-down points here. Without a game the result is 0.
int KorvelPlayer::GetOpponentGamePoints() const {
    const KorvelGame* g = game();
    if (!g) return 0;
    return indexInPlayerPool % 2 == 0 ? g->allTeamData.LeftRightTeamData.gamePoint
                                      : g->allTeamData.TopDownTeamData.gamePoint;
}

int KorvelPlayer::GetMyTeamGamePoints() const {
    const KorvelGame* g = game();
    if (!g) return 0;
    return indexInPlayerPool % 2 == 0 ? g->allTeamData.TopDownTeamData.gamePoint
                                      : g->allTeamData.LeftRightTeamData.gamePoint;
}

// Reads the top-down team whichever seat is asked, because seat 0 plays in that team.
int KorvelPlayer::GetClientGamePoints() const {
    const KorvelGame* g = game();
    return g ? g->allTeamData.TopDownTeamData.gamePoint : 0;
}

// Copies the game state that bidding and card choice work from, so those decisions do not touch
// the game object. With no game the default table is returned.
BotTable KorvelPlayer::TableState() const {
    BotTable table;
    const KorvelGame* g = game();
    if (!g) return table;
    table.trump = g->TrumpSuitOrNone();
    table.trumpShown = g->hasTrumpShown;
    table.highestBidder = g->highestBidder;
    table.highestBid = g->highestBid;
    table.playSingleHand = g->gameChallenges.playSingleHand;
    table.singleHandPlayerIndex = g->gameChallenges.singleHandPlayerIndex;
    table.topDownPoints = g->allTeamData.TopDownTeamData.gamePoint;
    table.leftRightPoints = g->allTeamData.LeftRightTeamData.gamePoint;
    // The partner sits two seats on, wrapping at 4: for seat 3 this is (3 + 2) % 4 = 1.
    table.partnerCall = g->GetAPlayerCall((indexInPlayerPool + 2) % 4);
    table.miniMode = g->Mode() == GameMode::MINI;
    return table;
}

// ---- bidding and questions ----

void KorvelPlayer::BidCall(std::function<void()> done) {
    if (myInitialCall == 0) {
        ResetBidBasis();
        ResetChallenges();
    }
    // Worked out for a CLIENT seat as well, where it stands until AnswerBid replaces it with the
    // player's own bid.
    call_ = CalculateCall(TableState());
    engine::Debug::Log("__offline BidCall  " + std::to_string(call_));
    if (playerType == PlayerType::CLIENT) {
        // The view is given no callback in this case. The bidding waits until AnswerBid runs the
        // stored one.
        pendingBid_ = std::move(done);
        view().HandleBidSequence(indexInPlayerPool, MinCallToGive, nullptr);
        return;
    }
    view().HandleBidSequence(indexInPlayerPool, MinCallToGive, std::move(done));
}

// Returns false when no bid is awaited, so a second answer to the same question has no effect.
bool KorvelPlayer::AnswerBid(int value) {
    if (!pendingBid_) return false;
    call_ = value;
    auto done = std::move(pendingBid_);
    // Cleared before the call, because done may lead to another BidCall for this seat, and
    // clearing afterwards would wipe the new callback.
    pendingBid_ = nullptr;
    done();
    return true;
}

// For a CLIENT seat onTrump is not used: the panel is opened and the choice arrives through
// AnswerTrump, which tells the game directly. Other seats report their preferred suit, after 0.5 s
// if the game has wait time.
void KorvelPlayer::SetTrumpCard(std::function<void(int)> onTrump) {
    if (playerType == PlayerType::CLIENT) {
        engine::Debug::Log("__offline SetTrumpCard ");
        waitingForTrump_ = true;
        view().ShowTrumpPanel();
        return;
    }
    const int trump = static_cast<int>(preferedTrumpCardType);
    if (game() && game()->hasWaitTime) {
        StartRoutine(DelayedAction(
            [onTrump, trump] {
                if (onTrump) onTrump(trump);
            },
            0.5f));
        return;
    }
    if (onTrump) onTrump(trump);
}

// Accepts -1 to 4 and only while a choice is awaited. A value outside that range leaves the
// question open, so it can be answered again.
bool KorvelPlayer::AnswerTrump(int trump) {
    if (!waitingForTrump_ || trump < -1 || trump > 4 || !game()) return false;
    waitingForTrump_ = false;
    game()->SetTrumpAndStopBidding(trump);
    return true;
}

// Holds one question at a time, and a new one replaces the callbacks of the last. They are stored
// before the panel opens, so that an immediate answer finds them.
void KorvelPlayer::OpenPrompt(const std::string& offer, Action yes, Action no) {
    promptYes_ = std::move(yes);
    promptNo_ = std::move(no);
    openPrompt_ = offer;
    view().SetNewCommonPanel(offer);
}

bool KorvelPlayer::AnswerPrompt(bool yes) {
    if (!promptYes_ && !promptNo_) return false;
    Action yesAction = std::move(promptYes_), noAction = std::move(promptNo_);
    // Both are cleared before either action runs, since an action may open the next prompt and its
    // callbacks must survive. The explicit null is needed because a moved-from std::function is
    // not guaranteed to be empty.
    promptYes_ = promptNo_ = nullptr;
    openPrompt_.clear();
    if (yes) {
        if (yesAction) yesAction();
    } else {
        // Set before the action, so that code reached from it can already see the refusal. The
        // challenge methods set it back to false when they ask again.
        KorvelGame::OnNegetiveBtnClick = true;
        if (noAction) noAction();
    }
    return true;
}

void KorvelPlayer::BotAnnounce(const std::string& word) {
    view().SetGlowInAvatar(indexInPlayerPool, true);
    view().ShowDRSS_panel(
        "", "", word, [] {}, false);
    PlayClip(word);
}

// A non-CLIENT seat accepts at once, without weighing its hand here. A CLIENT seat gets a prompt,
// and the same steps run from its yes action.
void KorvelPlayer::ChallengeDouble(Action yes, Action no) {
    KorvelGame::OnNegetiveBtnClick = false;
    view().SetChallengerNameOffline(PlayerName());
    if (playerType != PlayerType::CLIENT) {
        view().ChallengerPlayerName(PlayerName(), indexInPlayerPool, true);
        BotAnnounce("DOUBLE");
        if (yes) yes();
        return;
    }
    // The answer may come after the seat has been destroyed, so the prompt holds a handle instead
    // of a bare pointer.
    engine::Handle<KorvelPlayer> self(this);
    OpenPrompt(
        "DOUBLE",
        [self, yes] {
            if (self) self->view().ChallengerPlayerName(self->PlayerName(), self->indexInPlayerPool, true);
            if (yes) yes();
            // Tested again because yes runs game code that may have removed the seat.
            if (!self) return;
            self->view().ShowDRSS_panel(
                "", "", "DOUBLE", [] {}, false);
            PlayClip("DOUBLE");
        },
        no);
}

void KorvelPlayer::ChallengeReDouble(Action yes, Action no) {
    KorvelGame::OnNegetiveBtnClick = false;
    view().SetChallengerNameOffline(PlayerName());
    if (playerType != PlayerType::CLIENT) {
        // When the highest bidder is seat 2, a non-CLIENT seat ends in the no action. In all other
        // cases, including having no game, it ends in yes.
        const bool raised = !(game() && game()->highestBidder == 2);
        if (raised) view().ChallengerPlayerName(PlayerName(), indexInPlayerPool, false);
        BotAnnounce("REDOUBLE");
        if (!raised) {
            if (no) no();
        } else if (yes) {
            yes();
        }
        return;
    }
    engine::Handle<KorvelPlayer> self(this);
    OpenPrompt(
        "REDOUBLE",
        [self, yes] {
            if (self) self->view().ChallengerPlayerName(self->PlayerName(), self->indexInPlayerPool, false);
            if (yes) yes();
        },
        std::move(no));
}

void KorvelPlayer::ChallengeSet(Action yes, Action no) {
    KorvelGame::OnNegetiveBtnClick = false;
    if (playerType != PlayerType::CLIENT) {
        view().SetGlowInAvatar(indexInPlayerPool, true);
        PlayClip("SET");
        if (yes) yes();
        return;
    }
    OpenPrompt("SET", std::move(yes), std::move(no));
}

void KorvelPlayer::PlaySingleHand(std::function<void(int)> yes, Action no) {
    KorvelGame::OnNegetiveBtnClick = false;
    view().SetChallengerNameOffline(PlayerName());
    // Copied by value so that yes still gets the right seat number if the player object has gone
    // by the time of the answer.
    const int seat = indexInPlayerPool;
    if (playerType != PlayerType::CLIENT) {
        if (yes) yes(seat);
        return;
    }
    engine::Handle<KorvelPlayer> self(this);
    OpenPrompt(
        "SINGLE",
        [self, yes, seat] {
            if (yes) yes(seat);
            if (!self) return;
            self->view().ClearOldShields();
            self->view().ShowDRSS_panel(
                "", "", "SINGLE", [] {}, false);
        },
        std::move(no));
}

// Needs a call of at least 26 and then a draw above 0.5, so a strong enough hand goes single about
// half the time. The random number is drawn only if the call is high enough.
bool KorvelPlayer::ShouldPlaySingle() {
    return CalculateCall(TableState()) >= 26 && GameRandom::Range(0.0f, 1.0f) > 0.5f;
}

// ---- card turns ----

engine::Routine KorvelPlayer::TurnTimer() {
    // Five waits of 4 s, so the opponents are stirred at 4, 8, 12, 16 and 20 s. The timer does not
    // end the turn or play a card.
    for (int cycle = 0; cycle < 5; ++cycle) {
        co_await engine::WaitForSeconds(4.0);
        PlayTime = 1;
        if (auto* g = game()) g->AnnoyOpponents();
    }
    // Cleared on a normal end, so that StopTurnTimer does not try to stop a routine that has
    // already finished.
    turnTimerRunning_ = false;
}

// May be called with no timer running, in which case it only resets PlayTime.
void KorvelPlayer::StopTurnTimer() {
    if (turnTimerRunning_) StopRoutine(turnTimer_);
    turnTimerRunning_ = false;
    PlayTime = 0;
}

void KorvelPlayer::CommonTurnStart() {
    engine::Debug::Log("Turn of seat " + std::to_string(indexInPlayerPool));
    if (indexInPlayerPool == 0) PlayTimeBurst(0);
    HaltPlaying = false;
    if (game() && game()->isTvMatch) view().ShowAvatarLoad(indexInPlayerPool);
}

// Only fills the set. The views change when ShowPlayableCards is called afterwards.
void KorvelPlayer::EnableAll() {
    for (const auto& card : Hand()) enabledCards_.insert(card.get());
}

// Starts a turn and returns before a card is known, which is then delivered through chosen. A
// CLIENT seat keeps the callback in chosen_, which also marks its turn as open, and BotTurn takes
// it from pendingPlayAction.
void KorvelPlayer::GetPlayingCards(const ZUNDRA_KIT::RoundList& previousRounds,
                                   const ZUNDRA_KIT::RoundRef& currentRound, CardsCallback chosen) {
    CommonTurnStart();
    pendingPlayAction = chosen;
    if (playerType == PlayerType::CLIENT) {
        chosen_ = std::move(chosen);
        ClientTurn(currentRound);
        return;
    }
    BotTurn(previousRounds, currentRound);
}

void KorvelPlayer::DismissForHiddenSeventh() {
    if (auto* g = game())
        g->ShowDismissal("Trump wasn't shown !", "match_dismiss", "GAME DISMISSED ::  Trump wasn't shown !", true);
}

// Opens the player's turn: starts the reminder timer, works out which cards may be played and asks
// the pool for input. The turn stays open until ChooseCard accepts a card.
void KorvelPlayer::ClientTurn(const ZUNDRA_KIT::RoundRef& current) {
    KorvelGame* g = game();
    VibrateMedium();
    PlayClip("CLIENT_TURN");
    view().SetTurnIndicator(true);
    view().SeeTrump();
    if (g) g->CheckAndSetSkipButton();
    StopTurnTimer();
    turnTimer_ = StartRoutine(TurnTimer());
    turnTimerRunning_ = true;

    // Clears what the last turn left, since a stale lead card or trump request would give wrong
    // playable cards.
    enabledCards_.clear();
    leadCard_.reset();
    askForTrump_ = nullptr;
    if (current && !current->playedCards.empty()) {
        const auto& first = current->playedCards.front().second;
        leadCard_ = first.empty() ? nullptr : first.front();
        DisableAllCards();
        // The suit that was led has to be followed: if hearts were led and the hand has two
        // hearts, only those two are enabled.
        for (const auto& card : Hand())
            if (leadCard_ && card->GetCardType() == leadCard_->GetCardType()) enabledCards_.insert(card.get());
        if (enabledCards_.empty()) {
            EnableAll();
            // With no card of the led suit, any card may be played. If the trump is still hidden
            // and nobody plays a single hand, the player may also ask to see it.
            if (g && !g->hasTrumpShown && !g->gameChallenges.playSingleHand) {
                pendingPlayAction = nullptr;
                HaltPlaying = true;
                askForTrump_ = engine::Bind(this, [](KorvelPlayer* player) {
                    if (!player->game()) return;
                    // Nothing can be chosen while the trump is being revealed, because the
                    // playable cards depend on its suit.
                    player->DisableAllCards();
                    player->game()->RevealTrump(engine::Bind(player, [](KorvelPlayer* seat) {
                        if (!seat->game()) return;
                        const KVCardType trump = seat->game()->TrumpSuitOrNone();
                        seat->DisableAllCards();
                        // Having asked for the trump, the player has to play one if the hand holds
                        // any. With no trump card, everything is enabled again.
                        for (const auto& card : seat->Hand())
                            if (trump != KVCardType::NONE &&
                                static_cast<int>(card->GetCardType()) == static_cast<int>(trump))
                                seat->enabledCards_.insert(card.get());
                        if (seat->enabledCards_.empty()) seat->EnableAll();
                        seat->ShowPlayableCards();
                        seat->view().SetTrumpButton(false, nullptr);
                    }));
                });
                view().SetTrumpButton(true, askForTrump_);
                view().SetTrumpGlow(true);
            }
        }
        ShowPlayableCards();
        ArmSeventhCardPeek();
        AskPoolForCard();
        return;
    }
    // The hidden seventh card is the only one left and it is not in the hand, so there is nothing
    // to lead with and the game is dismissed. Clearing chosen_ first closes the turn to late
    // input.
    if (Hand().empty() && hasSeventhCard) {
        chosen_ = nullptr;
        StopTurnTimer();
        DismissForHiddenSeventh();
        return;
    }
    EnableAll();
    ShowPlayableCards();
    ArmSeventhCardPeek();
    AskPoolForCard();
}

// Asks for one card and asks again while ChooseCard refuses the answer. The loop ends when a card
// is accepted, an empty list arrives or the turn is closed.
void KorvelPlayer::AskPoolForCard() {
    auto* pool = Pool();
    if (!pool || !chosen_) return;
    pool->GetPlayedCardsFromPlayerInput(engine::Bind(this,
                                                     [](KorvelPlayer* player, const CardList& cards) {
                                                         if (cards.empty()) return;
                                                         // A card that may not be played now leaves the turn open.
                                                         if (!player->ChooseCard(cards.front()))
                                                             player->AskPoolForCard();
                                                     }),
                                        true);
}

// Works once per turn, because the request is taken out before it runs. Returns false if there is
// nothing to ask for.
bool KorvelPlayer::AskForTrump() {
    if (!askForTrump_ || !chosen_) return false;
    auto ask = std::move(askForTrump_);
    askForTrump_ = nullptr;
    ask();
    return true;
}

// Accepts a card for the open turn, tidies the table view and runs the stored callback. On false
// nothing has changed and the turn is still open.
bool KorvelPlayer::ChooseCard(const CardRef& card) {
    if (!chosen_ || !card || !IsCardEnabled(card)) return false;
    // enabledCards_ holds bare pointers, so the card also has to be found in the hand itself.
    if (std::find(Hand().begin(), Hand().end(), card) == Hand().end()) return false;
    KorvelGame* g = game();
    view().SetTurnIndicator(false);
    StopTimeBurst();
    view().SetTrumpButton(false, nullptr);
    view().SetSkipButton(false);
    view().HideEmojiPanel();
    askForTrump_ = nullptr;
    enabledCards_.clear();
    // Marks a trump card played on another suit. If hearts were led and spades are trump, a spade
    // is marked, but a spade played on a spade lead is not. leadCard_ is still needed here and is
    // therefore reset only later.
    if (g && g->hasTrumpShown && leadCard_) {
        const KVCardType trump = g->TrumpSuitOrNone();
        if (trump != KVCardType::NONE && static_cast<int>(card->GetCardType()) == static_cast<int>(trump) &&
            leadCard_->GetCardType() != card->GetCardType())
            if (auto* korvel = dynamic_cast<KorvelCard*>(card.get())) korvel->playedAsTrump = true;
    }
    StopTurnTimer();
    // chosen_ is emptied before the callback, which may open this seat's next turn. It is also
    // empty before ShowPlayableCards, so that the remaining cards lose their grey look.
    auto chosen = std::move(chosen_);
    chosen_ = nullptr;
    leadCard_.reset();
    ShowPlayableCards();
    chosen(CardList{card});
    return true;
}

// Picks the cards in one step, then takes one of four ways: dismiss the game, reveal the trump
// first, wait a little in a TV match, or hand the cards over at once.
void KorvelPlayer::BotTurn(const ZUNDRA_KIT::RoundList& previous, const ZUNDRA_KIT::RoundRef& current) {
    static const ZUNDRA_KIT::RoundData kEmpty;
    BotPlay play = ChooseCards(TableState(), previous, current ? *current : kEmpty);
    if (play.dismiss) {
        pendingPlayAction = nullptr;
        DismissForHiddenSeventh();
        return;
    }
    // A copy is kept because pendingPlayAction is cleared before the callback runs.
    auto handOver = pendingPlayAction;
    if (play.revealTrump && game()) {
        HaltPlaying = true;
        CardList cards = play.played;
        game()->RevealTrump(engine::Bind(this, [cards](KorvelPlayer* player) {
            player->view().HideAvatarLoad(player->indexInPlayerPool);
            // The action is fetched again after the reveal instead of using the earlier copy. If
            // OnCardsSet has cleared it for a new deal in the meantime, the old cards are not
            // played.
            if (auto action = player->pendingPlayAction) {
                player->pendingPlayAction = nullptr;
                action(cards);
            }
        }));
        return;
    }
    KorvelGame* g = game();
    if (g && g->isTvMatch && !play.placeholder) {
        // Waits between 0.5 and 2.5 s so that play in a TV match can be followed. Without wait
        // time the cards are handed over immediately.
        const float pause = GameRandom::Range(0.5f, 2.5f);
        if (g->hasWaitTime) {
            CardList cards = play.played;
            StartRoutine(DelayedAction(engine::Bind(this,
                                                    [cards, handOver](KorvelPlayer* player) {
                                                        player->view().HideAvatarLoad(player->indexInPlayerPool);
                                                        player->pendingPlayAction = nullptr;
                                                        const int seat = player->indexInPlayerPool;
                                                        if (handOver) handOver(cards);
                                                        PlayTimeBurst(seat);
                                                    }),
                                       pause));
            return;
        }
        engine::Debug::Log("Not waiting");
        view().HideAvatarLoad(indexInPlayerPool);
    }
    pendingPlayAction = nullptr;
    // Read before handOver, as the callback may end the game and this seat with it.
    const int seat = indexInPlayerPool;
    if (handOver) handOver(play.played);
    PlayTimeBurst(seat);
}

void KorvelPlayer::OnCardsPlayed(const CardList& cards, std::function<void()> finish) {
    const KorvelGame* g = game();
    // The partner of a single-hand player sits out: with player 1 alone, seat 3 matches on 3 % 2
    // == 1 % 2 and differs from 1. Its hand stays as it is, but finish still runs so the round
    // goes on.
    if (g && g->gameChallenges.playSingleHand && g->gameChallenges.singleHandPlayerIndex >= 0 &&
        g->gameChallenges.singleHandPlayerIndex % 2 == indexInPlayerPool % 2 &&
        g->gameChallenges.singleHandPlayerIndex != indexInPlayerPool) {
        if (finish) finish();
        return;
    }
    if (playerType == PlayerType::CLIENT) {
        CardList hand = Hand();
        for (const auto& card : cards) {
            // The card has to leave both the hand and its suit list, or the two would disagree at
            // the next sort or play.
            hand.erase(std::remove(hand.begin(), hand.end(), card), hand.end());
            RemoveCardFromRightCollection(card);
        }
        ReplaceHand(std::move(hand));
    } else {
        // The hand is rebuilt from the suit lists, so a played card disappears only if it has
        // already been taken out of them.
        ReplaceHand(KorvelUtility::AddCardList(clubList, diamondList, heartList, spadeList));
    }
    if (auto* pool = Pool()) {
        // The pool takes over finish here, so it must not be called again below. Without a pool it
        // runs directly.
        pool->PlayCards(cards, std::move(finish), false);
        return;
    }
    if (finish) finish();
}

}  // namespace Korvel
