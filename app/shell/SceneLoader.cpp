/*
 * Changes scenes with one coroutine at a time, which fades the loading screen in, unloads the old
 * scene, loads the new one additively and fades out. A request made while a swap runs is kept in
 * pending_, and Update runs it again once the swap has ended. The scenes to replace are recognised
 * by marks in their names. LoadMainMenu also looks at notification launch data, which can send it
 * through LoadLobby instead. The game mode and id are shared with OfflineSession by reference.
 */
#include "app/shell/SceneLoader.h"

#include <algorithm>
#include <cctype>

#include "app/shell/LoadingScreen.h"
#include "cardgame/kit/GameManager.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/GraphicRaycaster.h"
#include "lobby/achievements/AchievementManager.h"
#include "platform/json/Record.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/notifications/LocalNotificationController.h"
#include "telemetry/stats/CounterRow.h"

namespace Korvel {

namespace {

constexpr float kLoadingSliderStart = 0.2f;
constexpr float kMinLoadProgress = 0.2f;
constexpr double kFullBarPause = 0.1;

bool Blank(const std::string& s) {
    // An empty name counts as blank. The unsigned char parameter keeps isspace defined for bytes
    // above 127.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool Contains(const std::string& s, const char* mark) {
    return s.find(mark) != std::string::npos;
}

void CountVisit() {
    QZ::Count({.counter = "visit", .kingdom = "loading_scene", .dispatchImmediate = true});
}

float TransitIn() {
    return LoadingScreen::instance ? LoadingScreen::instance->TransitIn(-1) : 0.0f;
}
float TransitOut() {
    return LoadingScreen::instance ? LoadingScreen::instance->TransitOut(-1) : 0.0f;
}
void SetProgress(float p) {
    if (LoadingScreen::instance) LoadingScreen::instance->SetProgress(p);
}
void ToggleProgressBar(bool on) {
    if (LoadingScreen::instance) LoadingScreen::instance->ToggleProgressBar(on);
}

}  // namespace

void SceneLoader::Awake() {
    instance.Claim(this);
    initTime = engine::DateTime::Now();
    sceneLoadCounter.clear();
    // The second hook looks the instance up at call time, so it does nothing once the loader is
    // gone.
    ZUNDRA_KIT::GameManager::sceneFlow = {[] { GenerateUniqueID(); },
                                          [] {
                                              if (instance) instance->ReloadCurrentGameScene();
                                          }};
}

void SceneLoader::OnDestroy() {
    OnSceneReplace.Clear();
    // Only the current instance takes the hooks down, so a duplicate being destroyed does not cut
    // off the live loader.
    if (instance.get() == this) {
        instance.Release(this);
        ZUNDRA_KIT::GameManager::sceneFlow = {};
    }
}

void SceneLoader::Update() {
    if (pending_ && !IsReplacing()) {
        // The request is moved out and the slot emptied before it runs, because running it may
        // store a new request there.
        auto request = std::move(pending_);
        pending_ = nullptr;
        request();
    }
}

bool SceneLoader::IsReplacing() const {
    return swap_ && IsRoutineRunning(swap_);
}

bool SceneLoader::Busy(const std::string& what, std::function<void()> request) {
    if (!IsReplacing()) return false;
    engine::Debug::LogWarning("SceneLoader: a scene change is running; " + what + " waits for it to finish.");
    // There is one slot: a later request replaces an earlier one, so after asking for a table and
    // then the lobby during a swap, only the lobby is loaded.
    pending_ = std::move(request);
    return true;
}

void SceneLoader::StartSwap(engine::Routine body) {
    StopAllRoutines();
    swap_ = StartRoutine(std::move(body));
}

// With boot, lobby_scene and game_scene loaded in that order, (true, false) gives game_scene,
// (false, false) gives lobby_scene and (false, true) gives game_scene. The result is empty when
// nothing matches.
std::string SceneLoader::FindLoaded(bool last, bool tablesOnly) {
    std::string found;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const std::string& name = engine::SceneManager::GetSceneAt(i)->name();
        if (!Contains(name, kTableMark) && (tablesOnly || !Contains(name, kLobbyMark))) continue;
        found = name;
        if (!last) break;
    }
    return found;
}

void SceneLoader::LoadGameScene(const std::string& sceneName, engine::ScreenOrientation orientation) {
    if (Busy("loading " + sceneName, [this, sceneName, orientation] { LoadGameScene(sceneName, orientation); })) return;
    // With forceLoad false the coroutine stops with an error when no lobby or table is loaded to
    // replace.
    StartSwap(ReplaceSceneCoroutine(FindLoaded(true, false), sceneName, orientation, false));
}

void SceneLoader::LoadMainMenu(bool forceLoad) {
    if (Busy("the lobby", [this, forceLoad] { LoadMainMenu(forceLoad); })) return;
    const std::string toUnload = FindLoaded(false, false);
    StopAllRoutines();
    if (ConsumeLaunchData())
        StartSwap(LoadLobby(m_LobbySceneName, m_MainMenuOrientation, true));
    else
        StartSwap(ReplaceSceneCoroutine(toUnload, m_LobbySceneName, m_MainMenuOrientation, forceLoad));
}

void SceneLoader::LoadLobbyAndGameScene() {
    if (Busy("the lobby and " + alternateSceneName, [this] { LoadLobbyAndGameScene(); })) return;
    swap_ = StartRoutine(LoadLobby(m_LobbySceneName, m_MainMenuOrientation, true));
}

void SceneLoader::ReloadCurrentGameScene() {
    const std::string table = FindLoaded(false, true);
    if (table.empty()) return;
    if (Busy("reloading " + table, [this] { ReloadCurrentGameScene(); })) return;
    // The same name is unloaded and then loaded, so its load count rises with each reload.
    StartSwap(ReplaceSceneCoroutine(table, table, m_MainMenuOrientation, false));
}

// The launch data is read once and cleared whatever it holds, so a bad record cannot fail every later return
// to the lobby.
bool SceneLoader::ConsumeLaunchData() {
    if (!QZ::LocalNotif::onAppLaunchData) {
        engine::Debug::Log("LN Trigger data null");
        return false;
    }
    // Copied out first, since the reset on the next line destroys the record that holds it.
    const std::string text = QZ::LocalNotif::onAppLaunchData->data;
    QZ::LocalNotif::onAppLaunchData.reset();
    if (auto* notifications = QZ::LocalNotif::GetInstance()) notifications->ClearNotifications();
    auto record = platform::json::Decode<QZ::NotificationData>(text);
    const char* kind = record ? QZ::LocalNotifTypeName(record->notifType) : "";
    if (!record || *kind == '\0') {
        engine::Debug::LogError("SceneLoader: launch data of " + std::to_string(text.size()) +
                                " bytes is not a notification record" + (record ? "" : ": " + record.Message()));
        return false;
    }
    QZ::Count({.counter = "local_notif", .count = 2, .kingdom = "interact", .phylum = kind, .classs = "from_start"});
    // Other known kinds are counted too but open the lobby the ordinary way.
    return record->notifType == QZ::LocalNotifType::GameResumeNotif;
}

// Both coroutines ask this before they unload anything. The overlay is faded out here because
// LoadLobby may already have it up when the second scene's name is refused.
bool SceneLoader::CanLoad(const std::string& sceneName) {
    if (engine::SceneManager::IsRegistered(sceneName)) return true;
    engine::Debug::LogError("SceneLoader: scene \"" + sceneName + "\" is not registered; the current scene stays.");
    ToggleProgressBar(false);
    TransitOut();
    return false;
}

engine::Routine SceneLoader::ReplaceSceneCoroutine(std::string sceneToUnload, std::string sceneToLoad,
                                                   engine::ScreenOrientation orientation, bool forceLoad) {
    if (m_LoadingSlider) m_LoadingSlider->SetValue(kLoadingSliderStart);
    if (Blank(sceneToLoad)) {
        engine::Debug::LogError("SceneLoader: SceneToLoad is not valid");
        co_return;
    }
    bool unload = true;
    if (Blank(sceneToUnload)) {
        if (!forceLoad) {
            engine::Debug::LogError("SceneLoader: SceneToUnload is not valid");
            co_return;
        }
        engine::Debug::Log("SceneLoader: SceneToUnload is not valid. Still loading the desired scene.");
        unload = false;
    }
    if (!CanLoad(sceneToLoad)) co_return;
    // Counts attempts: a load that fails later is still counted.
    ++sceneLoadCounter[sceneToLoad];

    // The unload waits for the fade-in, so the old scene disappears behind the overlay.
    co_await engine::WaitForSeconds(TransitIn());
    ToggleProgressBar(true);
    SetProgress(0);
    if (m_LoadingSlider) m_LoadingSlider->gameObject()->SetActive(true);

    if (unload) {
        auto unloading = engine::SceneManager::UnloadSceneAsync(sceneToUnload);
        while (!unloading->IsDone()) {
            SetProgress(unloading->progress() * 0.5f);
            co_await engine::NextFrame();
        }
    }
    CountVisit();
    auto loading = engine::SceneManager::LoadSceneAsync(sceneToLoad, engine::LoadMode::Additive);
    while (!loading->IsDone()) {
        const float p = loading->progress();
        // After an unload the load fills the second half of the bar, so a progress of 0.4 shows as
        // 0.7; without one it has the whole bar, but never less than 0.2.
        SetProgress(unload ? 0.5f + 0.5f * p : std::clamp(p, kMinLoadProgress, 1.0f));
        co_await engine::NextFrame();
    }
    if (!loading->succeeded()) {
        engine::Debug::LogError("SceneLoader: scene \"" + sceneToLoad + "\" could not be loaded.");
        ToggleProgressBar(false);
        co_await engine::WaitForSeconds(TransitOut());
        co_return;
    }
    SetProgress(1);
    co_await engine::WaitForSeconds(kFullBarPause);
    ToggleProgressBar(false);
    co_await engine::WaitForSeconds(TransitOut());

    engine::Debug::Log("SceneLoader: Scene replacement finished!");
    // Raised after the wait for the fade-out; the first name is blank when a forced load had
    // nothing to replace.
    OnSceneReplace.Raise(sceneToUnload, sceneToLoad);
    if (auto* notifications = QZ::LocalNotificationController::Instance()) notifications->isSceneloaded = true;
}

engine::Routine SceneLoader::LoadLobby(std::string sceneToLoad, engine::ScreenOrientation orientation, bool forceLoad) {
    if (auto* achievements = LOBBY::AchievementManager::instance.get())
        achievements->isDirectlyLoadedfromNotification = true;
    if (!CanLoad(sceneToLoad)) co_return;
    ++sceneLoadCounter[sceneToLoad];
    co_await engine::WaitForSeconds(TransitIn());
    CountVisit();
    auto loading = engine::SceneManager::LoadSceneAsync(sceneToLoad, engine::LoadMode::Additive);
    while (!loading->IsDone()) co_await engine::NextFrame();
    if (!loading->succeeded()) {
        engine::Debug::LogError("SceneLoader: scene \"" + sceneToLoad + "\" could not be loaded.");
        co_await engine::WaitForSeconds(TransitOut());
        co_return;
    }
    // The lobby just loaded goes in as the scene to unload, so alternateSceneName takes its place.
    // Awaiting the replacement keeps it part of the same swap, and requests made meanwhile still
    // wait.
    co_await ReplaceSceneCoroutine(sceneToLoad, alternateSceneName, orientation, forceLoad);
}

void SceneLoader::ToggleInput(bool state) {
    for (auto* raycaster : engine::FindObjectsOfType<engine::GraphicRaycaster>()) raycaster->SetEnabled(state);
    engine::Time::SetTimeScale(state ? 1.0f : 0.0f);
}

std::string SceneLoader::MakeMatchId(const engine::DateTime& localTime) {
    // The last two digits are hundredths of a second, so two ids made within the same hundredth
    // are equal.
    return "KV" + localTime.Format("yyMMddHHmmssff");
}

void SceneLoader::GenerateUniqueID() {
    CurrentGameID = MakeMatchId(engine::DateTime::Now());
}

int SceneLoader::GetLoadCountByScene(const std::string& sceneName) const {
    // find is used so that asking about an unknown scene does not add it to the map.
    const auto it = sceneLoadCounter.find(sceneName);
    return it == sceneLoadCounter.end() ? 0 : it->second;
}

bool SceneLoader::IsOnlinePlay() {
    return CurrentGameMode == GameMode::MULTIPLAYER || CurrentGameMode == GameMode::MULTIPLAYERPRIVATETABLE;
}

bool SceneLoader::IsOfflinePlay() {
    // Every mode other than the two multiplayer ones counts as offline.
    return !IsOnlinePlay();
}

}  // namespace Korvel
