#pragma once
// Sprites resampled once to each pixel size they are drawn at (by the software renderer).

#include <string>

#include "engine/render/Image.h"
#include "engine/render/LruCache.h"

namespace engine::render {

/// Sprites resampled to the pixel size they are drawn at, so that upright quads are plain blends of texels.
class ScaledImages {
public:
    explicit ScaledImages(std::size_t capacity = 512) : cache_(capacity) {}
    const Image& Get(const std::string& key, const Image& source, int width, int height);

private:
    LruCache<Image> cache_;
};

}  // namespace engine::render
