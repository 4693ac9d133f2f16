#include "app/shell/OfflineServicesBridge.h"

#include "app/shell/SceneLoader.h"

namespace Korvel {

void OfflineServicesBridge::Awake() { IOfflineServices::Install(this); }

void OfflineServicesBridge::OnDestroy() {
    if (IOfflineServices::Get() == this) IOfflineServices::Install(nullptr);
}

void OfflineServicesBridge::ToggleInput(bool on) { SceneLoader::ToggleInput(on); }

}  // namespace Korvel
