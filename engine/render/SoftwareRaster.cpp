/*
 * Turns meshes into blended pixels on the CPU by two routes. Draw first offers a mesh to
 * DrawUpright, which maps texels one to one onto whole pixels; a mesh it declines goes triangle by
 * triangle through edge functions, bilinear sampling and float blending. Both routes cut their
 * ranges to the clip, the limit and the target before they index a pixel. With SSE2, textured
 * triangles advance four pixels at a time and the scalar loop finishes each row. ApplyRipple is a
 * separate pass that moves pixels already in a frame.
 */
#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

namespace {

// Twice the signed area of the triangle a, b, p; zero when p is on the line. For a (0, 0), b (4,
// 0) and p (0, 3) it is 4 * 3 - 0 = 12.
float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Top-left rule, so that pixels on an edge shared by two triangles are drawn once.
bool TopLeft(Vector2 a, Vector2 b) {
    // A shared edge runs in opposite directions in its two triangles, and this holds for exactly
    // one direction, so one of them owns the pixel centres on it. That needs both triangles wound
    // the same way, which Triangle sees to by swapping corners.
    return (a.y == b.y && b.x < a.x) || b.y < a.y;
}

// float(i) and i / 255.0f for every byte i, so that the float paths convert bytes without converting or dividing.
struct ByteFloats {
    float plain[256];
    float unit[256];
    ByteFloats() {
        for (int i = 0; i < 256; ++i) plain[i] = float(i), unit[i] = float(i) / 255.0f;
    }
};
const ByteFloats kBytes;

inline float Plain(std::uint8_t b) {
    return kBytes.plain[b];
}
inline float Unit(std::uint8_t b) {
    return kBytes.unit[b];
}

// std::lround(std::clamp(v, 0, 1) * 255) without the library call: the sum in double is exact, so truncating it
// rounds halves away from zero as lround does.
inline std::uint8_t ToByte(float v) {
    // For 0.5, t is 127.5 and the sum 128. A sum in float could round up by itself: the largest
    // float below 0.5 plus 0.5f is 1.
    const float t = std::clamp(v, 0.0f, 1.0f) * 255;
    return std::uint8_t(int(double(t) + 0.5));
}

// int(std::floor(v)) for v in the range of int.
inline int FloorInt(float v) {
    // The cast truncates towards zero, so only negative fractions need the step down: -0.25 gives
    // 0, which is above it, hence -1, while -2.0 stays -2.
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

// Straight-alpha source over. The frame's colour is not weighted by its own alpha, which suits an
// opaque frame: red 1 at alpha 0.5 over opaque black gives red 128 and alpha 0.5 + 1 * 0.5, still
// 255.
inline void Blend(std::uint32_t& dst, Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    if (a <= 0) return;
    if (a >= 1) {
        dst = PackRgba(ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
        return;
    }
    const float k = 1 - a;
    const float da = Unit(AlphaOf(dst));
    dst = PackRgba(ToByte(c.r * a + Unit(RedOf(dst)) * k), ToByte(c.g * a + Unit(GreenOf(dst)) * k),
                   ToByte(c.b * a + Unit(BlueOf(dst)) * k), ToByte(a + da * k));
}

// Bilinear sample of a non-empty image, weighted by alpha.
inline Color Sample(const Image& img, float u, float v) {
    // Texel centres lie at half units, hence the -0.5: in an image 4 wide, u = 0.5 gives x = 1.5,
    // halfway between texels 1 and 2.
    const float x = u * float(img.width) - 0.5f, y = v * float(img.height) - 0.5f;
    const int ix = FloorInt(x), iy = FloorInt(y);
    const float fx = x - float(ix), fy = y - float(iy);
    // Clamping repeats the border texel beyond the image: at u = 0, ix is -1 and both columns
    // become 0.
    const int c0 = std::clamp(ix, 0, img.width - 1), c1 = std::clamp(ix + 1, 0, img.width - 1);
    const std::size_t w = std::size_t(img.width);
    const std::uint32_t* row0 = &img.pixels[std::size_t(std::clamp(iy, 0, img.height - 1)) * w];
    const std::uint32_t* row1 = &img.pixels[std::size_t(std::clamp(iy + 1, 0, img.height - 1)) * w];
    const std::uint32_t taps[4] = {row0[c0], row0[c1], row1[c0], row1[c1]};
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
#if defined(__SSE2__)
    // The same sums and quotients, four channels a lane: (red, green, blue, 1) times each tap's weighted alpha.
    const __m128i zero = _mm_setzero_si128();
    // _mm_set_ps lists the highest lane first, so the 1 sits in lane 3, where the mask has cleared
    // the alpha byte. That lane therefore sums the weighted alpha alone, while lanes 0 to 2 sum
    // colour times alpha.
    const __m128 one = _mm_set_ps(1, 0, 0, 0);
    const __m128 rgbMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t p = taps[k];
        // Widens the four bytes of the pixel to four ints, red in lane 0.
        const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
        const __m128 channels = _mm_or_ps(_mm_and_ps(_mm_cvtepi32_ps(bytes), rgbMask), one);
        sum = _mm_add_ps(sum, _mm_mul_ps(channels, _mm_set1_ps(Unit(AlphaOf(p)) * weights[k])));
    }
    alignas(16) float out[4];
    const float a = _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3)));
    // Leaving before the division keeps a sample without alpha from turning into NaN colours.
    if (a <= 1e-6f) return Color::clear();
    _mm_store_ps(out, _mm_div_ps(_mm_div_ps(sum, _mm_set1_ps(a)), _mm_set1_ps(255.0f)));
    return {out[0], out[1], out[2], a};
#else
    float r = 0, g = 0, b = 0, a = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t p = taps[k];
        const float pa = Unit(AlphaOf(p)) * weights[k];
        r += Plain(RedOf(p)) * pa, g += Plain(GreenOf(p)) * pa, b += Plain(BlueOf(p)) * pa, a += pa;
    }
    if (a <= 1e-6f) return Color::clear();
    return {r / a / 255.0f, g / a / 255.0f, b / a / 255.0f, a};
#endif
}

}  // namespace

Color SampleBilinear(const Image& img, float u, float v) {
    // Sample needs at least one texel, since its clamps end at width - 1 and height - 1.
    if (img.empty()) return Color::clear();
    return Sample(img, u, v);
}

namespace {

// x / 255 for x in 0..65025, rounded.
inline std::uint32_t Div255(std::uint32_t x) {
    // Saves a division: 255 * 128 = 32640 becomes (32768 + 128) >> 8 = 128, and 65025 becomes
    // (65153 + 254) >> 8 = 255.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Source over an opaque frame pixel: red and blue in one multiply, green in another, alpha stays full.
inline void BlendOpaque(std::uint32_t& dst, std::uint32_t rgb, std::uint32_t a) {
    if (a == 0) return;
    if (a >= 255) {
        dst = rgb | 0xff000000u;
        return;
    }
    // The weights add up to 256, so that a shift can divide. Adding the top bit of a stretches its
    // range: 127 stays 127, 128 becomes 129. White at a = 128 over black gives 255 * 129 >> 8 =
    // 128.
    const std::uint32_t w = a + (a >> 7), k = 256 - w;
    // Red and blue have eight free bits above them, and a weighted sum is at most 255 * 256, so
    // neither channel carries into the next; the mask drops the fractions.
    const std::uint32_t rb = (((rgb & 0xff00ffu) * w + (dst & 0xff00ffu) * k) >> 8) & 0xff00ffu;
    const std::uint32_t g = (((rgb & 0xff00u) * w + (dst & 0xff00u) * k) >> 8) & 0xff00u;
    dst = rb | g | 0xff000000u;
}

}  // namespace

// The target is held by reference and the cache by pointer, so both must outlive this object. Clip
// and limit start out as the whole target.
SoftwareRaster::SoftwareRaster(Image& target, ScaledImages* scaled)
    : target_(target),
      scaled_(scaled),
      clip_{0, 0, float(target.width), float(target.height)},
      limit_{0, 0, target.width, target.height} {}

// True means the quad is dealt with, even if no pixel of it was visible. Each false is returned
// before the first pixel is written, so Draw can fall back to triangles without blending twice.
bool SoftwareRaster::DrawUpright(const Mesh& mesh) {
    // The indices are counted but not read: four vertices in the corner order below are taken to
    // be one quad.
    if (mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
    const Vertex* v = mesh.vertices.data();  // top left, top right, bottom right, bottom left
    constexpr float e = 1e-3f;
    if (std::abs(v[0].position.y - v[1].position.y) > e || std::abs(v[1].position.x - v[2].position.x) > e ||
        std::abs(v[0].position.x - v[3].position.x) > e || std::abs(v[2].position.y - v[3].position.y) > e)
        return false;
    // Mirrored, upside-down or zero-sized quads are left to the triangles.
    if (v[1].position.x <= v[0].position.x || v[3].position.y <= v[0].position.y) return false;
    // Edges are rounded, not sizes, so two quads that share an edge round it to the same column
    // and meet without a gap or a doubled one.
    const int qx0 = int(std::lround(v[0].position.x)), qx1 = int(std::lround(v[1].position.x));
    const int qy0 = int(std::lround(v[0].position.y)), qy1 = int(std::lround(v[3].position.y));
    const Rect box = Intersect(clip_, {0, 0, float(target_.width), float(target_.height)});
    // ceil(edge - 0.5) is the first pixel whose centre is at or past the clip edge: 2.5 gives 2,
    // 2.6 gives 3. As the same formula gives the excluded end, adjoining clips never share a
    // pixel.
    const int x0 = std::max({qx0, int(std::ceil(box.x - 0.5f)), limit_.x0}),
              x1 = std::min({qx1, int(std::ceil(box.x + box.width - 0.5f)), limit_.x1});
    const int y0 = std::max({qy0, int(std::ceil(box.y - 0.5f)), limit_.y0}),
              y1 = std::min({qy1, int(std::ceil(box.y + box.height - 0.5f)), limit_.y1});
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
    // Besides flipped uvs, this rules out zero spans, by which the next line divides.
    if (u1 <= u0 || t1 <= t0 || qx1 <= qx0 || qy1 <= qy0) return false;
    // The size the whole image would have at this scale: a quad 50 pixels wide that shows u from 0
    // to 0.5 needs an image 100 wide.
    int w = int(std::lround(float(qx1 - qx0) / (u1 - u0))), h = int(std::lround(float(qy1 - qy0) / (t1 - t0)));
    const Image* src = tex;
    // A text image within one pixel of the wanted size is used as it is. Anything else is
    // resampled through the cache; without a cache, or past 4096 pixels a side, the triangles
    // sample it instead.
    if (mesh.texture != Mesh::Texture::Text || std::abs(w - tex->width) > 1 || std::abs(h - tex->height) > 1) {
        if (!scaled_ || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
        src = &scaled_->Get(mesh.key, *tex, w, h);
    }
    // A text image may differ by a pixel from the computed size, and w is the row stride below, so
    // the real size has to replace it.
    w = src->width, h = src->height;
    const bool white = tr == 255 && tg == 255 && tb == 255;
    // Added to a frame column, ox gives the texel column: a quad from column 10 with u0 = 0.5 of a
    // width of 100 has ox = 50 - 10 = 40, so column 10 reads texel 50.
    const int ox = int(std::lround(u0 * float(w))) - qx0, oy = int(std::lround(t0 * float(h))) - qy0;
    for (int y = y0; y < y1; ++y) {
        const int sy = y + oy;
        if (sy < 0 || sy >= h) continue;
        std::uint32_t* row = &target_.pixels[std::size_t(y) * std::size_t(target_.width)];
        const std::uint32_t* texels = &src->pixels[std::size_t(sy) * std::size_t(w)];
        // Keeps x + ox within 0..w - 1. Columns that rounding or the uvs would put outside the
        // image stay undrawn.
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
    // Written as i + 2 < size because size - 2 would wrap round for an unsigned size below 2. One
    // or two leftover indices are ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        Triangle(mesh, mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                 mesh.vertices[mesh.indices[i + 2]]);
}

namespace {

// One edge function of a triangle, Edge(from, to, p), split so that a row's part is worked out once; each value is
// the very float Edge gives.
struct EdgeFunction {
    Vector2 from;
    float dx = 0, dy = 0;
    bool topLeft = false;
    EdgeFunction(Vector2 a, Vector2 b) : from(a), dx(b.x - a.x), dy(b.y - a.y), topLeft(TopLeft(a, b)) {}
    float RowPart(float py) const { return dx * (py - from.y); }
    // Each pixel to the right changes the value by -dy, so the sign of dy tells Narrow which end
    // of the row to cut.
    float At(float rowPart, float px) const { return rowPart - dy * (px - from.x); }
    bool Inside(float rowPart, int x) const {
        const float w = At(rowPart, float(x) + 0.5f);
        return w > 0 || (w == 0 && topLeft);
    }
};

// Narrows [lo, hi) to the pixels of the row on the inner side of the edge. Each rounding step of At keeps the
// order of its input, so along a row the edge's value only rises or only falls and the inner side is one run: the
// estimate of where it crosses zero is moved to the exact pixel by testing its neighbours.
void Narrow(const EdgeFunction& e, float rowPart, int& lo, int& hi) {
    if (lo >= hi) return;
    // Without dy the value is the same along the row, so one pixel answers for all of them, and
    // the division below is avoided.
    if (e.dy == 0) {
        if (!e.Inside(rowPart, lo)) hi = lo;
        return;
    }
    // Solves At = 0 for the pixel index. With from.x 10, rowPart 6 and dy 2 it is 10 + 3 - 0.5 =
    // 12.5: pixel 12 has the value 6 - 2 * 2.5 = 1 and is inside, pixel 13 has -1 and is not.
    const double cross = double(e.from.x) + double(rowPart) / double(e.dy) - 0.5;
    int s = lo;
    // Compared as doubles before any cast, since a nearly level edge can cross zero far outside
    // the range of int. s ends up within lo..hi - 1.
    if (cross >= double(hi - 1)) {
        s = hi - 1;
    } else if (cross > double(lo)) {
        s = int(std::floor(cross));
    }
    // If no pixel is inside, s runs on to hi and the range comes out empty.
    if (e.dy < 0) {  // rises along the row: inside from some pixel on
        if (e.Inside(rowPart, s)) {
            while (s > lo && e.Inside(rowPart, s - 1)) --s;
        } else {
            while (s < hi && !e.Inside(rowPart, s)) ++s;
        }
        lo = s;
    } else {  // falls: inside up to some pixel
        if (e.Inside(rowPart, s)) {
            while (s + 1 < hi && e.Inside(rowPart, s + 1)) ++s;
        } else {
            while (s >= lo && !e.Inside(rowPart, s)) --s;
        }
        // If no pixel was inside, s has stopped at lo - 1, so hi becomes lo.
        hi = s + 1;
    }
}

#if defined(__SSE2__)
// Four pixels of a textured triangle's row at once, lane for lane the operations of the one-pixel path (so the same
// values): the edge values, the texture point, its bilinear sample, the tint and the blend.
struct TexturedSpan {
    const EdgeFunction* edges[3];
    Vector2 uv[3];  // the uv of the corner opposite each edge
    // One over twice the triangle's area; it scales the three edge values to weights that add up
    // to 1.
    float inv = 0;
    const Image* tex = nullptr;
    Color tint;

    // SSE2 has no 32-bit integer min or max, so masks do the work: the first zeroes negative
    // lanes, the second puts hi where v exceeds it.
    static __m128i ClampIndex(__m128i v, int hi) {
        v = _mm_and_si128(v, _mm_cmpgt_epi32(v, _mm_setzero_si128()));
        const __m128i top = _mm_set1_epi32(hi), over = _mm_cmpgt_epi32(v, top);
        return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v));
    }
    // ToByte lane by lane.
    static __m128i Bytes(__m128 v) {
        const __m128 t = _mm_mul_ps(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1)), _mm_set1_ps(255));
        const __m128d half = _mm_set1_pd(0.5);
        // A register holds only two doubles, so the low and high pairs are rounded apart and
        // joined again.
        const __m128i lo = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(t), half));
        const __m128i hi = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(t, t)), half));
        return _mm_unpacklo_epi64(lo, hi);
    }
    static __m128 Channel(__m128i pixels, int shift) {
        return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(pixels, shift), _mm_set1_epi32(0xff)));
    }
    // Each lane must already be within 0..255, or it would spill into the neighbouring channel.
    static __m128i Pack(__m128i r, __m128i g, __m128i b, __m128i a) {
        return _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)),
                            _mm_or_si128(_mm_slli_epi32(b, 16), _mm_slli_epi32(a, 24)));
    }

    // Reads and writes out[x] to out[x + 3] without an edge test: the caller must have narrowed
    // the row so that all four pixels are inside.
    void Draw4(std::uint32_t* out, int x, const float rowParts[3]) const {
        const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1), byteMax = _mm_set1_ps(255.0f);
        const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3)), half);
        __m128 w[3];
        for (int i = 0; i < 3; ++i)
            w[i] = _mm_sub_ps(_mm_set1_ps(rowParts[i]),
                              _mm_mul_ps(_mm_set1_ps(edges[i]->dy), _mm_sub_ps(px, _mm_set1_ps(edges[i]->from.x))));
        // Interpolates one uv axis from the edge values. The order of the sums and the final
        // multiplication follows the scalar path; another order could round differently and show a
        // seam where the two meet in a row.
        const auto along = [&](float Vector2::*axis) {
            const __m128 sum = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(w[0], _mm_set1_ps(uv[0].*axis)), _mm_mul_ps(w[1], _mm_set1_ps(uv[1].*axis))),
                _mm_mul_ps(w[2], _mm_set1_ps(uv[2].*axis)));
            return _mm_mul_ps(sum, _mm_set1_ps(inv));
        };
        const __m128 sx = _mm_sub_ps(_mm_mul_ps(along(&Vector2::x), _mm_set1_ps(float(tex->width))), half);
        const __m128 sy = _mm_sub_ps(_mm_mul_ps(along(&Vector2::y), _mm_set1_ps(float(tex->height))), half);
        const auto floorOf = [](__m128 v) {
            const __m128i i = _mm_cvttps_epi32(v);
            // The comparison yields all ones, -1 as an integer, where truncation went up, so
            // adding it steps down to the floor.
            return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
        };
        const __m128i ix = floorOf(sx), iy = floorOf(sy);
        const __m128 fx = _mm_sub_ps(sx, _mm_cvtepi32_ps(ix)), fy = _mm_sub_ps(sy, _mm_cvtepi32_ps(iy));
        const __m128i step = _mm_set1_epi32(1);
        // SSE2 cannot load from four separate addresses at once, so the indices go through memory
        // and each texel is fetched singly.
        alignas(16) std::int32_t c0[4], c1[4], r0[4], r1[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(c0), ClampIndex(ix, tex->width - 1));
        _mm_store_si128(reinterpret_cast<__m128i*>(c1), ClampIndex(_mm_add_epi32(ix, step), tex->width - 1));
        _mm_store_si128(reinterpret_cast<__m128i*>(r0), ClampIndex(iy, tex->height - 1));
        _mm_store_si128(reinterpret_cast<__m128i*>(r1), ClampIndex(_mm_add_epi32(iy, step), tex->height - 1));
        const std::uint32_t* texels = tex->pixels.data();
        const std::size_t width = std::size_t(tex->width);
        const auto tap = [&](const std::int32_t* cols, const std::int32_t* rows) {
            const auto at = [&](int j) { return int(texels[std::size_t(rows[j]) * width + std::size_t(cols[j])]); };
            return _mm_setr_epi32(at(0), at(1), at(2), at(3));
        };
        const __m128i taps[4] = {tap(c0, r0), tap(c1, r0), tap(c0, r1), tap(c1, r1)};
        const __m128 gx = _mm_sub_ps(one, fx), gy = _mm_sub_ps(one, fy);
        const __m128 weights[4] = {_mm_mul_ps(gx, gy), _mm_mul_ps(fx, gy), _mm_mul_ps(gx, fy), _mm_mul_ps(fx, fy)};
        __m128 r = _mm_setzero_ps(), g = r, b = r, a = r;
        for (int k = 0; k < 4; ++k) {
            // The same quotient that kBytes.unit holds, so both paths weight a tap alike.
            const __m128 pa = _mm_mul_ps(_mm_div_ps(Channel(taps[k], 24), byteMax), weights[k]);
            r = _mm_add_ps(r, _mm_mul_ps(Channel(taps[k], 0), pa));
            g = _mm_add_ps(g, _mm_mul_ps(Channel(taps[k], 8), pa));
            b = _mm_add_ps(b, _mm_mul_ps(Channel(taps[k], 16), pa));
            a = _mm_add_ps(a, pa);
        }
        // An all but transparent sample is clear; the tint multiplies the sample.
        const __m128 seen = _mm_cmpgt_ps(a, _mm_set1_ps(1e-6f));
        // Where a is 0 the division gives NaN, which the mask turns into 0.
        const __m128 cr = _mm_mul_ps(_mm_and_ps(seen, _mm_div_ps(_mm_div_ps(r, a), byteMax)), _mm_set1_ps(tint.r));
        const __m128 cg = _mm_mul_ps(_mm_and_ps(seen, _mm_div_ps(_mm_div_ps(g, a), byteMax)), _mm_set1_ps(tint.g));
        const __m128 cb = _mm_mul_ps(_mm_and_ps(seen, _mm_div_ps(_mm_div_ps(b, a), byteMax)), _mm_set1_ps(tint.b));
        const __m128 ca = _mm_mul_ps(_mm_and_ps(seen, a), _mm_set1_ps(tint.a));
        // Blend: nothing where alpha is none, the colour where it is whole, else the mix with the frame.
        const __m128 alpha = _mm_min_ps(_mm_max_ps(ca, _mm_setzero_ps()), one);
        // Unaligned, because a span can start at any column.
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128 k = _mm_sub_ps(one, alpha);
        const auto mix = [&](__m128 c, int shift) {
            return Bytes(_mm_add_ps(_mm_mul_ps(c, alpha), _mm_mul_ps(_mm_div_ps(Channel(dst, shift), byteMax), k)));
        };
        const __m128i full = Pack(Bytes(cr), Bytes(cg), Bytes(cb), _mm_set1_epi32(255));
        const __m128i mixed = Pack(mix(cr, 0), mix(cg, 8), mix(cb, 16),
                                   Bytes(_mm_add_ps(alpha, _mm_mul_ps(_mm_div_ps(Channel(dst, 24), byteMax), k))));
        // Lanes cannot branch separately, so both colours are computed for all four and masks
        // choose. Lanes without alpha get their old bits back, as when Blend returns early.
        const __m128i opaque = _mm_castps_si128(_mm_cmpge_ps(alpha, one));
        const __m128i none = _mm_castps_si128(_mm_cmple_ps(alpha, _mm_setzero_ps()));
        const __m128i drawn = _mm_or_si128(_mm_and_si128(opaque, full), _mm_andnot_si128(opaque, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_and_si128(none, dst), _mm_andnot_si128(none, drawn)));
    }
};
#endif

}  // namespace

void SoftwareRaster::Triangle(const Mesh& mesh, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    Vertex a = v0, b = v1, c = v2;
    float area = Edge(a.position, b.position, c.position);
    // A sliver without area has no inside, and its reciprocal below would be huge or infinite.
    if (std::abs(area) < 1e-6f) return;
    // Swapping two corners makes the area positive, so inside means the positive side of all three
    // edges. Triangles of either winding are drawn.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const Rect box = Intersect(clip_, Intersect({0, 0, float(target_.width), float(target_.height)}, clip_));
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    // Rounded outwards, so that no pixel centre in the triangle is lost; the edge tests remove the
    // surplus.
    const int x0 = std::max({int(std::floor(std::max(minX, box.x))), 0, limit_.x0});
    const int x1 = std::min({int(std::ceil(std::min(maxX, box.x + box.width))), target_.width, limit_.x1});
    const int y0 = std::max({int(std::floor(std::max(minY, box.y))), 0, limit_.y0});
    const int y1 = std::min({int(std::ceil(std::min(maxY, box.y + box.height))), target_.height, limit_.y1});
    if (x0 >= x1 || y0 >= y1) return;
    // Each edge lies opposite the corner whose weight it gives: e0, from b to c, is zero along
    // that side and equals the full area at a.
    const EdgeFunction e0(b.position, c.position), e1(c.position, a.position), e2(a.position, b.position);
    // A corner that is not a finite number gives edge values that no comparison orders: each pixel is tested.
    const bool finite =
        std::isfinite(area) && std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY);
    const Image* tex = mesh.image && !mesh.image->empty() ? mesh.image : nullptr;
    const float inv = 1 / area;
#if defined(__SSE2__)
    const TexturedSpan span{{&e0, &e1, &e2}, {a.uv, b.uv, c.uv}, inv, tex, mesh.color};
#endif
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = &target_.pixels[std::size_t(y) * std::size_t(target_.width)];
        const float py = float(y) + 0.5f;
        const float r0 = e0.RowPart(py), r1 = e1.RowPart(py), r2 = e2.RowPart(py);
        int from = x0, to = x1;
        // Each call shrinks the range the last one left, so afterwards all of from..to is inside
        // and needs no further test.
        if (finite) {
            Narrow(e0, r0, from, to);
            Narrow(e1, r1, from, to);
            Narrow(e2, r2, from, to);
        }
#if defined(__SSE2__)
        if (finite && tex) {
            const float rowParts[3] = {r0, r1, r2};
            // Leaves at most three pixels of the row to the scalar loop.
            for (; from + 4 <= to; from += 4) span.Draw4(row, from, rowParts);
        }
#endif
        for (int x = from; x < to; ++x) {
            const float px = float(x) + 0.5f;
            const float w0 = e0.At(r0, px), w1 = e1.At(r1, px), w2 = e2.At(r2, px);
            if (!finite) {
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                if ((w0 == 0 && !e0.topLeft) || (w1 == 0 && !e1.topLeft) || (w2 == 0 && !e2.topLeft)) continue;
            }
            Color col = mesh.color;
            if (tex) {
                // The weights add up to the area, so inv makes them add up to 1: at corner a, w0
                // is the area, the others are 0, and u is a.uv.x.
                const float u = (w0 * a.uv.x + w1 * b.uv.x + w2 * c.uv.x) * inv;
                const float v = (w0 * a.uv.y + w1 * b.uv.y + w2 * c.uv.y) * inv;
                const Color s = Sample(*tex, u, v);
                col = {s.r * col.r, s.g * col.g, s.b * col.b, s.a * col.a};
            }
            Blend(row[x], col);
        }
    }
}

void SoftwareRaster::ApplyRipple(Image& frame, const Viewport& viewport, const RippleEffect& ripple) {
    if (!ripple.active() || frame.empty()) return;
    // Reads come from this copy; otherwise pixels already moved would be read and moved again.
    const Image source = frame;
    const Rect area = Intersect(viewport.pixelRect(), {0, 0, float(frame.width), float(frame.height)});
    const float s = viewport.scale();
    const Vector2 size{viewport.referenceWidth, viewport.referenceHeight};
    const int x0 = int(area.x), y0 = int(area.y), x1 = int(area.x + area.width), y1 = int(area.y + area.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vector2 canvas = viewport.ScreenToCanvas({float(x) + 0.5f, float(y) + 0.5f});
            const Vector2 off = RippleOffset(ripple, canvas, size);
            // Works backwards: each pixel fetches the one that is pushed onto it, which leaves no
            // holes. An offset of 3 canvas units at scale 0.5 is 1.5 pixels, so x = 10 reads
            // lround(8.5) = 9. The clamp keeps the letterbox bars out of the picture.
            const int sx = std::clamp(int(std::lround(float(x) - off.x * s)), x0, std::max(x0, x1 - 1));
            // The sign is plus because canvas y points up while rows count down.
            const int sy = std::clamp(int(std::lround(float(y) + off.y * s)), y0, std::max(y0, y1 - 1));
            frame.at(x, y) = source.at(sx, sy);
        }
}

}  // namespace engine::render
