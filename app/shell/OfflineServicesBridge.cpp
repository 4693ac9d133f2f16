/*
 * Forwards the offline table's input and back-key switches to the scene loader and the back-key
 * handler.
 */
#include "app/shell/OfflineServicesBridge.h"

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/SceneLoader.h"

namespace Korvel {

void OfflineServicesBridge::Awake() {
    IOfflineServices::Install(this);
}

void OfflineServicesBridge::OnDestroy() {
    // A bridge installed later is left in place.
    if (IOfflineServices::Get() == this) IOfflineServices::Install(nullptr);
}

void OfflineServicesBridge::ToggleInput(bool on) {
    SceneLoader::ToggleInput(on);
}

void OfflineServicesBridge::SetBackKey(bool on) {
    BackButtonPressHandler::disableBack = !on;
}

}  // namespace Korvel
