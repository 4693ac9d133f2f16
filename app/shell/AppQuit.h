#pragma once
// Ends the app: through the device bridge (the window's quit), and the frame loop stops after this frame.

#include "engine/core/Engine.h"
#include "platform/device/Device.h"

namespace Korvel {

inline void QuitApp() {
    platform::Device::Quit();
    if (engine::Engine::Exists()) engine::Engine::Current().RequestQuit();
}

}  // namespace Korvel
