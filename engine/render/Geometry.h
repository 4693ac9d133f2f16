#pragma once
// Turns draw commands into textured triangles in window pixels; the software and SDL renderers share it,
// so fills, aspect, text placement and transforms look the same in both.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/LruCache.h"
#include "engine/render/Renderer.h"

namespace engine::render {

struct Vertex {
    Vector2 position;  // window pixels, y down
    Vector2 uv;        // 0..1 of the texture, v down
};

struct Mesh {
    enum class Texture { None, Sprite, Text };
    Texture texture = Texture::None;
    std::string key;              // sprite id or text cache key
    const Image* image = nullptr; // the pixels behind the key (owned by SpriteBook or TextCache)
    Color color = Color::white();
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

/// Text drawn to images, by text, pixel size and style; the least recently used go first.
class TextCache {
public:
    explicit TextCache(std::size_t capacity = 512) : cache_(capacity) {}
    /// The image and its key; the reference stays valid until `capacity` newer texts were asked for.
    const Image& Get(const std::string& text, int pixelSize, bool bold, bool italic, std::string* key = nullptr);
    void Clear() { cache_.Clear(); }
    std::size_t size() const { return cache_.size(); }
    /// Keys dropped since the last call (the window renderer frees their textures).
    std::vector<std::string> TakeEvicted() { return cache_.TakeEvicted(); }

private:
    LruCache<Image> cache_;
};

/// Appends the meshes of one Rect, Sprite or Text command.
void BuildMeshes(const DrawCommand& command, const Viewport& viewport, TextCache& texts, std::vector<Mesh>& out);
/// The window-pixel bounding box of a command's rectangle (clip commands).
Rect PixelBounds(const DrawCommand& command, const Viewport& viewport);
Rect Intersect(const Rect& a, const Rect& b);
/// Whether two draw lists would draw the same frame.
bool SameFrame(const DrawList& a, const DrawList& b);

}  // namespace engine::render
