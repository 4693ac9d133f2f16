// The deal engine, part three: the tricks, the deal's scoring and dismissal, and the score keeper.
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

// ---- play ----

bool KorvelGame::OpponentHasTrump(int seat) const {
    const KVCardType trump = TrumpSuitOrNone();
    // With no trump chosen the answer is false before any hand is looked at.
    if (trump == KVCardType::NONE) return false;
    // The cast goes through int, so both suit enums must keep the same number for the same suit.
    const CardType suit = static_cast<CardType>(static_cast<int>(trump));
    // The seats on either side are the opponents: for seat 0 these are 3 and 1. Adding 3 instead
    // of subtracting 1 keeps the index from going negative. An empty seat counts as holding no
    // trump.
    for (int other : {(seat + 3) % 4, (seat + 1) % 4})
        if (const auto* p = Seat(other); p && p->HasTrumpCard(suit)) return true;
    return false;
}

// Decides whether a dealt hand may be played. The four-jack check comes first and the first seat
// that reports true stops the start, so no buttons are enabled and no round begins. In a lucky
// round the scene is also reloaded, if a reload hook is set.
void KorvelGame::StartGame() {
    for (int s = 0; s < 4; ++s) {
        KorvelPlayer* seat = Seat(s);
        if (!seat || !seat->CheckFourJackDismissal()) continue;
        if (Mode() == GameMode::LUCKY_ROUND && ZUNDRA_KIT::GameManager::sceneFlow.ReloadCurrentGameScene)
            ZUNDRA_KIT::GameManager::sceneFlow.ReloadCurrentGameScene();
        return;
    }
    GetUIManager().SetEyeButton(true);
    // A resumed deal goes straight to StartRound and skips the hand checks, which would judge the
    // hands as they stand now rather than as they were dealt.
    if (resumeGameState) {
        GetUIManager().SetEmojiButton(true);
        StartRound();
        return;
    }
    AllPlayerCard_OK_Check([this] { StartRound(); });
}

// Runs the action when no hand breaks the dealing rules; otherwise shows the dismissal and drops
// the action. All seats are scanned and a later finding overwrites the message: if seat 1 has no
// point card and seat 3 has one suit, the text names seat 3. One seat failing both tests gets the
// one-suit text.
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

// The deal is counted and dismissed inside the panel's callback, not here, so callers must return
// right after this call and not play on. The last panel argument is true outside a TV match, and
// in one only if alwaysTap is set.
void KorvelGame::ShowDismissal(const std::string& text, const std::string& counter, const std::string& statsClass,
                               bool alwaysTap) {
    GetUIManager().ShowDRSS_panel(
        "GAME DISMISSED !", text, "GDISMISS",
        engine::Bind(this,
                     [counter, statsClass](KorvelGame* game) {
                         // With "gameplay" the reason is filed under the match_dismiss kingdom;
                         // with another value it becomes the class of a match_dismiss row.
                         if (counter == "gameplay")
                             CountDealRow({.counter = "gameplay", .kingdom = "match_dismiss", .classs = statsClass});
                         else
                             CountDealRow({.counter = "match_dismiss", .classs = statsClass});
                         game->DismissCurrentGame();
                     }),
        alwaysTap || !isTvMatch);
}

// Shows the trump, then continues in one of three ways: a dismissal, which never runs the
// callback; a marriage, which hands the callback to the marriage panel; or a plain delay followed
// by the callback.
void KorvelGame::RevealTrump(Action callback) {
    auto& view = GetUIManager();
    view.SetTrumpButton(false, nullptr);
    view.SetEyeButton(false);  // before the trump counts as shown, which the peek button then ignores
    hasTrumpShown = true;
    ZUNDRA_KIT::CardVisual* card = Trumpcard.get();
    if (card && card->Flipped()) card->Flip(0.25f);  // a peek under way may already show the face
    Sound("TRUMP_BREAK");
    if (auto* shake = ShakeController::instance.get()) shake->SetRippleEffect({0, 0, 0}, 1);
    ZUNDRA_KIT::Round::isRevealTrump = true;
    if (card) {
        // Up and large at once, back to its place on the slot 2 s later.
        engine::Transform* t = card->transform();
        // Stops movements already running on the card, so that they don't compete with the reveal
        // over its scale and position.
        engine::tween::KillTweensOf(t);
        engine::Sequence::Create()
            .Insert(0, engine::tween::Scale(t, kTrumpShownScale, 0.25f))
            .Insert(0, engine::tween::MoveAnchored(t, kTrumpShownAt, 0.25f))
            .Insert(2, engine::tween::Scale(t, kTrumpTokenScale, 0.25f))
            .Insert(2, engine::tween::MoveAnchored(t, kTrumpTokenAt, 0.25f))
            .SetTarget(card);
    }
    if (auto* effects = KorvelParticalController::Get()) effects->PlayTrumpCardParticle();
    Sound("TRUMP_REVEAL");
    if (noTrumpInATeam) {
        After("OpponentsWithoutTrump", 1.5f, [this] {
            ShowDismissal("Opponents do not have any Trump card", "gameplay",
                          "GAME DISMISSED ::  Opponents do not have any Trump card");
        });
        // Returns before the bidder's seventh card is put back and before any marriage can change
        // the bid.
        return;
    }
    // Must come before the marriage test, which reads the bidder's hand as this call leaves it.
    if (auto* bidder = Seat(highestBidder)) bidder->AddSeventhCardBackAgain();
    const KVCardType trump = TrumpSuitOrNone();
    if (trump != KVCardType::NONE) {
        // The first seat found with the pair settles the matter: the return at the end of the
        // branch keeps a second seat from changing the bid again and skips the plain delay below.
        for (int s = 0; s < 4; ++s) {
            const KorvelPlayer* seat = Seat(s);
            if (!seat || !seat->HasMarriagePairInTrump(trump)) continue;
            const int bidderSeat = CallSystem() ? CallSystem()->largestCallData.playerIndex : highestBidder;
            std::string bidText;
            // Seats of equal parity are partners, so a holder in seat 3 helps a bidder in seat 1.
            if (s % 2 == bidderSeat % 2) {
                // The bid drops by 4 but not below 16: 21 becomes 17, while 18 becomes 16.
                highestBid = std::max(16, highestBid - 4);
                bidText = "Bid Reduced to " + std::to_string(highestBid);
            } else {
                // The bid rises by 4 but not above 28: 20 becomes 24, while 26 becomes 28.
                highestBid = std::min(28, highestBid + 4);
                bidText = "Bid Increased to " + std::to_string(highestBid);
            }
            // Keeps the call record in step with highestBid, since both hold the bid.
            if (auto* calls = CallSystem()) calls->largestCallData.call = highestBid;
            marriageHolderIndex = s;
            SetEmotions(s);
            // The bid has already changed; only its display waits. The card's return starts at 2 s
            // and takes 0.25 s, so the panel appears at 2.25 s, once the card is back in place.
            After("ShowMarriage", 2.25f, [this, s, bidText, callback] {
                SetInfoInUI();
                SetTopBidderIndication();
                // Odd seats are the player's opponents, so their marriage gets the losing sound
                // and no confetti.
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
    // Without a marriage the same 2.25 s wait lets the card settle before play goes on.
    After("AfterReveal", 2.25f, [this, callback] {
        SetInfoInUI();
        SetTopBidderIndication();
        if (callback) callback();
    });
}

// Gives w and its partner a pleased face and the other two a displeased one, with an even random
// choice between two variants per seat. For w = 3 the order is 3, 0, 1, 2, so seats 3 and 1 are
// pleased.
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
    // For bidder seat 3 this passes 4, so Of has to accept an index past the last seat.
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
    // Before the first finished trick there is nothing to show.
    if (lastRoundData.playedCards.empty()) return;
    std::array<CardRef, 4> shown{};
    // Cards are placed by seat number, not by order of play. Seats without a valid card stay null,
    // so the view must cope with gaps.
    for (const auto& [seat, played] : lastRoundData.playedCards)
        if (seat >= 0 && seat < 4 && !played.empty() && played.front() &&
            played.front()->GetCardType() != CardType::NONE)
            shown[seat] = played.front();
    GetUIManager().SetLastHandPanel(shown);
}

// Counts the finished trick and returns true while more remain. After the last one it settles a
// single hand, clears the per-deal state and returns false, so scoring can follow.
bool KorvelGame::ProceedToNextRound() {
    ++roundCount;
    if (roundCount < MAX_ROUND_NUM) return true;
    GetUIManager().SetSkipButton(false);
    if (gameChallenges.playSingleHand) {
        const int p = gameChallenges.singleHandPlayerIndex;
        // Achievements need the player's own single hand outside a lucky round; the confetti below
        // also greets the partner's.
        const bool counted = p == 0 && Mode() != GameMode::LUCKY_ROUND;
        if (counted) Achievement(static_cast<int>(AllAchievementPropertyIDs::SINGLE_HAND_PLAY));
        // The bid is capped at 28 by the marriage rule, so this score meets it, and CalculateScore
        // takes the made branch when this seat is on the bidding side.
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

// Collects the front card of each play from the stored tricks. It also clears playedAsTrump on the
// card objects themselves, so a trump mark from this deal doesn't carry over with them.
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
    // A single hand counts even if the trump stayed hidden. On false the dismissal panel is
    // already up, so the caller must not score the deal.
    if (hasTrumpShown || gameChallenges.playSingleHand) return true;
    ShowDismissal("Trump wasn't shown !", "gameplay", "GAME DISMISSED ::  Trump wasn't shown");
    return false;
}

// Works from the running team scores and adds to gamePoint, so it must run once per deal; a second
// call would count the result twice. Key 0 of the result is the player's team, key 1 the
// opponents.
ZUNDRA_KIT::OrderedMap<int, int> KorvelGame::CalculateScore(const ZUNDRA_KIT::RoundList& rounds) {
    const bool plusRules = Mode() == GameMode::PLUS || Mode() == GameMode::MINI;
    const int m = Multiplier();
    TeamData& bidders = allTeamData.Of(highestBidder);
    TeamData& defenders = allTeamData.Of(highestBidder + 1);
    const int a = bidders.score;
    const bool made = a >= highestBid;
    if (!made) {
        // Under PLUS and MINI a failed bid pays the defenders; in the other modes it costs the
        // bidders the same amount.
        if (plusRules)
            defenders.gamePoint += m;
        else
            bidders.gamePoint -= m;
    } else if (gameChallenges.playSingleHand) {
        // A fixed 3 that ignores the multiplier. It is tested before the next branch because a
        // single hand's score of 28 would otherwise also earn the all-points bonus.
        bidders.gamePoint += 3;
    } else {
        // Taking all 28 points adds one: with a multiplier of 2, a score of 20 gives 2 and a score
        // of 28 gives 3.
        bidders.gamePoint += m + (a >= 28 ? 1 : 0);
    }
    // The player's team gains by making its own bid or by the opponents failing theirs: bidder
    // seat 1 falling short gives true.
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
    // Under these rules points go to whichever side gained, so that side's total is refreshed. In
    // the other modes only the bidders' total moves, up or down.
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
            // The callback is moved into ClearCards, so this path must return and not reach the
            // call below. For single-hand seat 1 the partner is seat 3.
            partner->ClearCards(std::move(callback));
            return;
        }
    if (callback) callback();
}

void KorvelGame::SaveGameData() {
    // The deck is emptied before saving, so the saved match doesn't carry this deal's deck.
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
        // Calls a copy, so the running function survives if the handler replaces or clears the
        // stored callback.
        auto dismiss = gameDismissCallback;
        dismiss();
    }
}

// ---- score keeper ----

void KorvelGame::SetInfoInUI() {
    // Redraws the bid line and both team scores. Seat 1 with a bid of 18 reads "Right (18)";
    // without a valid bidder the line is empty. The -1 means no trick winner, so neither score is
    // flagged.
    auto& view = GetUIManager();
    view.ActivateBidIndicators(false);
    const std::string line =
        highestBidder >= 0 && highestBidder < 4 ? kBidLine[highestBidder] + std::to_string(highestBid) + ")" : "";
    view.SetGameScoreUI(line, 0, true);
    SetTeamScoresInUI(-1);
}

void KorvelGame::SetGamePlayState() {
    // Tests run from the strongest state down and the first match wins, so a re-doubled deal isn't
    // labelled as doubled even if both flags are set.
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
    // The winner test needs the lower bound, as -1 stands for no winner. Winner seat 2 flags this
    // score, seat 3 the one below.
    view.SetGameScoreUI(std::to_string(allTeamData.TopDownTeamData.score), 1, winnerIndex >= 0 && winnerIndex % 2 == 0);
    view.SetGameScoreUI(std::to_string(allTeamData.LeftRightTeamData.score), 2,
                        winnerIndex >= 0 && winnerIndex % 2 == 1);
}

}  // namespace Korvel
