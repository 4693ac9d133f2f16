/*
 * Looks the popup up in the session manager's current login answer at every call; nothing is
 * cached here, so a newer answer takes effect at once.
 */
#include "sdk/core/QZSDKGenericPopupController.h"

#include "sdk/session/UserManager.h"

namespace QZ {

QZSDKGenericPopupController& QZSDKGenericPopupController::GetInstance() {
    static QZSDKGenericPopupController instance;
    return instance;
}

std::shared_ptr<GenericPopupData> QZSDKGenericPopupController::GetGenericPopupData() const {
    const AnswerPtr answer = UserManager::SharedController().GetPlayerLoadResponse();
    return answer ? answer->genericPopupData : nullptr;
}

}  // namespace QZ
