#pragma once
// The SDL2 window: a resizable portrait window that draws the canvas letterboxed, with sprites and texts cached
// as textures. Frames are drawn into a texture the size of the window that keeps the last frame; a new draw list
// redraws only the rectangles it changes (DamageTracker), from the topmost opaque shape that covers each, and the
// texture is copied to the screen (only those rectangles where the screen keeps its pixels, as SDL's software
// driver's does). The commands under the list's topmost changing run (a dimmed table and its panel under falling
// confetti) are kept in a second texture, redrawn where they change, so that a rectangle costs a copy from it and
// the changing commands over it. A frame whose draw list equals the last one is neither drawn nor presented, so an
// idle screen costs almost nothing.

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine::render {

class WindowRenderer final : public Renderer {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Korvel";
    };
    explicit WindowRenderer(const Options& options);
    WindowRenderer() : WindowRenderer(Options{}) {}
    ~WindowRenderer() override;

    /// False when no window could be made (no display); the reason was logged.
    bool ok() const;
    const Viewport& viewport() const override;
    void Draw(const DrawList& list) override;
    /// Forces the next Draw to redraw (window shown, resized or uncovered).
    void Invalidate();
    /// A PNG of the window's pixels (the last drawn list, read back from the renderer).
    bool SavePng(const std::string& path) override;
    /// The last frame's pixels (window size, y down): the screen's where it keeps them, else the frame texture's,
    /// else the last list drawn again; false without a window.
    bool ReadFrame(Image& out);
    std::int64_t framesDrawn() const override;
    /// The SDL window id, to match window events.
    std::uint32_t windowId() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
