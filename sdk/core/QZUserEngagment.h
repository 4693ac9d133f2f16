#pragma once
// The link to the customer-engagement service and the engagement channel to the backend. `EngagementEngine`
// sets the service up from the SDK settings when it wakes, logs the user in with the device id when it starts
// and switches every channel's timers off in the background and at quit. `QZUserEngagmentMgr` owns the engine
// and the channel "userEngagement", whose batches go to the backend's engagement path.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/json/Json.h"
#include "telemetry/stats/QZPushToServer.h"

namespace QZ {

class IUserEngagementEngine {
public:
    virtual ~IUserEngagementEngine() = default;
    virtual std::string GetID() = 0;
    virtual void SendEvent(const std::string& eventName) = 0;
    virtual void SendEvent(const std::string& eventName, const platform::json::Tree& properties) = 0;
    virtual void AddOrUpdateUserProps(const std::map<std::string, std::string>* properties) = 0;
    virtual void RecordChargedEventWithDetailsAndItems(const platform::json::Tree& chargeDetails,
                                                       const platform::json::Tree& items) = 0;
};

class EngagementEngine final : public engine::Behaviour, public IUserEngagementEngine {
public:
    std::string GetID() override;
    std::string GetCleverTapID() { return GetID(); }
    void SendEvent(const std::string& eventName) override;
    void SendEvent(const std::string& eventName, const platform::json::Tree& properties) override;
    void AddOrUpdateUserProps(const std::map<std::string, std::string>* properties) override;
    void addOrUpdateUserProps(const std::map<std::string, std::string>* properties) {
        AddOrUpdateUserProps(properties);
    }
    void RecordChargedEventWithDetailsAndItems(const platform::json::Tree& chargeDetails,
                                               const platform::json::Tree& items) override;

    int CLEVERTAP_DEBUG_LEVEL = 0;
    bool CLEVERTAP_ENABLE_PERSONALIZATION = true;
    bool CLEVERTAP_INITIALIZE_INBOX = true;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    std::mutex idMutex_;  // the id is read by the logins' workers
    std::string _cleverTapId;
};

/// The service's account set-up.
class QZUserEngagment {
public:
    /// Initialises the service from the settings and makes its three notification channels; a missing account
    /// id or token fails with the settings' error.
    static void OnAwakeCalled();
};

class QZUserEngagmentMgr {
public:
    /// The shared manager, made over `engine` on the first call; later calls return it. A settings problem of
    /// the channel (no age limit, a count limit that is no 16-bit number) fails with its error.
    static QZUserEngagmentMgr* CreateUserEngagmentInstance(IUserEngagementEngine* engine);
    static QZUserEngagmentMgr* GetInstance();
    /// The channel, or null before the manager was made.
    static QZPushToServer* PushToServer() { return pushToServerInstance.get(); }
    /// Drops the manager and its channel (tests).
    static void ResetForTests();

    /// The service's id for the user; "" before the engine's start or without an engine.
    std::string GetUserEngagementID();
    /// Queues the event on the backend channel.
    void SendEvent(const std::string& eventName, const platform::json::Tree& properties = nullptr);
    /// Sends the event straight to the service.
    void SendImmediateEvent(const std::string& eventName, const platform::json::Tree& properties = nullptr);
    void AddOrUpdateUserProps(const std::map<std::string, std::string>* properties);
    void RecordChargedEventWithDetailsAndItems(const platform::json::Tree& chargeDetails,
                                               const platform::json::Tree& items);

    /// The engine going away.
    void ForgetEngine(IUserEngagementEngine* engine);

private:
    explicit QZUserEngagmentMgr(IUserEngagementEngine* engine);

    IUserEngagementEngine* _gameobj;
    static inline std::unique_ptr<QZUserEngagmentMgr> _userEngagmentInstance;
    static inline std::unique_ptr<QZPushToServer> pushToServerInstance;
};

}  // namespace QZ
