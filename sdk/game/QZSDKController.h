#pragma once
// The game's side of the backend SDK: a persistent component of the boot scene that starts the SDK and the
// telemetry recorder, keeps the login data the game reads (profile counters, shop state, experiment variants,
// games started) and sends the player's profile counters and shop changes once the backend login is done.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/routine/Task.h"
#include "platform/json/Json.h"
#include "sdk/game/KorvelPlayerResponse.h"
#include "sdk/game/Reward.h"

namespace QZ {
class PlayerLoadResponse;
}

namespace QZSDK_ {

class QZSDKController final : public engine::Behaviour {
public:
    struct UpdateData {
        std::string key;
        int data = 0;
        bool operator==(const UpdateData&) const = default;
    };

    /// The first controller that woke; null until then.
    static inline engine::SceneInstance<QZSDKController> instance;

    bool IsLoginDone() const { return isLoginDone; }
    bool IsInitialized() const { return isInitialized; }
    const std::optional<platform::json::Tree>& GetShopData() const { return shopData; }
    const std::optional<platform::json::Tree>& GetProfileData() const { return profileData; }
    const std::optional<platform::json::Tree>& GetEconomyData() const { return economy; }

    /// Games the player has started: the login's count, or the stored one while the login holds none.
    int GetGameStart() const;
    int GetStatsIssueExpVariant();
    int GetBannerAndNativeExperiment();
    /// The native-ad experiments; the master one also raises OnNativeMaster with its variant.
    int GetNativeAdsMaster();
    int GetNativeAdsBannerLobby();
    int GetNativeAdsBannerInGame();
    static inline engine::Event<int> OnNativeMaster;
    int GetMultiplayerOnline();
    int GetMultiplayerPrivate();
    int GetOfflineButtonChangeExpVariant();
    int GetInterstitialLoadFrequency();
    int GetAdmobBanner();
    int GetInterstitialAdOnBackButtonExperimentData();
    int GetNativeAdsExitAndSetting();
    int GetNativeAdsBannerRefreshRate();
    /// Reads the stored variant but never stores the login's.
    int GetAvatarAdsRespons();
    /// The cached typed view of the login data; null before the login.
    const KorvelPlayerResponse* getPlayerLoadResponse();

    /// The deep-link route "private_room": joins the linked private table once the login has answered.
    void handleQueryParams(const std::map<std::string, std::string>& queryParams);

    /// Queues a profile counter increment; sent once the login is done, newest first.
    void UpdateDataCounter(const std::string& dataKey, int increment);
    /// Sends one profile text now; dropped before the login is done.
    void UpdateStrData(const std::string& dataKey, const std::string& data);
    void ShopUnlockUpdate(const std::string& type, int id);
    void ShopUsingItem(const std::string& type, int id, int playerID);
    void ShopAdsUpdate(const std::string& type, int id, int adsCount);
    void ResetShopData();

    const std::vector<UpdateData>& PendingDataCounters() const { return UpdateDataList; }

    /// Raised once the login hand-over is applied.
    engine::Event<> LoginDone;

    /// The watch-ad rewards of a login (coinsOnAds, coinsOnBetAds; none when the answer lacks one): the watch-ad
    /// controller subscribes while it is enabled.
    engine::Event<const std::optional<StandaloneFeatures::Reward>&, const std::optional<StandaloneFeatures::Reward>&>
        WatchAdsRewards;
    /// Reads the two rewards of a login answer's data by member name and hands them over.
    void HandOverWatchAdsRewards(const platform::json::Tree& loginData);

    int loginRetryTime = 5;
    /// The longest wait between two logins after failures; the wait starts at loginRetryTime and doubles.
    static constexpr double kMaxLoginRetryWait = 300;
    /// The wait before a refused counter is sent again, doubling up to the cap while refusals go on.
    static constexpr double kCounterRetryWait = 5;
    static constexpr double kMaxCounterRetryWait = 300;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void StartUp();
    engine::Routine LoginRoutine();
    void StartLogin();
    engine::Routine JoinRoutine(std::string code);
    void OnLoginAnswer(const engine::Task<std::shared_ptr<QZ::PlayerLoadResponse>>& task);
    engine::Routine RetryRoutine(double wait);
    /// Applies the answer's data in the hand-over's order; a step whose data or receiver is missing ends it there.
    void HandOver(const std::shared_ptr<QZ::PlayerLoadResponse>& answer);
    void OnShopDataAnswer(std::shared_ptr<QZ::PlayerLoadResponse> answer, std::int64_t coins,
                          const engine::Task<std::shared_ptr<QZ::PlayerLoadResponse>>& shop);
    void HandOverRest(const std::shared_ptr<QZ::PlayerLoadResponse>& answer, std::int64_t coins);
    static void HandOverStopped(const std::exception& e);
    void SendNextCounter();
    void OnCounterAnswer(UpdateData entry, const engine::Task<std::shared_ptr<QZ::PlayerLoadResponse>>& task);
    void SendGameMethod(const std::string& method, const platform::json::Tree& payload);
    void OnGameMethodAnswer(std::string method, platform::json::Tree payload,
                            const engine::Task<std::shared_ptr<QZ::PlayerLoadResponse>>& task);
    int Experiment(const char* key, bool storesValue, bool readsPreference);

    bool isInitialized = false;
    bool loginSuccessfull = false;
    bool isLoginDone = false;
    std::optional<platform::json::Tree> economy;
    std::optional<platform::json::Tree> shopData;
    std::optional<platform::json::Tree> profileData;
    int gameStart = 0;
    std::optional<KorvelPlayerResponse> korvelPlayerResponse;
    std::vector<UpdateData> UpdateDataList;
    bool isCounterValueRunning = false;
    double counterRetryWait_ = 0;
    bool loginPending_ = false;
    double nextLoginRetryWait_ = 0;
};

}  // namespace QZSDK_
