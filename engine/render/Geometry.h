#pragma once
// Turns draw commands into textured triangles in window pixels; the software and SDL renderers share it,
// so fills, aspect, text placement and transforms look the same in both.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

namespace engine::render {

struct Vertex {
    Vector2 position;  // window pixels, y down
    Vector2 uv;        // 0..1 of the texture, v down
};

struct Mesh {
    enum class Texture { None, Sprite, Text };
    Texture texture = Texture::None;
    std::string key;               // sprite id or text cache key
    const Image* image = nullptr;  // the pixels behind the key (owned by SpriteBook or TextCache)
    Color color = Color::white();
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

/// Appends the meshes of one Rect, Sprite or Text command.
void BuildMeshes(const DrawCommand& command, const Viewport& viewport, TextCache& texts, std::vector<Mesh>& out);
/// The window-pixel bounding box of a command's rectangle (clip commands).
Rect PixelBounds(const DrawCommand& command, const Viewport& viewport);
Rect Intersect(const Rect& a, const Rect& b);
/// The parts of `outer` that `hole` does not cover (up to four rectangles).
std::vector<Rect> Subtract(const Rect& outer, const Rect& hole);
/// Whether two commands draw the same pixels.
bool SameCommand(const DrawCommand& a, const DrawCommand& b);
/// Whether two draw lists would draw the same frame.
bool SameFrame(const DrawList& a, const DrawList& b);

}  // namespace engine::render
