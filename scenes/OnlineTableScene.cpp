#include "scenes/OnlineTableScene.h"

#include "engine/core/GameObject.h"
#include "gameserver/room/Korvel_MG.h"

namespace scenes {

void BuildOnlineTableScene(engine::Scene&) {
    engine::GameObject* root = engine::GameObject::Create("OnlineTable");
    auto* glue = root->AddComponent<Korvel_MG>();
    engine::GameObject* rec = engine::GameObject::Create("RecBTN");
    rec->transform()->SetParent(root->transform());
    glue->RecBTN = rec;
}

}  // namespace scenes
