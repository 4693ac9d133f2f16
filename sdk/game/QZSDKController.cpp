#include "sdk/game/QZSDKController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/json/Record.h"
#include "sdk/core/QZSDK.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"

namespace QZSDK_ {

void QZSDKController::Awake() {
    // A later controller stays alive; only the first one starts the SDK and becomes the instance.
    if (!instance.TryClaim(this)) return;
    engine::Object::DontDestroyOnLoad(gameObject());
    StartUp();
}

void QZSDKController::OnDestroy() {
    if (instance.get() != this) return;
    QZ::StatsController::ReleaseReference();
    instance.Release(this);
}

void QZSDKController::StartUp() {
    if (isInitialized) return;
    try {
        QZ::QZSDK::Init();
        VerdoCache::Init();
        QZ::QZSDK::InitQZStat(VerdoCache::Duid(), "");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("QZSDKController : SDK start failed | ") + e.what());
        return;
    }
    loginPending_ = true;
    isInitialized = true;
}

void QZSDKController::Start() {
    // Routines run once the controller is live, so the login waits are started here.
    if (!std::exchange(loginPending_, false)) return;
    StartRoutine(LoginRoutine());
}

engine::Routine QZSDKController::LoginRoutine() {
    co_await engine::WaitForSeconds(1);
    // No backend is reachable from this build, so the guest login gives no answer: the last known player id
    // still reaches telemetry, and the controller stays logged out for the run.
    const std::string cachedPid = VerdoCache::Pid();
    if (QZ::StatsController* stats = QZ::StatsController::GetInstance(); stats && !cachedPid.empty())
        stats->setPid(cachedPid);
}

int QZSDKController::GetGameStart() const {
    if (gameStart >= 0) return gameStart;
    return engine::PlayerPrefs::GetInt("gameStart", 0);
}

const KorvelPlayerResponse* QZSDKController::getPlayerLoadResponse() {
    if (korvelPlayerResponse) return &*korvelPlayerResponse;
    const auto& data = QZ::UserManager::SharedController().GetPlayerLoadResponseData();
    if (!data) return nullptr;
    KorvelPlayerResponse view;
    if (!platform::json::FromTree(*data, view)) return nullptr;
    korvelPlayerResponse = std::move(view);
    return &*korvelPlayerResponse;
}

int QZSDKController::Experiment(const char* key, bool storesValue, bool readsPreference) {
    const KorvelPlayerResponse* view = getPlayerLoadResponse();
    if (view && view->experimentData) {
        if (auto it = view->experimentData->find(key); it != view->experimentData->end()) {
            if (storesValue) engine::PlayerPrefs::SetInt(key, it->second);
            return it->second;
        }
    }
    if (readsPreference && engine::PlayerPrefs::HasKey(key)) return engine::PlayerPrefs::GetInt(key, 0);
    return 0;
}

namespace {

std::optional<StandaloneFeatures::Reward> RewardOf(const platform::json::Tree& data, const char* key) {
    if (!data.is_object()) return std::nullopt;
    const auto it = data.find(key);
    if (it == data.end() || !it->is_object()) return std::nullopt;
    StandaloneFeatures::Reward reward;
    if (const auto read = platform::json::FromTree(*it, reward); !read.Ok()) {
        engine::Debug::LogWarning(std::string("QZSDKController : unreadable ") + key + " | " + read.Message());
        return std::nullopt;
    }
    return reward;
}

}  // namespace

void QZSDKController::HandOverWatchAdsRewards(const platform::json::Tree& loginData) {
    WatchAdsRewards.Raise(RewardOf(loginData, "coinsOnAds"), RewardOf(loginData, "coinsOnBetAds"));
}

int QZSDKController::GetStatsIssueExpVariant() {
    return Experiment("Korvel_stat_issue", false, false);
}

int QZSDKController::GetBannerAndNativeExperiment() {
    return Experiment("Korvel_banner_vs_native", true, true);
}

int QZSDKController::GetNativeAdsMaster() {
    const int variant = Experiment("Korvel_native_ads_master", true, true);
    OnNativeMaster.Raise(variant);
    return variant;
}

int QZSDKController::GetNativeAdsBannerLobby() {
    return Experiment("Korvel_native_banner_lobby", true, true);
}

int QZSDKController::GetNativeAdsBannerInGame() {
    return Experiment("Korvel_native_banner_in_game", true, true);
}

void QZSDKController::UpdateDataCounter(const std::string& dataKey, int increment) {
    UpdateDataList.push_back({dataKey, increment});
    if (isLoginDone && !isCounterValueRunning) {
        isCounterValueRunning = true;
        StartRoutine(CounterSender());
    }
}

namespace {

// The member of the local profile copy that a "profile_data/<name>" key mirrors; empty for other keys.
std::string ProfileMember(const std::string& key) {
    const auto slash = key.find('/');
    if (slash == std::string::npos || key.find('/', slash + 1) != std::string::npos) return {};
    return key.substr(0, slash) == "profile_data" ? key.substr(slash + 1) : std::string();
}

}  // namespace

engine::Routine QZSDKController::CounterSender() {
    while (!UpdateDataList.empty()) {
        isCounterValueRunning = true;
        const UpdateData entry = UpdateDataList.back();
        platform::json::Tree payload = {{"profileDataKey", entry.key}, {"profileDataValue", entry.data}};
        auto task = QZ::UserManager::SharedController().callGameMethod("updateDataCount", payload);
        co_await engine::WaitUntil([task] { return task.IsDone(); });
        if (task.Failed()) break;  // no usable session: the entry waits for the next increment
        if (task.Result()) {
            if (const std::string name = ProfileMember(entry.key); !name.empty()) {
                if (!profileData || !profileData->is_object()) profileData = platform::json::Tree::object();
                auto& member = (*profileData)[name];
                member = member.is_number_integer() ? member.get<std::int64_t>() + entry.data
                                                    : static_cast<std::int64_t>(entry.data);
            }
        }
        if (auto it = std::find(UpdateDataList.begin(), UpdateDataList.end(), entry); it != UpdateDataList.end())
            UpdateDataList.erase(it);
    }
    isCounterValueRunning = false;
}

void QZSDKController::UpdateStrData(const std::string& dataKey, const std::string& data) {
    if (!isLoginDone) return;
    StartRoutine(SendGameMethod("updateStrData", {{"profileDataKey", dataKey}, {"profileDataValue", data}}, dataKey));
}

void QZSDKController::ShopUnlockUpdate(const std::string& type, int id) {
    StartRoutine(SendGameMethod("shopUnlockUpdate", {{"type", type}, {"id", id}}, ""));
}

void QZSDKController::ShopUsingItem(const std::string& type, int id, int playerID) {
    StartRoutine(SendGameMethod("shopUsingItem", {{"type", type}, {"id", id}, {"playerid", playerID}}, ""));
}

engine::Routine QZSDKController::SendGameMethod(std::string method, platform::json::Tree payload,
                                                std::string profileKey) {
    auto task = QZ::UserManager::SharedController().callGameMethod(method, payload);
    co_await engine::WaitUntil([task] { return task.IsDone(); });
    if (task.Failed()) {
        try {
            std::rethrow_exception(task.Error());
        } catch (const std::exception& e) {
            engine::Debug::LogError("Game method " + method + " failed: " + e.what());
        }
        co_return;
    }
    if (!task.Result()) co_return;
    if (method == "updateStrData") {
        if (const std::string name = ProfileMember(profileKey); !name.empty()) {
            if (!profileData || !profileData->is_object()) profileData = platform::json::Tree::object();
            (*profileData)[name] = payload["profileDataValue"];
        }
    } else {
        engine::Debug::Log("Avatar Data updated at server!!!");
    }
}

}  // namespace QZSDK_
