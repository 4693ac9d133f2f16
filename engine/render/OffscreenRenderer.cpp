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

void OffscreenRenderer::Resize(int width, int height) {
    viewport_.windowWidth = std::max(1, width);
    viewport_.windowHeight = std::max(1, height);
    frame_ = Image(viewport_.windowWidth, viewport_.windowHeight);
}

void OffscreenRenderer::Render(const DrawList& list, const Viewport& viewport, TextCache& texts, Image& target,
                               Color clear, ScaledImages* scaled) {
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::fill(target.pixels.begin(), target.pixels.end(), PackRgba(byte(clear.r), byte(clear.g), byte(clear.b), 255));
    SoftwareRaster raster(target, scaled);
    // Widgets parked off the canvas stay out of the letterbox.
    std::vector<Rect> clips{Intersect({0, 0, float(target.width), float(target.height)}, viewport.canvasPixels())};
    raster.SetClip(clips.back());
    std::vector<Mesh> meshes;
    for (const DrawCommand& cmd : list.commands()) {
        switch (cmd.kind) {
            case DrawCommand::Kind::PushClip:
                clips.push_back(Intersect(clips.back(), PixelBounds(cmd, viewport)));
                raster.SetClip(clips.back());
                continue;
            case DrawCommand::Kind::PopClip:
                if (clips.size() > 1) clips.pop_back();
                raster.SetClip(clips.back());
                continue;
            default:
                break;
        }
        meshes.clear();
        BuildMeshes(cmd, viewport, texts, meshes);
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
    SoftwareRaster::ApplyRipple(target, viewport, PostEffectState::ripple);
}

void OffscreenRenderer::Draw(const DrawList& list) {
    Render(list, viewport_, texts_, frame_, clearColor, &scaled_);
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
    const Vector2 p = viewport_.CanvasToScreen(canvas);
    return PixelAt(int(std::floor(p.x)), int(std::floor(p.y)));
}

}  // namespace engine::render
