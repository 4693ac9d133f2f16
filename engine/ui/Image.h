#pragma once
// A sprite (or a plain colour rectangle when no sprite is set), tinted, optionally filled partially.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

using FillMethod = render::FillMethod;

class Image : public Graphic {
public:
    /// Procedural sprite id; empty draws a rectangle of the colour.
    std::string sprite;
    FillMethod fillMethod = FillMethod::Simple;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

    void Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const override;

protected:
    /// Drawn only where the surrounding mask is not (a hole cut into what the mask covers).
    bool drawOutsideMask_ = false;

private:
    float fillAmount_ = 1;
};

}  // namespace engine
