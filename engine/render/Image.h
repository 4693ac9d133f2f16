#pragma once
// An RGBA image in memory: sprites, glyph strips and offscreen frames. Pixels are packed R | G << 8 | B << 16 | A << 24
// (bytes R, G, B, A in memory on little-endian machines), straight alpha, rows top to bottom.

#include <cstdint>
#include <span>
#include <vector>

namespace engine::render {

constexpr std::uint32_t PackRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}
constexpr std::uint8_t RedOf(std::uint32_t p) {
    return std::uint8_t(p);
}
constexpr std::uint8_t GreenOf(std::uint32_t p) {
    return std::uint8_t(p >> 8);
}
constexpr std::uint8_t BlueOf(std::uint32_t p) {
    return std::uint8_t(p >> 16);
}
constexpr std::uint8_t AlphaOf(std::uint32_t p) {
    return std::uint8_t(p >> 24);
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    /// An image of decoded bytes R, G, B, A per pixel, rows top to bottom; empty when the sizes do not match.
    static Image FromRgbaBytes(int w, int h, std::span<const std::uint8_t> rgba) {
        if (w <= 0 || h <= 0 || rgba.size() != std::size_t(w) * std::size_t(h) * 4) return {};
        Image image(w, h);
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = PackRgba(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
        return image;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

}  // namespace engine::render
