// The game's scene list and the scene every run starts with.

#include "main/App.h"
#include "scenes/Scenes.h"

namespace korvel {

const char* BootSceneName() {
    return scenes::kBootScene.c_str();
}

void RegisterScenes() {
    scenes::RegisterAllScenes();
}

}  // namespace korvel
