#pragma once
// Small builders of scene data: centred boxes, stretched fills, painted images and labels.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Image;
}  // namespace engine

namespace Korvel::UiBuild {

/// A rectangle of `size` centred at `at` from the parent's centre.
engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                        engine::Vector2 at = {0, 0});
/// A rectangle covering the whole parent.
engine::GameObject* Stretch(const std::string& name, engine::Transform* parent);
engine::Image* Paint(engine::GameObject* go, engine::Color color, const std::string& sprite = {});
/// A centred label that lets touches through.
engine::Text* Label(engine::GameObject* go, const std::string& text, float size, engine::Color color,
                    engine::FontStyle style = engine::FontStyle::Normal);

inline engine::GameObject* Box(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                               engine::Vector2 at = {0, 0}) {
    return Box(name, parent ? parent->transform() : nullptr, size, at);
}
inline engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent) {
    return Stretch(name, parent ? parent->transform() : nullptr);
}

}  // namespace Korvel::UiBuild
