/*
 * Turns a draw list into pixels in a frame kept between calls. Draw asks the damage tracker what
 * changed, then repaints the whole frame with Render or the damaged rectangles with RenderArea.
 * Both clear their pixels first and hand over to DrawCommands, which walks the commands in order,
 * keeps a stack of clips and rasterises the meshes. Partial repaints rely on the rest of the frame
 * still matching the same viewport, clear colour and unrippled state, so a change in one of these
 * has to lead to a full redraw.
 */
#include "engine/render/OffscreenRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Png.h"
#include "engine/render/PostEffectState.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/storage/Log.h"

namespace engine::render {

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    Resize(width, height);
}

// Sizes below 1 become 1, so the frame has at least one pixel. The new image holds nothing of the
// old drawing, hence the damage reset.
void OffscreenRenderer::Resize(int width, int height) {
    viewport_.windowWidth = std::max(1, width);
    viewport_.windowHeight = std::max(1, height);
    frame_ = Image(viewport_.windowWidth, viewport_.windowHeight);
    damage_.Reset();
}

namespace {

// Ignores the colour's alpha, so a cleared pixel is opaque. Channels are rounded: 0.5 gives 127.5,
// stored as 128.
std::uint32_t Opaque(Color c) {
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return PackRgba(byte(c.r), byte(c.g), byte(c.b), 255);
}

// Draws the commands into `target` over what it holds; with `area` (whole window pixels), only there, each pixel as a
// whole frame draws it, and `bounds` (each command's pixel bounds) skips the commands that miss the area.
void DrawCommands(std::span<const DrawCommand> commands, const Viewport& viewport, TextCache& texts, Image& target,
                  const Rect* area, const std::vector<Rect>* bounds, ScaledImages* scaled) {
    SoftwareRaster raster(target, scaled);
    if (area) raster.SetLimit(int(area->x), int(area->y), int(area->x + area->width), int(area->y + area->height));
    // Widgets parked off the canvas stay out of the letterbox.
    std::vector<Rect> clips{Intersect({0, 0, float(target.width), float(target.height)}, viewport.canvasPixels())};
    raster.SetClip(clips.back());
    std::vector<Mesh> meshes;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        switch (cmd.kind) {
            case DrawCommand::Kind::PushClip:
                // Intersecting with the current top means a nested clip can shrink the visible
                // area but not widen it.
                clips.push_back(Intersect(clips.back(), PixelBounds(cmd, viewport)));
                raster.SetClip(clips.back());
                continue;
            case DrawCommand::Kind::PopClip:
                // The base clip stays on the stack even after a surplus pop, so clips.back()
                // remains valid.
                if (clips.size() > 1) clips.pop_back();
                raster.SetClip(clips.back());
                continue;
            default:
                break;
        }
        // Comes after the clip commands: skipping one of those for missing the area would
        // unbalance the stack for what follows. A command without an entry in bounds is drawn.
        if (area && bounds && i < bounds->size()) {
            const Rect overlap = Intersect((*bounds)[i], *area);
            if (overlap.width <= 0 || overlap.height <= 0) continue;
        }
        meshes.clear();
        BuildMeshes(cmd, viewport, texts, meshes);
        // Such a command shows in the enclosing clip minus the current one, so it is drawn once
        // per leftover piece. With just the base clip there is nothing to subtract, and it is
        // drawn normally.
        if (cmd.outsideClip && clips.size() > 1) {
            for (const Rect& piece : Subtract(clips[clips.size() - 2], clips.back())) {
                raster.SetClip(piece);
                for (const Mesh& m : meshes) raster.Draw(m);
            }
            raster.SetClip(clips.back());
            continue;
        }
        for (const Mesh& m : meshes) raster.Draw(m);
    }
}

}  // namespace

void OffscreenRenderer::Render(const DrawList& list, const Viewport& viewport, TextCache& texts, Image& target,
                               Color clear, ScaledImages* scaled) {
    std::fill(target.pixels.begin(), target.pixels.end(), Opaque(clear));
    DrawCommands(list.commands(), viewport, texts, target, nullptr, nullptr, scaled);
    // Comes last because the ripple works on finished pixels.
    SoftwareRaster::ApplyRipple(target, viewport, PostEffectState::ripple);
}

void OffscreenRenderer::RenderArea(std::span<const DrawCommand> commands, const Viewport& viewport, TextCache& texts,
                                   Image& target, const Rect& area, const std::vector<Rect>& bounds, Color clear,
                                   ScaledImages* scaled) {
    // An area partly off the target is cut to it: x -3 with width 10 leaves columns 0 to 6.
    const Rect box = Intersect(area, {0, 0, float(target.width), float(target.height)});
    const int x0 = int(box.x), y0 = int(box.y), x1 = int(box.x + box.width), y1 = int(box.y + box.height);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t fill = Opaque(clear);
    for (int y = y0; y < y1; ++y) {
        auto row = target.pixels.begin() + std::ptrdiff_t(y) * target.width;
        std::fill(row + x0, row + x1, fill);
    }
    // The same cut box limits the raster, so a translucent mesh crossing its edge isn't blended a
    // second time onto pixels that weren't cleared.
    const Rect pixels{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
    DrawCommands(commands, viewport, texts, target, &pixels, &bounds, scaled);
}

void OffscreenRenderer::Draw(const DrawList& list) {
    // Runs before bounds() is read below, and also on frames that end up fully redrawn.
    FrameDamage damage = damage_.Update(list, viewport_, texts_);
    const bool ripple = PostEffectState::ripple.active();
    // A ripple moves every pixel, and the frame after one holds pushed pixels.
    if (ripple || rippled_ || clearColor != drawnClear_) damage.full = true;
    if (damage.full) {
        Render(list, viewport_, texts_, frame_, clearColor, &scaled_);
    } else {
        for (const Rect& r : damage.rects)
            RenderArea(list.commands(), viewport_, texts_, frame_, r, damage_.bounds(), clearColor, &scaled_);
    }
    rippled_ = ripple;
    drawnClear_ = clearColor;
    texts_.Trim();
    ++frames_;
}

bool OffscreenRenderer::SavePng(const std::string& path) {
    std::string error;
    if (WritePng(path, frame_, &error)) return true;
    Debug::LogError("Screenshot failed: " + error);
    return false;
}

Color OffscreenRenderer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return Color::clear();
    const std::uint32_t p = frame_.at(x, y);
    return {RedOf(p) / 255.0f, GreenOf(p) / 255.0f, BlueOf(p) / 255.0f, AlphaOf(p) / 255.0f};
}

Color OffscreenRenderer::CanvasPixel(Vector2 canvas) const {
    // Floor keeps points just outside the frame outside: -0.5 becomes -1 and reads as clear, where
    // a cast would give column 0.
    const Vector2 p = viewport_.CanvasToScreen(canvas);
    return PixelAt(int(std::floor(p.x)), int(std::floor(p.y)));
}

}  // namespace engine::render
