/*
 * Supplies the default look and hit area of a graphic: Emit queues one rectangle in the combined
 * colour, and HitTest accepts points inside the same rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

Color Graphic::DrawColor(float alpha) const {
    // With 0.5 each in the colour, the tint and the groups, the drawn alpha is 0.125.
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * alpha};
}

render::DrawCommand Graphic::BaseCommand(const Affine2D& toCanvas, float alpha) const {
    render::DrawCommand cmd;
    cmd.kind = render::DrawCommand::Kind::Rect;
    cmd.transform = toCanvas;
    cmd.rect = transform()->rect();
    cmd.color = DrawColor(alpha);
    return cmd;
}

void Graphic::Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    render::DrawCommand cmd = BaseCommand(toCanvas, alpha);
    // HitTest does not look at alpha, so a graphic skipped here can still be hit.
    if (cmd.color.a <= 0) return;
    list.Add(std::move(cmd));
}

bool Graphic::HitTest(Vector2 localPoint) const {
    return transform()->rect().Contains(localPoint);
}

}  // namespace engine
