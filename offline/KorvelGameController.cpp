/*
 * Runs an offline match around the deals that KorvelGame plays, from the first deal or a resumed
 * one to the final score board. Awake and Start settle what the mode and a watched match allow,
 * and OnGameControllerInitialized then prepares the first deal in the way each mode needs.
 * SetExtraData copies the live deal into the saved state, from which PromptPreviousGameDataLoaded
 * can offer the match again. After a deal ProceedToNextGame reports it and tells whether another
 * follows, and FinalScoreCalculation closes the match. The flag watched_ runs through all of this
 * and keeps bot matches out of the player's save, counters and adverts.
 */
#include "offline/KorvelGameController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ads/networks/AdManager.h"
#include "app/chat/KorvelParticalController.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelGameData.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "cardgame/rules/KorvelUtility.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "offline/IOfflineServices.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelPlayer.h"
#include "offline/LuckyRoundDeal.h"
#include "offline/OfflineReports.h"
#include "offline/SilentTableView.h"
#include "offline/TV_MatchData.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

using LOBBY::AllAchievementPropertyIDs;
using ZUNDRA_KIT::CardList;
using ZUNDRA_KIT::CardRef;
using ZUNDRA_KIT::CardType;

namespace {

// Manager, Sdk and Services can each return null, so every caller checks the pointer or supplies a
// fallback value.
ZUNDRA_KIT::GameManager* Manager() {
    return ZUNDRA_KIT::GameManager::instance.get();
}
QZSDK_::QZSDKController* Sdk() {
    return QZSDK_::QZSDKController::instance.get();
}
IOfflineServices* Services() {
    return IOfflineServices::Get();
}

void Analytics(const std::string& name, const EventParams& params) {
    LogAnalytics(name, params);
}

void CrashKey(const std::string& key, const std::string& value) {
    SetCrashKey(key, value);
}

void LoadAd() {
    if (auto* ads = AdFacade()) ads->LoadInterstitialAd();
}

std::string GamesStartedText() {
    return Sdk() ? std::to_string(Sdk()->GetGameStart()) : "";
}

/// A crash breadcrumb of the match ("pid - match id - mode" `event` "time - stack"), sent as a non-fatal report
/// while the stats-issue experiment asks for them.
void Breadcrumb(const std::string& mode, const std::string& event) {
    auto* sdk = Sdk();
    // Variants 0 and 1 of the experiment send nothing, and neither does a missing SDK. The stack
    // trace is built after this check, so ordinary players do not pay for it.
    if (!sdk || sdk->GetStatsIssueExpVariant() <= 1) return;
    platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(
        VerdoCache::Pid() + " - " + (Manager() ? Manager()->MATCHID : "") + " - " + mode + event +
        engine::DateTime::Now().Format("dddd, dd MMMM yyyy HH:mm:ss") + " - " + engine::Debug::StackTrace());
}

}  // namespace

void KorvelGameController::Awake() {
    intance.Claim(this);
    // The pool creates seats through a static hook, which is filled just when empty, so a hook set
    // earlier stays in force. The seats must be KorvelPlayer objects because SetExtraData casts to
    // that type.
    if (!KorvelPlayerPool::makeSeat)
        KorvelPlayerPool::makeSeat = [](engine::GameObject& seat) -> ZUNDRA_KIT::Player* {
            return seat.AddComponent<KorvelPlayer>();
        };
    if (!KorvelPlayerPool::isShowingLiveMatch) KorvelPlayerPool::isShowingLiveMatch = &RIZUVO::TV_MatchData::Watching;
    watched_ = RIZUVO::TV_MatchData::Watching();
    // Just a classic match that the player plays is saved. The flag also decides whether the
    // reminder to resume is set and cleared.
    shouldSaveGameData = Mode() == GameMode::CLASSIC && !watched_;
    // The player's saved match is neither offered nor read while bots play a watched match.
    if (watched_) resumeGame = false;
    // This limit ends the match in ProceedToNextGame and bounds the final score, so a mini match
    // is over at 3 points either way.
    if (Mode() == GameMode::MINI) GAME_END_SCORE = 3;
}

void KorvelGameController::OnDestroy() {
    // Takes back the subscription made in Start, so that an advert closed later does not call into
    // a destroyed controller.
    if (auto* ads = AdFacade()) ads->OnInterstitialAdClosed.Remove(adClosed_);
    // A table closed with the offer still open must not leave the back key off for the rest of the run.
    if (resumeOffered_)
        if (auto* s = Services()) s->SetBackKey(true);
    intance.Release(this);
}

void KorvelGameController::Start() {
    // A missing view is logged but not fatal, since View() then hands out a silent one.
    if (!uiManager) engine::Debug::LogError("ui Manager is Null");
    if (watched_) resumeGame = shouldSaveGameData = false;
    if (auto* ads = AdFacade(); ads && !watched_) {
        adClosed_ = ads->OnInterstitialAdClosed.Add(
            engine::Bind(this, [](KorvelGameController* controller, engine::Object*,
                                  const StandaloneFeatures::EventArgs&) { controller->OnAdClosed(); }));
    }
    // SetStats builds the match id from DuID, and it fills both fields itself if it happens to run
    // before this point.
    if (auto* manager = Manager()) {
        manager->PID = VerdoCache::Pid();
        manager->DuID = VerdoCache::Duid();
    }
    if (Mode() == GameMode::MINI) GAME_END_SCORE = 3;
    // The other modes call OnNewGameStart from OnGameControllerInitialized, for mini and plus
    // after their rules are closed. Calling it here for them too would count the visit twice.
    if (Mode() == GameMode::CLASSIC) OnNewGameStart();
}

// Gives null when there is no game or when it is of another type, so callers have to test the
// result. State() works the same way for the saved data.
KorvelGame* KorvelGameController::myGame() const {
    return dynamic_cast<KorvelGame*>(m_Game.get());
}

KorvelGameData* KorvelGameController::State() const {
    return dynamic_cast<KorvelGameData*>(mGameData.get());
}

// Always returns a usable view, which spares the callers a null check. The silent one is a single
// static object shared by all controllers.
IKorvelTableView& KorvelGameController::View() const {
    static SilentTableView silent;
    return uiManager ? *uiManager : silent;
}

// Builds the routine without running it: the result has to go to StartRoutine, as in FinalAd and
// in the resume prompt.
engine::Routine KorvelGameController::DelayedAction(std::function<void()> action, float delay) {
    return engine::WaitThenCall(delay, std::move(action));
}

void KorvelGameController::Input(bool on) {
    if (auto* s = Services()) s->ToggleInput(on);
}

// Drops every count of a watched match, so callers can report wins and starts without asking who
// was playing. Achievement follows the same rule.
void KorvelGameController::Counter(const std::string& key, int increment) {
    if (watched_) return;
    if (auto* sdk = Sdk()) sdk->UpdateDataCounter(key, increment);
}

void KorvelGameController::Achievement(AllAchievementPropertyIDs id) {
    if (!watched_) Achieve(id);
}

// Called once there is no saved match to return to: after a dropped or refused resume, and at the
// end of a saved match.
void KorvelGameController::ClearResumeReminder() {
    if (auto* notifications = QZ::LocalNotificationController::Instance()) notifications->SetGameID("");
}

// ---- match start ----

void KorvelGameController::OnNewGameStart() {
    // These keys follow the player's own match; a watched match leaves them alone.
    if (!watched_) {
        engine::PlayerPrefs::SetInt("lead_start", 0);
        engine::PlayerPrefs::SetInt("lead_end", 0);
        // A zero here lets FinalScoreCalculation count the end of this match. It sets the key to 1
        // when it has done so, and a second call then adds nothing.
        engine::PlayerPrefs::SetInt("game_end", 0);
    }
    gameStartTxt = "Game Start: " + GamesStartedText();
    leadTxt = "Lead No: " + std::to_string(leadNo);
    QZ::Count({.counter = "visit", .kingdom = "game_scene"});
    // A classic match is still undecided between new and resumed at this point, so its stats come
    // later from SetGameStartStats or from the resume prompt.
    if (Mode() != GameMode::CLASSIC) {
        QZ::Count({.counter = "button",
                   .count = 2,
                   .kingdom = "play_game_screen",
                   .classs = Manager() ? Manager()->RuleType : ""});
        SetStats("new_game");
    }
}

// Gives the match its identity and reports its start. The kind "resume" takes the id stored in the
// saved state, and every other kind makes a new one and stores it there, so that a later resume is
// reported under the same id.
void KorvelGameController::SetStats(const std::string& kind) {
    auto* manager = Manager();
    const std::string mode = GameModeName(Mode());
    std::string matchId;
    // The kit may start a match before this controller's Start has copied the identity: the id needs the device.
    if (manager && manager->DuID.empty()) {
        manager->PID = VerdoCache::Pid();
        manager->DuID = VerdoCache::Duid();
    }
    if (manager) {
        manager->GameMode = "BOT";
        manager->CurrentlyPlaying = manager->RuleType = mode;
        manager->GameType = _gameTypes[0];
    }
    if (kind == "resume") {
        matchId = State() && State()->matchID ? *State()->matchID : "";
    } else {
        if (manager) manager->BetAmount = "0";
        // The id is joined from the device id, the first letter of the game type, "B", the first
        // letter of the mode, "0" and a random part. It is built after DuID has been filled above,
        // or it would start without the device.
        matchId = (manager ? manager->DuID : "") + _gameTypes[0].substr(0, 1) + "B" + mode.substr(0, 1) + "0" +
                  KorvelUtility::GenerateRandomChar(6);
        if (State()) State()->matchID = matchId;
    }
    if (manager) manager->MATCHID = matchId;
    QZ::Count({.counter = "game_start", .kingdom = "BOT", .phylum = kind, .classs = mode, .genus = matchId});
    Breadcrumb(mode, " -game_start- ");
    Counter("gameStart", 1);
}

void KorvelGameController::SetGameStartStats() {
    if (Mode() == GameMode::CLASSIC) SetStats("new_game");
}

// The old state has to be reset before the base class starts, because that call begins the first
// deal from whatever state it finds.
void KorvelGameController::StartFreshFirstDeal() {
    KeepDataAndStartFresh();
    ZUNDRA_KIT::GameController::OnGameControllerInitialized();
}

void KorvelGameController::OnGameControllerInitialized() {
    // A watched match has no session file: nothing can save over the player's match or delete it (a restart).
    if (watched_) SessionDataLocation.clear();
    switch (Mode()) {
        case GameMode::MINI:
        case GameMode::PLUS: {
            // The first deal is held back inside this callback until the player closes the rules.
            // A watched match has nobody to close them, so there it runs at once.
            const std::function<void()> closed = engine::Bind(this, [](KorvelGameController* controller) {
                controller->StartFreshFirstDeal();
                controller->OnNewGameStart();
            });
            if (watched_)
                closed();
            else if (Mode() == GameMode::MINI)
                View().ShowMiniRules(closed);
            else
                View().ShowPlusRules(closed);
            break;
        }
        case GameMode::LUCKY_ROUND:
            KeepDataAndStartFresh();
            // The arranged hands go in after the reset, which would wipe them, and before the base
            // class starts the deal from them.
            OrchestrateLuckyRound();
            ZUNDRA_KIT::GameController::OnGameControllerInitialized();
            OnNewGameStart();
            break;
        default: {
            KorvelGame* game = myGame();
            // The conditional makes a temporary vector that the reference keeps alive, so finished
            // is a copy of the list. Its entries still refer to the saved deals.
            const auto& finished = mGameData ? mGameData->AllGameData() : std::vector<ZUNDRA_KIT::GameDataRef>{};
            gameCount = static_cast<int>(finished.size());
            if (game) {
                // Both totals start from zero and are then taken from the last finished deal,
                // where key 0 is the top-down team and key 1 the left-right team. A missing key
                // counts as 0, and with no finished deal the zeros stand.
                game->allTeamData.TopDownTeamData.gamePoint = 0;
                game->allTeamData.LeftRightTeamData.gamePoint = 0;
                if (!finished.empty() && finished.back()) {
                    auto& last = finished.back()->scoreOfAllPlayers;
                    game->allTeamData.TopDownTeamData.gamePoint = last.contains(0) ? *last.Get(0) : 0;
                    game->allTeamData.LeftRightTeamData.gamePoint = last.contains(1) ? *last.Get(1) : 0;
                    View().SetTopDownTeamPointInUI(game->allTeamData.TopDownTeamData.gamePoint, false, false, false);
                    View().SetLeftRightTeamPointInUI(game->allTeamData.LeftRightTeamData.gamePoint, false, false,
                                                     false);
                }
            }
            if (finished.empty() && State()) State()->LastBuiltDeck = ZUNDRA_KIT::NewCardList();
            // Saved looks are applied just when there is one for every seat. A partly filled set
            // is passed over, so the table does not mix saved bots with new ones.
            if (mGameData && mGameData->AllPlayerAvatarNames().size() == players.size())
                for (const auto& [seat, name] : mGameData->AllPlayerAvatarNames()) {
                    // The player's own seat shows the player's name, not a bot profile's.
                    const auto* player = seat < static_cast<int>(players.size()) ? players[seat].get() : nullptr;
                    if (player && player->playerType == ZUNDRA_KIT::PlayerType::CLIENT) continue;
                    auto& indices = mGameData->AllPlayerAvatarIndices();
                    View().SetAvatar(seat, indices.contains(seat) ? *indices.Get(seat) : 0, name);
                }
            // The base class comes last, after the scores, the deck and the avatars are back in
            // place.
            ZUNDRA_KIT::GameController::OnGameControllerInitialized();
            break;
        }
    }
    Analytics("match_start", {{"id", OfflineSession::CurrentGameID}, {"mode", GameModeName(Mode())}});
}

// ---- saved state ----

void KorvelGameController::SetExtraData() {
    KorvelGameData* state = State();
    KorvelGame* game = myGame();
    // With either side missing nothing is written, which leaves the earlier save as it was.
    if (!state || !game) return;
    state->gameID = OfflineSession::CurrentGameID;
    state->teamData = game->allTeamData;
    state->gameChallanges = game->gameChallenges;
    state->hasTrumpRevealed = game->hasTrumpShown;
    state->trumpCardType = game->trumpCardType;
    state->MarriageHolderIndex = game->marriageHolderIndex;
    state->topBidderIndex = game->highestBidder;
    state->heighestBid = game->highestBid;
    state->lastDealerIndex = game->dealerIndex;
    // The maps are emptied before the loop fills them. A seat that no longer holds a seventh card
    // gets no entry below, so without this its old card would stay in the save.
    state->seventhCardOfPlayers = {};
    state->notSafeCardType = {};
    state->LastBuiltDeck = ZUNDRA_KIT::NewCardList();
    for (int seat = 0; seat < static_cast<int>(players.size()); ++seat) {
        auto* player = dynamic_cast<KorvelPlayer*>(players[seat].get());
        // Only held seventh cards are written: the session file keeps no empty card entries.
        if (player && player->GetSeventhCard()) state->seventhCardOfPlayers.Set(seat, player->GetSeventhCard());
        state->notSafeCardType.Set(seat, player ? player->GetNotSafeCardType() : CardType::NONE);
        // The bots' looks are kept from the match's first save on, so that a resumed match shows the same bots.
        int avatar = -1;
        std::string name;
        // With four seats the size grows from 0 to 4 during the first save, and from then on the
        // test fails and the looks stay fixed. If the view has no profile for some seat the set
        // stays short, and the next save tries again.
        if (state->AllPlayerAvatarIndices().size() < players.size() && View().SeatProfile(seat, avatar, name)) {
            state->AllPlayerAvatarIndices().Set(seat, avatar);
            state->AllPlayerAvatarNames().Set(seat, name);
        }
    }
    // The saved match is resumable from now on: the reminder to resume carries its game id.
    if (shouldSaveGameData)
        if (auto* notifications = QZ::LocalNotificationController::Instance())
            notifications->SetGameID(state->GameId());
}

std::string KorvelGameController::GetGameID() const {
    return State() ? State()->GameId() : "";
}

// ---- after a deal ----

void KorvelGameController::ShowAdNow(const std::string& placement, std::function<void()> shown,
                                     std::function<void()> failed) {
    // The facade runs its callback whether or not a network took the advert: readiness is asked just before.
    StandaloneFeatures::AdManager* facade = AdFacade();
    // No advert ready means failed() and no change to the input. This is asked again here because
    // callers reach this point after a toast or a delay, during which the advert may have gone.
    if (!facade || !facade->IsInterstitialReady()) {
        failed();
        return;
    }
    // Input stays off while the advert is up. The callback turns it on again before it reports,
    // and so do the failed actions passed in by both callers, which covers the exception below.
    Input(false);
    try {
        facade->ShowInterstitialAdForced(placement, engine::Bind(this, [shown](KorvelGameController* controller) {
                                             controller->Input(true);
                                             if (shown) shown();
                                             LoadAd();
                                         }));
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        failed();
    }
}

void KorvelGameController::AdBetweenDeals() {
    if (!Sdk()) return;
    const int g = Sdk()->GetGameStart();
    // Up to five started games an advert falls due on every third lead (3, 6, 9), and from the
    // sixth game on every second (2, 4, 6). The flag is cleared just when an advert has been
    // shown, so one that was due but not ready carries over to the next deal.
    if ((g <= 5 && leadNo % 3 == 0) || (g >= 6 && leadNo % 2 == 0)) showInterAd = true;
    // "complete" once a due advert was handed to a network; "failed" after every other deal, due or not.
    const std::string placement = std::string("After_Match_Offline_") + GameModeName(Mode());
    const std::string games = std::to_string(g);
    // A copy is needed because ProceedToNextGame raises leadNo right after this method, long
    // before the advert closes and reports its lead.
    const int lead = leadNo;
    const std::function<void()> failed = engine::Bind(this, [placement, games, lead](KorvelGameController* controller) {
        controller->Input(true);
        LoadAd();
        QZ::Count({.counter = "ads",
                   .kingdom = "failed",
                   .phylum = games,
                   .classs = std::to_string(lead),
                   .family = "interstitial",
                   .genus = placement});
        CrashKey("ad", "failedtoshow");
    });
    StandaloneFeatures::AdManager* ads = AdFacade();
    // The failed action also requests the next advert, so a deal without one due still gets one
    // loaded for later.
    if (!showInterAd || !ads || !ads->IsInterstitialReady()) {
        failed();
        return;
    }
    auto show = engine::Bind(this, [placement, games, lead, failed](KorvelGameController* controller) {
        controller->ShowAdNow(placement,
                              engine::Bind(controller,
                                           [placement, games, lead](KorvelGameController* shownBy) {
                                               shownBy->showInterAd = false;
                                               QZ::Count({.counter = "ads",
                                                          .kingdom = "complete",
                                                          .phylum = games,
                                                          .classs = std::to_string(lead),
                                                          .family = "interstitial",
                                                          .genus = placement});
                                           }),
                              failed);
    });
    // The advert does not start here: the toast is given the show action, and ShowAdNow then
    // checks readiness once more.
    ShowToast("AD Break. Please Wait.", true, 1.0f, show);
}

bool KorvelGameController::ProceedToNextGame() {
    // Reports the finished deal and returns whether another one follows. A lucky round always
    // gives false, as it is a single deal, and so does a match with no finished deal on record.
    ++gameCount;
    KorvelGame* game = myGame();
    if (game && game->gameChallenges.seventhCardPlayerIndex == 0 && Mode() != GameMode::LUCKY_ROUND)
        Achievement(AllAchievementPropertyIDs::SEVENTH_CARD_PLAY);
    bool next = false;
    if (Mode() != GameMode::LUCKY_ROUND) {
        const auto& finished = mGameData ? mGameData->AllGameData() : std::vector<ZUNDRA_KIT::GameDataRef>{};
        if (!finished.empty() && finished.back()) {
            const auto& last = finished.back()->scoreOfAllPlayers;
            const int c = last.contains(0) ? *last.Get(0) : 0, o = last.contains(1) ? *last.Get(1) : 0;
            // The match goes on while both teams are strictly inside the limit. With a limit of 3,
            // scores of 2 and -2 continue, while a 3 or a -3 on either side ends it.
            next = c > -GAME_END_SCORE && c < GAME_END_SCORE && o > -GAME_END_SCORE && o < GAME_END_SCORE;
        }
        // This has to run before leadNo is raised below, since the advert schedule goes by the
        // number of the lead just played.
        if (!watched_) AdBetweenDeals();
    }
    View().ClearOldShields();
    auto* manager = Manager();
    if (manager) manager->LeadCount = gameCount;
    int teamWin = 0;
    // A win here means that the player's team held the bid and made it. Beating the opponents' bid
    // leaves teamWin at 0, and so do the win counters for single, double and redouble.
    if (game && manager && manager->IsClientHighestBidder == "yes" &&
        game->allTeamData.TopDownTeamData.score >= game->highestBid)
        teamWin = 1;
    const std::string word = game ? game->ChallengeWord() : "none";
    if (manager) manager->TeamWin = teamWin;
    if (teamWin == 1) {
        if (auto* effects = KorvelParticalController::Get()) effects->PlayConfetti();
        Counter("profile_data/win_total_hand", 1);
        if (word == "single") Counter("profile_data/win_single_hand", 1);
        if (word == "double") Counter("profile_data/win_double", 1);
        if (word == "redouble") Counter("profile_data/win_redouble", 1);
    }
    if (!watched_) engine::PlayerPrefs::SetInt("lead_end", 1);
    Breadcrumb(GameModeName(Mode()), " -match_end- ");
    const std::string matchId = manager ? manager->MATCHID : "";
    QZ::Count({.counter = "gameplay",
               .count = leadNo,
               .kingdom = "match_end",
               .phylum = std::to_string(teamWin),
               .classs = std::to_string(manager ? manager->OpponentTotalPoints : 0),
               .family = std::to_string(manager ? manager->ClientTotalPoints : 0),
               .genus = matchId});
    QZ::Count({.counter = "gameplay", .count = leadNo, .kingdom = "challenge", .classs = word, .genus = matchId});
    // Raised after the two reports above, so both carry the number of the deal that has just
    // ended.
    ++leadNo;
    leadTxt = "Lead No: " + std::to_string(leadNo);
    View().SetEyeButton(false);
    return next;
}

// ---- match end ----

void KorvelGameController::FinalAd() {
    const std::string placement = Mode() == GameMode::LUCKY_ROUND
                                      ? std::string("Final_Screen_Offline_LUCKY")
                                      : std::string("Final_Screen_Offline_") + GameModeName(Mode());
    // Unlike the advert between deals this one follows no schedule: it is tried at the end of each
    // match the player plays, and the failed action restores input and loads another.
    const std::function<void()> failed = engine::Bind(this, [placement](KorvelGameController* controller) {
        controller->Input(true);
        QZ::Count({.counter = "ads", .kingdom = "failed", .family = "interstitial", .genus = placement});
        CrashKey("ad", "failedtoshow");
        LoadAd();
    });
    StandaloneFeatures::AdManager* ads = AdFacade();
    if (!ads || !ads->IsInterstitialReady()) {
        failed();
        return;
    }
    // The advert waits four seconds, which leaves the score board on screen first. ShowAdNow asks
    // for readiness again when the time is up.
    StartRoutine(DelayedAction(engine::Bind(this,
                                            [placement, failed](KorvelGameController* controller) {
                                                controller->ShowAdNow(
                                                    placement,
                                                    engine::Bind(controller,
                                                                 [placement](KorvelGameController*) {
                                                                     QZ::Count({.counter = "ads",
                                                                                .kingdom = "complete",
                                                                                .family = "interstitial",
                                                                                .genus = placement,
                                                                                .dispatchImmediate = true});
                                                                 }),
                                                    failed);
                                            }),
                               4.0f));
}

void KorvelGameController::FinalScoreCalculation() {
    int c = 0, o = 0;
    if (mGameData && !mGameData->AllGameData().empty() && mGameData->AllGameData().back()) {
        const auto& last = mGameData->AllGameData().back()->scoreOfAllPlayers;
        c = last.contains(0) ? *last.Get(0) : 0;
        o = last.contains(1) ? *last.Get(1) : 0;
    }
    const bool lucky = Mode() == GameMode::LUCKY_ROUND;
    // A tie counts as a win for the player's team, and so does a match with no finished deal,
    // where both scores are 0.
    const bool win = c >= o;
    if (lucky) {
        Achievement(AllAchievementPropertyIDs::LUCKY_ROUND_PLAY);
        if (win) Achievement(AllAchievementPropertyIDs::LUCKY_ROUND_WIN);
    } else {
        Achievement(AllAchievementPropertyIDs::PLAY_GAME);
    }
    if (win) {
        Counter("gameWin", 1);
        if (!lucky) Achievement(AllAchievementPropertyIDs::WIN_GAME);
        if (Mode() == GameMode::MINI) Achievement(AllAchievementPropertyIDs::MINI_ROUND_WIN);
    } else {
        Counter("gameLost", 1);
    }
    // The scores are cut to the limit after the winner is known. With a limit of 3, a result of 4
    // against 3 is a win but would be shown as 3 and 3.
    c = std::clamp(c, -GAME_END_SCORE, GAME_END_SCORE);
    o = std::clamp(o, -GAME_END_SCORE, GAME_END_SCORE);
    if (!watched_) FinalAd();
    auto* manager = Manager();
    if (manager) {
        manager->ClientTotalPoints = c;
        manager->OpponentTotalPoints = o;
    }
    View().ShowScoreBoard(win ? 1 : 0, c, o);
    // The key makes the block run once per match, and OnNewGameStart resets it. A watched match is
    // kept out because the key belongs to the player's own match.
    if (!watched_ && engine::PlayerPrefs::GetInt("game_end", 0) == 0) {
        Counter("gameEnd", 1);
        engine::PlayerPrefs::SetInt("game_end", 1);
        Breadcrumb(GameModeName(Mode()), " - -game_end- ");
        QZ::Count({.counter = "game_end",
                   .count = manager ? manager->TeamWin : 0,
                   .kingdom = "BOT",
                   .classs = GameModeName(Mode()),
                   .genus = manager ? manager->MATCHID : ""});
        if (win) {
            Counter("profile_data/total_win", 1);
            if (Mode() == GameMode::CLASSIC) Counter("profile_data/win_full_board", 1);
        }
        Counter("profile_data/total_match_end", 1);
        LastFiveGameEnd(win);
    }
    Analytics(
        "match_complete",
        {{"id", OfflineSession::CurrentGameID}, {"mode", GameModeName(Mode())}, {"status", win ? "win" : "lose"}});
    // The saved match is deleted right after this: nothing is left to resume.
    if (shouldSaveGameData) ClearResumeReminder();
}

// ---- resume ----

void KorvelGameController::PromptPreviousGameDataLoaded(std::function<void(bool)> callback) {
    // Other modes are not resumed: they return without running the callback.
    if (Mode() != GameMode::CLASSIC) return;
    engine::Handle<KorvelGameController> self(this);
    // Turns the old match down without asking. The callback may close the table, so the handle is
    // tested after it and before the controller is used again.
    auto drop = [self, callback] {
        LastFiveGameStarted();
        if (callback) callback(false);
        if (!self) return;
        self->ClearResumeReminder();
        self->SetStats("new_game");
    };
    bool offer = false;
    try {
        KorvelGameData* state = State();
        const bool hasId = state && !state->GameId().empty();
        const auto& finished = state ? state->AllGameData() : std::vector<ZUNDRA_KIT::GameDataRef>{};
        // With no finished deal there are no scores to judge, so a game id alone is enough for an
        // offer.
        if (finished.empty()) {
            offer = hasId;
        } else {
            const auto& last = finished.back();
            if (!last || !last->scoreOfAllPlayers.contains(0) || !last->scoreOfAllPlayers.contains(1))
                throw std::runtime_error("the last finished deal lacks a team's points");
            const int c = *last->scoreOfAllPlayers.Get(0), o = *last->scoreOfAllPlayers.Get(1);
            // Both teams must lie within -5 and 5, ends included: 5 and -2 are offered, while a 6
            // on either side drops the match.
            offer = hasId && c >= -5 && c <= 5 && o >= -5 && o <= 5;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Resume : ") + e.what());
        // A record that cannot be read leads to the offer as well, leaving the choice to the
        // player instead of dropping the match unasked.
        offer = true;
    }
    if (!offer) {
        drop();
        return;
    }
    // Until the offer is answered no deal runs: the back key, which would only hide the window, is off.
    if (auto* s = Services()) s->SetBackKey(false);
    // OnDestroy reads this flag to give the back key back when the table closes before an answer.
    resumeOffered_ = true;
    StartRoutine(DelayedAction(
        [self, callback] {
            // The controller can disappear during the half second of waiting or while the window
            // is open, so both lambdas test the handle first.
            if (!self) return;
            self->View().ResumeWindow([self, callback](bool resume) {
                if (!self) return;
                self->resumeOffered_ = false;
                if (!resume) {
                    if (callback) callback(false);
                    if (!self) return;
                    self->ClearResumeReminder();
                    self->SetStats("new_game");
                    return;
                }
                CrashKey("game", "resume");
                // The session takes over the saved id before anything is reported, so the reminder
                // and the analytics event name the resumed match. The callback runs last, when all
                // of this is in place.
                OfflineSession::CurrentGameID = self->GetGameID();
                self->SetStats("resume");
                if (auto* notifications = QZ::LocalNotificationController::Instance())
                    notifications->SetGameID(OfflineSession::CurrentGameID);
                Analytics("match_resume", {{"id", OfflineSession::CurrentGameID},
                                           {"mode", GameModeName(OfflineSession::CurrentGameMode)}});
                if (callback) callback(true);
            });
        },
        0.5f));
}

// ---- the lucky round ----

void KorvelGameController::OrchestrateLuckyRound() {
    // Fills the state from the live game first. The arranged values below then replace parts of
    // it, and in the opposite order they would be overwritten.
    SetExtraData();
    KorvelGameData* state = State();
    if (!state || !deck) return;
    // Until the key isPlayedSpecialMatch exists the deck is used in the order it has, and from
    // then on it is shuffled before the hands are arranged.
    if (engine::PlayerPrefs::HasKey("isPlayedSpecialMatch")) deck->ShuffleCards();
    const LuckyRoundDeal deal = ArrangeLuckyRound(*deck->Cards(), GameRandom::Generator());
    const int s = deal.clientTeamPoints;
    auto& hands = state->NonPlayedCards();
    hands.clear();
    // Seats are numbered from the player: 0 is the player, 1 the right opponent, 2 the partner and
    // 3 the left opponent. The bid below belongs to seat 0 for the same reason.
    hands.Set(0, ZUNDRA_KIT::NewCardList(deal.client));
    hands.Set(1, ZUNDRA_KIT::NewCardList(deal.right));
    hands.Set(2, ZUNDRA_KIT::NewCardList(deal.partner));
    hands.Set(3, ZUNDRA_KIT::NewCardList(deal.left));
    auto& calls = state->AllPlayerCallsInLastGame();
    calls.clear();
    calls.Set(0, deal.bid);
    // The other seats get a call of 0, so every seat has an entry and the player's bid stands as
    // the highest.
    for (int seat = 1; seat < 4; ++seat) calls.Set(seat, 0);
    state->trumpCardType = deal.trump;
    state->topBidderIndex = 0;
    state->heighestBid = deal.bid;
    // The match opens with a score already on the board: s points for the player's team and 5 for
    // the opponents. The two view calls at the end must show the same numbers.
    state->teamData.TopDownTeamData = {0, s};
    state->teamData.LeftRightTeamData = {0, 5};
    // A single hand excludes the double, so if the deal asks for both just the single hand is
    // kept. The index is 0 for the player or -1 when nobody plays alone.
    state->gameChallanges.calldouble = deal.doubled && !deal.singleHand;
    state->gameChallanges.playSingleHand = deal.singleHand;
    state->gameChallanges.singleHandPlayerIndex = deal.singleHand ? 0 : -1;
    View().SetTopDownTeamPointInUI(s, false, false, false);
    View().SetLeftRightTeamPointInUI(5, false, false, false);
}

}  // namespace Korvel
