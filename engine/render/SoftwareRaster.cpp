#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Top-left rule, so that pixels on an edge shared by two triangles are drawn once.
bool TopLeft(Vector2 a, Vector2 b) {
    return (a.y == b.y && b.x < a.x) || b.y < a.y;
}

std::uint8_t ToByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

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

namespace {

// x / 255 for x in 0..65025, rounded.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Source over an opaque frame pixel: red and blue in one multiply, green in another, alpha stays full.
inline void BlendOpaque(std::uint32_t& dst, std::uint32_t rgb, std::uint32_t a) {
    if (a == 0) return;
    if (a >= 255) {
        dst = rgb | 0xff000000u;
        return;
    }
    const std::uint32_t w = a + (a >> 7), k = 256 - w;
    const std::uint32_t rb = (((rgb & 0xff00ffu) * w + (dst & 0xff00ffu) * k) >> 8) & 0xff00ffu;
    const std::uint32_t g = (((rgb & 0xff00u) * w + (dst & 0xff00u) * k) >> 8) & 0xff00u;
    dst = rb | g | 0xff000000u;
}

}  // namespace

SoftwareRaster::SoftwareRaster(Image& target, ScaledImages* scaled)
    : target_(target), scaled_(scaled), clip_{0, 0, float(target.width), float(target.height)} {}

bool SoftwareRaster::DrawUpright(const Mesh& mesh) {
    if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
    const Vertex* v = mesh.vertices.data();  // top left, top right, bottom right, bottom left
    constexpr float e = 1e-3f;
    if (std::abs(v[0].position.y - v[1].position.y) > e || std::abs(v[1].position.x - v[2].position.x) > e ||
        std::abs(v[0].position.x - v[3].position.x) > e || std::abs(v[2].position.y - v[3].position.y) > e)
        return false;
    if (v[1].position.x <= v[0].position.x || v[3].position.y <= v[0].position.y) return false;
    const int qx0 = int(std::lround(v[0].position.x)), qx1 = int(std::lround(v[1].position.x));
    const int qy0 = int(std::lround(v[0].position.y)), qy1 = int(std::lround(v[3].position.y));
    const Rect box = Intersect(clip_, {0, 0, float(target_.width), float(target_.height)});
    const int x0 = std::max(qx0, int(std::ceil(box.x - 0.5f))),
              x1 = std::min(qx1, int(std::ceil(box.x + box.width - 0.5f)));
    const int y0 = std::max(qy0, int(std::ceil(box.y - 0.5f))),
              y1 = std::min(qy1, int(std::ceil(box.y + box.height - 0.5f)));
    const std::uint32_t tr = ToByte(mesh.color.r), tg = ToByte(mesh.color.g), tb = ToByte(mesh.color.b),
                        ta = ToByte(mesh.color.a);
    const Image* tex = mesh.image && !mesh.image->empty() ? mesh.image : nullptr;
    if (!tex) {
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row = &target_.pixels[std::size_t(y) * std::size_t(target_.width)];
            for (int x = x0; x < x1; ++x) BlendOpaque(row[x], tr | tg << 8 | tb << 16, ta);
        }
        return true;
    }
    const float u0 = v[0].uv.x, u1 = v[1].uv.x, t0 = v[0].uv.y, t1 = v[3].uv.y;
    if (u1 <= u0 || t1 <= t0 || qx1 <= qx0 || qy1 <= qy0) return false;
    int w = int(std::lround(float(qx1 - qx0) / (u1 - u0))), h = int(std::lround(float(qy1 - qy0) / (t1 - t0)));
    const Image* src = tex;
    if (mesh.texture != Mesh::Texture::Text || std::abs(w - tex->width) > 1 || std::abs(h - tex->height) > 1) {
        if (!scaled_ || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
        src = &scaled_->Get(mesh.key, *tex, w, h);
    }
    w = src->width, h = src->height;
    const bool white = tr == 255 && tg == 255 && tb == 255;
    const int ox = int(std::lround(u0 * float(w))) - qx0, oy = int(std::lround(t0 * float(h))) - qy0;
    for (int y = y0; y < y1; ++y) {
        const int sy = y + oy;
        if (sy < 0 || sy >= h) continue;
        std::uint32_t* row = &target_.pixels[std::size_t(y) * std::size_t(target_.width)];
        const std::uint32_t* texels = &src->pixels[std::size_t(sy) * std::size_t(w)];
        const int from = std::max(x0, -ox), to = std::min(x1, w - ox);
        if (white) {
            for (int x = from; x < to; ++x) {
                const std::uint32_t p = texels[x + ox];
                BlendOpaque(row[x], p & 0xffffffu, ta == 255 ? AlphaOf(p) : Div255(AlphaOf(p) * ta));
            }
            continue;
        }
        for (int x = from; x < to; ++x) {
            const std::uint32_t p = texels[x + ox];
            const std::uint32_t a = Div255(AlphaOf(p) * ta);
            if (a == 0) continue;
            BlendOpaque(row[x], Div255(RedOf(p) * tr) | Div255(GreenOf(p) * tg) << 8 | Div255(BlueOf(p) * tb) << 16, a);
        }
    }
    return true;
}

void SoftwareRaster::Draw(const Mesh& mesh) {
    if (DrawUpright(mesh)) return;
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
