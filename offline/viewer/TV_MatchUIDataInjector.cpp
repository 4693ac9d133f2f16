/*
 * Turns a loaded table into a view of the live match described by the TV_MatchData instance. SetUp
 * runs from Start and again whenever new seat holders arrive, and gives up early unless that
 * instance has live data and one avatar per seat. It then seats the avatars, starts the viewer
 * count, mutes the sound and makes the cover, the overlay and the back button in that order. The
 * overlay asks about playing the game, the back button about leaving, and both questions hide the
 * overlay until answered. OnDestroy resets the static mute and back action and ends the holder.
 */
#include "offline/viewer/TV_MatchUIDataInjector.h"

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AvatarUI.h"
#include "app/table/ProfileLoader.h"
#include "app/ui/GlobalSettings.h"
#include "app/util/GameRandom.h"
#include "engine/core/Bind.h"
#include "engine/core/Transform.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "offline/TV_MatchData.h"
#include "offline/viewer/FakeLoaderController.h"

namespace RIZUVO {

using Korvel::GameRandom;

namespace {

void LoadScene(const std::string& scene, engine::ScreenOrientation orientation) {
    if (auto* loader = Korvel::SceneLoader::instance.get()) loader->LoadGameScene(scene, orientation);
}

}  // namespace

void TV_MatchUIDataInjector::Start() {
    SetUp();
}

// A later call is a full second set-up: SetUp removes the objects it made before and restarts the
// count.
void TV_MatchUIDataInjector::SetAvatarHolders(const std::vector<engine::Handle<engine::GameObject>>& holders) {
    AllAvatarHolders = holders;
    SetUp();
}

void TV_MatchUIDataInjector::SetUp() {
    TV_MatchData* holder = TV_MatchData::instance.get();
    if (!holder || !holder->HasLiveMatchData) {
        engine::Debug::Log("NOT A TV_MATCH");
        return;
    }
    // Seats and avatars are paired by index below, so unequal counts stop here: with 4 holders and
    // 5 avatars nothing is seated, muted or made.
    if (AllAvatarHolders.size() != holder->AllAvatars.size()) {
        engine::Debug::LogError("Avatar Holder Count doesn't match with Total Avatar data !");
        return;
    }
    // Filled only when empty, so an action that was installed earlier stays.
    if (!TV_MatchData::loadMainMenu)
        TV_MatchData::loadMainMenu = [] {
            if (auto* sceneLoader = Korvel::SceneLoader::instance.get()) sceneLoader->LoadMainMenu(false);
        };
    // Set up again (new seat holders): the cover, overlay and back button of the earlier set-up go first.
    for (engine::GameObject* made : {overlay.get(), backClone.get(), loader ? loader->gameObject() : nullptr})
        if (made) engine::Object::Destroy(made);
    // The handles are dropped at once, so the code below, above all the test that lifts the mute
    // when there is no loader, sees only what this set-up makes.
    loader = nullptr;
    overlay = nullptr;
    backClone = nullptr;
    watching_ = true;
    // The unscaled clock keeps running whatever the time scale is, so a slowed or paused game does
    // not shift this mark.
    holder->StreamStartTime = engine::Time::unscaledTime();
    if (ViewCountText && ViewCountText->transform()->parent())
        ViewCountText->transform()->parent()->gameObject()->SetActive(true);
    viewStep = GameRandom::Range(2.0f, 5.0f);
    // The earlier count has to end first, or two routines would both change the same ViewCount.
    if (counting_) StopRoutine(counting_);
    counting_ = StartRoutine(CountViewers());

    // The table's own invented bots give way to the card's players.
    if (auto* profiles = Korvel::ProfileLoader::instance.get()) engine::Object::Destroy(profiles);
    for (std::size_t i = 0; i < AllAvatarHolders.size(); ++i) {
        engine::GameObject* seat = AllAvatarHolders[i].get();
        engine::GameObject* avatar = holder->AllAvatars[i].get();
        if (!seat || !avatar) continue;
        // Runs backwards so that a child leaving the list cannot shift the indexes still to visit.
        // The match's own avatar is spared because it may already sit here on a repeated set-up.
        for (int c = seat->transform()->childCount() - 1; c >= 0; --c) {
            engine::GameObject* child = seat->transform()->GetChild(c)->gameObject();
            if (child != avatar && child->GetComponent<Korvel::AvatarUI>()) engine::Object::Destroy(child);
        }
        avatar->transform()->SetParent(seat->transform(), false);
        // Position and scale are set after the parenting because both are relative to the new
        // seat.
        avatar->transform()->SetLocalPosition({0, 0, 0});
        avatar->transform()->SetLocalScale({1.2f, 1.2f, 1});
        avatar->SetActive(true);
    }

    // The stream starts muted for this run only; the player's switches and their stored record stay as they are.
    const auto& settings = *Korvel::GlobalSettings::instance().globalSettingsData;
    SoundOn = settings.MusicOn;
    VibrationOn = settings.VibrationOn;
    Korvel::GlobalSettings::runtimeMute = true;

    engine::Transform* parent = FakeLoaderHolder ? FakeLoaderHolder->transform() : nullptr;
    if (FakeLoaderHolder) FakeLoaderHolder->SetActive(true);
    // Reads `overlay` when it fires, not here: the overlay is made further down, so a copy of the
    // handle taken now would still be empty.
    const std::function<void()> showExit =
        engine::Bind(this, [](TV_MatchUIDataInjector* injector) { injector->ShowExitWindow(injector->overlay); });
    // The cover first: the overlay and the back button made after it sit above it.
    if (holder->FakeLoader) {
        engine::GameObject* cover = engine::Object::Instantiate(holder->FakeLoader.get(), parent);
        cover->SetActive(true);
        // A cover without a FakeLoaderController leaves `loader` empty, and the mute is then
        // lifted below.
        loader = cover->GetComponent<FakeLoaderController>();
        if (loader) loader->Init(SoundOn, VibrationOn, holder->OnLoadComplete);
    }
    if (CreateOverlay && holder->OverlayButton) {
        engine::GameObject* made = engine::Object::Instantiate(holder->OverlayButton.get(), parent);
        made->SetActive(true);
        overlay = made;
        if (auto* button = made->GetComponent<engine::Button>()) {
            // The overlay's own handle goes along with the click, so the confirmation hides and
            // restores the object that was tapped.
            engine::Handle<engine::GameObject> tapped(made);
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(
                engine::Bind(this, &TV_MatchUIDataInjector::Show_GOTOGAME_Confirmation, tapped));
        }
    }
    if (BackButton) {
        engine::GameObject* clone = engine::Object::Instantiate(BackButton->gameObject(), parent, true);
        // Activated explicitly because on a repeated set-up the original button, switched off the
        // first time, is already inactive.
        clone->SetActive(true);
        backClone = clone;
        BackButton->gameObject()->SetActive(false);
        if (auto* button = clone->GetComponent<engine::Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener(showExit);
        }
    }
    // Without a cover to lift it, the mute would last the whole match.
    if (!loader) Korvel::GlobalSettings::runtimeMute = false;
    for (auto& button : AllButtonsToDeactivate) {
        if (!button) continue;
        button->SetInteractable(false);
        button->SetEnabled(false);
    }
    // The shared back action asks the same question as the cloned button. It is cleared on a Yes
    // in either confirmation and in OnDestroy.
    Korvel::BackButtonPressHandler::CustomAction = showExit;
}

// The loop has no end of its own; it runs until OnDisable or another SetUp stops it. The first
// step comes before the first wait, so the text need not wait viewStep seconds for a number.
engine::Routine TV_MatchUIDataInjector::CountViewers() {
    while (true) {
        ViewCountStep();
        co_await engine::WaitForSeconds(viewStep);
    }
}

void TV_MatchUIDataInjector::ViewCountStep() {
    TV_MatchData* holder = TV_MatchData::instance.get();
    if (!holder) return;
    // The upper bound of the integer Range is left out, so a step lies between -10 and 9. From 12,
    // a draw of -7 gives 5, which the next line lifts to 10.
    holder->ViewCount += GameRandom::Range(-10, 10);
    if (holder->ViewCount <= 10) holder->ViewCount = 10;
    if (ViewCountText) ViewCountText->SetText(std::to_string(holder->ViewCount));
    holder->CheckInternet();
}

void TV_MatchUIDataInjector::ShowOverlay(const engine::Handle<engine::GameObject>& overlayBtn) {
    if (CreateOverlay && overlayBtn) overlayBtn->SetActive(true);
}

void TV_MatchUIDataInjector::Show_GOTOGAME_Confirmation(engine::Handle<engine::GameObject> overlayBtn) {
    if (overlayBtn) overlayBtn->SetActive(false);
    auto* panel = Korvel::ConfirmationPanel::instance.get();
    TV_MatchData* holder = TV_MatchData::instance.get();
    // Without a panel nobody can answer, so the overlay hidden above has to come back here.
    if (!panel || !holder) {
        ShowOverlay(overlayBtn);
        return;
    }
    // The answer can come after this object is gone. The No branch therefore tests a handle, and
    // the Yes branch works on copies of the scene and orientation and needs neither this object
    // nor the holder.
    engine::Handle<TV_MatchUIDataInjector> self(this);
    const std::string scene = holder->CurrentSceneName;
    const engine::ScreenOrientation orientation = holder->CurrentSceneOrientation;
    panel->ShowConfirmationPanel(
        "This is Live !\n Do you want to play " + holder->CurrentGameName + " ?",
        [scene, orientation] {
            // Cleared before the load so that the next scene does not inherit this table's back
            // action.
            Korvel::BackButtonPressHandler::CustomAction = nullptr;
            LoadScene(scene, orientation);
        },
        [self, overlayBtn] {
            if (auto* p = Korvel::ConfirmationPanel::instance.get()) p->HideConfirmationPanel();
            if (self) self->ShowOverlay(overlayBtn);
        },
        "Yes", "No", "CONFIRM", true);
}

void TV_MatchUIDataInjector::ShowExitWindow(engine::Handle<engine::GameObject> overlayBtn) {
    // The handle is empty when no overlay was made, and the exit question still works then.
    if (overlayBtn) overlayBtn->SetActive(false);
    auto* panel = Korvel::ConfirmationPanel::instance.get();
    if (!panel) {
        ShowOverlay(overlayBtn);
        return;
    }
    engine::Handle<TV_MatchUIDataInjector> self(this);
    panel->ShowConfirmationPanel(
        kExitMessage,
        [] {
            Korvel::BackButtonPressHandler::CustomAction = nullptr;
            LoadScene(TV_MatchData::TVSceneName, engine::ScreenOrientation::Portrait);
        },
        [self, overlayBtn] {
            if (auto* p = Korvel::ConfirmationPanel::instance.get()) p->HideConfirmationPanel();
            if (self) self->ShowOverlay(overlayBtn);
        },
        "Yes", "No", "CONFIRM", true);
}

void TV_MatchUIDataInjector::OnDisable() {
    if (counting_) StopRoutine(counting_);
    // The id is emptied so that a later SetUp does not try to stop a routine that has already
    // ended.
    counting_ = {};
}

void TV_MatchUIDataInjector::OnDestroy() {
    // An ordinary table skips this, since it set neither the mute nor the back action.
    if (watching_) {
        // Whichever way the watched match is left, the stream's mute goes with it.
        Korvel::GlobalSettings::runtimeMute = false;
        Korvel::BackButtonPressHandler::CustomAction = nullptr;
    }
    // The holder goes with the table also when it was not set up here (its avatars did not fit the seats), so the
    // next table opened from the main lobby is not taken for a watched one.
    if (auto* holder = TV_MatchData::instance.get()) {
        // The stream time has to be sent while the holder still exists, hence before DestroySelf.
        holder->CalculateAndSendStreamTime("");
        holder->DestroySelf();
    }
}

}  // namespace RIZUVO
