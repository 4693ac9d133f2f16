/*
 * Resamples an image to a wanted pixel size and caches the result, so that a later request for the
 * same key and size can skip the work. Get looks in the cache first and resamples on a miss.
 */
#include "engine/render/ScaledImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/SoftwareRaster.h"

namespace engine::render {

namespace {

std::uint8_t ToByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

Image Resample(const Image& src, int w, int h) {
    Image out(w, h);
    const float sx = float(src.width) / float(w), sy = float(src.height) / float(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both axes must enlarge or stay equal; one that shrinks sends the whole image to the
            // averaging below.
            if (sx <= 1 && sy <= 1) {  // enlarging: bilinear
                const Color c = SampleBilinear(src, (float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
                out.at(x, y) = PackRgba(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
                continue;
            }
            // Shrinking: the alpha-weighted mean of the texels under the pixel.
            const int x0 = int(float(x) * sx), x1 = std::max(x0 + 1, std::min(src.width, int(float(x + 1) * sx)));
            // At least one texel is taken. From 5 rows to 2, sy is 2.5 and the runs are 0..2 and
            // 2..5, ends excluded.
            const int y0 = int(float(y) * sy), y1 = std::max(y0 + 1, std::min(src.height, int(float(y + 1) * sy)));
            std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const std::uint32_t p = src.at(u, v);
                    const std::uint32_t pa = AlphaOf(p);
                    r += RedOf(p) * pa, g += GreenOf(p) * pa, b += BlueOf(p) * pa, a += pa, ++n;
                }
            // Dividing by summed alpha needs the zero test. Alphas 255 and 0 average to (255 + 1)
            // / 2 = 128.
            out.at(x, y) = a == 0 ? 0
                                  : PackRgba(std::uint8_t(r / a), std::uint8_t(g / a), std::uint8_t(b / a),
                                             std::uint8_t((a + n / 2) / n));
        }
    return out;
}

}  // namespace

const Image& ScaledImages::Get(const std::string& key, const Image& source, int width, int height) {
    // The source's pixels are not part of the key, so one key must stand for one picture.
    const std::string k = std::to_string(width) + "x" + std::to_string(height) + ":" + key;
    if (const Image* hit = cache_.Find(k)) return *hit;
    return cache_.Insert(k, Resample(source, width, height));
}

}  // namespace engine::render
