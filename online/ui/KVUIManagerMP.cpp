/*
 * Acts as the table's HUD, through which match code shows panels, indicators, scores and intro
 * animations. It registers itself as the scene instance and as the IKVTableHud, and follows the
 * room's events while enabled. Two pieces of state tie methods together: m_CurrentChallenge holds
 * the offer between opening and closing the challenge panel, and myTween holds the trump ring's
 * countdown. The exit window, ForceLeaveGame and UnexpectedForceLeave each leave the session and
 * disconnect before heading for the lobby. Scene objects are tested before use, so a scene may
 * lack some of them.
 */
#include "online/ui/KVUIManagerMP.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarLoader.h"
#include "app/table/BasicSettingsPanel.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/table/KorvelDRSS.h"
#include "app/table/KorvelMarriageIcons.h"
#include "app/table/KorvelMarriagePanel.h"
#include "app/table/KorvelNewCommonPanel.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/table/SeventhAnnouncement.h"
#include "app/table/TrumpPanelAnimController.h"
#include "app/ui/ToastNotification.h"
#include "engine/anim/Animator.h"
#include "engine/core/Bind.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"
#include "engine/tween/Tweens.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/economy/EconomyController.h"
#include "online/cards/KVCardBuilderMP.h"
#include "online/cards/KVCardVisualMP.h"
#include "online/match/GameManagerMP.h"
#include "online/match/KVGameMP.h"
#include "online/match/KorvelGameControllerMP.h"
#include "online/seats/KVPlayerMP.h"
#include "online/ui/KVLastHandPanelMP.h"
#include "sdk/base/QZLogger.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"

namespace KorvelMP {

namespace {

// Times are in seconds and the zooms are scale factors. The intro takes 0.35 s of delay, 0.2 s to
// grow to 5.5 and 0.2 s to settle at 1, 0.75 s in all.
constexpr float kVsDelay = 0.35f;
constexpr float kVsStep = 0.2f;
constexpr float kVsZoom = 5.5f;
constexpr float kVsPop = 1.4f;
constexpr float kRoundGlowSeconds = 0.4f;
constexpr float kAvatarGlowSeconds = 1;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

void SetActive(const engine::Handle<engine::GameObject>& object, bool state) {
    if (object) object->SetActive(state);
}

// Children 1 and 2 of the versus banner: the parts shown once it has zoomed.
void ShowVsParts(engine::GameObject& vs) {
    // Child 0 is not touched, and the count check lets a banner with fewer children through.
    for (int i = 1; i <= 2 && i < vs.transform()->childCount(); ++i)
        vs.transform()->GetChild(i)->gameObject()->SetActive(true);
}

void Count(const std::string& counter, int count, const std::string& kingdom, const std::string& phylum,
           const std::string& classs, const std::string& family, const std::string& genus) {
    if (auto* stats = QZ::StatsController::GetInstance())
        stats->Count(counter, count, kingdom, phylum, classs, family, genus, false);
}

// Local wall time in ticks of 100 ns.
std::int64_t LocalTicks() {
    // One millisecond is 10,000 ticks: 10,000,000 per second divided by 1000.
    return engine::DateTime::Now().ToUnixMilliseconds() * (kTicksPerSecond / 1000);
}

// Null when either the hub or its manager is absent. Advert callbacks look it up again instead of
// keeping the pointer, since it may be gone by the time they run.
StandaloneFeatures::AdManager* Ads() {
    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    return hub ? hub->AdManager.get() : nullptr;
}

// The leave has to come first, while there is still a connection to send it over.
void LeaveAndDisconnect() {
    auto& session = Korvel_MG::Get();
    session.LeaveCurrentGame("");
    session.Disconnect();
}

}  // namespace

void KVUIManagerMP::Awake() {
    instance.Claim(this);
    // From here on, code that knows only the IKVTableHud interface reaches this object; OnDestroy
    // takes the registration back.
    IKVTableHud::Install(this);
}

void KVUIManagerMP::OnDestroy() {
    // Stops the ring's tween, so that it does not go on running after its HUD is gone.
    myTween.Kill();
    IKVTableHud::Uninstall(this);
    instance.Release(this);
}

void KVUIManagerMP::Start() {
    for (auto& image : spades)
        if (image) image->sprite = spadesSprite;
    if (lastHandDataButton) {
        // Listeners already on the button are dropped, which leaves this one as its only action.
        lastHandDataButton->onClick.RemoveAllListeners();
        lastHandDataButton->onClick.AddListener(engine::Bind(this, [](KVUIManagerMP* hud) {
            hud->CloseEmotePanel();
            if (!hud->lastHandPanel) return;
            hud->lastHandPanel->gameObject()->SetActive(true);
            hud->lastHandPanel->Show();
        }));
    }
}

// Both subscriptions are kept as members because OnDisable needs them to unsubscribe; the pair
// must stay balanced.
void KVUIManagerMP::OnEnable() {
    unexpectedLeave_ =
        KorvelGameRoom::OnUnexpectedForceLeave.Add(engine::Bind(this, &KVUIManagerMP::UnexpectedForceLeave));
    gameStart_ = KorvelGameRoom::OnGameStart.Add(engine::Bind(this, &KVUIManagerMP::GameStarted));
}

void KVUIManagerMP::OnDisable() {
    KorvelGameRoom::OnUnexpectedForceLeave.Remove(unexpectedLeave_);
    KorvelGameRoom::OnGameStart.Remove(gameStart_);
}

void KVUIManagerMP::CloseEmotePanel() {
    if (auto* game = KVGameMP::instance.get()) game->DisableEmojiPanel();
}

// --- Versus intro and seats

void KVUIManagerMP::DoVSAnimIn() {
    if (!vsObj) return;
    vsObj->SetActive(true);
    // The completions hold a handle instead of a raw pointer, so they can tell whether the banner
    // still exists when they run.
    engine::Handle<engine::GameObject> vs = vsObj;
    engine::tween::Scale(vs->transform(), kVsZoom, kVsStep).SetDelay(kVsDelay).OnComplete([vs] {
        if (!vs) return;
        ShowVsParts(*vs);
        engine::tween::Scale(vs->transform(), 1.0f, kVsStep).SetEase(engine::Ease::InOutBounce);
    });
}

void KVUIManagerMP::DoVSScaleUpDown(Action action) {
    // The action still runs without a banner, at once, so whatever waits for the intro is not held
    // up.
    if (!vsObj) {
        if (action) action();
        return;
    }
    vsObj->SetActive(true);
    engine::Handle<engine::GameObject> vs = vsObj;
    engine::tween::Scale(vs->transform(), kVsPop, kVsStep)
        .SetDelay(kVsDelay)
        .OnComplete(engine::Bind(this, [vs, action = std::move(action)](KVUIManagerMP* hud) {
            hud->RoundGlowEnableDisbale();
            if (vs) engine::tween::Scale(vs->transform(), 1.0f, kVsStep).SetEase(engine::Ease::InOutBounce);
            // The action starts at the top of the pop, 0.55 s after the call, while the banner is
            // still shrinking back to 1.
            if (action) action();
        }));
}

void KVUIManagerMP::DoVSAnimOut() {
    if (!vsObj) return;
    engine::Handle<engine::GameObject> vs = vsObj;
    engine::tween::Scale(vs->transform(), kVsZoom, kVsStep).OnComplete([vs] {
        if (!vs) return;
        ShowVsParts(*vs);
        vs->SetActive(false);
    });
}

// Shows the glow for 0.4 s and hides it again through a routine on this object.
void KVUIManagerMP::RoundGlowEnableDisbale() {
    if (!roundGlow) return;
    roundGlow->SetActive(true);
    StartRoutine(engine::WaitThenCall(
        kRoundGlowSeconds, engine::Bind(this, [](KVUIManagerMP* hud) { SetActive(hud->roundGlow, false); })));
}

void KVUIManagerMP::SetGlowInAvatar(int index, bool state) {
    // An index outside the avatar list is ignored, which also guards the lookups in the delayed
    // call.
    if (index < 0 || index >= static_cast<int>(AvatarPos.size())) return;
    auto glow = [this, index](bool on) {
        if (!AvatarPos[index]) return;
        if (auto* loader = AvatarPos[index]->GetComponentInChildren<Korvel::AvatarLoader>(true)) loader->ShowGlow(on);
    };
    glow(state);
    // The glow goes off after a second whichever state was asked for, so passing true gives a
    // pulse, not a lasting glow.
    StartRoutine(engine::WaitThenCall(kAvatarGlowSeconds, [glow] { glow(false); }));
}

void KVUIManagerMP::SetDealerIndicator(int index) {
    if (index >= 0 && index < static_cast<int>(dealerIndicators.size())) SetActive(dealerIndicators[index], true);
}

void KVUIManagerMP::SetDealerIconDisable(int index) {
    if (index >= 0 && index < static_cast<int>(dealerIndicators.size())) SetActive(dealerIndicators[index], false);
}

void KVUIManagerMP::SetPlayerBideHolderState(bool state) {
    for (auto& holder : playerBidHolders) {
        if (!holder) continue;
        // The holder's first child carries the bid text. It is reset to the blank "___" when
        // showing and when hiding, so an old bid never reappears.
        if (holder->transform()->childCount() > 0)
            if (auto* text = holder->transform()->GetChild(0)->GetComponent<engine::Text>()) text->SetText("___");
        holder->SetActive(state);
    }
}

// --- Trump

void KVUIManagerMP::StartLoad(float time) {
    if (!clientTrumpSelectLoader) return;
    engine::Handle<engine::Image> ring = clientTrumpSelectLoader;
    ring->SetFillAmount(0);
    // The tween is kept as a member so that StopLoad can cancel it when a choice is made early.
    myTween = engine::tween::FillAmount(ring.get(), 1.0f, time);
    // The update reads its progress from its own copy, because StopLoad empties myTween.
    engine::Tween tween = myTween;
    myTween
        .OnUpdate([ring, tween] {
            if (!ring) return;
            const float duration = tween.Duration();
            // A zero duration counts as finished, which avoids dividing by zero.
            const float t = duration > 0 ? std::clamp(tween.Elapsed() / duration, 0.0f, 1.0f) : 1.0f;
            // Fades from green to red: 5 s into a 10 s ring t is 0.5 and the colour is half red,
            // half green.
            ring->SetColor({t, 1 - t, 0, 1});
        })
        .OnComplete(engine::Bind(this, &KVUIManagerMP::StopLoad));
}

// Serves as both the cancel and the completion of StartLoad, so the tween may already have ended;
// only a playing one is killed. The ring is left empty either way.
void KVUIManagerMP::StopLoad() {
    if (myTween.IsPlaying()) myTween.Kill();
    myTween = {};
    if (clientTrumpSelectLoader) clientTrumpSelectLoader->SetFillAmount(0);
}

void KVUIManagerMP::ShowTrumpPanel() {
    CloseEmotePanel();
    // Shown, "Forward" fired and the pending choice cleared; without an animator the panel opens at once.
    if (TrumpPanel) TrumpPanel->RunAnim("Forward", nullptr);
}

// Stops the ring together with the panel, since the countdown means nothing once the choice is
// closed.
void KVUIManagerMP::HideTrumpPanel() {
    if (TrumpPanel) TrumpPanel->RunAnim("Backward", nullptr);
    StopLoad();
}

void KVUIManagerMP::SetTrumpButton(bool state) {
    if (TrumpButton) TrumpButton->SetInteractable(state);
}

void KVUIManagerMP::SetTrumpGlow() {
    if (!TrumpGlow) return;
    // The glow's object rests inactive, so that its animator does not run while nothing is shown.
    TrumpGlow->gameObject()->SetActive(true);
    TrumpGlow->SetTrigger("Forward");
}

void KVUIManagerMP::SetTrumpSuit(bool state) {
    SetActive(trumpSuit, state);
}

KVCardVisualMP* KVUIManagerMP::SetTrumpCard(const KVCardMP& card) {
    auto* game = KVGameMP::instance.get();
    // The match's own builder is preferred and the scene's instance is the fallback. With neither,
    // the existing view is returned unchanged, and it may be null.
    KVCardBuilderMP* builder =
        game && game->kvCardBuilderMp ? game->kvCardBuilderMp.get() : KVCardBuilderMP::instance.get();
    if (!builder) return TrumpCardVisual.get();
    // The scene's trump view, or one the builder makes in the trump slot the first time.
    if (!TrumpCardVisual) TrumpCardVisual = builder->BuildCard(card, trumpSuit ? trumpSuit->transform() : nullptr);
    // Runs for a view made just now as well as for an old one, so the result shows the given card
    // on both paths.
    if (TrumpCardVisual) builder->SetupCard(*TrumpCardVisual, card);
    return TrumpCardVisual.get();
}

// Without the announcement object the callback is not called, so callers must not depend on it to
// continue the deal.
void KVUIManagerMP::AnnounceSeventhCard(Action callback) {
    if (!SeventhAnnounce) return;
    SeventhAnnounce->gameObject()->SetActive(true);
    SeventhAnnounce->AssignEvent(std::move(callback));
}

void KVUIManagerMP::SetSeventhCardInPanel(int value, Korvel::KVCardType cardType, Action callback) {
    // SeventhCardPanel is a callable that has to be set beforehand; while it is empty, the
    // callback is dropped with the call.
    if (SeventhCardPanel) SeventhCardPanel(value, cardType, std::move(callback));
}

// --- Challenges and deal events

void KVUIManagerMP::SetChallengePanel(int score, int indexPool) {
    switch (score) {
        case 2:
            m_CurrentChallenge = "DOUBLE";
            break;
        case 3:
            m_CurrentChallenge = "SINGLE";
            break;
        case 4:
            m_CurrentChallenge = "REDOUBLE";
            break;
        default:
            break;  // the offer stored earlier, if any, stays
    }
    // The offer must be stored before this call, which reads it from m_CurrentChallenge and not
    // from an argument.
    SetNewCommonPanel(indexPool);
    SetActive(ChallengePanel, true);
}

void KVUIManagerMP::SetNewCommonPanel(int) {
    if (!NewCommonPanel) return;
    // The buttons work with this copy, so a press still sends the right word after
    // DisableChallengePanel has cleared the member.
    const std::string offer = m_CurrentChallenge;
    auto send = [](const std::string& word) { KorvelGameControllerMP::Get().SendChallengeType(word); };
    if (offer == "DOUBLE") {
        NewCommonPanel->SetDoubleButton([send] { send("DOUBLE"); });
    } else if (offer == "REDOUBLE") {
        NewCommonPanel->SetReDoubleButton([send] { send("REDOUBLE"); });
    } else if (offer == "SINGLE") {
        // Only the device presses Single Hand, so the caller is the device's seat, whichever seat opened the
        // panel last.
        NewCommonPanel->SetSingleButton([send] {
            if (auto* game = KVGameMP::instance.get()) {
                SetActive(game->eyeTrumpObj, false);
                // Written before the message goes out, because the single-hand step later reads it
                // to find whose cards to disable.
                game->singleHandCallerlayerIndex = 0;
            }
            send("SINGLE");
        });
    }
    // The pass names the offer it declines: a declined "DOUBLE" is sent as "DOUBLEPASS". With no
    // offer stored it is plain "PASS".
    NewCommonPanel->SetPassButton([send, offer] { send(offer + "PASS"); });
}

void KVUIManagerMP::DisableChallengePanel(bool forceDisable) {
    // A forced close hides the panel but keeps the stored offer, while a normal close also clears
    // it. A second normal close therefore does nothing.
    if (forceDisable) {
        SetActive(ChallengePanel, false);
        return;
    }
    if (m_CurrentChallenge.empty()) return;
    SetActive(ChallengePanel, false);
    m_CurrentChallenge.clear();
}

void KVUIManagerMP::UpdateChallengePanelIfRequire(int secondsPassed) {
    // Passes the time on only while the panel is open; there is no countdown to move forward
    // otherwise.
    if (ChallengePanel && ChallengePanel->activeSelf() && NewCommonPanel)
        NewCommonPanel->UpdateTween(static_cast<float>(secondsPassed));
}

void KVUIManagerMP::OnApplicationPause(bool paused) {
    if (paused) {
        // The wall clock is stored because the time away has to be measured from outside the
        // game's own running time.
        m_TimeAtBackground = LocalTicks();
        m_WentToBackground = true;
        return;
    }
    if (!m_WentToBackground) return;
    const std::int64_t elapsed = LocalTicks() - m_TimeAtBackground;
    // Whole seconds only: 12.7 s away is 127,000,000 ticks and gives 12.
    UpdateChallengePanelIfRequire(static_cast<int>(elapsed / kTicksPerSecond));
}

void KVUIManagerMP::ShowDRSS_panel(const std::string& t1, const std::string& t2, const std::string& action,
                                   Action callback, bool interact) {
    // The emote panel is closed first so that it does not stay open along with the announcement.
    CloseEmotePanel();
    if (DRSS_panel) DRSS_panel->SetPanel(t1, t2, action, std::move(callback), interact);
}

namespace {
// Finds the first seat with this id, or null when there is no match or no such player. Both
// SetChallengerPid versions do nothing on null.
KVPlayerMP* SeatWithPid(const std::string& pid) {
    auto* game = KVGameMP::instance.get();
    if (!game) return nullptr;
    for (auto& seat : game->players)
        if (seat && seat->myPid == pid) return seat.get();
    return nullptr;
}
}  // namespace

void KVUIManagerMP::SetChallengerPid(const std::string& pid, bool isDouble) {
    if (auto* seat = SeatWithPid(pid); seat && DRSS_panel)
        DRSS_panel->ChallengerPlayerName(seat->username, seat->indexInPlayerPool, isDouble);
}

void KVUIManagerMP::SetChallengerPid(const std::string& pid) {
    if (auto* seat = SeatWithPid(pid); seat && DRSS_panel) DRSS_panel->SetChallengerName(seat->username);
}

// --- Marriage

void KVUIManagerMP::ShowMarriageIcon(int pIndex) {
    CloseEmotePanel();
    SetActive(marriageIcon, true);
    // The range check protects the cast to PlayerIdentity. With another index the icon is still
    // shown, but no player is marked.
    if (pIndex >= 0 && pIndex <= 3 && MarriageController)
        MarriageController->ActivateMarriageOf(static_cast<Korvel::PlayerIdentity>(pIndex));
}

void KVUIManagerMP::UpdateMarriagePanelStatus(const std::string& lineOne, const std::string& lineTwo) {
    // The object is switched on before the panel's instance is looked up and filled.
    SetActive(marriagePanelObject, true);
    if (auto* panel = Korvel::KorvelMarriagePanel::instance.get()) panel->SetPanel(lineOne, lineTwo);
}

void KVUIManagerMP::OnMarriageStatus(const std::string& lineOne, const std::string& lineTwo) {
    UpdateMarriagePanelStatus(lineOne, lineTwo);
}

// Which team holds the marriage decides the wording: the device's team sees its bid reduced, the
// other side sees it increased. The bid given is the new value, not the difference.
void KVUIManagerMP::OnMarriage(bool isClient, int bid) {
    if (isClient)
        UpdateMarriagePanelStatus("Your Team has Marriage", "Bid Reduced to " + std::to_string(bid));
    else
        UpdateMarriagePanelStatus("Opponent Team has Marriage", "Bid Increased to " + std::to_string(bid));
}

void KVUIManagerMP::SetMarriageIconState(bool state) {
    SetActive(marriageIcon, state);
}

// --- Scores and end

void KVUIManagerMP::SetNorthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) {
    // North is tied to the top-down view and south to the left-right one; no swap by the device's
    // seat happens here.
    if (TopDownTeamScoreView) TopDownTeamScoreView->SetTeamPointInUIMP(score, isGain, playSound, playAnim);
}

void KVUIManagerMP::SetSouthTeamPointInUI(int score, bool isGain, bool playSound, bool playAnim) {
    if (LeftRightTeamScoreView) LeftRightTeamScoreView->SetTeamPointInUIMP(score, isGain, playSound, playAnim);
}

void KVUIManagerMP::SetFinalScoreBoard(int status, int clientscore, int opponentscore) {
    auto* manager = GameManagerMP::Instance.get();
    if (!manager) return;
    // The board is switched on before it is given the scores to show.
    SetActive(manager->finalScoreBoard, true);
    // Both scores are held within -6 to 6, so 8 is shown as 6 and -9 as -6.
    clientscore = std::clamp(clientscore, -6, 6);
    opponentscore = std::clamp(opponentscore, -6, 6);
    if (manager->finalScoreMp) manager->finalScoreMp->ShowFinalScore(status, clientscore, opponentscore);
}

void KVUIManagerMP::SetLastHandPanel(const std::vector<mg::common::PlayedCard>& playedCards, int cardsCount) {
    if (lastHandPanel) lastHandPanel->SetLastHandPanel(playedCards, cardsCount);
}

// --- Panels and buttons

void KVUIManagerMP::SetDisconnectionPanel(bool state, const std::string& message) {
    SetActive(reconnectionPanelObj, state);
    if (reconnectTxt) reconnectTxt->SetText(message);
}

bool KVUIManagerMP::IsReconnectPanelActive() const {
    // Also false when a parent object is hidden, unlike a test of the panel's own flag.
    return reconnectionPanelObj && reconnectionPanelObj->activeInHierarchy();
}

void KVUIManagerMP::SetSettingButtonState(bool state) {
    if (settingBtn) settingBtn->SetInteractable(state);
}

void KVUIManagerMP::ShowSettings() {
    CloseEmotePanel();
    if (SettingsPanel) SettingsPanel->LoadSettingsPanel();
}

void KVUIManagerMP::SetEmoteBtn(bool state) {
    SetActive(emoteBtnObj, state);
}

bool KVUIManagerMP::IsEmoteBtnActive() const {
    return emoteBtnObj && emoteBtnObj->activeInHierarchy();
}

void KVUIManagerMP::SetLastHandBtnState(bool state) {
    if (lastHandDataButton) lastHandDataButton->gameObject()->SetActive(state);
}

// Brings back a slot that a three-card trick or an empty card had hidden. It goes through the
// panel's scene instance, not through lastHandPanel.
void KVUIManagerMP::ShowLastHandCardSlot(int seat) {
    KVLastHandPanelMP* panel = KVLastHandPanelMP::Instance.get();
    if (!panel || seat < 0 || seat >= static_cast<int>(panel->playerCardVisualPosition.size())) return;
    if (KVCardVisualMP* slot = panel->playerCardVisualPosition[static_cast<std::size_t>(seat)].get())
        slot->gameObject()->SetActive(true);
}

void KVUIManagerMP::EnablePrivateTableState(bool state) {
    SetActive(privateTablePanel, state);
}

// Switches the target at once; the duration is accepted but not used, as in FadeOutPanel.
void KVUIManagerMP::FadeInPanel(engine::GameObject* target, float) {
    if (target) target->SetActive(true);
}

void KVUIManagerMP::FadeOutPanel(engine::GameObject* target, float) {
    if (target) target->SetActive(false);
}

void KVUIManagerMP::StartCounting(int time, Action action) {
    // The work is queued for the main thread, so the HUD may be gone when it runs; the handle
    // makes that visible.
    engine::Handle<KVUIManagerMP> self = this;
    QZ::QZSDK::EnqueueOnMainThread([self, time, action = std::move(action)] {
        if (!self) return;
        // The values go in as parameters because a coroutine keeps copies of those, whereas
        // captures would vanish with the temporary lambda. A time of 3 calls the action after
        // about 3.1 s; zero or less leaves only the first 0.1 s.
        self->StartRoutine([](int counts, Action done) -> engine::Routine {
            co_await engine::WaitForSeconds(0.1f);
            for (int i = 0; i < counts; ++i) co_await engine::WaitForSeconds(1);
            if (done) done();
        }(time, action));
    });
}

// --- Entry fee and leaving

void KVUIManagerMP::GameStarted() {
    // The stake the server accepted for this visit's room; a private table is played for nothing.
    const RoomJoinInfoStruct& room = Korvel_MG::GetGameHandler().RoomJoinInfo();
    // Either sign is enough to make the table private: the flag, or a room code other than the
    // quick-play one.
    const bool privateTable = KorvelGameRoom::isPrivateTable || room.roomCode != GameManagerMP::kQuickPlayRoom;
    if (privateTable) return;
    // The stake is taken when the game starts, not on joining, so no coins are deducted here for a
    // room left earlier.
    if (auto* wallet = LOBBY::EconomyController::Instance()) wallet->DeductCoins(room.betAmt);
}

void KVUIManagerMP::CountRoomLeave() {
    Count("user_room_leave", 0, "online", KorvelGameRoom::isPrivateTable ? "private" : "multiplayer", "classic", "",
          KorvelGameRoom::roomInstanceID);
}

void KVUIManagerMP::ShowExitWindow() {
    auto* panel = Korvel::ConfirmationPanel::instance.get();
    if (panel) {
        panel->ShowConfirmationPanel(
            "Are you sure you want to exit?",
            engine::Bind(this,
                         [](KVUIManagerMP* hud) {
                             // Drops the custom back-button action, which belongs to the table
                             // being left.
                             Korvel::BackButtonPressHandler::CustomAction = nullptr;
                             LeaveAndDisconnect();
                             // The lobby is passed as the advert's callback, so it loads after the
                             // advert closes, or straight away when none can be tried.
                             hud->ShowInterstitialAd(kExitPlacement, &KVUIManagerMP::GoBackToMainMenu);
                             Count("button", 1, "mp_exit_btn", "", "yes", "", "");
                             CountRoomLeave();
                         }),
            [] {
                Count("button", 1, "mp_exit_btn", "", "no", "", "");
                if (auto* confirm = Korvel::ConfirmationPanel::instance.get()) confirm->HideConfirmationPanel();
            },
            "Yes", "No", "CONFIRM", true);
    }
    Count("popup", 1, "mp_exit_btn", "", "", "", "");
}

void KVUIManagerMP::ShowInterstitialAd(const std::string& placement, Action callback) {
    auto* ads = Ads();
    // The shared way out when no advert is shown: input is restored, the failure counted, the next
    // advert requested, and the caller's callback still run so that leaving does not stall.
    auto fail = [placement, callback] {
        Korvel::SceneLoader::ToggleInput(true);
        Count("ads", 1, "failed", "", "mp", "interstitial", placement);
        if (auto* manager = Ads()) manager->LoadInterstitialAd();
        if (callback) callback();
    };
    auto* toast = Korvel::ToastNotification::instance.get();
    // The boot scene's services; without them no advert is tried.
    if (!Korvel::SceneLoader::instance || !toast || !QZSDK_::QZSDKController::instance || !ads) {
        if (callback) callback();
        return;
    }
    if (!ads->IsInterstitialReady()) {
        fail();
        return;
    }
    // The advert starts from the toast's callback, so the manager is looked up again there.
    toast->Show("AD Break. Please Wait.", true, 1, [placement, callback, fail] {
        auto* manager = Ads();
        if (!manager) {
            fail();
            return;
        }
        try {
            // Input is blocked while the advert is up. Both the closing callback and fail turn it
            // back on; a new exit path must do the same or the game stays without input.
            Korvel::SceneLoader::ToggleInput(false);
            manager->ShowInterstitialAdForced(placement, [placement, callback] {
                Korvel::SceneLoader::ToggleInput(true);
                Count("ads", 1, "complete", RoomJoin::RoomCode, "mp", "interstitial", placement);
                // Requests the next advert now, so that one can be ready for the next placement.
                if (auto* again = Ads()) again->LoadInterstitialAd();
                if (callback) callback();
            });
        } catch (const std::exception& e) {
            QZLogger::error("KVUIManagerMP", std::string("The interstitial failed to show: ") + e.what());
            fail();
        }
    });
}

void KVUIManagerMP::SetLastHandPanelOnReconnection() {
    if (!lastHandPanel) return;
    lastHandPanel->SetLastHandPanelOnReconnection();
    // The button is shown only after the slots are filled, so the panel cannot be opened with
    // nothing restored.
    SetLastHandBtnState(true);
}

// Leaves without asking and without an advert, but is still counted as a room leave.
void KVUIManagerMP::ForceLeaveGame() {
    LeaveAndDisconnect();
    CountRoomLeave();
    GoBackToMainMenu();
}

void KVUIManagerMP::UnexpectedForceLeave(bool) {
    CloseEmotePanel();
    // Captures nothing, so it works even if this HUD is destroyed while the toast is showing.
    auto leave = [] {
        LeaveAndDisconnect();
        GoBackToMainMenu();
    };
    if (auto* toast = Korvel::ToastNotification::instance.get())
        toast->Show("Connection closed unexpectedly! Going back to Lobby.", true, 3, leave);
    else
        leave();
}

void KVUIManagerMP::GoBackToMainMenu() {
    // The lobby is loaded in portrait. Without a scene loader the call does nothing and the table
    // stays.
    if (auto* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("lobby_scene", engine::ScreenOrientation::Portrait);
}

}  // namespace KorvelMP
