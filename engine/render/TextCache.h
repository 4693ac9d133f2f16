#pragma once
// Texts drawn once per size and style and kept for the frames that show them again.

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/LruCache.h"

namespace engine::render {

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

}  // namespace engine::render
