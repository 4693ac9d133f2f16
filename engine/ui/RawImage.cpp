/*
 * Emits one draw command for the texture, or for a plain rectangle without one, and nothing when
 * fully transparent.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    render::DrawCommand cmd = BaseCommand(toCanvas, alpha);
    if (cmd.color.a <= 0) return;
    if (!texture.empty()) {
        cmd.kind = render::DrawCommand::Kind::Sprite;
        cmd.sprite = texture;
    }
    list.Add(std::move(cmd));
}

}  // namespace engine
