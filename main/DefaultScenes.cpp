// The scene list: the game's own when it is built in, else a boot scene with the title, so the executable runs.

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "main/App.h"

#ifdef KORVEL_HAVE_SCENES
#include "scenes/Scenes.h"
#endif

namespace korvel {

#ifdef KORVEL_HAVE_SCENES
const char* BootSceneName() { return scenes::kBootScene.c_str(); }
#else
const char* BootSceneName() { return "boot_scene"; }
#endif

void RegisterScenes() {
#ifdef KORVEL_HAVE_SCENES
    scenes::RegisterAllScenes();
#endif
    if (engine::SceneManager::IsRegistered(BootSceneName())) return;
    engine::SceneManager::RegisterScene(BootSceneName(), [](engine::Scene&) {
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>();
        auto* background = engine::GameObject::Create("Background", root);
        background->transform()->SetAnchors({0, 0}, {1, 1});
        background->transform()->SetSizeDelta({0, 0});
        background->AddComponent<engine::Image>()->sprite = "bg/0";
        auto* title = engine::GameObject::Create("Title", root);
        title->transform()->SetSizeDelta({900, 200});
        auto* text = title->AddComponent<engine::Text>();
        text->SetText("Korvel");
        text->fontSize = 140;
        text->fontStyle = engine::FontStyle::Bold;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->SetColor(engine::Color::white());
    });
}

}  // namespace korvel
