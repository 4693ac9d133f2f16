#pragma once
// A texture drawn as it is (an ad icon, a downloaded picture), tinted by its colour.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
public:
    /// Texture id; empty draws a rectangle of the colour.
    std::string texture;

    void Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const override;
};

}  // namespace engine
