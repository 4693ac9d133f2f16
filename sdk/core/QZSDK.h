#pragma once
// The backend SDK's facade: a persistent component on the object "QZSDK" that hands out the SDK's services
// (telemetry recorder, local notifications) and writes the telemetry to files when the app leaves the foreground.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace QZ {

class LocalNotif;
class StatsController;

class QZSDK final : public engine::Behaviour {
public:
    /// Creates the persistent object "QZSDK" with the facade once; later calls do nothing.
    static void Init();
    /// The facade; throws QZException "Please Initialize QZSDK" before Init.
    static QZSDK& Instance();
    static bool IsInitialized() { return static_cast<bool>(_instance); }

    /// Creates the telemetry recorder once and returns it; failures are raised as QZException.
    static StatsController* InitQZStat(const std::string& duid, const std::string& pid);
    /// The telemetry recorder, or null before InitQZStat.
    static StatsController* StatsInstance();
    /// The local-notification facade, set up on first use.
    static LocalNotif& LNInstance();

    /// Queues an action for the main thread from any thread; actions run in the order added, at most 101 a frame.
    static void EnqueueOnMainThread(std::function<void()> action);
    /// The network reachability the game-server watchdog reads: the device's, at every read.
    static int platformSpecificNetworkState();

private:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    /// Writes the telemetry files and tells the background helpers; `startUploader` starts the desktop uploader.
    void BackgroundHandOff(bool startUploader);
    static void StartUp();
    static void OnQueueOverflow(std::size_t remaining);

    static inline engine::Handle<QZSDK> _instance;
};

}  // namespace QZ
