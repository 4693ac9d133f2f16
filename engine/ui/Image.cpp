/*
 * Turns the image's settings into one draw command, or into none when the colour is fully
 * transparent or a partial fill has nothing to show.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    render::DrawCommand cmd = BaseCommand(toCanvas, alpha);
    if (cmd.color.a <= 0) return;
    if (fillMethod != FillMethod::Simple && fillAmount_ <= 0) return;
    if (!sprite.empty()) {
        cmd.kind = render::DrawCommand::Kind::Sprite;
        cmd.sprite = sprite;
    }
    cmd.fill = fillMethod;
    // A simple image is drawn whole, whatever fill amount is stored.
    cmd.fillAmount = fillMethod == FillMethod::Simple ? 1 : fillAmount_;
    cmd.fillOrigin = fillOrigin;
    cmd.fillClockwise = fillClockwise;
    cmd.preserveAspect = preserveAspect;
    cmd.outsideClip = drawOutsideMask_;
    list.Add(std::move(cmd));
}

}  // namespace engine
