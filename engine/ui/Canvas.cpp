/*
 * Registers an enabled canvas with the UI system and removes it on disable, and tells nested
 * canvases from roots by walking up the parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UISystem.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    const GameObject* p = gameObject()->parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Keeps climbing past the first match, so the outermost canvas wins.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::FitToReference() {
    Transform* t = transform();
    t->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t->SetPivot({0.5f, 0.5f});
    t->SetLocalScale(Vector3::one());
    t->SetLocalRotation(0);
    t->SetSize(kReferenceWidth, kReferenceHeight);
    // Centred on the origin, the rectangle spans x -540 to 540 and y -960 to 960.
    t->SetPosition({0, 0, 0});
}

void Canvas::OnEnable() {
    if (Engine::Exists()) Engine::Current().Service<UISystem>().Register(this);
}

void Canvas::OnDisable() {
    if (!Engine::Exists()) return;
    if (auto* ui = Engine::Current().FindService<UISystem>()) ui->Unregister(this);
}

}  // namespace engine
