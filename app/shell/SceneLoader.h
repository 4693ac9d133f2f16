#pragma once
// Swaps the lobby and table scenes, loaded additively over the boot scene one at a time, behind the loading
// screen. It holds the mode and id of the game being played, freezes and thaws all input, and honours a launch
// from one of the app's own notifications. A swap asked for while one runs waits for it to finish.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Routine.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "offline/OfflineSession.h"

namespace Korvel {

class SceneLoader final : public engine::Behaviour {
public:
    static constexpr const char* kTableMark = "game_scene";
    static constexpr const char* kLobbyMark = "lobby_scene";

    static inline engine::SceneInstance<SceneLoader> instance;
    /// Written by the lobby before a table loads; the same value the offline table reads.
    static inline GameMode& CurrentGameMode = OfflineSession::CurrentGameMode;
    static inline std::string& CurrentGameID = OfflineSession::CurrentGameID;

    /// Replaces the loaded lobby or table scene (the last one loaded) by `sceneName`.
    void LoadGameScene(const std::string& sceneName,
                       engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait);
    /// Back to the lobby (replacing the first lobby or table scene); with `forceLoad` also when none is loaded.
    void LoadMainMenu(bool forceLoad);
    /// The lobby, then `alternateSceneName` over it.
    void LoadLobbyAndGameScene();
    /// Unloads and loads again the first table scene; nothing when none is loaded.
    void ReloadCurrentGameScene();
    /// false: every raycaster of the loaded scenes off and the time scale 0; true: both back.
    static void ToggleInput(bool state);
    /// A new match id: "KV" and the local time as yyMMddHHmmssff.
    static void GenerateUniqueID();
    static std::string MakeMatchId(const engine::DateTime& localTime);
    int GetLoadCountByScene(const std::string& sceneName) const;
    static bool IsOnlinePlay();
    static bool IsOfflinePlay();
    /// A swap is running (later requests wait for it).
    bool IsReplacing() const;

    std::string m_LobbySceneName;
    std::string alternateSceneName;
    engine::ScreenOrientation m_MainMenuOrientation = engine::ScreenOrientation::Portrait;
    engine::Handle<engine::Slider> m_LoadingSlider;
    engine::DateTime initTime;
    /// (sceneToUnload, sceneToLoad), raised when a replacement has finished.
    engine::Event<std::string, std::string> OnSceneReplace;
    std::map<std::string, int> sceneLoadCounter;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Starts `body` as the one running swap, or keeps `request` to be asked again once the running one ends.
    bool Busy(const std::string& what, std::function<void()> request);
    void StartSwap(engine::Routine body);
    engine::Routine ReplaceSceneCoroutine(std::string sceneToUnload, std::string sceneToLoad,
                                          engine::ScreenOrientation orientation, bool forceLoad);
    engine::Routine LoadLobby(std::string sceneToLoad, engine::ScreenOrientation orientation, bool forceLoad);
    /// True when the scene can be loaded; otherwise logs it and takes the overlay away.
    bool CanLoad(const std::string& sceneName);
    /// The launch data of a notification tap, consumed: true when it asks to resume a saved match.
    bool ConsumeLaunchData();
    static std::string FindLoaded(bool last, bool tablesOnly);

    engine::RoutineId swap_;
    std::function<void()> pending_;
};

}  // namespace Korvel
