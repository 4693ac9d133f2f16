#pragma once
// Base of everything the UI draws: a colour, whether it catches pointer rays, and the draw commands it emits.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Canvas;

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    /// Whether pointer rays stop at this graphic (a transparent graphic still catches them).
    bool raycastTarget = true;

    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    /// Multiplied into the colour when drawn; selectables use it for their pressed and disabled looks.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    /// Appends this graphic's commands. `toCanvas` maps local space to canvas space; `alpha` is the
    /// product of the canvas groups above.
    virtual void Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const;
    /// Whether a point in local space hits this graphic.
    virtual bool HitTest(Vector2 localPoint) const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    /// The colour to draw with: colour x tint, alpha times the groups' alpha.
    Color DrawColor(float alpha) const;
    /// A command for this element's rectangle with transform and colour filled in.
    render::DrawCommand BaseCommand(const Affine2D& toCanvas, float alpha) const;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
};

}  // namespace engine
