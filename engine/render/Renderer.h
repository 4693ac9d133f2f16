#pragma once
// Draws a frame's draw list: into a window, into memory (for PNG snapshots), or nowhere.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine::render {

/// Canvas units per screen pixel and the letterboxed viewport, derived from window and reference size.
struct Viewport {
    int windowWidth = 540, windowHeight = 960;
    float referenceWidth = 1080, referenceHeight = 1920;
    float scale() const;     // pixels per canvas unit
    Rect pixelRect() const;  // the letterboxed area in window pixels (y down)
    /// The letterboxed area rounded to whole pixels: nothing is drawn outside it.
    Rect canvasPixels() const;
    /// Window pixel (y down) -> canvas units (origin at the centre, y up).
    Vector2 ScreenToCanvas(Vector2 pixel) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;
    /// Canvas units -> window pixels, as an affine map (y flips).
    Affine2D CanvasToPixel() const;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const Viewport& viewport() const = 0;
    /// Draws the list as one frame.
    virtual void Draw(const DrawList& list) = 0;
    /// Writes the last drawn frame as a PNG; false (and a log line) when this renderer keeps no pixels.
    virtual bool SavePng(const std::string& path) { return false; }
    /// RGBA pixels of the last frame (empty for renderers that keep none).
    virtual const std::vector<std::uint32_t>& pixels() const;
    /// Frames actually drawn (a window skips frames whose draw list did not change).
    virtual std::int64_t framesDrawn() const { return 0; }
};

}  // namespace engine::render
