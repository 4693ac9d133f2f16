#pragma once
// Registers the builders of every scene the game loads by name.

#include <string>

namespace scenes {

/// The scene the executable loads first; it stays loaded for the whole run.
inline const std::string kBootScene = "boot_scene";

void RegisterAllScenes();

}  // namespace scenes
