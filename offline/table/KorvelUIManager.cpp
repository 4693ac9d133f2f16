/*
 * Drives what the player sees at the offline table: bids, shuffle, trump, challenge prompts,
 * scores, rules cards and the exit and restart windows. The game calls in with a state to show and
 * often an Action to continue with; a panel, button or timer later runs that Action, or passes the
 * player's answer to the CLIENT player. Where a panel is missing, the bidding, prompt,
 * announcement and rules steps answer or continue by themselves, so the match doesn't wait on a
 * window that can't open. Continuations kept in members (onPlayerBid_, askForTrump_,
 * PostRulesAction) are moved out and cleared before they run, because running one may store the
 * next.
 */
#include "offline/table/KorvelUIManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "ads/networks/AdManager.h"
#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/DoubleRedoubleShield.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/table/PlayerIdentity.h"
#include "app/table/SeventhAnnouncement.h"
#include "app/ui/ToastNotification.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/CardBuilder.h"
#include "cardgame/kit/GameManager.h"
#include "cardgame/rules/KorvelCard.h"
#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelGameController.h"
#include "offline/KorvelPlayer.h"
#include "offline/OfflineReports.h"
#include "offline/TV_MatchData.h"
#include "offline/table/LastHandPanel.h"
#include "offline/table/LuckyRoundInfoPanel.h"
#include "offline/table/SeventhCardPanel.h"
#include "offline/table/ShuffleAnimation.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

using ZUNDRA_KIT::PlayerType;

namespace {

constexpr float kPeekFlipSeconds = 0.25f;
constexpr float kShuffleShrinkSeconds = 0.1f;

}  // namespace

// An empty result means the mode has no title of its own, and Start uses that to leave the scene's
// title and pictures alone.
std::string KorvelUIManager::ModeTitle(GameMode mode) {
    switch (mode) {
        case GameMode::CLASSIC:
            return "K O R V E L  C L A S S I C";
        case GameMode::MINI:
            return "K O R V E L  M I N I";
        case GameMode::PLUS:
            return "K O R V E L  P L U S";
        case GameMode::LUCKY_ROUND:
            return "K O R V E L   L U C K Y   R O U N D";
        default:
            return "";
    }
}

// A negative call means the seat hasn't spoken yet. A number appears only when the minimum is at
// least 16 and the call reaches it: call 18 with minimum 17 gives "18", call 16 with minimum 17
// gives "PASS", and call 18 with minimum 0 also gives "PASS".
std::string KorvelUIManager::BidText(int call, int minCallToGive) {
    if (call < 0) return "---";
    if (minCallToGive >= 16 && call >= minCallToGive) return std::to_string(call);
    return "PASS";
}

void KorvelUIManager::Awake() {
    // A game assigned beforehand is kept; the global instance only fills an empty handle.
    if (!game) game = KorvelGame::instance;
}

void KorvelUIManager::Start() {
    const std::string title = ModeTitle(OfflineSession::CurrentGameMode);
    if (title.empty()) return;  // another mode keeps the scene's title and pictures
    if (GameModeName) GameModeName->SetText(title);
    // The enum's value is used directly as the index, so GameModeSprites must stay in the order of
    // GameMode. A list too short for the mode leaves the pictures unchanged.
    const auto mode = static_cast<std::size_t>(OfflineSession::CurrentGameMode);
    if (mode >= GameModeSprites.size()) return;
    for (const auto& image : GameModeImages)
        if (image) image->sprite = GameModeSprites[mode];
}

// The table's own list wins; the game's seat is asked only when that entry is absent or empty. The
// result can be null, so callers check it.
KorvelPlayer* KorvelUIManager::PlayerAt(int seat) const {
    if (seat < 0) return nullptr;
    if (seat < static_cast<int>(players.size()) && players[seat]) return players[seat].get();
    return game ? game->Seat(seat) : nullptr;
}

// Finds the human player by type rather than by seat number, and gives null when none of the four
// seats holds one.
KorvelPlayer* KorvelUIManager::Client() const {
    for (int s = 0; s < 4; ++s)
        if (KorvelPlayer* p = PlayerAt(s); p && p->playerType == PlayerType::CLIENT) return p;
    return nullptr;
}

void KorvelUIManager::Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void KorvelUIManager::SetText(int seat, const std::vector<engine::Handle<engine::Text>>& list,
                              const std::string& text) {
    if (seat >= 0 && seat < static_cast<int>(list.size()) && list[seat]) list[seat]->SetText(text);
}

// The action is owned by the routine's frame, so it lives through the wait even though the caller
// has long returned.
engine::Routine KorvelUIManager::AfterSeconds(float seconds, Action action) {
    co_await engine::WaitForSeconds(seconds);
    if (action) action();
}

// ---- bidding ----

void KorvelUIManager::ActivateBidIndicators(bool on) {
    Show(BidTextHolder, on);
}

// Rewrites the bid texts from the players' present calls and pops the one at animIndex if its call
// is 16 or more. An animIndex of -1 matches no seat, which makes ShowBidInUI(-1, false) a plain
// refresh of all four; with showIndexOnly the other seats are left as they are.
void KorvelUIManager::ShowBidInUI(int animIndex, bool showIndexOnly) {
    Show(BidTextHolder, true);
    for (int i = 0; i < 4; ++i) {
        if (showIndexOnly && i != animIndex) continue;
        KorvelPlayer* p = PlayerAt(i);
        if (!p) continue;
        SetText(i, bidTextList, BidText(p->Call(), p->MinCallToGive));
        if (i != animIndex || p->Call() < 16 || i >= static_cast<int>(bidTextList.size()) || !bidTextList[i]) continue;
        engine::Transform* parent = bidTextList[i]->transform()->parent();
        if (!parent) continue;
        // A pop still running on this holder would pull its scale against the new one. The kill
        // finds the old sequence because SetTarget below registers it under the same parent.
        engine::tween::KillTweensOf(parent);
        auto pop = engine::Sequence::Create();
        // The whole pop lasts 0.8 seconds: 0.25 growing, 0.35 held at 1.35 times the size, 0.2
        // back to normal.
        pop.Append(engine::tween::Scale(parent, {1.35f, 1.35f, 1}, 0.25f));
        pop.AppendInterval(0.35f);
        pop.Append(engine::tween::Scale(parent, {1, 1, 1}, 0.2f));
        pop.SetTarget(parent);
    }
}

// Two paths. The client's turn stores `done` and opens the bid panel a little later, and the
// panel's answer runs it; any other player's turn shows a short thinking pause and RevealBid runs
// `done`.
void KorvelUIManager::HandleBidSequence(int seat, int minCall, Action done) {
    KorvelPlayer* p = PlayerAt(seat);
    if (p && p->playerType == PlayerType::CLIENT) {
        ShowBidInUI(-1, false);
        // Has to follow the refresh, which would otherwise write the client's stored call over the
        // dashes.
        SetText(seat, bidTextList, "---");
        onPlayerBid_ = std::move(done);
        StartRoutine(OpenBidPanelLater(minCall));
        return;
    }
    // One reveal at a time: stopping the earlier routine also drops the continuation it carried.
    if (bidRevealRunning_) StopRoutine(bidExposeCoroutine_);
    ShowBidInUI(-1, false);
    float pause = 0;
    // Seat 0 gets no dots and no pause, so its bid is revealed without waiting. Seats 1 to 3 take
    // between 0.65 and 1.65 seconds.
    if (seat >= 1) {
        SetText(seat, bidTextList, "...");
        ShowAvatarLoad(seat);
        pause = GameRandom::Range(0.65f, 1.65f);
    }
    // Set before the routine starts: a reveal with no pause may finish inside StartRoutine, and
    // setting the flag afterwards would leave it true with nothing running.
    bidRevealRunning_ = true;
    bidExposeCoroutine_ = StartRoutine(RevealBid(seat, pause, std::move(done)));
}

engine::Routine KorvelUIManager::RevealBid(int seat, float pause, Action done) {
    if (pause > 0) co_await engine::WaitForSeconds(pause);
    // Cleared before `done`, which may lead straight into the next seat's HandleBidSequence. With
    // the flag still set, that call would try to stop this very routine, and clearing it
    // afterwards would hide the new reveal.
    bidRevealRunning_ = false;
    if (seat >= 0) HideAvatarLoad(seat);
    ShowBidInUI(seat, false);
    if (done) done();
}

engine::Routine KorvelUIManager::OpenBidPanelLater(int minCall) {
    co_await engine::WaitForSeconds(0.3);
    SetBidButtonState(minCall);
}

// Opens the bid panel with the lowest bid allowed and the rival bid to beat, and prepares the one
// closure that carries the answer back to the client player and on to the stored continuation.
void KorvelUIManager::SetBidButtonState(int call) {
    int holder = -1, holderCall = -1;
    for (int s = 0; s < 4; ++s) {
        KorvelPlayer* p = PlayerAt(s);
        // Takes the first non-client seat in seat order with a call of 16 or more, not the highest
        // call. If there is none, holder and holderCall both stay -1.
        if (p && p->playerType != PlayerType::CLIENT && p->Call() > 15) {
            holder = s;
            holderCall = p->Call();
            break;
        }
    }
    // The panel keeps the closure after this method returns, so it holds a handle instead of a
    // bare pointer. The handle is tested again after AnswerBid and after `next`, since either may
    // end in the table being taken down.
    engine::Handle<KorvelUIManager> self(this);
    auto answer = [self](int bid) {
        if (!self) return;
        KorvelPlayer* client = self->Client();
        if (!client || !client->AnswerBid(bid)) engine::Debug::LogWarning("bid panel answered while no bid was asked");
        if (!self) return;
        self->ShowBidInUI(0, true);
        // Moved out before the call, because `next` may start another bid round that stores a new
        // onPlayerBid_; clearing it afterwards would wipe that one.
        auto next = std::move(self->onPlayerBid_);
        self->onPlayerBid_ = nullptr;
        if (next) next();
        if (self) self->ShowBidInUI(0, true);
    };
    if (!BidPanel) {
        engine::Debug::LogWarning("no bid panel at the table: the player passes");
        // Bid 0 is below 16, so it's shown as "PASS", and the bidding goes on through the same
        // closure as a click.
        answer(0);
        return;
    }
    // The floor is 16 whatever the caller passes: 0 becomes 16, while 19 stays 19.
    BidPanel->ShowPanel(std::max(call, 16), SeatAvatar(holder), holder, holderCall, std::move(answer));
}

// Places the deck at the dealer's point, plays the shuffle and calls `done` when it ends. Without
// a deck or a point for that seat, `done` still comes, after half a second, so the deal isn't held
// up.
void KorvelUIManager::StartShuffle(int dealerSeat, Action done) {
    engine::Debug::Log("__offline shuffle at seat " + std::to_string(dealerSeat));
    engine::Transform* point = nullptr;
    if (dealerSeat >= 0 && dealerSeat < static_cast<int>(dealPoints.size()) && dealPoints[dealerSeat])
        point = dealPoints[dealerSeat].get();
    if (!Shuffle || !point) {
        StartRoutine(AfterSeconds(0.5f, std::move(done)));
        return;
    }
    engine::Transform* t = Shuffle->transform();
    // Parenting comes first: the zero position and the counter-rotation after it are relative to
    // the dealer's point.
    t->SetParent(point, false);
    t->SetAnchoredPosition({0, 0});
    t->SetLocalRotation(-point->rotation());  // upright whichever way the dealer's hand is turned
    Shuffle->gameObject()->SetActive(true);
    engine::Handle<ShuffleAnimation> shuffle = Shuffle;
    Shuffle->StartShuffle([shuffle, done = std::move(done)] {
        if (done) done();
        if (!shuffle) return;
        // The deck shrinks away after the deal has begun, then is put away.
        engine::tween::Scale(shuffle->transform(), 0, kShuffleShrinkSeconds)
            .SetTarget(shuffle->transform())
            .OnComplete([shuffle] {
                if (shuffle) shuffle->gameObject()->SetActive(false);
            });
    });
}

// ---- trump ----

void KorvelUIManager::ShowTrumpPanel() {
    // Brings the bid texts up to date before the trump choice opens, without a pop on any seat.
    ShowBidInUI(-1, false);
    if (TrumpPanel) TrumpPanel->RunAnim("Forward", nullptr);
}

// Hands the choice to the player first and to the panel second; a missing client or a missing
// panel doesn't stop the other half.
void KorvelUIManager::OnTrumpChoice(int number) {
    KorvelPlayer* client = Client();
    if (client) client->AnswerTrump(number);
    if (TrumpPanel) TrumpPanel->TrumpButtonClick(number);
}

void KorvelUIManager::AnnounceSeventhCard(Action done) {
    if (!SeventhAnnounce) {
        if (done) done();
        return;
    }
    SeventhAnnounce->gameObject()->SetActive(true);
    SeventhAnnounce->AssignEvent(std::move(done));
}

void KorvelUIManager::SetSeventhCardInPanel(int value, ZUNDRA_KIT::CardType suit, Action closed) {
    if (!SeventhCardPanel) {
        if (closed) closed();
        return;
    }
    SeventhCardPanel->SetCard(value, suit, std::move(closed));
}

void KorvelUIManager::SetTrumpSlot(bool shown) {
    Show(TrumpSlot, shown);
    if (shown || !TrumpGlow) return;
    // A new deal's slot starts without the last reveal's glow.
    if (auto* group = TrumpGlow->GetComponent<engine::CanvasGroup>(); group && group->alpha() > 0.5f)
        SetTrumpGlow(false);
}

// Keeps one card view for the slot: the first call builds it under TrumpSlot, later calls dress
// the same view as the new card. The result is null without a builder or slot, or when the first
// build throws.
ZUNDRA_KIT::CardVisual* KorvelUIManager::SetTrumpCard(const ZUNDRA_KIT::ICard& card) {
    auto* builder = ZUNDRA_KIT::CardBuilder::instance.get();
    if (!builder || !TrumpSlot) return nullptr;
    try {
        if (!TrumpCardVisual) {
            TrumpCardVisual = builder->BuildCard(card, TrumpSlot->transform());
        } else {
            builder->SetupCard(*TrumpCardVisual, card);
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("No view for the trump token: ") + e.what());
        // After a failed build this is null; after a failed re-dress it's the existing view, whose
        // object name hasn't been changed.
        return TrumpCardVisual.get();
    }
    TrumpCardVisual->gameObject()->SetName(ZUNDRA_KIT::CardBuilder::ViewName(card));
    return TrumpCardVisual.get();
}

// The peek button belongs to seat 0 as highest bidder, and only until the trump is shown. Outside
// that case the call does nothing at all, so even `false` won't hide the button then.
void KorvelUIManager::SetEyeButton(bool on) {
    if (!game || game->hasTrumpShown || game->highestBidder != 0 || !eyeButton) return;
    eyeButton->SetInteractable(on);
    eyeButton->gameObject()->SetActive(on);
}

void KorvelUIManager::SeeTrump() {
    if (!eyeButton) return;
    eyeButton->onClick.ReplaceListener([this] {
        // Peek sets peeking_ for the length of its flips, so further clicks can't start a second
        // routine that turns the card the other way.
        if (!peeking_) StartRoutine(Peek());
    });
}

// Turns the hidden trump up for a moment and back again, about 1.5 seconds in all: 1.25 for the
// flip and a one-second look, then 0.25 for the flip back. The button returns only after that.
engine::Routine KorvelUIManager::Peek() {
    if (!game || game->hasTrumpShown || game->highestBidder != 0) co_return;
    peeking_ = true;
    if (eyeButton) {
        eyeButton->SetInteractable(false);
        eyeButton->gameObject()->SetActive(false);
    }
    const engine::Handle<ZUNDRA_KIT::CardVisual> card = game->Trumpcard;
    // Flipped() is true while the card lies face down, so a card that is already up isn't turned
    // over by mistake.
    if (card && card->Flipped()) card->Flip(kPeekFlipSeconds);
    co_await engine::WaitForSeconds(kPeekFlipSeconds + 1);
    // A trump revealed meanwhile stays face up.
    if (card && game && !game->hasTrumpShown && !card->Flipped()) card->Flip(kPeekFlipSeconds);
    co_await engine::WaitForSeconds(kPeekFlipSeconds);
    peeking_ = false;
    // The trump may have been revealed during the waits. There is nothing left to peek at then, so
    // the button stays hidden.
    if (!game || game->hasTrumpShown) co_return;
    if (eyeButton) {
        eyeButton->SetInteractable(true);
        eyeButton->gameObject()->SetActive(true);
    }
}

// Sets the button's state and its action together. An empty askForTrump leaves the button without
// a listener, even when `on` is true.
void KorvelUIManager::SetTrumpButton(bool on, Action askForTrump) {
    askForTrump_ = std::move(askForTrump);
    if (!TrumpButton) return;
    TrumpButton->SetInteractable(on);
    TrumpButton->gameObject()->SetActive(on);
    // Old listeners go first; otherwise each call would add one more and a single click would run
    // several.
    TrumpButton->onClick.RemoveAllListeners();
    if (!askForTrump_) return;
    TrumpButton->onClick.AddListener([this] {
        KorvelPlayer* client = Client();
        // When the player object accepts the request, it's dealt with there and the stored action
        // stays unused. The action is the fallback for a missing client or a refused request, and
        // is emptied before it runs so that it can't run twice.
        if (client && client->AskForTrump()) return;
        auto ask = std::move(askForTrump_);
        askForTrump_ = nullptr;
        if (ask) ask();
    });
}

void KorvelUIManager::SetTrumpGlow(bool on) {
    if (TrumpGlow) TrumpGlow->SetTrigger(on ? "Forward" : "Backward");
}

void KorvelUIManager::HideTrumpPanel() {
    if (TrumpPanel) TrumpPanel->RunAnim("Backward", nullptr);
}

// ---- challenges and banners ----

void KorvelUIManager::SetNewCommonPanel(const std::string& offer) {
    if (!NewCommonPanel) {
        // Without a prompt there is nobody to ask, so the offer is declined at once instead of
        // leaving the game waiting.
        OnPrompt(false);
        return;
    }
    const Action accept = engine::Bind(this, &KorvelUIManager::OnPrompt, true);
    if (offer == "DOUBLE")
        NewCommonPanel->SetDoubleButton(accept);
    else if (offer == "REDOUBLE")
        NewCommonPanel->SetReDoubleButton(accept);
    else if (offer == "SET")
        NewCommonPanel->SetFullSetButton(accept);
    else if (offer == "SINGLE")
        NewCommonPanel->SetSingleButton(accept);
    else {  // no offer: the prompt holds its Pass button alone, on the same timer
        NewCommonPanel->gameObject()->SetActive(true);
        NewCommonPanel->DeactivateAllButtons();
        NewCommonPanel->RunAnim("Forward");
        if (NewCommonPanel->timerImage) NewCommonPanel->timerImage->SetFillAmount(1);
        NewCommonPanel->SetFillTween(KorvelNewCommonPanel::kChallengeSeconds);
    }
    // Comes last and for all offers: the branch without an offer clears the buttons first, so a
    // Pass button set earlier would be lost.
    NewCommonPanel->SetPassButton(engine::Bind(this, &KorvelUIManager::OnPrompt, false));
}

bool KorvelUIManager::IsPromptOpen() const {
    return NewCommonPanel && NewCommonPanel->gameObject()->activeSelf();
}

void KorvelUIManager::OnPrompt(bool yes) {
    if (KorvelPlayer* client = Client()) client->AnswerPrompt(yes);
}

void KorvelUIManager::SetChallengerNameOffline(const std::string& name) {
    if (DRSS_panel) DRSS_panel->SetChallengerName(name);
}

void KorvelUIManager::ChallengerPlayerName(const std::string& name, int seat, bool isDouble) {
    if (DRSS_panel) DRSS_panel->ChallengerPlayerName(name, seat, isDouble);
}

void KorvelUIManager::ClearOldShields() {
    // Prefers the shields attached to the DRSS panel and falls back to the shared ones when the
    // panel or its shield is missing.
    if (DoubleRedoubleShield* shields =
            DRSS_panel && DRSS_panel->shield ? DRSS_panel->shield.get() : DoubleRedoubleShield::Get())
        shields->ClearOldShields();
}

void KorvelUIManager::ShowDRSS_panel(const std::string& title, const std::string& text, const std::string& word,
                                     Action closed, bool hasInput) {
    if (!DRSS_panel) {
        if (closed) closed();
        return;
    }
    DRSS_panel->SetPanel(title, text, word, std::move(closed), hasInput);
}

void KorvelUIManager::ShowMarriageIcon(int seat) {
    if (seat >= 0 && MarriageController) MarriageController->ActivateMarriageOf(static_cast<PlayerIdentity>(seat));
}

void KorvelUIManager::ShowMarriagePanel(const std::string& text, const std::string& bidText, Action closed) {
    if (!MarriagePanel) {
        if (closed) closed();
        return;
    }
    MarriagePanel->SetPanel(text, bidText, std::move(closed), false);
}

void KorvelUIManager::HideAllMarriageIcons() {
    if (MarriageController) MarriageController->DeactivateAllMarriageIcons();
}

// Showing one side's state clears and hides the other side's.
void KorvelUIManager::SetStateInTopDownTeam(const std::string& text, bool state) {
    if (TopDownTeamScoreView) TopDownTeamScoreView->SetState(text, state);
    if (state && LeftRightTeamScoreView) LeftRightTeamScoreView->SetState("", false);
}

void KorvelUIManager::SetStateInLeftRightTeam(const std::string& text, bool state) {
    if (LeftRightTeamScoreView) LeftRightTeamScoreView->SetState(text, state);
    if (state && TopDownTeamScoreView) TopDownTeamScoreView->SetState("", false);
}

std::string KorvelUIManager::GetGameMode() const {
    return GameModeName ? GameModeName->text() : "";
}

void KorvelUIManager::FadeInPanel(engine::GameObject* panel, float) {
    if (panel) panel->SetActive(true);
}

void KorvelUIManager::FadeOutPanel(engine::GameObject* panel, float) {
    if (panel) panel->SetActive(false);
}

// Floats the message beside the winning side's score marker, growing to 1.5 times its size while
// it fades over 1.5 seconds, then hides it. Even seats count as the client's side: seat 2 goes to
// the top-down marker, seat 3 to the left-right one.
void KorvelUIManager::ShowExtraMessage(const std::string&, int winningSeat) {
    if (!ExtraMsg) return;
    const bool ours = winningSeat % 2 == 0;
    const KorvelTeamScoreView* marker = ours ? TopDownTeamScoreView.get() : LeftRightTeamScoreView.get();
    engine::Transform* t = ExtraMsg->transform();
    engine::Vector2 at = t->anchoredPosition();
    if (marker) {
        // Both markers sit on holders of the table, so their anchored positions share one frame.
        const engine::Transform* holder =
            marker->transform()->parent() ? marker->transform()->parent() : marker->transform();
        at = holder->anchoredPosition();
    }
    // Shifts the message 50 units left for the client's side or right for the other, and 30 down,
    // so that it doesn't cover the marker itself. Without a marker the shift starts from the
    // message's present position.
    at.x += ours ? -50.0f : 50.0f;
    at.y -= 30.0f;
    t->SetAnchoredPosition(at);
    t->SetLocalScale(engine::Vector3::one());
    ExtraMsg->gameObject()->SetActive(true);
    ExtraMsg->SetAlpha(1);
    // An earlier message still fading would go on lowering the alpha and switch this one off
    // part-way through.
    engine::tween::KillTweensOf(t);
    engine::Handle<engine::Text> message = ExtraMsg;
    auto fade = engine::Sequence::Create();
    fade.Join(engine::tween::Scale(t, {1.5f, 1.5f, 1}, 1.5f));
    fade.Join(engine::tween::Fade(ExtraMsg.get(), 0, 1.5f));
    fade.AppendCallback([message] {
        if (message) message->gameObject()->SetActive(false);
    });
    fade.SetTarget(t);
}

// ---- play ----

void KorvelUIManager::SetTurnIndicator(bool on) {
    Show(TurnIndicator, on);
}

void KorvelUIManager::SetSkipButton(bool on) {
    if (SkipButton) SkipButton->gameObject()->SetActive(on);
}

void KorvelUIManager::OnSkip() {
    SetSkipButton(false);
    if (game) game->SkipCurrentGame();
}

void KorvelUIManager::SetLastHandButton(bool on) {
    if (LastHandButton) LastHandButton->gameObject()->SetActive(on);
    // Taking the button away also closes an open last-hand panel, which would otherwise stay up
    // without the button that closes it.
    if (!on && lasthandPanel && lasthandPanel->gameObject()->activeSelf()) lasthandPanel->HidePanel();
}

// Works as a toggle: an open panel is closed, and only a closed one makes the game supply the last
// hand.
void KorvelUIManager::OnLastHand() {
    if (lasthandPanel && lasthandPanel->gameObject()->activeSelf()) {
        lasthandPanel->HidePanel();
        return;
    }
    if (game) game->SetLastHandPanel();
}

void KorvelUIManager::SetLastHandPanel(const std::array<ZUNDRA_KIT::CardRef, 4>& cards) {
    if (lasthandPanel) lasthandPanel->SetPanel(cards);
}

// ---- scores ----

void KorvelUIManager::SetGameScoreUI(const std::string& text, int line, bool shake) {
    Show(GameScoreKeeper, true);
    if (line < 0 || line >= static_cast<int>(gameScoreList.size()) || !gameScoreList[line]) return;
    gameScoreList[line]->SetText(text);
    if (shake) {
        engine::Transform* t = gameScoreList[line]->transform();
        engine::tween::KillTweensOf(t);
        engine::tween::ShakeAnchored(t, 1.0f, {5, 0}, 15, 20, true, true);
    }
}

void KorvelUIManager::ShowScoreKeeper(bool on) {
    Show(GameScoreKeeper, true);
    if (on) return;
    for (int line = 0; line < 3; ++line) SetGameScoreUI("___", line, false);
    SetGameScoreUI("New Round ...", 3, false);
}

void KorvelUIManager::SetTopDownTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) {
    if (TopDownTeamScoreView) TopDownTeamScoreView->SetTeamPointInUI(score, isGain, playSound, playAnimation);
}

void KorvelUIManager::SetLeftRightTeamPointInUI(int score, bool isGain, bool playSound, bool playAnimation) {
    if (LeftRightTeamScoreView) LeftRightTeamScoreView->SetTeamPointInUI(score, isGain, playSound, playAnimation);
}

void KorvelUIManager::ShowScoreBoard(int status, int clientPoints, int opponentPoints) {
    engine::Debug::Log("__offline final board " + std::to_string(status) + " " + std::to_string(clientPoints) + " " +
                       std::to_string(opponentPoints));
    // The challenge prompt is put away first, so it can't remain open together with the final
    // board.
    if (NewCommonPanel) NewCommonPanel->DisableSelf();
    if (FinalScoreBoard) FinalScoreBoard->ShowFinalScore(status, clientPoints, opponentPoints);
}

void KorvelUIManager::HideSCoreBoard() {
    if (FinalScoreBoard) FinalScoreBoard->gameObject()->SetActive(false);
}

// ---- rules cards ----

void KorvelUIManager::ShowRulesCard(const engine::Handle<RulesPanel>& card, Action closed) {
    PostRulesAction = std::move(closed);
    if (card)
        card->ShowPanel();
    else
        HideRulesThen(card);
}

void KorvelUIManager::ShowMiniRules(Action closed) {
    ShowRulesCard(RulesMini, std::move(closed));
}
void KorvelUIManager::ShowPlusRules(Action closed) {
    ShowRulesCard(RulesPlus, std::move(closed));
}

// The stored continuation is the match controller's start of the match; a card opened from the rules button
// during a match has none and only closes.
void KorvelUIManager::HideRulesThen(const engine::Handle<RulesPanel>& card) {
    const Action runPostRules = engine::Bind(this, [](KorvelUIManager* manager) {
        // Emptied before it runs, so closing the card a second time can't start the match again,
        // and an action stored by the continuation itself survives.
        auto action = std::move(manager->PostRulesAction);
        manager->PostRulesAction = nullptr;
        if (action) action();
    });
    if (!card) {
        runPostRules();
        return;
    }
    card->HidePanel(runPostRules);
}

void KorvelUIManager::HideMiniRules() {
    HideRulesThen(RulesMini);
}
void KorvelUIManager::HidePlusRules() {
    HideRulesThen(RulesPlus);
}

void KorvelUIManager::ShowLuckyPanel(KVCardType trump, int bid, const std::string& word) {
    if (!RulesLuckyRound) return;
    // The card shows the trump's suit; the joker has no suit and no value.
    const bool joker = trump == KVCardType::NONE;
    const KorvelCard card(static_cast<ZUNDRA_KIT::CardType>(static_cast<int>(trump)), joker ? 0 : 11, joker ? 0 : 3);
    RulesLuckyRound->SetPanel(card, bid, word);
}

// The lucky round's match is already dealt when its card opens: closing the card only lets it play on.
void KorvelUIManager::HideLuckyRule() {
    if (RulesLuckyRound) RulesLuckyRound->HidePanel({});
}

// Opens the card for reading only and leaves PostRulesAction untouched. The lucky round shares the
// classic card here; its own card, with trump and bid, comes from ShowLuckyPanel.
void KorvelUIManager::ShowAppropriateRules() {
    switch (OfflineSession::CurrentGameMode) {
        case GameMode::CLASSIC:
        case GameMode::LUCKY_ROUND:
            if (RulesClassic) RulesClassic->ShowPanel();
            break;
        case GameMode::MINI:
            if (RulesMini) RulesMini->ShowPanel();
            break;
        case GameMode::PLUS:
            if (RulesPlus) RulesPlus->ShowPanel();
            break;
        default:
            break;
    }
}

// ---- windows ----

namespace {

// Windows and counters take the mode from SceneLoader, whereas the title and the rules cards above
// take it from OfflineSession, so both must be set for a match.
std::string ModeName() {
    return GameModeName(SceneLoader::CurrentGameMode);
}

ConfirmationPanel* Confirmation() {
    return ConfirmationPanel::instance.get();
}

void CancelReminder(QZ::LocalNotifType type) {
    if (auto* notifications = QZ::LocalNotificationController::Instance()) notifications->CancelLocalNotification(type);
}

}  // namespace

// Asks whether to take up the saved match. Both buttons go through one reply: the caller's answer
// runs first, then the back button is enabled again and the resume reminder cancelled. Only a new
// game is recorded as started and clears the stored classic game ID.
void KorvelUIManager::ResumeWindow(std::function<void(bool resume)> answer) {
    auto reply = [answer](bool resume) {
        if (answer) answer(resume);
        BackButtonPressHandler::disableBack = false;
        if (!resume) {
            Profile::LastFiveMatchData::Get().GameStarted();
            if (auto* notifications = QZ::LocalNotificationController::Instance()) notifications->classicGameID.clear();
        }
        CancelReminder(QZ::LocalNotifType::GameResumeNotif);
    };
    ConfirmationPanel* panel = Confirmation();
    if (!panel) {  // no window to ask with: keep the saved match
        reply(true);
        return;
    }
    panel->ShowConfirmationPanel(
        "Resume Last Game ?", [reply] { reply(true); }, [reply] { reply(false); }, "Resume", "New Game", "CONFIRM",
        false);
}

void KorvelUIManager::ShowExitWindow() {
    ConfirmationPanel* panel = Confirmation();
    if (!panel) return;
    panel->ShowConfirmationPanel(
        "Are you sure you want to exit?", engine::Bind(this, &KorvelUIManager::ExitTable),
        [] { QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "no", .family = ModeName()}); }, "Yes",
        "No", "CONFIRM", true);
}

void KorvelUIManager::ExitTable() {
    // The table's own back-button action is dropped before leaving, so it isn't called once the
    // next scene is up.
    BackButtonPressHandler::CustomAction = nullptr;
    if (RIZUVO::TV_MatchData::Watching())
        LoadScene(RIZUVO::TV_MatchData::TVSceneName);
    else
        GoBackToMainMenu();
    auto* notifications = QZ::LocalNotificationController::Instance();
    const KorvelGameController* controller = KorvelGameController::intance.get();
    // A resume reminder makes sense only for a classic match with a game ID; in other modes, or
    // with an empty ID, none is created.
    if (notifications && SceneLoader::CurrentGameMode == GameMode::CLASSIC && controller &&
        !controller->GetGameID().empty())
        notifications->CreateLocalNotification(QZ::LocalNotifType::GameResumeNotif);
    CancelReminder(QZ::LocalNotifType::AchievementNotif);
    QZ::Count({.counter = "button", .kingdom = "exit_btn", .classs = "yes", .family = ModeName()});
    ShowInterstitialAd("Offline_Game_Exit_" + ModeName(), [] {});
}

// Shows a full-screen advert after a one-second notice and counts the outcome. The lead number and
// game starts are read once at the beginning, so the "complete" and "failed" counters describe the
// moment of the request, not the state after the advert.
void KorvelUIManager::ShowInterstitialAd(const std::string& placement, Action done) {
    if (!QZSDK_::QZSDKController::instance || !KorvelGameController::intance || !SceneLoader::instance ||
        !ToastNotification::instance)
        return;
    const std::string lead = std::to_string(KorvelGameController::intance->leadNo);
    const std::string starts = std::to_string(QZSDK_::QZSDKController::instance->GetGameStart());
    StandaloneFeatures::AdManager* ads = AdFacade();
    // One ending for the three ways to fail: no advert ready, the ad manager gone after the
    // notice, or an exception while showing. It turns input back on, requests the next advert and
    // still runs `done`, so the caller can go on.
    auto failed = [placement, lead, starts, done] {
        SceneLoader::ToggleInput(true);
        QZ::Count({.counter = "ads",
                   .kingdom = "failed",
                   .phylum = starts,
                   .classs = lead,
                   .family = "interstitial",
                   .genus = placement});
        SetCrashKey("ad", "failedtoshow");
        if (auto* facade = AdFacade()) facade->LoadInterstitialAd();
        if (done) done();
    };
    if (!ads || !ads->IsInterstitialReady()) {
        failed();
        return;
    }
    ToastNotification::instance->Show("AD Break. Please Wait.", true, 1, [placement, lead, starts, done, failed] {
        // Fetched again because the notice has taken time and the pointer from before may no
        // longer hold.
        auto* facade = AdFacade();
        if (!facade) {
            failed();
            return;
        }
        // Input goes off before the advert is requested, since the completion callback may come
        // during that call; switching it off afterwards would undo the callback's
        // ToggleInput(true).
        SceneLoader::ToggleInput(false);
        try {
            facade->ShowInterstitialAdForced(placement, [placement, lead, starts, done] {
                if (KorvelGameController* controller = KorvelGameController::intance.get())
                    controller->showInterAd = false;
                SceneLoader::ToggleInput(true);
                QZ::Count({.counter = "ads",
                           .kingdom = "complete",
                           .phylum = starts,
                           .classs = lead,
                           .family = "interstitial",
                           .genus = placement});
                if (done) done();
            });
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("interstitial failed: ") + e.what());
            failed();
        }
    });
}

void KorvelUIManager::ShowRetryWindow() {
    ConfirmationPanel* panel = Confirmation();
    if (!panel) return;
    const bool classic = SceneLoader::CurrentGameMode == GameMode::CLASSIC;
    // The confirm button may be pressed much later, so the closure takes a handle and tests it
    // then.
    engine::Handle<ZUNDRA_KIT::GameManager> manager = gameManager;
    panel->ShowConfirmationPanel(
        classic ? "If you Restart, current game data will be Deleted. Are you sure ?"
                : "Are you sure you want to restart the game ?",
        [classic, manager] {
            BackButtonPressHandler::CustomAction = nullptr;
            // A classic match restarts through the game manager; other modes, and a classic one
            // without a manager, reload the scene.
            if (classic && manager)
                manager->Restart();
            else if (SceneLoader* loader = SceneLoader::instance.get())
                loader->ReloadCurrentGameScene();
            LogAnalytics("match_restart", {{"id", SceneLoader::CurrentGameID}, {"mode", ModeName()}});
        },
        [] {}, "Yes", "No", "Restart Game ?", true);
}

void KorvelUIManager::LoadScene(const std::string& scene) {
    if (SceneLoader* loader = SceneLoader::instance.get()) loader->LoadGameScene(scene);
}

void KorvelUIManager::GoBackToMainMenu() {
    LoadScene("lobby_scene");
}

void KorvelUIManager::PlayAgain() {
    // The final board is hidden first, so it's gone even when there is no loader to reload the
    // scene.
    HideSCoreBoard();
    if (SceneLoader* loader = SceneLoader::instance.get()) loader->ReloadCurrentGameScene();
}

}  // namespace Korvel
