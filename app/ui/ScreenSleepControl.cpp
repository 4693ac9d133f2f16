/*
 * Switches sleep off through both the engine's screen setting and the platform device.
 */
#include "app/ui/ScreenSleepControl.h"

#include "engine/ui/Screen.h"
#include "platform/device/Device.h"

namespace Korvel {

void ScreenSleepControl::Start() {
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    platform::Device::SetKeepAwake(true);
}

}  // namespace Korvel
