#pragma once
// The popup the backend may send with a login answer, exposed on request; no screen shows it.

#include <memory>

#include "sdk/api/PlayerLoadResponse.h"

namespace QZ {

class QZSDKGenericPopupController {
public:
    /// The one controller, made on first use.
    static QZSDKGenericPopupController& GetInstance();
    /// The popup of the session manager's current answer; null without an answer or without a popup.
    std::shared_ptr<GenericPopupData> GetGenericPopupData() const;

private:
    QZSDKGenericPopupController() = default;
};

}  // namespace QZ
