#pragma once
// The process-wide session manager: the backend login state and the game's method calls. This build has no
// backend connection, so no login completes: the player stays "not logged in" and method calls fail.

#include <optional>
#include <string>

#include "engine/routine/Task.h"
#include "platform/json/Json.h"

namespace QZ {

enum class LoginModes { NONE = -1, LOGIN_ANONYMOUS = 0, LOGIN_FACEBOOK = 1, LOGIN_APPLE = 2 };

class UserManager {
public:
    /// The one session manager, made on first use.
    static UserManager& SharedController();

    /// True when the backend guest login has completed in this run.
    bool IsOnlineLoggedIn() const { return onlineLoggedIn_; }
    /// The logged-in player's id; "" without a login.
    std::string GetPid() const { return pid_; }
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
    std::string pid_;
    LoginModes loginMode_ = LoginModes::NONE;
    std::optional<platform::json::Tree> playerLoadData_;
};

}  // namespace QZ
