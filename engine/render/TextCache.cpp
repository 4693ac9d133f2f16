#include "engine/render/TextCache.h"

#include "engine/render/FontCache.h"

namespace engine::render {

const Image& TextCache::Get(const std::string& text, int pixelSize, bool bold, bool italic, std::string* key) {
    std::string k = std::to_string(pixelSize) + (bold ? "b" : "-") + (italic ? "i" : "-") + text;
    const Image* image = cache_.Find(k);
    if (!image) image = &cache_.Insert(k, detail::RenderTextImage(text, pixelSize, bold, italic));
    if (key) *key = std::move(k);
    return *image;
}

}  // namespace engine::render
