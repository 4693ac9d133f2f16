#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Top-left rule, so that pixels on an edge shared by two triangles are drawn once.
bool TopLeft(Vector2 a, Vector2 b) { return (a.y == b.y && b.x < a.x) || b.y < a.y; }

std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void Blend(std::uint32_t& dst, Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    if (a <= 0) return;
    if (a >= 1) {
        dst = PackRgba(ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
        return;
    }
    const float k = 1 - a;
    const float da = AlphaOf(dst) / 255.0f;
    dst = PackRgba(ToByte(c.r * a + RedOf(dst) / 255.0f * k), ToByte(c.g * a + GreenOf(dst) / 255.0f * k),
                   ToByte(c.b * a + BlueOf(dst) / 255.0f * k), ToByte(a + da * k));
}

}  // namespace

Color SampleBilinear(const Image& img, float u, float v) {
    if (img.empty()) return Color::clear();
    const float x = u * float(img.width) - 0.5f, y = v * float(img.height) - 0.5f;
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    float r = 0, g = 0, b = 0, a = 0;
    for (int k = 0; k < 4; ++k) {
        const int sx = std::clamp(ix + (k & 1), 0, img.width - 1), sy = std::clamp(iy + (k >> 1), 0, img.height - 1);
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const std::uint32_t p = img.at(sx, sy);
        const float pa = AlphaOf(p) / 255.0f * w;
        r += RedOf(p) * pa, g += GreenOf(p) * pa, b += BlueOf(p) * pa, a += pa;
    }
    if (a <= 1e-6f) return Color::clear();
    return {r / a / 255.0f, g / a / 255.0f, b / a / 255.0f, a};
}

SoftwareRaster::SoftwareRaster(Image& target)
    : target_(target), clip_{0, 0, float(target.width), float(target.height)} {}

void SoftwareRaster::Draw(const Mesh& mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        Triangle(mesh, mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                 mesh.vertices[mesh.indices[i + 2]]);
}

void SoftwareRaster::Triangle(const Mesh& mesh, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    Vertex a = v0, b = v1, c = v2;
    float area = Edge(a.position, b.position, c.position);
    if (std::abs(area) < 1e-6f) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const Rect box = Intersect(clip_, Intersect({0, 0, float(target_.width), float(target_.height)}, clip_));
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    const int x0 = std::max(int(std::floor(std::max(minX, box.x))), 0);
    const int x1 = std::min(int(std::ceil(std::min(maxX, box.x + box.width))), target_.width);
    const int y0 = std::max(int(std::floor(std::max(minY, box.y))), 0);
    const int y1 = std::min(int(std::ceil(std::min(maxY, box.y + box.height))), target_.height);
    if (x0 >= x1 || y0 >= y1) return;
    const bool tl0 = TopLeft(b.position, c.position), tl1 = TopLeft(c.position, a.position),
               tl2 = TopLeft(a.position, b.position);
    const Image* tex = mesh.image && !mesh.image->empty() ? mesh.image : nullptr;
    const float inv = 1 / area;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = &target_.pixels[std::size_t(y) * std::size_t(target_.width)];
        for (int x = x0; x < x1; ++x) {
            const Vector2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float w0 = Edge(b.position, c.position, p), w1 = Edge(c.position, a.position, p),
                        w2 = Edge(a.position, b.position, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            Color col = mesh.color;
            if (tex) {
                const float u = (w0 * a.uv.x + w1 * b.uv.x + w2 * c.uv.x) * inv;
                const float v = (w0 * a.uv.y + w1 * b.uv.y + w2 * c.uv.y) * inv;
                const Color s = SampleBilinear(*tex, u, v);
                col = {s.r * col.r, s.g * col.g, s.b * col.b, s.a * col.a};
            }
            Blend(row[x], col);
        }
    }
}

void SoftwareRaster::ApplyRipple(Image& frame, const Viewport& viewport, const RippleEffect& ripple) {
    if (!ripple.active() || frame.empty()) return;
    const Image source = frame;
    const Rect area = Intersect(viewport.pixelRect(), {0, 0, float(frame.width), float(frame.height)});
    const float s = viewport.scale();
    const Vector2 size{viewport.referenceWidth, viewport.referenceHeight};
    const int x0 = int(area.x), y0 = int(area.y), x1 = int(area.x + area.width), y1 = int(area.y + area.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vector2 canvas = viewport.ScreenToCanvas({float(x) + 0.5f, float(y) + 0.5f});
            const Vector2 off = RippleOffset(ripple, canvas, size);
            const int sx = std::clamp(int(std::lround(float(x) - off.x * s)), x0, std::max(x0, x1 - 1));
            const int sy = std::clamp(int(std::lround(float(y) + off.y * s)), y0, std::max(y0, y1 - 1));
            frame.at(x, y) = source.at(sx, sy);
        }
}

}  // namespace engine::render
