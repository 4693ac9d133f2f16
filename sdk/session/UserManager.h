#pragma once
// The process-wide session manager: logs the player in to the backend as a guest by device id, keeps the session
// record with the token of the later expiry and the last answer, saves the session in the disk-cache section
// "QZ_Login" and checks it again with "/login", applies every answer to the session, the server configurations
// and telemetry, announces results on the SDK event bus under Login, and sends the game's methods.
// Backend requests run on worker tasks; answers are applied and announced on the main thread where the caller
// awaits. The session record is guarded by one lock.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Task.h"
#include "platform/json/Json.h"
#include "platform/vendors/InstallReferrerStandIn.h"
#include "sdk/api/FriendRecords.h"
#include "sdk/api/HttpUtils.h"
#include "sdk/api/OrbekRecords.h"
#include "sdk/api/PlayerLoadResponse.h"
#include "sdk/base/QZObservable.h"
#include "sdk/session/FBLogin.h"

namespace QZ {

class OrbekApiCalls;

enum class LoginModes { NONE = -1, LOGIN_ANONYMOUS = 0, LOGIN_FACEBOOK = 1, LOGIN_APPLE = 2 };

/// "LOGIN_ANONYMOUS", ...; "NONE" for NONE.
std::string LoginModeName(LoginModes mode);

/// The session record.
struct UserProfileData {
    std::string pid;
    std::shared_ptr<PlayerLoadResponse> orbekResponse;
    std::string orbekResponseRawJsonString;
    std::shared_ptr<AppleData> appleUserData;
    std::shared_ptr<FBUserData> fbUserData;
    std::shared_ptr<FBAuthData> fbAuthData;
    std::optional<std::string> snid, snidType;
    std::string login_mode;
    std::string access_token;
    std::int64_t expiryTime = 0;
    std::string duid;
    platform::json::Tree gameData = "";
    AuditInfo auditInfo;
};

using AnswerPtr = std::shared_ptr<PlayerLoadResponse>;

class UserManager {
public:
    static constexpr const char* kSection = "QZ_Login";

    /// The one session manager, made on first use.
    static UserManager& SharedController();

    /// A login of the mode; the answer, or null (a refusal, a failure, or another login running).
    engine::Task<AnswerPtr> Login(LoginModes mode, bool initialize, const platform::json::Tree& gameData = nullptr);
    /// Logs in again from the saved session, checked with "/login"; the answer or null.
    engine::Task<AnswerPtr> AutoLogin(const platform::json::Tree& gameData = nullptr);
    /// AutoLogin without game data; with a reload set for tests, that reload instead.
    engine::Task<AnswerPtr> ReloadUser();
    /// Ends the session and deletes the saved one.
    void Logout();

    /// Sends a game method with its payload (files as a multipart form); the answer, or null after a failure the
    /// manager handled. Fails with QZException "At callGameMethod : Please login first" without a usable session.
    engine::Task<AnswerPtr> callGameMethod(const std::string& methodName, const platform::json::Tree& payload,
                                           const std::vector<FormFileData>& files = {});

    /// The social sign-in: [login data, profile], or none (cancelled, or it failed: logged and counted).
    engine::Task<FBLogin::LoginList> LoginFb();
    /// Logs in to the backend with the social sign-in's texts and applies the answer; null after a failure.
    AnswerPtr SendFbDataToOrbek(const std::vector<std::string>& list);

    using FriendsPtr = std::shared_ptr<PlayerFriendsResponse>;
    /// One of the friends operations by name ("OrbekFetchFriends", "OrbekAddFriend", "OrbekAcceptFriend",
    /// "OrbekCancelFriendRequest", "OrbekRemoveFriend") on a worker, with the other player's id. A token no longer
    /// allowed renews the session once and retries. Fails with QZException without a session
    /// ("At callOrbekMethod : Please login first") or without an answer ("Not able to authenticate").
    engine::Task<FriendsPtr> callOrbekMethod(const std::string& methodName, const std::string& pid);
    // The friends paths and the payment: synchronous, null without a request when the session has no player.
    FriendsPtr OrbekFetchFriends();
    FriendsPtr OrbekAddFriend(const std::string& pidReceiver);
    FriendsPtr OrbekAcceptFriend(const std::string& pidSender);
    FriendsPtr OrbekCancelFriendRequest(const std::string& pidSender);
    FriendsPtr OrbekRemoveFriend(const std::string& pidToRemove);
    AnswerPtr OrbekProcessPayment(const std::string& purchaseToken, const std::string& productId,
                                  const std::string& transaction_id, const std::string& store,
                                  const std::string& localPrice, const std::string& ISOCurrencyCode);
    void LoginGplay() {}

    /// The current answer's player id; "" without one.
    std::string GetPid() const;
    /// True once a login has succeeded: no login or session check runs and the session holds an answer.
    bool IsOnlineLoggedIn() const;
    LoginModes GetLoginMode() const;
    LoginModes loginMode() const { return GetLoginMode(); }
    bool isLoginInProgress() const;
    AnswerPtr GetPlayerLoadResponse() const;
    /// The `data` object of the current answer; none without one.
    std::optional<platform::json::Tree> GetPlayerLoadResponseData() const;
    /// The answer's player view, its token set to the session's; null without an answer.
    std::shared_ptr<QZSDKPlayer> GetPlayerObject();
    template <class T>
    std::shared_ptr<T> GetPlayerLoadReponseObject() {
        AnswerPtr answer = GetPlayerLoadResponse();
        return answer ? answer->getResponseData<T>() : nullptr;
    }
    void setPlayerData(const platform::json::Tree& tree);
    std::string getServerCountry() const;

    /// The device id: the platform's unique identifier, read once.
    static std::string GenerateDuid();
    /// The device text: system, model, name and type, one a line; built once.
    std::string getAuditInfo();
    std::string getPhoneNumber() const { return ""; }
    static void setPNToken(const std::string& token);
    static std::string getPNToken();
    /// The install-referrer service's answer: its details are kept for the later logins; an error keeps nothing.
    void setInstallReferrerData(const platform::vendors::InstallReferrerAnswer& answer);

    void RegisterLoginCallBack(std::function<void(const AnswerPtr&)> callback);
    void AddListener(const QZListener& listener);
    void RemoveListener(const QZListener& listener);
    void SendDataToObservable(const std::any& data);

    /// Puts a logged-in guest session with this player id and token in place, as a login would (tests of the
    /// online features); the saved session is left alone.
    void SetLoginRecordForTests(const std::string& pid, const std::string& token, std::int64_t expiryTime = 1);
    /// Tests: every later ReloadUser runs `reload` on a worker and puts a non-null answer in place as the login
    /// record; an exception it throws fails the reload. An empty function restores AutoLogin.
    void SetReloadForTests(std::function<AnswerPtr()> reload);
    /// Back to a new process's state (tests): the install-referrer details are asked for again.
    void ResetForTests();

private:
    UserManager();
    struct Attempt {
        AnswerPtr answer;
        std::exception_ptr error;
    };

    void AskInstallReferrer();
    void initializeLoginFlow(LoginModes mode);
    Attempt LoginAnonymous(std::string duid, AuditInfo audit, platform::json::Tree gameData);
    AnswerPtr handleOrbekServerResponse(const AnswerPtr& answer);
    void saveCache();
    void HandleException(const std::exception& e);
    void FinishLogin(AnswerPtr result, LoginModes mode, const engine::Task<AnswerPtr>::Source& source);
    void ValidateFromOrbek(LoginModes mode, const engine::Task<AnswerPtr>::Source& source);
    void FinishAutoLogin(AnswerPtr answer, LoginModes mode, const engine::Task<AnswerPtr>::Source& source);
    void FinishMethod(const std::string& method, Attempt attempt, const engine::Task<AnswerPtr>::Source& source);
    void Callback(const AnswerPtr& result);
    void LoginFacebook(const engine::Task<AnswerPtr>::Source& source);
    void FailFbLogin(const std::exception& e);
    /// SendFbDataToOrbek's work; its failures leave as exceptions.
    AnswerPtr SendFbData(const std::vector<std::string>& list);
    /// No login runs, a mode is set and the session holds an answer.
    bool IsSessionUsable() const;
    struct Own {
        std::string pid, token, duid;
    };
    /// The session's own player id, token and device id; none without an answer or with an empty id.
    std::optional<Own> OwnIds() const;
    FriendsPtr FriendsCall(
        const std::function<PlayerFriendsResponse(OrbekApiCalls&, const std::string&, const std::string&)>& call);
    FriendsPtr GetResponseForOrbekMethod(const std::string& methodName, const std::string& pid);

    mutable std::recursive_mutex mutex_;
    bool m_login_in_process = false;
    bool sessionCheckInProcess_ = false;
    LoginModes currentLoginModes = LoginModes::NONE;
    std::unique_ptr<UserProfileData> userProfileData;
    std::string auditSystemInfo;
    std::function<void(const AnswerPtr&)> gameLoginCallBack;
    std::function<AnswerPtr()> reloadForTests_;
    std::optional<InstallReferrerDetails> installReferrerDetails;
    FBLogin* fbLogin = nullptr;
};

}  // namespace QZ
