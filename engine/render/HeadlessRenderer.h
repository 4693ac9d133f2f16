#pragma once
// A renderer that draws nothing: tests and headless runs without a screenshot.

#include "engine/render/Renderer.h"

namespace engine::render {

class HeadlessRenderer final : public Renderer {
public:
    explicit HeadlessRenderer(int width = 540, int height = 960) {
        viewport_.windowWidth = width, viewport_.windowHeight = height;
    }
    const Viewport& viewport() const override { return viewport_; }
    void Draw(const DrawList&) override { ++frames_; }
    std::int64_t framesDrawn() const override { return frames_; }

private:
    Viewport viewport_;
    std::int64_t frames_ = 0;
};

}  // namespace engine::render
