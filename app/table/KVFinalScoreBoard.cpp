/*
 * Builds the end-of-match board and carries it from hidden tree to the way out. Build makes the
 * tree once and leaves it inactive; ShowFinalScore puts the moving parts back at their starting
 * places, fills in the texts, plays one timed sequence and schedules SetButtons. The two buttons
 * then lead to LoadCurrentGameScene or LoadMainMenu, which count the press, leave the online game
 * and change the scene, with the rating popup in between after a win. The status stored by
 * ShowFinalScore ties these steps together, since SetButtons and both exits read it later.
 */
#include "app/table/KVFinalScoreBoard.h"

#include "ads/features/RateUs.h"
#include "app/chat/CommonConfettiController.h"
#include "app/shell/SceneLoader.h"
#include "app/table/KorvelTeamScoreView.h"
#include "app/ui/CommonPopup.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "app/ui/VibrationSystem.h"
#include "cardgame/kit/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "gameserver/room/KorvelGameRoom.h"
#include "gameserver/room/Korvel_MG.h"
#include "lobby/economy/EconomyController.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

using engine::Vector2;
using engine::Vector3;

// The slide positions are kept as Vector3 but anchored positions are two-dimensional, so z is
// dropped here.
Vector2 XY(Vector3 v) {
    return {v.x, v.y};
}

// A room context marks an online match. CountButton asks this before LeaveOnlineGame runs, while
// the room is still joined.
bool IsOnlineRoom() {
    return Korvel_MG::Get().currentGameRoomContext != nullptr;
}

const char* TableKind() {
    return KorvelGameRoom::isPrivateTable ? "private" : "multiplayer";
}

// Does nothing when there is no scene loader.
void LoadLobby() {
    if (auto* loader = SceneLoader::instance.get()) loader->LoadMainMenu(false);
}

}  // namespace

// Creates the objects with their resting sizes and positions and stores a handle to each part that
// later steps move, fill or switch. The texts that depend on the match start empty and are written
// by ShowFinalScore, SetModeText, SetScores and SetButtons.
KVFinalScoreBoard* KVFinalScoreBoard::Build(engine::Transform* parent) {
    using namespace UiBuild;
    using engine::Color;
    engine::GameObject* root = Stretch("KVFinalScoreBoard", parent);
    // Starts transparent: the sequence in ShowFinalScore fades this group in after its opening
    // pause, so the board is active before it can be seen.
    root->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* board = root->AddComponent<KVFinalScoreBoard>();
    // The order matters, because SetModeText picks from this list by index: classic and
    // multiplayer use 0, plus 1, mini 2 and lucky round 3.
    board->ModeSprites = {"badge/gold", "badge/silver", "badge/bronze", "star"};

    engine::GameObject* bg = Stretch("BG", root->transform());
    Paint(bg, Color{0, 0, 0, 0.78f});
    board->BG = bg->AddComponent<engine::CanvasGroup>();

    engine::GameObject* window = Box("Window", root->transform(), {960, 1240}, {0, 120});
    Paint(window, kDeepGreen, "ui/round");
    engine::Transform* w = window->transform();

    engine::GameObject* modeImage = Box("ModeImage", w, {170, 170}, {0, 500});
    board->ModeImages.push_back(Paint(modeImage, Color::white(), board->ModeSprites[0]));
    board->Game_Mode = Label(Box("Game_Mode", w, {900, 70}, {0, 380}), "", 40, kGold, engine::FontStyle::Bold);

    engine::GameObject* winner = Box("Winner", w, {800, 160}, {0, 250});
    Paint(winner, Color::white(), "ribbon/gold");
    board->Winner = winner->transform();
    board->Status =
        Label(Box("Status", winner->transform(), {760, 120}, {0, 8}), "", 64, Color::white(), engine::FontStyle::Bold);

    // The markers start beyond the sides of the 1080-wide canvas: x = -900 lies 360 past the left
    // edge at -540. They end 220 either side of the middle, above the matching win marks.
    board->ClientScoreViewStartPos = {-900, 40, 0};
    board->ClientScoreViewEndPos = {-220, 40, 0};
    board->OpponentScoreViewStartPos = {900, 40, 0};
    board->OpponentScoreViewEndPos = {220, 40, 0};
    board->ClientTeamSV = KorvelTeamScoreView::Build(w, true, "ClientTeamSV");
    board->OpponentTeamSV = KorvelTeamScoreView::Build(w, false, "OpponentTeamSV");
    Label(Box("Title", board->ClientTeamSV->transform(), {300, 50}, {0, 130}), "YOUR TEAM", 32, Color::white(),
          engine::FontStyle::Bold);
    Label(Box("Title", board->OpponentTeamSV->transform(), {300, 50}, {0, 130}), "OPPONENTS", 32, Color::white(),
          engine::FontStyle::Bold);

    engine::GameObject* clientMark = Box("clientWinIndicator", w, {110, 110}, {-220, -140});
    Paint(clientMark, Color::white(), "star");
    board->clientWinIndicator = clientMark->transform();
    engine::GameObject* opponentMark = Box("opponentWinIndicator", w, {110, 110}, {220, -140});
    Paint(opponentMark, Color::white(), "star");
    board->opponentWinIndicator = opponentMark->transform();

    board->ClientTeamScore = Label(Box("ClientTeamScore", w, {860, 64}, {0, -260}), "", 42, Color::white());
    board->OpponentTeamScore = Label(Box("OpponentTeamScore", w, {860, 64}, {0, -340}), "", 42, Color::white());

    engine::GameObject* coinPanel = Box("CoinPanel", w, {440, 96}, {0, -460});
    Paint(coinPanel, kShade, "ui/pill");
    Paint(Box("Coin", coinPanel->transform(), {70, 70}, {-150, 0}), Color::white(), "coin");
    board->CoinWon =
        Label(Box("CoinWon", coinPanel->transform(), {280, 80}, {40, 0}), "", 48, kGold, engine::FontStyle::Bold);
    board->CoinPanel = coinPanel;
    // Stays off unless SetButtons finds that this match has coins to report.
    coinPanel->SetActive(false);

    engine::GameObject* effect = Box("winEffect", root->transform(), {1080, 400}, {0, 700});
    board->winEffect = effect->AddComponent<engine::ParticleEmitter>();
    board->winEffect->UsePreset(engine::ParticleEmitter::Preset::Confetti);
    board->winEffect->settings.loop = true;  // rains until the board goes
    effect->SetActive(false);
    engine::GameObject* burst = Box("Confetti", root->transform(), {400, 400}, {0, 370});
    board->confetti = burst->AddComponent<engine::ParticleEmitter>();
    board->confetti->UsePreset(engine::ParticleEmitter::Preset::Burst);

    // The buttons wait below the screen. With the canvas 1920 high its lower edge is at -960, and
    // a button 130 high centred on -1150 reaches up to just -1085. SetButtons brings both up to
    // -700.
    board->PlayAgainButtonStartPos = {-230, -1150, 0};
    board->PlayAgainButtonEndPos = {-230, -700, 0};
    board->LobbyButtonStartPos = {230, -1150, 0};
    board->LobbyButtonEndPos = {230, -700, 0};
    engine::Button* again = MakeButton("PlayAgainBtn", root->transform(), {400, 130},
                                       XY(board->PlayAgainButtonStartPos), kGreen, "PLAY AGAIN");
    engine::Button* lobby =
        MakeButton("LobbyButton", root->transform(), {400, 130}, XY(board->LobbyButtonStartPos), kBlue, "LOBBY");
    board->PlayAgainBtn = again->transform();
    board->LobbyButton = lobby->transform();
    // The listeners hold a handle, not a raw pointer, so a press that arrives after the board is
    // destroyed is ignored.
    engine::Handle<KVFinalScoreBoard> self = board;
    again->onClick.AddListener([self] {
        if (self) self->LoadCurrentGameScene();
    });
    lobby->onClick.AddListener([self] {
        if (self) self->LoadMainMenu();
    });

    root->SetActive(false);
    return board;
}

// Can run again on the same board: it first resets what the last show moved or scaled, then starts
// the animation afresh. A status of 1 is a win for the player's team and 0 a win for the
// opponents. The result text and win effect are set at once, while the visible reveal follows the
// sequence.
void KVFinalScoreBoard::ShowFinalScore(int status_, int cs, int os) {
    // Back to the start positions, since the slides run from wherever the parts stand now and a
    // second show would otherwise have nothing to slide.
    if (ClientTeamSV) ClientTeamSV->transform()->SetAnchoredPosition(XY(ClientScoreViewStartPos));
    if (OpponentTeamSV) OpponentTeamSV->transform()->SetAnchoredPosition(XY(OpponentScoreViewStartPos));
    if (PlayAgainBtn) PlayAgainBtn->SetAnchoredPosition(XY(PlayAgainButtonStartPos));
    if (LobbyButton) LobbyButton->SetAnchoredPosition(XY(LobbyButtonStartPos));

    // The second argument is true for the winning side: the client marker when status is 1, the
    // opponents' when it is 0.
    if (ClientTeamSV) ClientTeamSV->SetTeamPointInUI(cs, status_ == 1, false, false);
    if (OpponentTeamSV) OpponentTeamSV->SetTeamPointInUI(os, status_ == 0, false, false);

    if (BG) BG->SetAlpha(0);
    if (CoinPanel) CoinPanel->SetActive(false);
    SetModeText();

    // Shrunk to nothing so that the sequence can grow them one after another. The mark of the
    // losing side is not grown and so stays invisible.
    for (engine::Transform* t : {Winner.get(), ClientTeamScore ? ClientTeamScore->transform() : nullptr,
                                 OpponentTeamScore ? OpponentTeamScore->transform() : nullptr, clientWinIndicator.get(),
                                 opponentWinIndicator.get()})
        if (t) t->SetLocalScale({0, 0, 0});

    // Stored before anything is scheduled, because the sequence, the delayed SetButtons and both
    // exit buttons depend on it.
    status = status_;
    if (winEffect) winEffect->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
    SetScores(cs, os);

    auto outBack = [](engine::Tween t) { return t.SetEase(engine::Ease::OutBack); };
    // Ends a sequence still running from an earlier show, so that two do not drive the same
    // transforms.
    show_.Kill();
    // With the joined slides starting alongside the fade, the times are: fade and slides at 1.5 s,
    // slides done at 2.0, ribbon from 3.0 to 3.25, own points from 3.5 to 3.7, opponents' points
    // from 3.95 to 4.15 and the win mark from 4.4 to 4.65. That ends 0.35 s before the buttons
    // arrive at 5 s; lengthening a step here means checking kButtonsDelay too.
    show_ = engine::Sequence::Create(gameObject()).AppendInterval(1.5f);
    // Without a canvas group an equal pause takes the fade's place, so the joined slides still
    // have a step to run beside and the later times do not shift.
    if (auto* group = GetComponent<engine::CanvasGroup>())
        show_.Append(engine::tween::Fade(group, 1, 0.1f));
    else
        show_.AppendInterval(0.1f);
    if (ClientTeamSV)
        show_.Join(engine::tween::MoveAnchored(ClientTeamSV->transform(), XY(ClientScoreViewEndPos), 0.5f));
    if (OpponentTeamSV)
        show_.Join(engine::tween::MoveAnchored(OpponentTeamSV->transform(), XY(OpponentScoreViewEndPos), 0.5f));
    if (BG) show_.Join(engine::tween::Fade(BG.get(), 1, 0.5f));
    show_.AppendInterval(1);
    if (status == 1) show_.AppendCallback([this] { SetConfetti(); });  // as the winner's line grows
    if (Winner) show_.Append(outBack(engine::tween::Scale(Winner.get(), 0.9f, 0.25f)));
    show_.AppendInterval(0.25f);
    if (ClientTeamScore) show_.Append(outBack(engine::tween::Scale(ClientTeamScore->transform(), 1, 0.2f)));
    show_.AppendInterval(0.25f);
    if (OpponentTeamScore) show_.Append(outBack(engine::tween::Scale(OpponentTeamScore->transform(), 1, 0.2f)));
    show_.AppendInterval(0.25f);
    // Just one mark grows: the client's for status 1, the opponents' otherwise.
    if (engine::Transform* mark = status == 1 ? clientWinIndicator.get() : opponentWinIndicator.get())
        show_.Append(outBack(engine::tween::Scale(mark, 1, 0.25f)));

    // Runs straight away, not as part of the sequence. The text can be set this early because its
    // ribbon still has scale zero. The emitter's object was switched on above, so a loss has to
    // stop it explicitly, and a win starts it just if it is not already playing.
    if (status != 0) {
        if (winEffect && !winEffect->isPlaying()) winEffect->Play();
        if (Status) Status->SetText("YOU WIN");
    } else {
        StopWinEffect();
        if (Status) Status->SetText("OPPONENTS WIN");
    }

    if (auto* vibration = VibrationSystem::instance.get()) vibration->Vibrate(VibrationSystem::DurationType::MEDIUM);

    // Drops a call left from an earlier show, which would otherwise bring the buttons in too early
    // on this one.
    buttonsCall_.Kill();
    buttonsCall_ = engine::tween::DelayedCall(gameObject(), kButtonsDelay, [this] { SetButtons(); });
}

// Chooses the title and a picture index from the current game mode. For MINI the index is 2, which
// gives "badge/bronze". Both multiplayer modes share one title and the classic picture, and a mode
// without a case leaves title and pictures as they are.
void KVFinalScoreBoard::SetModeText() {
    int picture = -1;
    std::string title;
    switch (SceneLoader::CurrentGameMode) {
        case GameMode::CLASSIC:
            title = "K O R V E L   C L A S S I C", picture = 0;
            break;
        case GameMode::MINI:
            title = "K O R V E L   M I N I", picture = 2;
            break;
        case GameMode::PLUS:
            title = "K O R V E L   P L U S", picture = 1;
            break;
        case GameMode::LUCKY_ROUND:
            title = "K O R V E L   L U C K Y   R O U N D", picture = 3;
            break;
        case GameMode::MULTIPLAYER:
        case GameMode::MULTIPLAYERPRIVATETABLE:
            title = "K O R V E L  M U L T I P L A Y E R", picture = 0;
            break;
        default:
            return;
    }
    if (Game_Mode) Game_Mode->SetText(title);
    // A short picture list keeps the current pictures rather than reading past its end.
    if (picture >= static_cast<int>(ModeSprites.size())) return;
    // The index is 0 to 3 here, as the default case has already returned, so the cast cannot wrap
    // a negative value.
    for (auto& image : ModeImages)
        if (image) image->sprite = ModeSprites[static_cast<std::size_t>(picture)];
}

// CountButton reads these texts back and sends them whole, for example "Opponents Point : 7", so a
// change of wording here also changes what is counted.
void KVFinalScoreBoard::SetScores(int cs, int os) {
    if (ClientTeamScore) ClientTeamScore->SetText("Your Team Point : " + std::to_string(cs));
    if (OpponentTeamScore) OpponentTeamScore->SetText("Opponents Point : " + std::to_string(os));
}

// Plays one burst, not both: the board's own emitter is used when no shared controller exists.
void KVFinalScoreBoard::SetConfetti() {
    if (auto* celebrations = CommonConfettiController::instance.get())
        celebrations->PlayShericalExplotion();  // the tables' shared burst, with its sound
    else if (confetti)
        confetti->Play();
}

// Runs kButtonsDelay seconds after the show starts. It slides in the buttons for every mode, then
// shows the coins if the economy allows it and the mode is MULTIPLAYER; private tables return
// before that.
void KVFinalScoreBoard::SetButtons() {
    if (PlayAgainBtn) engine::tween::MoveAnchored(PlayAgainBtn.get(), XY(PlayAgainButtonEndPos), 0.25f);
    if (LobbyButton) engine::tween::MoveAnchored(LobbyButton.get(), XY(LobbyButtonEndPos), 0.25f);

    auto* economy = LOBBY::EconomyController::Instance();
    if (!economy || !economy->ShouldShowCoinsWon() || SceneLoader::CurrentGameMode != GameMode::MULTIPLAYER) return;
    if (CoinPanel) CoinPanel->SetActive(true);
    // The stored status decides which of the two amounts is shown, won or lost.
    const auto amount = status == 1 ? economy->GetWinningAmount() : economy->GetLossingingAmount();
    if (CoinWon) CoinWon->SetText(std::to_string(amount));
}

// Leaves first and disconnects second, while the session is still connected. Both exits call this
// whatever the mode, as there is no test for an online room here.
void KVFinalScoreBoard::LeaveOnlineGame() {
    mg::MiniGame& session = Korvel_MG::Get();
    session.LeaveCurrentGame("");
    session.Disconnect();
}

// Must run before LeaveOnlineGame, because it reads the room context to choose between the online
// and the bot form of the counter. The points come from the score texts, and a missing text counts
// as an empty string.
void KVFinalScoreBoard::CountButton(const std::string& button) {
    const std::string opponents = OpponentTeamScore ? OpponentTeamScore->text() : "";
    const std::string own = ClientTeamScore ? ClientTeamScore->text() : "";
    if (IsOnlineRoom()) {
        // Going to the lobby online sends two counters, the room leave and then the button;
        // playing again sends just the second.
        if (button == "lobby")
            QZ::Count({.counter = "user_room_leave",
                       .kingdom = "online",
                       .phylum = TableKind(),
                       .classs = "classic",
                       .genus = KorvelGameRoom::roomInstanceID});
        QZ::Count({.counter = "button",
                   .kingdom = button,
                   .phylum = TableKind(),
                   .classs = opponents,
                   .family = own,
                   .genus = KorvelGameRoom::roomInstanceID});
    } else {
        // A match against bots has no room, so the match id takes the room id's place, or an empty
        // string without a manager.
        const auto* manager = ZUNDRA_KIT::GameManager::instance.get();
        QZ::Count({.counter = "button",
                   .kingdom = button,
                   .phylum = "bot",
                   .classs = opponents,
                   .family = own,
                   .genus = manager ? manager->MATCHID : ""});
    }
}

void KVFinalScoreBoard::StopWinEffect() {
    if (winEffect) winEffect->Stop();
}

// Counts the press, leaves the old session, and then reloads the table or reports too few coins.
// After a win the rating popup comes first and receives the remaining work as its callback.
void KVFinalScoreBoard::LoadCurrentGameScene() {
    CountButton("playagain");
    LeaveOnlineGame();
    // The match start is recorded by the reloaded table's fresh start, not here.
    engine::Handle<KVFinalScoreBoard> self = this;
    // Shared by both paths below. The board may be gone by the time the popup calls back; then the
    // effect is skipped but the coin check and the reload still go ahead.
    auto next = [self] {
        if (self) self->StopWinEffect();
        const bool online = SceneLoader::CurrentGameMode == GameMode::MULTIPLAYER ||
                            SceneLoader::CurrentGameMode == GameMode::MULTIPLAYERPRIVATETABLE;
        const auto* economy = LOBBY::EconomyController::Instance();
        // The stake is checked for both online modes, private tables included. Bot modes, or a
        // missing economy, go straight to the reload.
        if (online && economy && !economy->HasEnoughCoinsToStartBet()) {
            if (auto* popup = CommonPopup::Instance())
                popup->Show(
                    "Not Enough Coins",
                    "You don't have enough coins to enter this mode. Please go to lobby and switch mode.", "Lobby",
                    [] {
                        // Uses no board member, so the popup's button works even when the board no
                        // longer exists.
                        LoadLobby();
                        if (auto* shown = CommonPopup::Instance()) shown->Hide();
                    },
                    false);
            return;
        }
        if (auto* loader = SceneLoader::instance.get()) loader->ReloadCurrentGameScene();
    };
    if (status == 1)
        StandaloneFeatures::RateUs::ShowRateUSPopup(next);
    else
        next();
}

// After a win the rest waits for the rating popup's callback. On the other path the achievement
// notification is cancelled and the lobby loads at once; a win leaves that notification alone.
void KVFinalScoreBoard::LoadMainMenu() {
    CountButton("lobby");
    LeaveOnlineGame();
    if (status == 1) {
        engine::Handle<KVFinalScoreBoard> self = this;
        StandaloneFeatures::RateUs::ShowRateUSPopup([self] {
            if (self) self->StopWinEffect();
            LoadLobby();
        });
        return;
    }
    if (auto* notifications = QZ::LocalNotificationController::Instance())
        notifications->CancelLocalNotification(QZ::LocalNotifType::AchievementNotif);
    StopWinEffect();
    LoadLobby();
}

// Stops tweens by id. The show sequence and the delayed button call are not given this id here;
// ShowFinalScore kills those through their own members.
void KVFinalScoreBoard::OnDisable() {
    if (auto* tweens = engine::TweenManager::Active()) tweens->KillById(TweenID);
}

}  // namespace Korvel
