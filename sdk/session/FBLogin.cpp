/*
 * Turns the social SDK's callbacks into one awaitable login. Two atomic flags mark a running
 * initialisation and a running login; a worker polls them while OnLogin and then OnProfile fill
 * the shared text fields, after which FacebookLogin picks the error, the cancel or the two texts.
 * InitilizeFBLogin has to come first, because without it the init flag is already clear and the
 * login may find an SDK that is not ready. The fields belong to one login at a time: a second call
 * empties them.
 */
#include "sdk/session/FBLogin.h"

#include <thread>

#include "platform/vendors/Joined.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

constexpr const char* kModule = "UserManager";
constexpr const char* kLoginModule = "FBLogin";

using platform::vendors::SocialLoginStandIn;

template <class T>
std::shared_ptr<T> ReadRecord(const std::string& jsonString) {
    auto record = platform::json::Decode<T>(jsonString);
    if (!record) return nullptr;
    return std::make_shared<T>(std::move(record.Value()));
}

SocialLoginStandIn& Sdk() {
    return SocialLoginStandIn::Shared();
}

}  // namespace

std::shared_ptr<FBAuthData> FBAuthData::CreateFromJSON(const std::string& jsonString) {
    return ReadRecord<FBAuthData>(jsonString);
}

std::shared_ptr<FBUserData> FBUserData::CreateFromJSON(const std::string& jsonString) {
    return ReadRecord<FBUserData>(jsonString);
}

FBLogin& FBLogin::GetInstance() {
    static FBLogin fBLogin;
    return fBLogin;
}

void FBLogin::InitilizeFBLogin() {
    // Set before anything else, so that a login started meanwhile waits for the initialisation.
    Fb_init_in_process = true;
    if (Sdk().IsInitialized()) {
        Sdk().ActivateApp();
        Fb_init_in_process = false;
        return;
    }
    Sdk().Init(
        [this] {
            // The callback can report an SDK that did not come up. The flag is cleared then too,
            // so a waiting login goes on at once instead of running into the time-out.
            if (!Sdk().IsInitialized()) {
                Fb_init_in_process = false;
                QZLogger::error(kModule, "Couldn't initialize");
                return;
            }
            Sdk().ActivateApp();
            Fb_init_in_process = false;
        },
        nullptr);
}

engine::Task<bool> FBLogin::WaitFor(std::atomic<bool>& flag) const {
    const std::chrono::milliseconds poll = poll_;
    const std::chrono::milliseconds limit = timeoutForTests_.value_or(std::chrono::seconds(FBSDKTIMEOUT));
    // The flag is taken by reference, which holds because both flags are members of the
    // process-wide instance.
    return engine::Task<bool>::Run([&flag, poll, limit] {
        // Counts sleeps, not clock time: 50 ms against 15 s gives 300 sleeps before it gives up.
        // The poll step has to be above zero, or the count would never reach the limit.
        std::chrono::milliseconds counted{0};
        while (flag && counted < limit) {
            std::this_thread::sleep_for(poll);
            counted += poll;
        }
        // Read once more, so a flag cleared during the last sleep still counts as success.
        return !flag;
    });
}

engine::Task<FBLogin::LoginList> FBLogin::FacebookLogin() {
    // Set before the wait for the initialisation, so the second wait cannot take a clear flag from
    // an earlier login for the end of this one.
    Fb_login_in_process = true;
    fb_login_error.clear();
    fb_data.clear();
    // A login starts without the login data of an earlier one, so that a cancel cannot hand that on.
    fb_login_data.clear();
    cancelled_ = false;
    engine::Task<LoginList>::Source source;
    const auto finish = [this, source](const engine::Task<bool>& login) {
        if (!fb_login_error.empty()) {
            source.SetError(std::make_exception_ptr(QZException(fb_login_error)));
        } else if (login.Failed() || !login.Result()) {
            source.SetError(std::make_exception_ptr(QZException("FB Login Failed from FBSDK side")));
        } else {
            source.SetResult(Result());
        }
    };
    WaitFor(Fb_init_in_process).Then([this, source, finish](const engine::Task<bool>& init) {
        if (init.Failed() || !init.Result()) {
            source.SetError(std::make_exception_ptr(QZException("FB Init Failed from FBSDK side")));
            return;
        }
        if (Sdk().IsLoggedIn() && Sdk().CurrentAccessToken()) {
            QZLogger::debug(kLoginModule, "User is logged in; reading the profile");
            // A null result tells OnLogin to build the login data from the token the SDK already
            // holds.
            OnLogin(nullptr);
        } else {
            QZLogger::debug(kLoginModule, "User is not logged in; the login starts");
            if (!Sdk().IsInitialized()) {
                source.SetResult(std::nullopt);
                return;
            }
            Sdk().LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                           [this](const platform::vendors::SocialLoginResult& r) { OnLogin(&r); });
        }
        // One limit covers the sign-in dialog and the profile request together. If the callbacks
        // have finished already, the first look at the flag ends the wait.
        WaitFor(Fb_login_in_process).Then(finish);
    });
    return source.task();
}

FBLogin::LoginList FBLogin::Result() const {
    if (cancelled_) return std::nullopt;
    // The order is fixed: UserManager::SendFbData reads the login data at 0 and the profile at 1.
    // The profile is empty text when its request failed.
    return std::vector<std::string>{fb_login_data, fb_data};
}

void FBLogin::OnLogin(const platform::vendors::SocialLoginResult* result) {
    const auto& token = Sdk().CurrentAccessToken();
    if (!Sdk().IsLoggedIn() || !token) {
        // Without an error this counts as a cancel and Result gives none; with one, the text makes
        // the task fail.
        cancelled_ = fb_login_error.empty() && (!result || result->error.empty());
        if (result && !result->error.empty()) {
            fb_login_error = result->error;
            QZLogger::sendCrashLogs(result->error);
        }
        Fb_login_in_process = false;
        QZLogger::info(kModule, "User cancelled login");
        return;
    }
    if (result) {
        // An error beside a valid token still lets the profile request run; the task fails with
        // the text once OnProfile has cleared the flag.
        if (!result->error.empty()) {
            fb_login_error = result->error;
            QZLogger::sendCrashLogs(result->error);
        } else if (!result->rawResult.empty()) {
            fb_login_data = result->rawResult;
        }
    } else {
        // Uses the keys that FBAuthData::Visit reads, so that the text fits that record. The
        // expiry is written as a string because the record holds one.
        platform::json::Tree data = platform::json::Tree::object();
        try {
            data["access_token"] = token->tokenString;
            data["user_id"] = token->userId;
            data["permissions"] = platform::vendors::Joined(token->permissions);
            data["granted_permissions"] = token->permissions;
            data["graph_domain"] = "facebook";
            data["expiration_timestamp"] = std::to_string(token->expirationTime);
            data["last_refresh"] = token->lastRefresh;
        } catch (const std::exception& e) {
            QZLogger::debug(kLoginModule, std::string("accesstoken conversion error: ") + e.what());
        }
        fb_login_data = platform::json::WriteCompact(data);
    }
    Sdk().Get(kProfileQuery, [this](const platform::vendors::SocialGraphResult& r) { OnProfile(r); });
}

void FBLogin::OnProfile(const platform::vendors::SocialGraphResult& result) {
    // A missing profile does not fail the login; the second text just stays empty.
    if (!result.error.empty() || result.cancelled) {
        QZLogger::info(kModule, "Graph result is empty");
    } else {
        fb_data = platform::json::WriteCompact(result.result);
    }
    Fb_login_in_process = false;
}

std::optional<std::string> FBLogin::AccessToken() const {
    const auto& token = Sdk().CurrentAccessToken();
    if (!token) return std::nullopt;
    return token->tokenString;
}

void FBLogin::FacebookLogout() {
    Sdk().LogOut();
}

void FBLogin::FacebookGameRequest(const std::string& title, const std::string& message) {
    if (!Sdk().IsLoggedIn()) return;
    platform::vendors::SocialAppRequest request;
    request.message = message;
    request.title = title;
    Sdk().AppRequest(std::move(request), nullptr);
}

void FBLogin::FacebookShare() {
    Sdk().ShareLink({kShareLink, kShareTitle, kShareDescription, kSharePicture},
                    [](const platform::vendors::SocialShareResult& result) {
                        if (!result.error.empty())
                            QZLogger::error(kLoginModule, "Share failed: " + result.error);
                        else if (result.cancelled)
                            QZLogger::info(kLoginModule, "Share cancelled");
                        else
                            QZLogger::info(kLoginModule, "Shared, post " + result.postId);
                    });
}

void FBLogin::SetWaitForTests(std::chrono::milliseconds poll, std::chrono::milliseconds timeout) {
    poll_ = poll;
    timeoutForTests_ = timeout;
}

void FBLogin::ResetForTests() {
    Fb_init_in_process = false;
    Fb_login_in_process = false;
    fb_data.clear();
    fb_login_data.clear();
    fb_login_error.clear();
    cancelled_ = false;
    poll_ = std::chrono::milliseconds(50);
    timeoutForTests_.reset();
}

}  // namespace QZ
