#pragma once
// Rasterises meshes into an opaque RGBA frame on the CPU: textured or plain triangles, a clip rectangle,
// src-over blending.

#include "engine/render/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/PostEffectState.h"
#include "engine/render/ScaledImages.h"

namespace engine::render {

class SoftwareRaster {
public:
    /// Without `scaled`, every quad takes the general (sampled) path.
    explicit SoftwareRaster(Image& target, ScaledImages* scaled = nullptr);
    /// Pixels outside `clip` (window pixels) are left alone.
    void SetClip(const Rect& clip) { clip_ = clip; }
    /// Pixels outside columns x0..x1 and rows y0..y1 (ends excluded) are left alone too; the others come out as
    /// without the limit, so that a part of a frame can be redrawn exactly.
    void SetLimit(int x0, int y0, int x1, int y1) { limit_ = {x0, y0, x1, y1}; }
    void Draw(const Mesh& mesh);
    /// Pushes the pixels of the viewport along the ripple's rings.
    static void ApplyRipple(Image& frame, const Viewport& viewport, const RippleEffect& ripple);

private:
    /// Upright, unflipped quads: whole pixels, texels 1:1 from a resampled image. False when it does not apply.
    bool DrawUpright(const Mesh& mesh);
    void Triangle(const Mesh& mesh, const Vertex& a, const Vertex& b, const Vertex& c);
    Image& target_;
    ScaledImages* scaled_;
    Rect clip_;
    struct {
        int x0, y0, x1, y1;
    } limit_;
};

/// Bilinear sample with alpha weighting (no dark fringes); returns straight-alpha colour.
Color SampleBilinear(const Image& image, float u, float v);

}  // namespace engine::render
