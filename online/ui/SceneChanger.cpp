/*
 * Asks the scene loader to open the online table's scene in portrait; with no loader present, the
 * call does nothing.
 */
#include "online/ui/SceneChanger.h"

#include "app/shell/SceneLoader.h"

namespace KorvelMP {

void SceneChanger::Awake() {
    instance.Claim(this);
}

void SceneChanger::OnDestroy() {
    instance.Release(this);
}

void SceneChanger::LoadMultiPlayerGame() {
    if (auto* loader = Korvel::SceneLoader::instance.get())
        loader->LoadGameScene("korvel_game_scene_mp", engine::ScreenOrientation::Portrait);
}

}  // namespace KorvelMP
