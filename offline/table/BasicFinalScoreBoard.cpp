/*
 * Builds the end-of-match board in code and drives its win or lose presentation. Build creates it
 * hidden, SetTitle switches the matching ribbon and glows on and shows it, and SetScores fills in
 * the points. The endless glow spins and the delayed confetti share one tween id, so they can be
 * stopped together when the title changes or the board is disabled. Both buttons go through Leave,
 * which may put a rating popup in front of the scene change.
 */
#include "offline/table/BasicFinalScoreBoard.h"

#include "ads/features/RateUs.h"
#include "app/chat/CommonConfettiController.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarUI.h"
#include "app/ui/Palette.h"
#include "app/ui/UiBuild.h"
#include "app/ui/VibrationSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Korvel {

namespace {

using namespace UiBuild;
using engine::Color;
using engine::GameObject;

GameObject* Glow(const std::string& name, engine::Transform* parent, float size, Color color) {
    GameObject* glow = Box(name, parent, {size, size}, {0, 0});
    // Glows are decoration, so they are kept from catching touches meant for the controls.
    Paint(glow, color, "ui/glow")->raycastTarget = false;
    return glow;
}

// A ribbon with its word, with the glows that turn behind it.
GameObject* Title(const std::string& name, engine::Transform* parent, const std::string& word,
                  const std::string& ribbon) {
    GameObject* title = Box(name, parent, {820, 300}, {0, 380});
    Paint(Box("Ribbon", title->transform(), {760, 150}), Color::white(), ribbon)->raycastTarget = false;
    Label(Box("Word", title->transform(), {700, 110}, {0, 8}), word, 72, Color::white(), engine::FontStyle::Bold);
    return title;
}

// A plain function without captures, so Leave can still run it after the board is gone. Without a
// loader it does nothing.
void ReloadTable() {
    if (SceneLoader* loader = SceneLoader::instance.get()) loader->ReloadCurrentGameScene();
}

void GoToLobby() {
    if (SceneLoader* loader = SceneLoader::instance.get()) loader->LoadMainMenu(false);
}

}  // namespace

BasicFinalScoreBoard* BasicFinalScoreBoard::Build(engine::Transform* parent) {
    GameObject* root = Stretch("BasicFinalScoreBoard", parent);
    Paint(root, Color{0, 0, 0, 0.78f});
    auto* board = root->AddComponent<BasicFinalScoreBoard>();
    GameObject* window = Box("Window", root->transform(), {960, 1200}, {0, 80});
    Paint(window, kDeepGreen, "ui/round");
    engine::Transform* w = window->transform();

    // Glows first so that the ribbons lie over them.
    GameObject* glows = Box("Glows", w, {820, 820}, {0, 380});
    board->win_glow1 = Glow("win_glow1", glows->transform(), 760, Color{1, 0.85f, 0.3f, 0.55f})->transform();
    board->win_glow2 = Glow("win_glow2", glows->transform(), 600, Color{1, 0.95f, 0.6f, 0.45f})->transform();
    board->lose_glow = Glow("lose_glow", glows->transform(), 700, Color{0.5f, 0.6f, 0.9f, 0.4f})->transform();
    board->win = Title("win", w, "YOU WIN", "ribbon/gold");
    board->lose = Title("lose", w, "YOU LOSE", "ribbon/blue");

    board->ClientTeamScore = Label(Box("ClientTeamScore", w, {860, 70}, {0, 60}), "", 46, Color::white());
    board->OpponentTeamScore = Label(Box("OpponentTeamScore", w, {860, 70}, {0, -30}), "", 46, Color::white());
    GameObject* clientMark = Box("clientWinIndicator", w, {100, 100}, {-360, 60});
    Paint(clientMark, Color::white(), "star")->raycastTarget = false;
    GameObject* opponentMark = Box("opponentWinIndicator", w, {100, 100}, {-360, -30});
    Paint(opponentMark, Color::white(), "star")->raycastTarget = false;
    board->clientWinIndicator = clientMark;
    board->opponentWinIndicator = opponentMark;

    GameObject* seats = Box("Avatars", w, {900, 160}, {0, -220});
    const char* names[] = {"ClientAvatar", "TopPlayerAvatar", "RightPlayerAvatar", "LeftPlayerAvatar"};
    // The slots must stay in the same order as the names, because the loop pairs them by index.
    engine::Handle<AvatarUI>* slots[] = {&board->ClientAvatar, &board->TopPlayerAvatar, &board->RightPlayerAvatar,
                                         &board->LeftPlayerAvatar};
    for (int i = 0; i < 4; ++i) {
        AvatarUI* avatar = AvatarUI::Build(seats->transform(), nullptr, 110, names[i]);
        // Steps of 220 from -330 centre the four avatars: -330, -110, 110 and 330.
        avatar->transform()->SetAnchoredPosition({-330.0f + 220.0f * i, 0});
        *slots[i] = avatar;
    }

    GameObject* effect = Box("winEffect", root->transform(), {1080, 500}, {0, 640});
    board->winEffect = effect->AddComponent<engine::ParticleEmitter>();
    board->winEffect->UsePreset(engine::ParticleEmitter::Preset::Confetti);
    board->winEffect->settings.loop = true;
    // The emitter stays inactive until SetTitle switches it on.
    effect->SetActive(false);

    // The listeners hold a handle instead of the raw pointer, so a click after the board's
    // destruction is ignored.
    engine::Handle<BasicFinalScoreBoard> self = board;
    engine::Button* again = MakeButton("PlayAgainBtn", w, {400, 130}, {-220, -470}, kGreen, "PLAY AGAIN");
    again->onClick.AddListener([self] {
        if (self) self->LoadCurrentGameScene();
    });
    engine::Button* lobby = MakeButton("LobbyButton", w, {400, 130}, {220, -470}, kBlue, "LOBBY");
    lobby->onClick.AddListener([self] {
        if (self) self->LoadMainMenu();
    });
    board->PlayAgainBtn = again->transform();
    board->LobbyButton = lobby->transform();

    // Hidden at the end of building; SetTitle is what brings the board up.
    root->SetActive(false);
    return board;
}

// Each relative, incremental loop continues from the angle the last one reached, and linear easing
// keeps the speed even across loops. Five degrees in 0.25 seconds make 20 degrees a second,
// against 5 for the losing glow.
void BasicFinalScoreBoard::Spin(const engine::Handle<engine::Transform>& glow, float degrees, float seconds) {
    if (!glow) return;
    engine::tween::Rotate(glow.get(), degrees, seconds)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetId(TweenID)
        .SetTarget(glow.get());
}

void BasicFinalScoreBoard::SetTitle(int status_) {
    status = status_;
    engine::TweenManager::Get().KillById(TweenID);  // a second title does not double the glows' speed
    // Any status other than 0 shows the win side, but Leave offers the rating popup only for
    // exactly 1.
    const bool won = status != 0;
    if (win) win->SetActive(won);
    if (lose) lose->SetActive(!won);
    if (win_glow1) win_glow1->gameObject()->SetActive(won);
    if (win_glow2) win_glow2->gameObject()->SetActive(won);
    if (lose_glow) lose_glow->gameObject()->SetActive(!won);
    // The emitter's object is activated before Play is called on it, and also on a loss, where it
    // is then stopped.
    if (winEffect) winEffect->gameObject()->SetActive(true);
    if (won) {
        if (winEffect && !winEffect->isPlaying()) winEffect->Play();
        Spin(win_glow1, 5, 0.25f);
        Spin(win_glow2, -5, 0.25f);
        // The confetti follows one second later. Carrying the shared id, the call is cancelled if
        // the board is disabled or given a new title before then.
        engine::tween::DelayedCall(this, 1, [this] { SetConfetti(); }).SetId(TweenID);
    } else {
        if (winEffect) winEffect->Stop();
        Spin(lose_glow, 5, 1);
    }
    gameObject()->SetActive(true);
    if (VibrationSystem* vibration = VibrationSystem::instance.get())
        vibration->Vibrate(VibrationSystem::DurationType::MEDIUM);
}

void BasicFinalScoreBoard::SetConfetti() {
    if (CommonConfettiController* confetti = CommonConfettiController::instance.get())
        confetti->PlayShericalExplotion();
}

// Only the first and third values are shown; the other two are ignored. The cast drops the
// fraction, so 3.9 reads as 3 and -2.5 as -2.
void BasicFinalScoreBoard::SetScores(float client, float, float left, float) {
    if (ClientTeamScore) ClientTeamScore->SetText("Your Team Point : " + std::to_string(static_cast<int>(client)));
    if (OpponentTeamScore) OpponentTeamScore->SetText("Opponents Point : " + std::to_string(static_cast<int>(left)));
}

// Stops the winning effect and then runs next, either at once or as the callback given to the
// rating popup. The board may be gone by the time a popup answers, so the handle is checked for
// the effect, while next runs regardless.
void BasicFinalScoreBoard::Leave(void (*next)()) {
    engine::Handle<BasicFinalScoreBoard> self = this;
    auto rest = [self, next] {
        if (self && self->winEffect) self->winEffect->Stop();
        next();
    };
    if (status == 1)
        StandaloneFeatures::RateUs::ShowRateUSPopup(rest);
    else
        rest();
}

void BasicFinalScoreBoard::LoadCurrentGameScene() {
    Leave(&ReloadTable);
}

void BasicFinalScoreBoard::LoadMainMenu() {
    Leave(&GoToLobby);
}

void BasicFinalScoreBoard::OnDisable() {
    // Ends the spins, which loop without limit, and any confetti call still waiting. The manager
    // pointer is checked because there may be no active one.
    if (auto* tweens = engine::TweenManager::Active()) tweens->KillById(TweenID);
}

}  // namespace Korvel
