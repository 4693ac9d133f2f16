#include "sdk/session/UserManager.h"

#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

UserManager& UserManager::SharedController() {
    static UserManager manager;
    return manager;
}

std::string UserManager::GetPid() const {
    if (!userProfileData || !userProfileData->orbekResponse) return "";
    return userProfileData->orbekResponse->pid.value_or("");
}

engine::Task<std::optional<PlayerLoadResponse>> UserManager::ReloadUser() {
    QZLogger::sendCrashLogs("inside usermanager reloaduser");
    auto task = engine::Task<std::optional<PlayerLoadResponse>>::Run(
        [reload = reloadForTests_]() -> std::optional<PlayerLoadResponse> {
            if (!reload) throw QZException("No cached session to log in from");
            return reload();
        });
    task.Then([this](const engine::Task<std::optional<PlayerLoadResponse>>& done) {
        if (done.Failed() || !done.Result()) return;
        if (!userProfileData) userProfileData.emplace();
        userProfileData->orbekResponse = *done.Result();
    });
    return task;
}

void UserManager::SetLoginForTests(std::optional<PlayerLoadResponse> answer, bool onlineLoggedIn) {
    onlineLoggedIn_ = onlineLoggedIn;
    userProfileData.reset();
    if (answer) userProfileData = UserProfileData{std::move(answer)};
}

void UserManager::SetReloadForTests(std::function<std::optional<PlayerLoadResponse>()> reload) {
    reloadForTests_ = std::move(reload);
}

engine::Task<std::optional<platform::json::Tree>> UserManager::callGameMethod(const std::string& methodName,
                                                                              const platform::json::Tree&) {
    return engine::Task<std::optional<platform::json::Tree>>::Run(
        [methodName]() -> std::optional<platform::json::Tree> {
            throw QZException("No user session to call " + methodName);
        });
}

}  // namespace QZ
