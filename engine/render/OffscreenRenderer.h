#pragma once
// A software renderer: draws each frame into memory and writes PNG snapshots, without any display. It keeps its last
// frame and redraws only the rectangles where the draw list changed.

#include <span>
#include <vector>

#include "engine/render/Damage.h"
#include "engine/render/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRaster.h"

namespace engine::render {

class OffscreenRenderer final : public Renderer {
public:
    explicit OffscreenRenderer(int width = 540, int height = 960);

    const Viewport& viewport() const override { return viewport_; }
    void Resize(int width, int height);
    void Draw(const DrawList& list) override;
    bool SavePng(const std::string& path) override;
    const std::vector<std::uint32_t>& pixels() const override { return frame_.pixels; }
    std::int64_t framesDrawn() const override { return frames_; }

    const Image& frame() const { return frame_; }
    /// The colour at a window pixel (y down); transparent black outside.
    Color PixelAt(int x, int y) const;
    /// The colour at a canvas point (centre origin, y up).
    Color CanvasPixel(Vector2 canvas) const;

    /// Behind everything; letterbox bars keep it too.
    Color clearColor = Color::black();

    /// Draws `list` into `target` as seen through `viewport` (the window renderer's snapshots use it too).
    static void Render(const DrawList& list, const Viewport& viewport, TextCache& texts, Image& target,
                       Color clear = Color::black(), ScaledImages* scaled = nullptr);
    /// Redraws the whole-pixel rectangle `area` of the canvas in `target` as Render would draw it, leaving every
    /// other pixel alone; `bounds` holds each command's pixel bounds (DamageTracker::bounds), and a command whose
    /// bounds miss the area is skipped.
    static void RenderArea(std::span<const DrawCommand> commands, const Viewport& viewport, TextCache& texts,
                           Image& target, const Rect& area, const std::vector<Rect>& bounds,
                           Color clear = Color::black(), ScaledImages* scaled = nullptr);
    /// The next Draw redraws the whole frame.
    void Invalidate() { damage_.Reset(); }

private:
    Viewport viewport_;
    Image frame_;
    TextCache texts_;
    ScaledImages scaled_;
    DamageTracker damage_;
    Color drawnClear_;
    bool rippled_ = false;  // the last frame was pushed by a ripple
    std::int64_t frames_ = 0;
};

}  // namespace engine::render
