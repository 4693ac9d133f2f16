/*
 * Starts the SDK, logs the player in with retries, spreads the login answer over the game's
 * receivers and then sends profile and shop changes to the backend. Control runs through Awake,
 * Start and LoginRoutine to StartLogin; OnLoginAnswer either schedules a retry or enters HandOver,
 * which continues in HandOverRest, directly or after a shop request. Two flags mark the progress:
 * loginSuccessfull once an answer has come, isLoginDone once the whole hand-over has passed.
 * Counter increments go through a list with one call in flight, while the other changes are sent
 * straight away. Experiment getters read the login data through a cached typed view and can fall
 * back to stored preferences.
 */
#include "sdk/game/QZSDKController.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/device/Device.h"
#include "platform/json/Record.h"
#include "sdk/core/QZSDK.h"
#include "sdk/game/KorvelBridge.h"
#include "sdk/game/LoginSinks.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"

namespace QZSDK_ {

void QZSDKController::Awake() {
    // A later controller stays alive; only the first one starts the SDK and becomes the instance. Each one takes
    // the "private_room" route, the latest replacing the earlier.
    if (instance.TryClaim(this)) {
        engine::Object::DontDestroyOnLoad(gameObject());
        StartUp();
    }
    QZ::QZSDK::RegisterURIHandler("private_room", engine::Bind(this, &QZSDKController::handleQueryParams));
}

// A link without "deep_link_value" is ignored silently. While no isRoomCode check is registered,
// every code is answered with the toast.
void QZSDKController::handleQueryParams(const std::map<std::string, std::string>& queryParams) {
    const auto it = queryParams.find("deep_link_value");
    if (it == queryParams.end()) return;
    // Only a code of the private tables' pattern is joined; the lobby's private join checks the same.
    if (LoginSinks::isRoomCode && LoginSinks::isRoomCode(it->second)) {
        StartRoutine(JoinRoutine(it->second));
        return;
    }
    if (LoginSinks::toast) LoginSinks::toast("Wrong Room Code");
}

// The code is taken by value because the routine outlives the caller's parameter map; a reference
// would dangle after the first wait. If the login has already answered, the join happens without
// waiting.
engine::Routine QZSDKController::JoinRoutine(std::string code) {
    // The join waits for the login's answer only, not for the rest of the hand-over.
    while (!loginSuccessfull) co_await engine::WaitForSeconds(0.5);
    if (LoginSinks::joinPrivateRoom) LoginSinks::joinPrivateRoom(code);
}

void QZSDKController::OnDestroy() {
    // Only the controller that claimed the instance ran StartUp, so a later duplicate must leave
    // the telemetry reference and the instance alone when it is destroyed.
    if (instance.get() != this) return;
    QZ::StatsController::ReleaseReference();
    instance.Release(this);
}

// VerdoCache must be initialised before its Duid is read for telemetry. Both flags are set only
// after every step has passed, so when one throws, loginPending_ stays false and Start begins no
// login.
void QZSDKController::StartUp() {
    if (isInitialized) return;
    try {
        QZ::QZSDK::Init(std::make_shared<KorvelBridge>());
        VerdoCache::Init();
        QZ::QZSDK::InitQZStat(VerdoCache::Duid(), "");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("QZSDKController : SDK start failed | ") + e.what());
        return;
    }
    loginPending_ = true;
    isInitialized = true;
}

// A controller that did not run StartUp has loginPending_ false and leaves here. The exchange also
// clears the flag, so the login routine is started once.
void QZSDKController::Start() {
    // Routines run once the controller is live, so the login waits are started here.
    if (!std::exchange(loginPending_, false)) return;
    StartRoutine(LoginRoutine());
}

engine::Routine QZSDKController::LoginRoutine() {
    co_await engine::WaitForSeconds(1);
    // The login starts in a following frame, through the main-thread queue.
    QZ::QZSDK::EnqueueOnMainThread(engine::Bind(this, &QZSDKController::StartLogin));
}

void QZSDKController::StartLogin() {
    try {
        QZ::QZSDK::GetUserMgr()
            .Login(QZ::LoginModes::LOGIN_ANONYMOUS, true, nullptr)
            .Then(engine::Bind(this, &QZSDKController::OnLoginAnswer));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("QZSDKController : Stats init fail | ") + e.what());
    }
}

// A failed task and a task with a null result are treated alike: both lead to the retry below.
void QZSDKController::OnLoginAnswer(const engine::Task<QZ::AnswerPtr>& task) {
    QZ::AnswerPtr answer;
    if (!task.Failed()) answer = task.Result();
    if (answer) {
        HandOver(answer);
        return;
    }
    // The last known player id still reaches telemetry.
    const std::string cachedPid = VerdoCache::Pid();
    if (QZ::StatsController* stats = QZ::StatsController::GetInstance(); stats && !cachedPid.empty())
        stats->setPid(cachedPid);
    // Every failure is retried, with or without network, after a wait that doubles up to a cap.
    const double wait = nextLoginRetryWait_ > 0 ? nextLoginRetryWait_ : loginRetryTime;
    nextLoginRetryWait_ = std::min(wait * 2, kMaxLoginRetryWait);
    StartRoutine(RetryRoutine(wait));
}

engine::Routine QZSDKController::RetryRoutine(double wait) {
    co_await engine::WaitForSeconds(wait);
    // Without network the check repeats every loginRetryTime seconds; the login follows once it returns.
    while (!platform::Device::IsNetworkAvailable()) co_await engine::WaitForSeconds(loginRetryTime);
    // The flag is read again because the waits above can be long and a login may have been
    // answered meanwhile.
    if (!loginSuccessfull) StartLogin();
}

namespace {

using platform::json::Tree;

// Tells presence only, so callers still check the member's type. A value that is not an object has
// no members, which lets callers pass any part of the answer.
bool Has(const Tree& object, const char* member) {
    return object.is_object() && object.contains(member);
}

// A required member of the login data; its absence or a wrong type ends the hand-over.
bool RequiredBool(const Tree& object, const char* member) {
    if (!Has(object, member) || !object[member].is_boolean())
        throw std::runtime_error(std::string("login data lacks the switch \"") + member + "\"");
    return object[member].get<bool>();
}

}  // namespace

// The first half of the hand-over: it stores the ids, the username and the economy, then makes
// sure the shop request has been made before HandOverRest. An exception stops the sequence, but
// what was stored before it stays.
void QZSDKController::HandOver(const QZ::AnswerPtr& answer) {
    const Tree& player = answer->playerData;
    std::int64_t coins = 0;
    try {
        VerdoCache::SetPid(answer->pid);
        VerdoCache::SetDuid(QZ::QZSDK::GetDuid());
        if (QZ::StatsController* stats = QZ::StatsController::GetInstance()) stats->setPid(VerdoCache::Pid());
        // Set before the economy is read, so a hand-over that stops later still releases
        // JoinRoutine and keeps RetryRoutine from logging in again.
        loginSuccessfull = true;
        if (Has(player, "username") && player["username"].is_string())
            VerdoCache::SetUsername(player["username"].get<std::string>());
        // A login without an economy goes on with 0 coins, but an economy without an integer
        // "coins" stops the hand-over.
        if (Has(player, "economy")) {
            economy = player["economy"];
            if (!Has(*economy, "coins") || !(*economy)["coins"].is_number_integer())
                throw std::runtime_error("login economy lacks \"coins\"");
            coins = (*economy)["coins"].get<std::int64_t>();
        }
    } catch (const std::exception& e) {
        HandOverStopped(e);
        return;
    }
    // shopData is filled in HandOverRest and kept, so a later login that finds it set skips the
    // request.
    if (shopData) {
        HandOverRest(answer, coins);
        return;
    }
    // The first login of the run asks for the shop data; its answer is not used.
    try {
        // The answer and the coins are bound to the callback, because HandOver has returned by the
        // time the shop answer arrives.
        QZ::QZSDK::GetUserMgr()
            .callGameMethod("getShopData", nullptr)
            .Then(engine::Bind(this, &QZSDKController::OnShopDataAnswer, answer, coins));
    } catch (const std::exception& e) {
        HandOverStopped(e);
    }
}

void QZSDKController::OnShopDataAnswer(QZ::AnswerPtr answer, std::int64_t coins,
                                       const engine::Task<QZ::AnswerPtr>& shop) {
    // Only a failed task stops the hand-over here; a null result still goes on to HandOverRest.
    if (shop.Failed()) {
        try {
            std::rethrow_exception(shop.Error());
        } catch (const std::exception& e) {
            HandOverStopped(e);
        }
        return;
    }
    HandOverRest(answer, coins);
}

// Only logs. The callers return right after it, so isLoginDone is not set and LoginDone is not
// raised for that login.
void QZSDKController::HandOverStopped(const std::exception& e) {
    engine::Debug::LogError(std::string("QZSDKController : login hand-over stopped | ") + e.what());
}

// The second half of the hand-over, in a fixed order: shop, daily bonus, economy, ad rewards,
// profile, games started. A throw skips the steps that follow, while receivers already called keep
// what they were given.
void QZSDKController::HandOverRest(const QZ::AnswerPtr& answer, std::int64_t coins) {
    const Tree& player = answer->playerData;
    const Tree& data = answer->data;
    try {
        // A login without a shop leaves the earlier shopData in place, and the receiver is called
        // in either case.
        if (Has(player, "shop")) shopData = player["shop"];
        if (LoginSinks::shopData) LoginSinks::shopData(shopData);
        const bool showDailyBonus =
            Has(data, "showDailyBonus") && data["showDailyBonus"].is_boolean() && data["showDailyBonus"].get<bool>();
        std::int64_t dailyReward = 0;
        // The daily bonus is optional in the answer, but once present it needs a receiver that
        // returns a reward; otherwise the hand-over stops.
        if (Has(player, "dailyBonus")) {
            const std::optional<std::int64_t> reward =
                LoginSinks::dailyBonusData ? LoginSinks::dailyBonusData(player["dailyBonus"], showDailyBonus)
                                           : std::nullopt;
            if (!reward) throw std::runtime_error("no daily bonus manager takes the login's daily bonus");
            // The reward is held back from the coins passed on below only while the bonus is to be
            // shown: 1000 coins with a reward of 200 give 800, or 1000 when showDailyBonus is
            // false.
            dailyReward = showDailyBonus ? *reward : 0;
        }
        // Required even when no receiver is registered: without this boolean the hand-over stops
        // here.
        const bool dailyBonusEnable = RequiredBool(data, "dailyBonusEnable");
        if (LoginSinks::enableDailyBonus) LoginSinks::enableDailyBonus(dailyBonusEnable);
        // The step is skipped unless both members and the receiver exist, and only then is
        // "economyEnable" required. A bucket name that is not text is passed on as an empty
        // string.
        if (Has(data, "bucketMapping") && Has(data, "minimumBucketName") && LoginSinks::economy) {
            const bool economyEnable = RequiredBool(data, "economyEnable");
            const Tree& name = data["minimumBucketName"];
            LoginSinks::economy(name.is_string() ? name.get<std::string>() : std::string(), data["bucketMapping"],
                                economyEnable, coins - dailyReward);
        }
        HandOverWatchAdsRewards(data);
        if (Has(player, "profile_data")) profileData = player["profile_data"];
        if (Has(player, "gameStart") && player["gameStart"].is_number_integer()) {
            gameStart = player["gameStart"].get<int>();
            engine::PlayerPrefs::SetInt("gameStart", gameStart);
        }
        // Variants 0 and 1 leave the stack traces setting as it is; 2 and above turn them on.
        if (GetStatsIssueExpVariant() > 1) engine::Debug::SetStackTraces(true);
    } catch (const std::exception& e) {
        HandOverStopped(e);
        return;
    }
    // Set before the event is raised, so a LoginDone subscriber can already send counters and
    // profile texts.
    isLoginDone = true;
    engine::Debug::Log("QZSDKController : login handed over to " + VerdoCache::Pid());
    LoginDone.Raise();
}

int QZSDKController::GetGameStart() const {
    if (gameStart >= 0) return gameStart;
    return engine::PlayerPrefs::GetInt("gameStart", 0);
}

// The view is built on the first call that finds readable login data and reused from then on. A
// failed read is not cached, so the next call tries again. The pointer refers to a member of this
// controller and must not outlive it.
const KorvelPlayerResponse* QZSDKController::getPlayerLoadResponse() {
    if (korvelPlayerResponse) return &*korvelPlayerResponse;
    const auto& data = QZ::UserManager::SharedController().GetPlayerLoadResponseData();
    if (!data) return nullptr;
    KorvelPlayerResponse view;
    if (!platform::json::FromTree(*data, view)) return nullptr;
    korvelPlayerResponse = std::move(view);
    return &*korvelPlayerResponse;
}

// The login's variant wins, then the stored preference if readsPreference allows it, then 0. With
// both switches on, a login variant of 2 is stored, so a later run gets 2 even before its login
// has answered. With both off, the result is 0 until the login data holds the key.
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

// Gives none instead of throwing, so a missing or unreadable reward does not stop the hand-over.
// Only a reward object that cannot be read is logged.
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

// Raised even when both rewards are none, and each reward is read independently of the other.
void QZSDKController::HandOverWatchAdsRewards(const platform::json::Tree& loginData) {
    WatchAdsRewards.Raise(RewardOf(loginData, "coinsOnAds"), RewardOf(loginData, "coinsOnBetAds"));
}

int QZSDKController::GetStatsIssueExpVariant() {
    return Experiment("Korvel_stat_issue", false, false);
}

int QZSDKController::GetBannerAndNativeExperiment() {
    return Experiment("Korvel_banner_vs_native", true, true);
}

// The event is raised on each call, even when the variant has not changed since the last one.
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

int QZSDKController::GetMultiplayerOnline() {
    return Experiment("Korvel_multiplayer_online", true, true);
}

int QZSDKController::GetMultiplayerPrivate() {
    return Experiment("Korvel_multiplayer_private", true, true);
}

int QZSDKController::GetOfflineButtonChangeExpVariant() {
    return Experiment("Korvel_offline_button_change", true, true);
}

int QZSDKController::GetInterstitialLoadFrequency() {
    return Experiment("Korvel_interstitial_ad_frequency", true, true);
}

int QZSDKController::GetAdmobBanner() {
    return Experiment("Korvel_admob_banner", true, true);
}

int QZSDKController::GetInterstitialAdOnBackButtonExperimentData() {
    return Experiment("Korvel_interstitial_ad_on_lobby_exit", true, true);
}

int QZSDKController::GetNativeAdsExitAndSetting() {
    return Experiment("Korvel_native_settings_exit", true, true);
}

int QZSDKController::GetNativeAdsBannerRefreshRate() {
    return Experiment("Korvel_native_banner_refresh_rate", true, true);
}

int QZSDKController::GetAvatarAdsRespons() {
    return Experiment("Korvel_anim_avatar_unlock_ad_count", false, true);
}

// An increment added while a call is in flight is only queued; OnCounterAnswer picks it up. If B
// and C arrive while A is being sent, C goes next and then B.
void QZSDKController::UpdateDataCounter(const std::string& dataKey, int increment) {
    UpdateDataList.push_back({dataKey, increment});
    if (isLoginDone && !isCounterValueRunning) SendNextCounter();
}

namespace {

// The member of the local profile copy that a "profile_data/<name>" key mirrors; empty for other keys.
std::string ProfileMember(const std::string& key) {
    // Exactly one slash is accepted: "profile_data/wins" gives "wins", while "wins" and
    // "profile_data/a/b" give an empty string, which callers take as nothing to mirror.
    const auto slash = key.find('/');
    if (slash == std::string::npos || key.find('/', slash + 1) != std::string::npos) return {};
    return key.substr(0, slash) == "profile_data" ? key.substr(slash + 1) : std::string();
}

void LogFailure(const std::string& method, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Game method " + method + " failed: " + e.what());
    }
}

}  // namespace

void QZSDKController::SendNextCounter() {
    // One call at a time, the newest entry first; the entry leaves the list once the backend accepts it.
    if (UpdateDataList.empty()) {
        isCounterValueRunning = false;
        return;
    }
    // Stays true through the waits after a refusal, so UpdateDataCounter cannot start a second
    // call beside the pending retry.
    isCounterValueRunning = true;
    // Copied, because the list can grow and move its elements before the answer arrives.
    const UpdateData entry = UpdateDataList.back();
    platform::json::Tree payload = {{"profileDataKey", entry.key}, {"profileDataValue", entry.data}};
    try {
        QZ::QZSDK::GetUserMgr()
            .callGameMethod("updateDataCount", payload)
            .Then(engine::Bind(this, &QZSDKController::OnCounterAnswer, entry));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Game method updateDataCount failed: ") + e.what());
        isCounterValueRunning = false;
    }
}

// The entry is the one that was sent, not necessarily the last in the list by now. It is removed
// only on acceptance, so a failed or refused increment is not lost from the list.
void QZSDKController::OnCounterAnswer(UpdateData entry, const engine::Task<QZ::AnswerPtr>& task) {
    if (task.Failed()) {
        // No usable session: the entry waits for the next increment.
        LogFailure("updateDataCount", task.Error());
        isCounterValueRunning = false;
        return;
    }
    if (!task.Result()) {
        // A refused call keeps its entry; the sender tries again after a wait that doubles up to a cap.
        const double wait = counterRetryWait_ > 0 ? counterRetryWait_ : kCounterRetryWait;
        counterRetryWait_ = std::min(wait * 2, kMaxCounterRetryWait);
        StartRoutine(engine::WaitThenCall(wait, engine::Bind(this, &QZSDKController::SendNextCounter)));
        return;
    }
    // An accepted call ends the run of refusals, so the next refusal starts again at
    // kCounterRetryWait.
    counterRetryWait_ = 0;
    if (const std::string name = ProfileMember(entry.key); !name.empty()) {
        if (!profileData || !profileData->is_object()) profileData = platform::json::Tree::object();
        auto& member = (*profileData)[name];
        // Mirrors the accepted increment locally: a member of 4 with an increment of 3 becomes 7,
        // while a missing or non-integer member becomes 3.
        member = member.is_number_integer() ? member.get<std::int64_t>() + entry.data
                                            : static_cast<std::int64_t>(entry.data);
    }
    // Searched by value because increments may have been added since the send. Of two equal
    // entries one is erased, and the other is still sent.
    if (auto it = std::find(UpdateDataList.begin(), UpdateDataList.end(), entry); it != UpdateDataList.end())
        UpdateDataList.erase(it);
    SendNextCounter();
}

void QZSDKController::UpdateStrData(const std::string& dataKey, const std::string& data) {
    if (!isLoginDone) return;
    SendGameMethod("updateStrData", {{"profileDataKey", dataKey}, {"profileDataValue", data}});
}

void QZSDKController::ShopUnlockUpdate(const std::string& type, int id) {
    SendGameMethod("shopUnlockUpdate", {{"type", type}, {"id", id}});
}

void QZSDKController::ShopUsingItem(const std::string& type, int id, int playerID) {
    SendGameMethod("shopUsingItem", {{"type", type}, {"id", id}, {"playerid", playerID}});
}

void QZSDKController::ShopAdsUpdate(const std::string& type, int id, int adsCount) {
    SendGameMethod("shopAdsUpdate", {{"type", type}, {"id", id}, {"adscount", adsCount}});
}

void QZSDKController::ResetShopData() {
    SendGameMethod("restartShopData", nullptr);
}

// The payload is bound to the callback as well as sent, so that OnGameMethodAnswer can copy an
// accepted text into profileData. Nothing is queued or retried here.
void QZSDKController::SendGameMethod(const std::string& method, const platform::json::Tree& payload) {
    try {
        QZ::QZSDK::GetUserMgr()
            .callGameMethod(method, payload)
            .Then(engine::Bind(this, &QZSDKController::OnGameMethodAnswer, method, payload));
    } catch (const std::exception& e) {
        engine::Debug::LogError("Game method " + method + " failed: " + e.what());
    }
}

// The local profile copy changes only after the backend has accepted the text. A null result
// leaves it as it was, without a log entry.
void QZSDKController::OnGameMethodAnswer(std::string method, platform::json::Tree payload,
                                         const engine::Task<QZ::AnswerPtr>& task) {
    if (task.Failed()) {
        LogFailure(method, task.Error());
        return;
    }
    if (!task.Result()) return;
    if (method == "updateStrData") {
        const std::string name = ProfileMember(payload["profileDataKey"].get<std::string>());
        // A key outside "profile_data/<name>" was sent all the same; it just has no local copy to
        // update.
        if (name.empty()) return;
        if (!profileData || !profileData->is_object()) profileData = platform::json::Tree::object();
        (*profileData)[name] = payload["profileDataValue"];
    } else {
        // The shop methods end in this branch; shopData itself is not changed by their answers.
        engine::Debug::Log("Avatar Data updated at server!!!");
    }
}

}  // namespace QZSDK_
