/*
 * Maps between window pixels, with y down from the top left, and canvas units, with y up from the
 * centre. One uniform scale fits the reference area into the window and pixelRect centres it; the
 * other conversions build on these two.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine::render {

float Viewport::scale() const {
    if (windowWidth <= 0 || windowHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 0;
    // The smaller ratio fits both axes: a 1000x1000 window with a 500x1000 reference gives min(2,
    // 1) = 1, leaving 250 pixels at each side.
    return std::min(float(windowWidth) / referenceWidth, float(windowHeight) / referenceHeight);
}

Rect Viewport::pixelRect() const {
    const float s = scale();
    const float w = referenceWidth * s, h = referenceHeight * s;
    return {(float(windowWidth) - w) / 2, (float(windowHeight) - h) / 2, w, h};
}

Rect Viewport::canvasPixels() const {
    const Rect r = pixelRect();
    // Rounds the edges, not the size: x 10.4 and width 20.2 give edges 10 and 31, so width 21.
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 Viewport::ScreenToCanvas(Vector2 pixel) const {
    const float s = scale();
    // A zero scale would divide by zero below, so the canvas centre is returned.
    if (s <= 0) return {};
    const Rect r = pixelRect();
    return {(pixel.x - r.x) / s - referenceWidth / 2, referenceHeight / 2 - (pixel.y - r.y) / s};
}

Vector2 Viewport::CanvasToScreen(Vector2 canvas) const {
    const float s = scale();
    const Rect r = pixelRect();
    return {r.x + (canvas.x + referenceWidth / 2) * s, r.y + (referenceHeight / 2 - canvas.y) * s};
}

Affine2D Viewport::CanvasToPixel() const {
    const float s = scale();
    const Rect r = pixelRect();
    // The same mapping as CanvasToScreen, multiplied out; the negative scale flips y.
    return {s, 0, 0, -s, r.x + referenceWidth / 2 * s, r.y + referenceHeight / 2 * s};
}

const std::vector<std::uint32_t>& Renderer::pixels() const {
    static const std::vector<std::uint32_t> none;
    return none;
}

}  // namespace engine::render
