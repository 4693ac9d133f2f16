/*
 * Measures each constrained axis through LayoutGroup::SizesOf and resizes the object to the
 * minimum or preferred size it reports.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

void ContentSizeFitter::Fit() {
    Transform* t = transform();
    Rect r = t->rect();
    bool changed = false;
    for (int axis = 0; axis < 2; ++axis) {
        const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        const LayoutSizes s = LayoutGroup::SizesOf(t, axis);
        const float size = mode == FitMode::MinSize ? s.min : s.preferred;
        if (axis == 0) {
            r.width = size;
        } else {
            r.height = size;
        }
        changed = true;
    }
    // Both sides are written together, so an unconstrained axis passes back the length read from
    // the rectangle above.
    if (changed) t->SetSize(r.width, r.height);
}

}  // namespace engine
