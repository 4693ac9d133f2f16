/*
 * Keeps the player's session record and gets it filled by a guest login, a social login or a check
 * of the saved session. The backend calls of these run on workers; answers of logins and game
 * methods pass through handleOrbekServerResponse, which merges them into the record, and listeners
 * and the game's callback are told. Game and friend calls need a usable session, and a call
 * answered with Not_allowed leads to one new login and one repeat. mutex_ guards the shared state
 * and is locked again by methods called under it, so it has to be recursive.
 */
#include "sdk/session/UserManager.h"

#include "platform/device/Device.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/api/OrbekApiCalls.h"
#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/CrashlyticsUtils.h"
#include "sdk/base/DiskCacheHandler.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"
#include "sdk/base/QZSecurity.h"
#include "sdk/base/Utility.h"
#include "telemetry/stats/StatsController.h"

namespace QZ {

namespace {

constexpr const char* kModule = "UserManager";

// Guards the two process-wide values below. initializeLoginFlow asks for them while it holds
// mutex_, so the order is mutex_ first, then this one; nothing run under staticMutex may lock
// mutex_.
std::mutex staticMutex;
std::string duidValue;
std::string pnToken;

void Count(const std::string& kingdom) {
    Utility::sendStats("preloader", 1, kingdom, "", "", "", "");
}

// The reverse of LoginModeName for the three real modes. "NONE", an empty text and unknown names
// give no mode, which makes AutoLogin stop.
std::optional<LoginModes> ModeFromName(const std::string& name) {
    for (LoginModes mode : {LoginModes::LOGIN_ANONYMOUS, LoginModes::LOGIN_FACEBOOK, LoginModes::LOGIN_APPLE})
        if (LoginModeName(mode) == name) return mode;
    return std::nullopt;
}

std::exception_ptr Failure(const std::string& message) {
    return std::make_exception_ptr(QZException(message));
}

}  // namespace

// These names are also stored on disk by saveCache and read back through ModeFromName; renaming
// one would make sessions saved under it unusable.
std::string LoginModeName(LoginModes mode) {
    switch (mode) {
        case LoginModes::LOGIN_ANONYMOUS:
            return "LOGIN_ANONYMOUS";
        case LoginModes::LOGIN_FACEBOOK:
            return "LOGIN_FACEBOOK";
        case LoginModes::LOGIN_APPLE:
            return "LOGIN_APPLE";
        case LoginModes::NONE:
            break;
    }
    return "NONE";
}

UserManager& UserManager::SharedController() {
    static UserManager manager;
    return manager;
}

UserManager::UserManager() {
    // Functions are handed over, not values, so the pid is looked up when it is asked for. The
    // second one goes through SharedController, whose static is still being built here, so it must
    // not be called before this constructor ends.
    QZSecurity::SetIdentitySources([] { return GenerateDuid(); }, [] { return SharedController().GetPid(); });
    AskInstallReferrer();
}

void UserManager::AskInstallReferrer() {
    // If the answer comes after a login request has gone out, that login was sent without referrer
    // data.
    platform::vendors::InstallReferrerStandIn::Shared().Request(
        [this](const platform::vendors::InstallReferrerAnswer& answer) { setInstallReferrerData(answer); });
}

std::string UserManager::GenerateDuid() {
    std::lock_guard lock(staticMutex);
    // Asked of the device once and then kept; an empty answer is asked for again on the next call.
    if (duidValue.empty()) duidValue = platform::Device::DeviceUniqueId();
    return duidValue;
}

std::string UserManager::getAuditInfo() {
    std::lock_guard lock(mutex_);
    // Built on first use as four lines: operating system, model, name and type. ResetForTests
    // empties the text, which makes the next call build it anew.
    if (auditSystemInfo.empty()) {
        const platform::DeviceInfo info = platform::Device::Info();
        auditSystemInfo =
            info.operatingSystem + "\n" + info.deviceModel + "\n" + info.deviceName + "\n" + info.deviceType;
    }
    return auditSystemInfo;
}

void UserManager::setPNToken(const std::string& token) {
    std::lock_guard lock(staticMutex);
    pnToken = token;
}

std::string UserManager::getPNToken() {
    std::lock_guard lock(staticMutex);
    return pnToken;
}

void UserManager::setInstallReferrerData(const platform::vendors::InstallReferrerAnswer& answer) {
    std::optional<InstallReferrerDetails> details;
    std::string exceptionMessage = answer.exceptionMessage;
    // Details count only when no error came and the tree can be read. A failed read drops the
    // half-filled record, and its message takes the place of the answer's.
    if (answer.error.empty() && answer.details) {
        details.emplace();
        if (auto read = platform::json::FromTree(*answer.details, *details); !read) {
            details.reset();
            exceptionMessage = read.Message();
        }
    }
    if (!details) {
        QZLogger::error(kModule, "error getting referrer data: possibly installed without link");
        if (!exceptionMessage.empty()) QZLogger::error(kModule, "Exception message: " + exceptionMessage);
        // Details from an earlier answer stay in place.
        return;
    }
    details->Error = std::nullopt;  // never sent
    std::lock_guard lock(mutex_);
    installReferrerDetails = std::move(details);
}

// ---- state ----

std::string UserManager::GetPid() const {
    std::lock_guard lock(mutex_);
    // Empty until the backend has answered: a pid that AutoLogin loaded from the cache is not
    // reported by itself.
    return userProfileData && userProfileData->orbekResponse ? userProfileData->orbekResponse->pid : std::string();
}

bool UserManager::IsOnlineLoggedIn() const {
    std::lock_guard lock(mutex_);
    // Unlike IsSessionUsable this also gives false while a saved session is being checked, but it
    // does not look at the login mode.
    return !m_login_in_process && !sessionCheckInProcess_ && userProfileData && userProfileData->orbekResponse;
}

LoginModes UserManager::GetLoginMode() const {
    std::lock_guard lock(mutex_);
    return currentLoginModes;
}

bool UserManager::isLoginInProgress() const {
    std::lock_guard lock(mutex_);
    return m_login_in_process;
}

AnswerPtr UserManager::GetPlayerLoadResponse() const {
    std::lock_guard lock(mutex_);
    return userProfileData ? userProfileData->orbekResponse : nullptr;
}

std::optional<platform::json::Tree> UserManager::GetPlayerLoadResponseData() const {
    AnswerPtr answer = GetPlayerLoadResponse();
    if (!answer || answer->data.is_null()) return std::nullopt;
    return answer->data;
}

std::shared_ptr<QZSDKPlayer> UserManager::GetPlayerObject() {
    std::lock_guard lock(mutex_);
    if (!userProfileData || !userProfileData->orbekResponse) return nullptr;
    auto player = userProfileData->orbekResponse->getPlayer<QZSDKPlayer>();
    // The token comes from the session record, which keeps the one with the later expiry, and not
    // from the player data of the answer.
    player->accessToken = userProfileData->access_token;
    return player;
}

void UserManager::setPlayerData(const platform::json::Tree& tree) {
    std::lock_guard lock(mutex_);
    // Without an answer to hold it, the tree is dropped silently.
    if (userProfileData && userProfileData->orbekResponse) userProfileData->orbekResponse->setPlayerData(tree);
}

std::string UserManager::getServerCountry() const {
    std::lock_guard lock(mutex_);
    return userProfileData ? userProfileData->auditInfo.serverCountry.value_or("") : std::string();
}

void UserManager::RegisterLoginCallBack(std::function<void(const AnswerPtr&)> callback) {
    std::lock_guard lock(mutex_);
    gameLoginCallBack = std::move(callback);
}

void UserManager::AddListener(const QZListener& listener) {
    QZObservable::Instance().RegisterListener(listener, QZObservableType::Login);
}

void UserManager::RemoveListener(const QZListener& listener) {
    QZObservable::Instance().UnregisterListener(listener, QZObservableType::Login);
}

void UserManager::SendDataToObservable(const std::any& data) {
    QZObservable::Instance().ExecuteListener(data, QZObservableType::Login);
}

void UserManager::Callback(const AnswerPtr& result) {
    // Copied under the lock and called outside it, so the game's code does not hold up other users
    // of the session and may register another callback.
    std::function<void(const AnswerPtr&)> callback;
    {
        std::lock_guard lock(mutex_);
        callback = gameLoginCallBack;
    }
    if (callback) callback(result);
}

void UserManager::HandleException(const std::exception& e) {
    Utility::HandleOrbekException(
        e, [this](const std::any& data) { SendDataToObservable(data); }, Crashlytics_Action::Login);
}

// ---- login ----

void UserManager::initializeLoginFlow(LoginModes mode) {
    std::lock_guard lock(mutex_);
    currentLoginModes = mode;
    m_login_in_process = true;
    // A login starts from an empty record, so nothing of an earlier player is mixed in. The one
    // exception is an Apple login with a record present, which keeps it and just overwrites the
    // fields below.
    if (!(mode == LoginModes::LOGIN_APPLE && userProfileData)) userProfileData = std::make_unique<UserProfileData>();
    userProfileData->duid = GenerateDuid();
    userProfileData->login_mode = LoginModeName(mode);
    userProfileData->auditInfo = AuditInfo(getAuditInfo(), getPhoneNumber(), getPNToken());
    userProfileData->gameData = "";
}

// Starts a login and finishes the task with the session's answer, or with null when the login
// failed, was cancelled or another one is running. The task itself fails when the record cannot be
// prepared. With initialize false the present record is used again.
engine::Task<AnswerPtr> UserManager::Login(LoginModes mode, bool initialize, const platform::json::Tree&) {
    engine::Task<AnswerPtr>::Source source;
    std::string duid;
    AuditInfo audit;
    platform::json::Tree gameData;
    {
        // The test and the setting of the flag share one lock, so of two simultaneous callers only
        // one goes on.
        std::lock_guard lock(mutex_);
        if (m_login_in_process) return engine::Task<AnswerPtr>::FromResult(nullptr);
        try {
            if (initialize) initializeLoginFlow(mode);
            if (!userProfileData) throw QZException("No session record to log in with");
            m_login_in_process = true;
            currentLoginModes = mode;
        } catch (...) {
            // initializeLoginFlow raises the flag before it builds the record; left standing after
            // a throw, it would turn every later login away.
            m_login_in_process = false;
            source.SetError(std::current_exception());
            return source.task();
        }
        // Copies for the worker, since a Logout may delete the record while the request runs.
        duid = userProfileData->duid;
        audit = userProfileData->auditInfo;
        gameData = userProfileData->gameData;
    }
    if (mode == LoginModes::LOGIN_FACEBOOK) {
        LoginFacebook(source);
        return source.task();
    }
    if (mode != LoginModes::LOGIN_ANONYMOUS) {
        // No sign-in of this mode is built: it gives no answer.
        FinishLogin(nullptr, mode, source);
        return source.task();
    }
    Count("guestlogin");
    auto work =
        engine::Task<Attempt>::Run([this, duid, audit, gameData] { return LoginAnonymous(duid, audit, gameData); });
    work.Then([this, mode, source](const engine::Task<Attempt>& done) {
        // An Attempt carries its error as a value, so the result can be read without asking
        // whether the task failed.
        const Attempt& attempt = done.Result();
        if (attempt.error) {
            try {
                std::rethrow_exception(attempt.error);
            } catch (const std::exception& e) {
                QZLogger::error(kModule, e);
                // Reported before FinishLogin, which sees just a null answer and does not know the
                // reason.
                HandleException(e);
            }
        }
        FinishLogin(attempt.answer, mode, source);
    });
    return source.task();
}

// Runs on a worker. The social id and texts are left empty, which sets this call apart from the
// one in SendFbData. Exceptions are caught into the Attempt, including those raised while the
// answer is merged.
UserManager::Attempt UserManager::LoginAnonymous(std::string duid, AuditInfo audit, platform::json::Tree gameData) {
    Attempt attempt;
    try {
        std::optional<InstallReferrerDetails> referrer;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock because setInstallReferrerData can replace it meanwhile.
            referrer = installReferrerDetails;
        }
        AnswerPtr answer =
            OrbekApiCalls::GetInstance().userLoadOrCreate(duid, "", 0, "", "", audit, gameData, referrer);
        if (answer) attempt.answer = handleOrbekServerResponse(answer);
    } catch (...) {
        attempt.error = std::current_exception();
    }
    return attempt;
}

// Common end of the logins, except for a cancelled social one. An answer is saved, then announced
// to the listeners, then given to the game's callback; without one the session is logged out and
// the callback hears null.
void UserManager::FinishLogin(AnswerPtr result, LoginModes mode, const engine::Task<AnswerPtr>::Source& source) {
    try {
        {
            std::lock_guard lock(mutex_);
            // Cleared first, so that a listener or callback may already use the session;
            // IsSessionUsable refuses while the flag is set.
            m_login_in_process = false;
        }
        if (result) {
            // saveCache skips empty values, so the section is emptied first; otherwise entries of
            // the former player could remain.
            DiskCacheHandler::getInstance().deleteSection(kSection);
            saveCache();
            SendDataToObservable(LoginResponse(result, LoginModeName(mode)));
        } else {
            Logout();
        }
        Callback(result);
    } catch (const std::exception& e) {
        QZLogger::fatal(kModule, e.what());
        HandleException(e);
        // A throwing listener or callback turns the result to null, but the task still finishes.
        result = nullptr;
    }
    source.SetResult(result);
}

// Merges an answer into the session and returns the session's current answer. Null changes nothing
// and gives back what is there, which FinishAutoLogin relies on. The whole merge runs under
// mutex_, so that readers taking the lock do not see half of it.
AnswerPtr UserManager::handleOrbekServerResponse(const AnswerPtr& answer) {
    std::lock_guard lock(mutex_);
    if (!answer) return userProfileData ? userProfileData->orbekResponse : nullptr;
    // Possible when a Logout removed the record while the request was running.
    if (!userProfileData) throw QZException("No session to take the answer");
    const platform::json::Tree& player = answer->playerData;
    // Checked before the first change, so an answer without a text token or a whole-number expiry
    // leaves the session untouched.
    if (!player.is_object() || !player.contains("accessToken") || !player["accessToken"].is_string() ||
        !player.contains("expiryTime") || !player["expiryTime"].is_number_integer())
        throw QZException("The answer's player data lacks the token or its expiry");
    answer->accessToken = player["accessToken"].get<std::string>();
    answer->expiryTime = player["expiryTime"].get<std::int64_t>();
    UserProfileData& session = *userProfileData;
    session.pid = answer->pid;
    // Taken before the tokens are matched below, so the raw text shows the answer's own token and
    // expiry.
    session.orbekResponseRawJsonString = platform::json::Encode(*answer);
    // The token that lasts longer wins. With a session expiry of 2000, an answer of 2500 brings
    // its token in, while one of 1500 is given the session's token and 2000. On a tie the
    // session's token stays.
    if (session.expiryTime < answer->expiryTime) {
        session.access_token = answer->accessToken;
        session.expiryTime = answer->expiryTime;
    }
    // Both now hold the same pair, so callGameMethod can take the token for its repeat from the
    // login's answer.
    answer->accessToken = session.access_token;
    answer->expiryTime = session.expiryTime;
    session.orbekResponse = answer;
    QZServerConfigMgr::getInstance().updateConfigs(answer->configs);
    auto typed = answer->getPlayer<QZSDKPlayer>();
    if (StatsController* stats = StatsController::GetInstance()) {
        // Only an empty pid is filled in; one that is already there is not replaced by a later
        // player's.
        if (stats->GetPid().empty()) stats->setPid(typed->pid);
        if (typed->audit && typed->audit->serverCountry)
            stats->SetCountry(typed->audit->serverCountryCode.value_or(""));
    }
    // Kept in the session's audit info, which goes along with later requests and feeds
    // getServerCountry.
    if (typed->audit) {
        session.auditInfo.serverCountry = typed->audit->serverCountry;
        session.auditInfo.serverCity = typed->audit->serverCity;
    }
    if (currentLoginModes == LoginModes::LOGIN_APPLE && typed->appleUserData)
        session.appleUserData = std::make_shared<AppleData>(*typed->appleUserData);
    return session.orbekResponse;
}

// Writes the four values that AutoLogin reads back. They are copied under the lock and written
// after it, so disk work holds up nobody who needs the session.
void UserManager::saveCache() {
    UserProfileData copy;
    {
        std::lock_guard lock(mutex_);
        if (!userProfileData) return;
        copy.login_mode = userProfileData->login_mode;
        copy.pid = userProfileData->pid;
        copy.access_token = userProfileData->access_token;
        copy.duid = userProfileData->duid;
    }
    DiskCacheHandler& cache = DiskCacheHandler::getInstance();
    // An empty value is not written and leaves an older entry as it is.
    for (const auto& [entry, value] : {std::pair<const char*, const std::string&>{"login_mode", copy.login_mode},
                                       {"pid", copy.pid},
                                       {"access_token", copy.access_token},
                                       {"duid", copy.duid}})
        if (!value.empty()) cache.UpdateData(kSection, entry, value);
}

// Ends the session in memory and on disk. The device id and push token stay, as they belong to the
// process.
void UserManager::Logout() {
    DiskCacheHandler::getInstance().deleteSection(kSection);
    {
        std::lock_guard lock(mutex_);
        // Must come before the mode is reset, because the mode decides whether the social SDK is
        // signed out too.
        if (currentLoginModes == LoginModes::LOGIN_FACEBOOK && fbLogin) fbLogin->FacebookLogout();
        currentLoginModes = LoginModes::NONE;
        userProfileData.reset();
    }
    QZSecurity::PurgeSecurityData();
}

// ---- saved session ----

engine::Task<AnswerPtr> UserManager::AutoLogin(const platform::json::Tree& gameData) {
    // Loads the saved session and has the backend check it. Without a usable saved session the
    // task ends with null and the game's callback is not called, so the caller must look at the
    // result.
    engine::Task<AnswerPtr>::Source source;
    {
        std::lock_guard lock(mutex_);
        // A record already present keeps its audit info and game data; just the cached fields are
        // overwritten.
        if (!userProfileData) {
            userProfileData = std::make_unique<UserProfileData>();
            userProfileData->auditInfo = AuditInfo(getAuditInfo(), getPhoneNumber(), getPNToken());
            userProfileData->gameData = gameData.is_null() ? platform::json::Tree("") : gameData;
        }
    }
    Count("autologin");
    std::string modeName;
    try {
        DiskCacheHandler& cache = DiskCacheHandler::getInstance();
        // The values are read into locals before the record is touched, so a failing read leaves
        // it unchanged.
        modeName = cache.Value(kSection, "login_mode");
        const std::string pid = cache.Value(kSection, "pid");
        platform::vendors::CrashReporterStandIn::Shared().SetCustomKey("cached_pid", pid);
        const std::string duid = cache.Value(kSection, "duid", "");
        const std::string token = cache.Value(kSection, "access_token");
        std::lock_guard lock(mutex_);
        userProfileData->login_mode = modeName;
        userProfileData->pid = pid;
        userProfileData->duid = duid;
        userProfileData->access_token = token;
    } catch (const std::exception& e) {
        HandleException(e);
        source.SetResult(nullptr);
        return source.task();
    }
    LoginModes mode = LoginModes::NONE;
    {
        std::lock_guard lock(mutex_);
        const auto parsed = ModeFromName(modeName);
        // Both are needed: the device id goes into the check, and the mode picks the new login if
        // the check is refused.
        if (userProfileData->duid.empty() || modeName.empty() || !parsed) {
            source.SetResult(nullptr);
            return source.task();
        }
        mode = *parsed;
        currentLoginModes = mode;
        // Raised before the check starts, so IsOnlineLoggedIn stays false until the backend has
        // decided.
        sessionCheckInProcess_ = true;
    }
    ValidateFromOrbek(mode, source);
    return source.task();
}

// Three ends are possible: a failed call gives null without a logout, an answer goes on to
// FinishAutoLogin, and an empty answer leads to a full login whose result goes there too.
void UserManager::ValidateFromOrbek(LoginModes mode, const engine::Task<AnswerPtr>::Source& source) {
    std::string pid, duid, token;
    AuditInfo audit;
    {
        std::lock_guard lock(mutex_);
        pid = userProfileData->pid;
        duid = userProfileData->duid;
        token = userProfileData->access_token;
        audit = userProfileData->auditInfo;
    }
    // The check runs on a worker, never on the thread that asked for it (the frame loop keeps running).
    auto check = engine::Task<AnswerPtr>::Run(
        [pid, duid, token, audit] { return OrbekApiCalls::GetInstance().userLogin(pid, duid, token, audit, true); });
    check.Then([this, mode, source](const engine::Task<AnswerPtr>& done) {
        if (done.Failed()) {
            {
                std::lock_guard lock(mutex_);
                // Lowered before the failure is reported, so a listener does not find a check
                // still running.
                sessionCheckInProcess_ = false;
            }
            try {
                std::rethrow_exception(done.Error());
            } catch (const std::exception& e) {
                QZLogger::error(kModule, e);
                HandleException(e);
            }
            source.SetResult(nullptr);
            return;
        }
        AnswerPtr answer = done.Result();
        if (answer) {
            FinishAutoLogin(answer, mode, source);
            return;
        }
        // The backend refused the saved session: a full new login with the cached mode.
        {
            std::lock_guard lock(mutex_);
            // Login raises m_login_in_process itself, so the check's own flag is no longer needed.
            sessionCheckInProcess_ = false;
        }
        Login(mode, true).Then([this, mode, source](const engine::Task<AnswerPtr>& login) {
            if (login.Failed()) {
                try {
                    std::rethrow_exception(login.Error());
                } catch (const std::exception& e) {
                    QZLogger::error(kModule, e);
                    HandleException(e);
                }
                source.SetResult(nullptr);
                return;
            }
            FinishAutoLogin(login.Result(), mode, source);
        });
    });
}

// With no answer (the full login after a refused check failed too) nothing is announced, and the result is the
// session's current answer, if any; the callback hears it either way.
void UserManager::FinishAutoLogin(AnswerPtr answer, LoginModes mode, const engine::Task<AnswerPtr>::Source& source) {
    AnswerPtr result;
    try {
        saveCache();
        if (answer) SendDataToObservable(LoginResponse(answer, LoginModeName(mode)));
        result = handleOrbekServerResponse(answer);
        {
            std::lock_guard lock(mutex_);
            // Lowered before the callback, so the game finds IsOnlineLoggedIn true when it is
            // called with an answer.
            sessionCheckInProcess_ = false;
        }
        Callback(result);
    } catch (const std::exception& e) {
        {
            std::lock_guard lock(mutex_);
            // The throw may have come before the flag was lowered above; left up, it would keep
            // IsOnlineLoggedIn false.
            sessionCheckInProcess_ = false;
        }
        QZLogger::error(kModule, e);
        HandleException(e);
        result = nullptr;
    }
    source.SetResult(result);
}

// The same as AutoLogin unless a test has set its own function.
engine::Task<AnswerPtr> UserManager::ReloadUser() {
    std::function<AnswerPtr()> reload;
    {
        std::lock_guard lock(mutex_);
        reload = reloadForTests_;
    }
    if (!reload) return AutoLogin(nullptr);
    engine::Task<AnswerPtr>::Source source;
    engine::Task<AnswerPtr>::Run(std::move(reload)).Then([this, source](const engine::Task<AnswerPtr>& done) {
        if (done.Failed()) {
            source.SetError(done.Error());
            return;
        }
        const AnswerPtr& answer = done.Result();
        // The record is replaced by one built from the answer's pid, token and expiry, so the
        // result is that new answer and not the object the function gave.
        if (answer) SetLoginRecordForTests(answer->pid, answer->accessToken, answer->expiryTime);
        source.SetResult(answer ? GetPlayerLoadResponse() : nullptr);
    });
    return source.task();
}

// ---- game methods ----

engine::Task<AnswerPtr> UserManager::callGameMethod(const std::string& methodName, const platform::json::Tree& payload,
                                                    const std::vector<FormFileData>& files) {
    // Calls a backend method for the game. A missing session makes the task fail; later failures
    // end it with null after HandleException. Only Not_allowed leads to a new login, and then the
    // call is repeated once.
    engine::Task<AnswerPtr>::Source source;
    std::string pid, duid, token;
    std::optional<std::string> snid;
    AuditInfo audit;
    LoginModes mode;
    bool usable = false;
    {
        // The test and the copies share one lock, so the session cannot go away between them.
        std::lock_guard lock(mutex_);
        usable = IsSessionUsable();
        if (usable) {
            pid = userProfileData->orbekResponse->pid;
            duid = userProfileData->duid;
            snid = userProfileData->snid;
            token = userProfileData->access_token;
            audit = userProfileData->auditInfo;
        }
        mode = currentLoginModes;
    }
    if (!usable) {
        SendDataToObservable(ErrorResponse("Please login first"));
        source.SetError(Failure("At callGameMethod : Please login first"));
        return source.task();
    }
    // The token is the only argument because it is the one thing a repeat changes; the rest is
    // copied into the lambda and outlives this call.
    auto send = [methodName, payload, pid, duid, snid, audit, files](const std::string& accessToken) {
        return engine::Task<Attempt>::Run([=] {
            Attempt attempt;
            try {
                attempt.answer = OrbekApiCalls::GetInstance().userCallMethods(methodName, payload, pid, accessToken,
                                                                              duid, snid, audit, &files);
            } catch (...) {
                attempt.error = std::current_exception();
            }
            return attempt;
        });
    };
    send(token).Then([this, methodName, mode, source, send](const engine::Task<Attempt>& first) {
        Attempt attempt = first.Result();
        if (!attempt.error) {
            FinishMethod(methodName, attempt, source);
            return;
        }
        bool renew = false;
        try {
            std::rethrow_exception(attempt.error);
        } catch (const QZException& e) {
            QZLogger::warn(kModule, "Exception occured while calling userCallMethods " + methodName + " " + e.what());
            // Not_allowed alone is answered with a new login; other QZExceptions end as not
            // authenticated.
            renew = e.apiError() && e.apiError()->errorCode == ApiErrorCode::Not_allowed;
        } catch (const std::exception&) {
            // Errors of other kinds skip the login and reach HandleException as they are.
            FinishMethod(methodName, attempt, source);
            return;
        }
        const auto unauthenticated = [this, methodName, source] {
            SendDataToObservable(ErrorResponse("Not able to authenticate"));
            FinishMethod(methodName, {nullptr, Failure("Not able to authenticate")}, source);
        };
        if (!renew) {
            unauthenticated();
            return;
        }
        // Uses the mode remembered at the start. If another login is running, Login gives null and
        // this call ends as not authenticated.
        Login(mode, true).Then([this, methodName, source, send, unauthenticated](const engine::Task<AnswerPtr>& login) {
            AnswerPtr fresh = login.Failed() ? nullptr : login.Result();
            if (!fresh) {
                unauthenticated();
                return;
            }
            QZLogger::debug(kModule, "Retrying the userCallMethods, with fresh accessToken " + methodName);
            send(fresh->accessToken).Then([this, methodName, source](const engine::Task<Attempt>& retry) {
                // The second result is final, even if it is Not_allowed again, so there is no
                // loop.
                FinishMethod(methodName, retry.Result(), source);
            });
        });
    });
    return source.task();
}

// Ends a game method call. The stored error is rethrown so that it and a failing merge share one
// catch.
void UserManager::FinishMethod(const std::string& method, Attempt attempt,
                               const engine::Task<AnswerPtr>::Source& source) {
    AnswerPtr result;
    try {
        if (attempt.error) std::rethrow_exception(attempt.error);
        // Merged before the event, so listeners find the new data in the session.
        handleOrbekServerResponse(attempt.answer);
        SendDataToObservable(MethodCallResponse(attempt.answer, method));
        result = attempt.answer;
    } catch (const std::exception& e) {
        HandleException(e);
        result = nullptr;
    }
    source.SetResult(result);
}

bool UserManager::IsSessionUsable() const {
    // Callers may hold mutex_ already, as callGameMethod does to copy the session in the same
    // step.
    std::lock_guard lock(mutex_);
    return !m_login_in_process && currentLoginModes != LoginModes::NONE && userProfileData &&
           userProfileData->orbekResponse;
}

// ---- social login ----

void UserManager::FailFbLogin(const std::exception& e) {
    QZLogger::error(kModule, e);
    Utility::sendStats("fb_connect", 1, "ingame_login_fail", "", "", "", "");
    {
        std::lock_guard lock(mutex_);
        // Lowered before the failure is passed on, so that a listener may start another login at
        // once.
        m_login_in_process = false;
    }
    HandleException(e);
}

void UserManager::LoginFacebook(const engine::Task<AnswerPtr>::Source& source) {
    Count("fblogin");
    LoginFb().Then([this, source](const engine::Task<FBLogin::LoginList>& signIn) {
        // LoginFb turns its failures into an empty result, so this can be read without a test;
        // such a failure has been reported by then and is treated below like a cancel.
        const FBLogin::LoginList& list = signIn.Result();
        if (!list || list->empty()) {
            // Cancelled: no logout, no callback, no event; the saved session stays.
            std::lock_guard lock(mutex_);
            m_login_in_process = false;
            source.SetResult(nullptr);
            return;
        }
        // The backend call blocks, so it gets its own worker and its own copy of the texts.
        engine::Task<Attempt>::Run([this, texts = *list] {
            Attempt attempt;
            try {
                attempt.answer = SendFbData(texts);
            } catch (...) {
                attempt.error = std::current_exception();
            }
            return attempt;
        }).Then([this, source](const engine::Task<Attempt>& sent) {
            const Attempt& attempt = sent.Result();
            if (attempt.error) {
                try {
                    std::rethrow_exception(attempt.error);
                } catch (const std::exception& e) {
                    FailFbLogin(e);
                }
            }
            // After a failure the answer is null here, so FinishLogin logs out and the callback
            // hears null, unlike after a cancel.
            FinishLogin(attempt.answer, LoginModes::LOGIN_FACEBOOK, source);
        });
    });
}

engine::Task<FBLogin::LoginList> UserManager::LoginFb() {
    // The first use initialises the SDK, and FacebookLogin then waits for it. Logout also goes by
    // this pointer: while it is null, the social SDK is not signed out.
    if (!fbLogin) {
        fbLogin = &FBLogin::GetInstance();
        fbLogin->InitilizeFBLogin();
    }
    engine::Task<FBLogin::LoginList>::Source source;
    fbLogin->FacebookLogin().Then([this, source](const engine::Task<FBLogin::LoginList>& done) {
        if (!done.Failed()) {
            source.SetResult(done.Result());
            return;
        }
        try {
            std::rethrow_exception(done.Error());
        } catch (const std::exception& e) {
            FailFbLogin(e);
        }
        source.SetResult(std::nullopt);
    });
    return source.task();
}

// SendFbData for callers that want null instead of an exception; the failure is reported first.
AnswerPtr UserManager::SendFbDataToOrbek(const std::vector<std::string>& list) {
    try {
        return SendFbData(list);
    } catch (const std::exception& e) {
        FailFbLogin(e);
        return nullptr;
    }
}

// Expects the list of FBLogin::Result, login data first and profile second. It blocks on the
// backend, so LoginFacebook runs it on a worker.
AnswerPtr UserManager::SendFbData(const std::vector<std::string>& list) {
    if (list.empty() || list[0].empty()) throw QZException("Fb login failed or Cancelled by user.");
    Utility::sendStats("fb_connect", 1, "ingame_login_success", "", "", "", "");
    // at throws when the second text is missing, which ends as a failed login.
    const std::string& userText = list.at(1);
    auto user = FBUserData::CreateFromJSON(userText);
    // The profile is required because its id becomes the social id. Login data that cannot be read
    // is just stored as null, and its text is sent on as it came.
    if (!user) throw QZException("The social profile could not be read");
    std::string duid, snid;
    AuditInfo audit;
    platform::json::Tree gameData;
    std::optional<InstallReferrerDetails> referrer;
    {
        // The record is changed and copied under one lock, so the request matches it; the lock is
        // released before the slow backend call.
        std::lock_guard lock(mutex_);
        if (!userProfileData) throw QZException("No session record to log in with");
        userProfileData->fbUserData = user;
        userProfileData->snid = user->id;
        userProfileData->snidType = "1";
        userProfileData->fbAuthData = FBAuthData::CreateFromJSON(list[0]);
        duid = userProfileData->duid;
        snid = user->id;
        audit = userProfileData->auditInfo;
        gameData = userProfileData->gameData;
        referrer = installReferrerDetails;
    }
    // The sign-in record holds the network's token: it is never logged.
    QZLogger::debug(kModule, "FB_User_Data_id: " + snid);
    QZLogger::debug(kModule, "Login_Mode: 1");
    QZLogger::debug(kModule, "FB: sending to Orbek");
    AnswerPtr answer =
        OrbekApiCalls::GetInstance().userLoadOrCreate(duid, snid, 1, userText, list[0], audit, gameData, referrer);
    return handleOrbekServerResponse(answer);
}

// ---- friends and payment ----

std::optional<UserManager::Own> UserManager::OwnIds() const {
    // Taken together under one lock, so pid, token and device id belong to the same session.
    std::lock_guard lock(mutex_);
    if (!userProfileData || !userProfileData->orbekResponse || userProfileData->orbekResponse->pid.empty())
        return std::nullopt;
    return Own{userProfileData->orbekResponse->pid, userProfileData->access_token, userProfileData->duid};
}

UserManager::FriendsPtr UserManager::FriendsCall(
    const std::function<PlayerFriendsResponse(OrbekApiCalls&, const std::string&, const std::string&)>& call) {
    // Read anew for each call, so the repeat in callOrbekMethod picks up the token of the new
    // login by itself. Exceptions of the call pass to the caller; null means no session.
    const auto own = OwnIds();
    if (!own) return nullptr;
    return std::make_shared<PlayerFriendsResponse>(call(OrbekApiCalls::GetInstance(), own->token, own->pid));
}

UserManager::FriendsPtr UserManager::OrbekFetchFriends() {
    return FriendsCall([](OrbekApiCalls& api, const std::string& token, const std::string& own) {
        return api.fetchFriends(token, own);
    });
}

UserManager::FriendsPtr UserManager::OrbekAddFriend(const std::string& pidReceiver) {
    return FriendsCall([&](OrbekApiCalls& api, const std::string& token, const std::string& own) {
        return api.sendFriendRequest(token, own, pidReceiver);
    });
}

// The other player sent the request, so that pid goes first and the own one second, the reverse of
// OrbekAddFriend.
UserManager::FriendsPtr UserManager::OrbekAcceptFriend(const std::string& pidSender) {
    return FriendsCall([&](OrbekApiCalls& api, const std::string& token, const std::string& own) {
        return api.acceptFriendRequest(token, pidSender, own);
    });
}

// Same order as in OrbekAcceptFriend: the sender is the other player.
UserManager::FriendsPtr UserManager::OrbekCancelFriendRequest(const std::string& pidSender) {
    return FriendsCall([&](OrbekApiCalls& api, const std::string& token, const std::string& own) {
        return api.cancelFriendRequest(token, pidSender, own);
    });
}

UserManager::FriendsPtr UserManager::OrbekRemoveFriend(const std::string& pidToRemove) {
    return FriendsCall([&](OrbekApiCalls& api, const std::string& token, const std::string& own) {
        return api.removeFriend(token, own, pidToRemove);
    });
}

// Blocks the calling thread and lets exceptions through. The answer is returned as it came and is
// not merged into the session here.
AnswerPtr UserManager::OrbekProcessPayment(const std::string& purchaseToken, const std::string& productId,
                                           const std::string& transaction_id, const std::string& store,
                                           const std::string& localPrice, const std::string& ISOCurrencyCode) {
    const auto own = OwnIds();
    if (!own) return nullptr;
    return OrbekApiCalls::GetInstance().processPayment(own->pid, own->duid, own->token, purchaseToken, productId,
                                                       transaction_id, store, localPrice, ISOCurrencyCode);
}

// Maps a name to its friend call; pid is ignored for OrbekFetchFriends. An unknown name gives
// null, which callOrbekMethod reports as a failed authentication.
UserManager::FriendsPtr UserManager::GetResponseForOrbekMethod(const std::string& methodName, const std::string& pid) {
    if (methodName == "OrbekFetchFriends") return OrbekFetchFriends();
    if (methodName == "OrbekAddFriend") return OrbekAddFriend(pid);
    if (methodName == "OrbekCancelFriendRequest") return OrbekCancelFriendRequest(pid);
    if (methodName == "OrbekAcceptFriend") return OrbekAcceptFriend(pid);
    if (methodName == "OrbekRemoveFriend") return OrbekRemoveFriend(pid);
    return nullptr;
}

engine::Task<UserManager::FriendsPtr> UserManager::callOrbekMethod(const std::string& methodName,
                                                                   const std::string& pid) {
    // The friend calls' counterpart of callGameMethod, with the same single repeat. Here failures
    // reach the caller as errors of the task, not as null.
    engine::Task<FriendsPtr>::Source source;
    LoginModes mode;
    {
        std::lock_guard lock(mutex_);
        if (!IsSessionUsable()) {
            SendDataToObservable(ErrorResponse("Please login first"));
            source.SetError(Failure("At callOrbekMethod : Please login first"));
            return source.task();
        }
        mode = currentLoginModes;
    }
    struct Reply {
        FriendsPtr answer;
        std::exception_ptr error;
    };
    const auto send = [this, methodName, pid] {
        return engine::Task<Reply>::Run([this, methodName, pid] {
            Reply reply;
            try {
                reply.answer = GetResponseForOrbekMethod(methodName, pid);
            } catch (...) {
                reply.error = std::current_exception();
            }
            return reply;
        });
    };
    // Single end of the call once it has been sent. An empty Reply, with neither answer nor error,
    // stands for a failed authentication: it is announced to the listeners and fails the task.
    const auto complete = [this, source](const Reply& reply) {
        if (reply.error) {
            source.SetError(reply.error);
        } else if (!reply.answer) {
            SendDataToObservable(ErrorResponse("Not able to authenticate"));
            source.SetError(Failure("Not able to authenticate"));
        } else {
            source.SetResult(reply.answer);
        }
    };
    send().Then([this, methodName, mode, send, complete](const engine::Task<Reply>& first) {
        const Reply& reply = first.Result();
        if (!reply.error) {
            complete(reply);
            return;
        }
        try {
            std::rethrow_exception(reply.error);
        } catch (const QZException& e) {
            QZLogger::warn(kModule, "Exception occured while calling callOrbekMethod " + methodName + " " + e.what());
            // Any other backend error is replaced by the empty Reply; its text is in the log line
            // above.
            if (!e.apiError() || e.apiError()->errorCode != ApiErrorCode::Not_allowed) {
                complete({});
                return;
            }
        } catch (...) {
            // Errors that are no QZException reach the caller unchanged.
            complete(reply);
            return;
        }
        Login(mode, true).Then([this, send, complete](const engine::Task<AnswerPtr>& login) {
            if (login.Failed() || !login.Result()) {
                complete({});
                return;
            }
            QZLogger::info(kModule, "Retrying Orbek Method call");
            // The repeat goes straight to complete, so a second refusal starts no further login.
            send().Then([complete](const engine::Task<Reply>& retry) { complete(retry.Result()); });
        });
    });
    return source.task();
}

// ---- tests ----

void UserManager::SetLoginRecordForTests(const std::string& pid, const std::string& token, std::int64_t expiryTime) {
    // Builds a finished guest session without backend, cache or events, so that IsSessionUsable
    // and IsOnlineLoggedIn are true at once.
    auto answer = std::make_shared<PlayerLoadResponse>();
    answer->pid = pid;
    answer->accessToken = token;
    answer->expiryTime = expiryTime;
    // Holds the token and expiry because handleOrbekServerResponse demands both if this answer is
    // merged.
    answer->playerData = {{"pid", pid}, {"accessToken", token}, {"expiryTime", expiryTime}};
    std::lock_guard lock(mutex_);
    userProfileData = std::make_unique<UserProfileData>();
    userProfileData->pid = pid;
    userProfileData->orbekResponse = answer;
    userProfileData->login_mode = LoginModeName(LoginModes::LOGIN_ANONYMOUS);
    userProfileData->access_token = token;
    userProfileData->expiryTime = expiryTime;
    userProfileData->duid = GenerateDuid();
    currentLoginModes = LoginModes::LOGIN_ANONYMOUS;
    m_login_in_process = false;
    sessionCheckInProcess_ = false;
}

void UserManager::SetReloadForTests(std::function<AnswerPtr()> reload) {
    std::lock_guard lock(mutex_);
    reloadForTests_ = std::move(reload);
}

void UserManager::ResetForTests() {
    {
        std::lock_guard lock(mutex_);
        reloadForTests_ = nullptr;
        m_login_in_process = false;
        sessionCheckInProcess_ = false;
        currentLoginModes = LoginModes::NONE;
        userProfileData.reset();
        auditSystemInfo.clear();
        gameLoginCallBack = nullptr;
        installReferrerDetails.reset();
        // Makes the next social login initialise the SDK again.
        fbLogin = nullptr;
    }
    {
        std::lock_guard lock(staticMutex);
        duidValue.clear();
        pnToken.clear();
    }
    // The constructor asks once per process, so the request is repeated here to fill the emptied
    // details.
    AskInstallReferrer();
}

}  // namespace QZ
