// The deal engine, part two: the bidding, the trump choice and the challenges.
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
#include "engine/tween/Tweens.h"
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

// ---- bidding and trump ----

void KorvelGame::StartBidding() {
    engine::Debug::Log("__offline SetUpGameAndStart gameStarterIndex " + std::to_string(gameStarterIndex) +
                       " highestBidder " + std::to_string(highestBidder));
    // Without a call system nothing would ever call OnBiddingDone, so the deal halts here with an
    // error in the log instead of moving on to the trump choice.
    if (!m_CallSystemObject) {
        engine::Debug::LogError("The offline table has no bidding");
        return;
    }
    m_CallSystemObject->StartCallIteration(players, gameStarterIndex, engine::Bind(this, &KorvelGame::OnBiddingDone));
}

// Copies the winning call out of the call system into highestBidder and highestBid, then asks that
// seat for its trump. The deal moves on from the seat's answer, so with no seat at that index it
// stops here. Without a call system both fields keep the values they had.
void KorvelGame::OnBiddingDone() {
    engine::Debug::Log("__offline StartCallIteration " + std::to_string(gameStarterIndex));
    if (auto* calls = CallSystem()) {
        highestBidder = calls->largestCallData.playerIndex;
        highestBid = calls->largestCallData.call;
    }
    KorvelPlayer* bidder = Seat(highestBidder);
    if (!bidder) return;
    bidder->SetTrumpCard(engine::Bind(this, [](KorvelGame* game, int n) {
        engine::Debug::Log("__offline Settrump " + std::to_string(n));
        game->SetTrumpAndStopBidding(n);
    }));
}

// Ends the bidding with the chosen trump, given as the number of a KVCardType. A named suit puts
// the token on the table and leads to the double challenges, while SEVENTH skips both here and
// deals the remaining cards first, because the trump then depends on a card not yet dealt.
void KorvelGame::SetTrumpAndStopBidding(int cardtypeNum) {
    // A number outside -1 to 4 is read as the seventh card choice: 5 or -2 becomes SEVENTH, while
    // 3 is kept. The cast below therefore sees no other stray value.
    if (cardtypeNum < -1 || cardtypeNum > 4) cardtypeNum = static_cast<int>(KVCardType::SEVENTH);
    trumpCardType = static_cast<KVCardType>(cardtypeNum);
    if (auto* bidder = Seat(highestBidder)) bidder->preferedTrumpCardType = trumpCardType;
    engine::Debug::Log("__offline  : SetTrumpAndStopBidding ");
    if (trumpCardType != KVCardType::SEVENTH) {
        engine::Debug::Log("__offline  : assigning trump ");
        AssignTrumpCard();
        GetUIManager().HandleBidSequence(-1, 16, engine::Bind(this, [](KorvelGame* game) {
            engine::Debug::Log("__offline  : CheckForDoubleChallenges ");
            game->After("CheckForDoubleChallenges", 0.5f, [game] { game->CheckForDoubleChallenges(); });
        }));
        return;
    }
    // Marks whose seventh card decides the trump. SetSingleHandPlay puts this back to -1, and the
    // controller reads it after the deal for an achievement.
    gameChallenges.seventhCardPlayerIndex = highestBidder;
    VibrateMedium();
    GetUIManager().AnnounceSeventhCard(engine::Bind(this, [](KorvelGame* game) {
        game->GetUIManager().HandleBidSequence(-1, 16, engine::Bind(game, [](KorvelGame* deal) {
            engine::Debug::Log("__offline  : distributing more cards else ");
            deal->DistributeMoreCards();
            deal->DistributeCardInUI([] { engine::Debug::Log("eventCheck : Distributing cards in UI more cards"); },
                                     false);
        }));
    }));
}

// Puts the trump token on the table and copies the trump to the static fields of Round. Every view
// change is made on the card that SetTrumpCard hands back, and all of those steps are skipped when
// it returns none.
void KorvelGame::AssignTrumpCard() {
    auto& view = GetUIManager();
    view.SetTrumpSlot(true);
    const KVCardType suit = TrumpSuitOrNone();
    // The token only carries the suit: a two of the trump, or a blank card when there is none.
    const KorvelCard token(static_cast<CardType>(static_cast<int>(suit)), suit == KVCardType::NONE ? 0 : 2, 0);
    Trumpcard = view.SetTrumpCard(token);
    ZUNDRA_KIT::CardVisual* card = Trumpcard.get();
    if (card) {
        card->KillTweens();  // the last deal's reveal may still be moving it
        if (suit != KVCardType::NONE) card->SetCardStyle(ZUNDRA_KIT::CardStyle::SIMPLE);
        // Face down while hidden, at once; a resumed deal with its trump shown keeps it face up.
        if (card->Flipped() == hasTrumpShown) {
            card->Flip(0);
            card->KillTweens();
        }
        card->transform()->SetAnchoredPosition(kTrumpTokenAt);
    }
    view.SetGlowInAvatar(highestBidder, true);
    SetTopBidderIndication();
    if (card) {
        // The scale has to be zero before the tween starts, so that the token grows from nothing
        // to its full size in half a second.
        card->transform()->SetLocalScale({0, 0, 0});
        engine::tween::Scale(card->transform(), kTrumpTokenScale, 0.5f);
    }
    // Round keeps its own copy of the trump as a CardType. The cast goes by number, so the suits
    // of KVCardType and CardType must keep the same values.
    ZUNDRA_KIT::Round::trumpCardType = static_cast<CardType>(static_cast<int>(suit));
    ZUNDRA_KIT::Round::isRevealTrump = hasTrumpShown;
}

void KorvelGame::SetTopBidderIndication() {
    GetUIManager().SetTopBidderIndicator(highestBidder, true, std::to_string(highestBid), 4);
}

// Clears the mark on all four seats, since a single hand can move the bid to a seat other than the
// one marked before.
void KorvelGame::UnsetTopBidderIndicator() {
    for (int s = 0; s < 4; ++s) GetUIManager().SetTopBidderIndicator(s, false, std::to_string(highestBid), 4);
}

// Last stop before the first card is played: it reports the deal, fills the manager's fields and
// starts the game. It is reached when the single hand offer is passed up, or straight from
// SetSingleHandPlay.
void KorvelGame::PreGameCallBack() {
    KorvelPlayer* client = ClientSeat();
    ClientPlayer = client;
    const std::string word = ChallengeWord();
    std::string first, second;
    // The lambda writes to two locals by reference, so it has to run before this method returns.
    // With no device player both strings stay empty, and so does FullCardSet.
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
    // In a single hand the seat that plays alone becomes the round's current player, in place of
    // the one chosen earlier.
    if (gameChallenges.playSingleHand && m_Round) m_Round->currentPlayerIndex = gameChallenges.singleHandPlayerIndex;
    if (manager) {
        manager->TrumpType = KVCardTypeName(trumpCardType);
        manager->HighestBid = highestBid;
        manager->HighestBidderIndex = highestBidder;
        // Seats 0 and 2 form the device player's team, so an even bidder gives "yes" even when it
        // is the partner: seat 2 gives "yes", seat 3 gives "no". ProceedToNextGame compares
        // against this exact word.
        manager->IsClientHighestBidder = highestBidder % 2 != 0 ? "no" : "yes";
        manager->Challenge = word;
    }
    // A watched match's bids are the bots', not the player's.
    if (highestBidder % 2 == 0 && !isTvMatch) {
        UpdateDataCounter("profile_data/total_bid", highestBid);
        UpdateDataCounter("profile_data/count_bid_call", 1);
    }
    StartGame();
}

// ---- challenges ----

void KorvelGame::CheckForDoubleChallenges() {
    SetInfoInUI();
    // The two opponents sit on either side of the bidder. For bidder 2 they are (2 + 3) % 4 = 1
    // and (2 + 1) % 4 = 3, asked in that order.
    const int first = (highestBidder + 3) % 4, second = (highestBidder + 1) % 4;
    engine::Debug::Log("__challenge double opponent_1 " + std::to_string(first) + " opponent_2 " +
                       std::to_string(second));
    const Action yes = engine::Bind(this, [](KorvelGame* game) { game->SetDoubleChallenge(); });
    const Action no = engine::Bind(this, [](KorvelGame* game) { game->ShowBidResult(); });
    const BotTable table = Seat(first) ? Seat(first)->TableState() : BotTable{};
    // A device player is always asked, a bot just when its own judgement on the table is to
    // double. The first seat that qualifies ends the search, so a refusal goes to the bid result
    // and not to the other opponent.
    for (int seat : {first, second}) {
        KorvelPlayer* p = Seat(seat);
        if (p && (p->playerType == PlayerType::CLIENT || p->ShouldChallengeDouble(table))) {
            p->ChallengeDouble(yes, no);
            return;
        }
    }
    ShowBidResult();
}

// Records the double before the pause, so the flag is already set when the bidder's side is asked
// to redouble one second later.
void KorvelGame::SetDoubleChallenge(bool) {
    gameChallenges.calldouble = true;
    After("CheckForReDoubleChallenges", 1.0f, [this] { CheckForReDoubleChallenges(); });
}

void KorvelGame::CheckForReDoubleChallenges() {
    KorvelPlayer* bidder = Seat(highestBidder);
    engine::Debug::Log("__challenge redouble highest BiddingPlayer " + std::to_string(highestBidder));
    // Seat 2 gets through whatever the bot thinks of its cards, because its refusal is passed on
    // to the player in seat 0, who then has the say. Any other bot must want the redouble itself.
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
    const Action yes = engine::Bind(this, [](KorvelGame* game) { game->SetRedoubleChallenge(); });
    // A refusal from seats other than 2 ends the challenges without showing the double panel
    // again. When seat 2 refuses, its partner in seat 0 gets the same question with the same yes
    // action, and a second refusal shows the plain bid result.
    bidder->ChallengeReDouble(yes, engine::Bind(this, [yes](KorvelGame* game) {
                                  if (game->highestBidder != 2) {
                                      game->ShowBidResult(true);
                                      return;
                                  }
                                  engine::Debug::Log("__challenge highestBiddingTeamPlayer ChallengeReDouble");
                                  KorvelPlayer* client = game->Seat(0);
                                  if (!client) {
                                      game->ShowBidResult();
                                      return;
                                  }
                                  client->ChallengeReDouble(
                                      yes, engine::Bind(game, [](KorvelGame* deal) { deal->ShowBidResult(); }));
                              }));
}

void KorvelGame::SetRedoubleChallenge(bool) {
    gameChallenges.callredouble = true;
    After("CheckForSetChallenges", 1.0f, [this] { CheckForSetChallenges(); });
}

// Runs after a redouble and gives the opponents the last word, in the same order as for the
// double. A yes raises the stake to a full set, and a no or no willing seat leaves the redouble
// standing.
void KorvelGame::CheckForSetChallenges() {
    const int first = (highestBidder + 3) % 4, second = (highestBidder + 1) % 4;
    const Action yes = engine::Bind(this, [](KorvelGame* game) { game->SetSetChallenge(); });
    const Action no = engine::Bind(this, [](KorvelGame* game) { game->ShowBidResult(); });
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
// The flags add up during the challenges, so the checks go from the lowest stake to the highest
// and the last match wins. With calldouble and callredouble both set, the result is "4 points".
// With none set, raised stays false and the texts stay empty.
Stake StakeOf(const Challenges& c) {
    Stake s;
    if (c.calldouble) s = {true, "2 points", "DOUBLE ROUND", "DOUBLE", "DOUBLE"};
    if (c.callredouble) s = {true, "4 points", "RE-DOUBLE ROUND", "REDOUBLE", "REDOUBLE"};
    if (c.callset) s = {true, "6 points", "FULL SET ROUND", "SET", "SET"};
    return s;
}
}  // namespace

void KorvelGame::AnnounceStake(const std::string& title, const std::string& points, const std::string& word) {
    GetUIManager().ShowDRSS_panel(title, "Round is worth " + points, word,
                                  engine::Bind(this, &KorvelGame::OnAllFinished), false);
}

// Closes the challenges and hands over to OnAllFinished by one of three ways: after half a second
// when nothing was raised, at once when OnNegetiveBtnClick is set, or when the stake panel is
// done.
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

// Variant for a refused redouble. With isHideDouble the stake panel is skipped and a plain double
// makes no sound, so the deal goes straight on. A higher stake is still heard.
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

// Offers the device player a single hand. Accepting leads to SetSingleHandPlay, and passing runs
// passAction, which must carry the deal on to PreGameCallBack.
void KorvelGame::SingleHandOffer(Action passAction) {
    KorvelPlayer* client = ClientSeat();
    if (!client) {
        // A table without the device player (a watched match) has nobody to offer a single hand to.
        if (passAction) passAction();
        return;
    }
    client->PlaySingleHand(engine::Bind(this, &KorvelGame::SetSingleHandPlay), std::move(passAction));
}

void KorvelGame::OnAllFinished() {
    // Once a round has been played a late callback must not deal cards or offer a single hand
    // again, so it is dropped.
    if (roundCount > 0) {
        engine::Debug::Log("WHY THE HELL IS ROUND COUNT GREATER THAN ZERO !!!???");
        return;
    }
    SetTopBidderIndication();
    ClientPlayer = ClientSeat();
    KorvelPlayer* bidder = Seat(highestBidder);
    if (!bidder) return;
    const Action preGame = engine::Bind(this, &KorvelGame::PreGameCallBack);
    // A bidder who holds no more than the first batch still needs the rest of the cards, and the
    // single hand offer waits until these are on the table. A larger hand means that they were
    // dealt earlier, as happens with a seventh card trump.
    if (bidder->GetTotalCards() <= DISTRIBUTION_PER_PLAYER) {
        engine::Debug::Log("__offline DistributeMoreCards ");
        DistributeMoreCards();
        DistributeCardInUI(engine::Bind(this, &KorvelGame::SingleHandOffer, preGame), true);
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
    // The bidder may be gone when the 2.5 seconds are over, so the delayed step holds a handle and
    // gives up if it is empty.
    engine::Handle<KorvelPlayer> bidderHandle(bidder);
    After("CheckSeventhCardDismissal", 2.5f, engine::Bind(this, [bidderHandle, preGame](KorvelGame* game) {
              if (!bidderHandle) return;
              bidderHandle->CheckSeventhCardDismissal(engine::Bind(game, [preGame](KorvelGame* deal, Action dismissal) {
                  // When the seventh card check hands back an action of its own, passing the
                  // single hand runs that action in place of PreGameCallBack.
                  deal->SingleHandOffer(dismissal ? dismissal : preGame);
              }));
          }));
}

void KorvelGame::SetSingleHandPlay(int pindex) {
    // This has to come before highestBidder changes, because the seventh card goes back to the
    // seat that won the bidding, not to the one that plays alone.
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
    // A single hand has no trump, so both the game's field and the copy in Round are cleared
    // before PreGameCallBack reports the trump and starts play.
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
    // The button appears once one side's points settle the deal. With a bid of 20, defenders on 9
    // give 29 and pass the first test, while on 8 they give 28 and do not. The second test needs
    // the bid reached and at least one point for the defenders, such as 20 against 1.
    if ((highestBid + d > 28 || (d >= 1 && a >= highestBid)) && roundCount <= 6) {
        GetUIManager().SetSkipButton(true);
        engine::Debug::Log(highestBidder % 2 == 0 ? "skip 1" : "skip 2");
    }
}

void KorvelGame::SkipCurrentGame() {
    // The trump counts as shown before SkipGame runs, and the button goes at once so that it
    // cannot be pressed twice.
    hasTrumpShown = true;
    GetUIManager().SetSkipButton(false);
    if (auto* effects = KorvelParticalController::Get()) effects->StopTimeBurst();
    SkipGame();
}

}  // namespace Korvel
