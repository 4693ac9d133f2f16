#include "app/ui/UiBuild.h"

#include "engine/ui/Image.h"

namespace Korvel::UiBuild {

using engine::GameObject;

GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetSizeDelta(size);
    go->transform()->SetAnchoredPosition(at);
    return go;
}

GameObject* Stretch(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetAnchors({0, 0}, {1, 1});
    go->transform()->SetSizeDelta({0, 0});
    return go;
}

engine::Image* Paint(GameObject* go, engine::Color color, const std::string& sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(color);
    image->sprite = sprite;
    return image;
}

engine::Text* Label(GameObject* go, const std::string& text, float size, engine::Color color,
                    engine::FontStyle style) {
    auto* label = go->AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = size;
    label->fontStyle = style;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

}  // namespace Korvel::UiBuild
