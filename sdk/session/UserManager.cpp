#include "sdk/session/UserManager.h"

#include "sdk/base/QZException.h"

namespace QZ {

UserManager& UserManager::SharedController() {
    static UserManager manager;
    return manager;
}

engine::Task<std::optional<platform::json::Tree>> UserManager::callGameMethod(const std::string& methodName,
                                                                              const platform::json::Tree&) {
    return engine::Task<std::optional<platform::json::Tree>>::Run(
        [methodName]() -> std::optional<platform::json::Tree> {
            throw QZException("No user session to call " + methodName);
        });
}

}  // namespace QZ
