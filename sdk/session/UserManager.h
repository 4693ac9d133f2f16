#pragma once
// The process-wide session manager: the backend login state and the game's method calls. This build has no
// backend connection, so no login completes: the player stays "not logged in" and method calls fail.

#include <functional>
#include <optional>
#include <string>

#include "engine/routine/Task.h"
#include "platform/json/Json.h"

namespace QZ {

enum class LoginModes { NONE = -1, LOGIN_ANONYMOUS = 0, LOGIN_FACEBOOK = 1, LOGIN_APPLE = 2 };

/// The backend's login answer: who the player is and the token the game server is opened with.
struct PlayerLoadResponse {
    std::optional<std::string> pid;
    std::optional<std::string> accessToken;
};

/// The session record; `orbekResponse` is the current login answer.
struct UserProfileData {
    std::optional<PlayerLoadResponse> orbekResponse;
};

class UserManager {
public:
    /// The one session manager, made on first use.
    static UserManager& SharedController();

    /// True when the backend guest login has completed in this run.
    bool IsOnlineLoggedIn() const { return onlineLoggedIn_; }
    /// The current login answer's pid; "" without a session record, an answer or a pid.
    std::string GetPid() const;
    /// Logs in again from the cached session and yields the new answer, which replaces the record's; fails with
    /// QZException when there is no session to log in from.
    engine::Task<std::optional<PlayerLoadResponse>> ReloadUser();

    /// The session record; none before the first login.
    std::optional<UserProfileData> userProfileData;

    /// Tests: the login state and the answer of every later ReloadUser (an empty function fails it as without a
    /// session). The reload runs on the worker pool.
    void SetLoginForTests(std::optional<PlayerLoadResponse> answer, bool onlineLoggedIn);
    void SetReloadForTests(std::function<std::optional<PlayerLoadResponse>()> reload);
    LoginModes loginMode() const { return loginMode_; }
    /// The `data` object of the last backend answer; none without a login.
    const std::optional<platform::json::Tree>& GetPlayerLoadResponseData() const { return playerLoadData_; }

    /// Sends a game method with its payload; the answer's data, or nullopt after a failure the manager handled.
    /// Fails with QZException when there is no usable session.
    engine::Task<std::optional<platform::json::Tree>> callGameMethod(const std::string& methodName,
                                                                     const platform::json::Tree& payload);

private:
    UserManager() = default;

    bool onlineLoggedIn_ = false;
    std::function<std::optional<PlayerLoadResponse>()> reloadForTests_;
    LoginModes loginMode_ = LoginModes::NONE;
    std::optional<platform::json::Tree> playerLoadData_;
};

}  // namespace QZ
