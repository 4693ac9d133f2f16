/*
 * Paints by asking a distance function about pixel centres. The Shape factories pair such a
 * function with a bounding box, and the operators wrap existing functions in new ones, copying
 * them so that the result doesn't depend on its operands. Fill and Shadow visit the pixels inside
 * the box, turn distance into coverage and pass it to BlendPixel, as Blit does with sampled
 * pixels; Text goes through Blit, while Clear overwrites. A box that is too small cuts its shape
 * off, so a change to a distance function needs a matching change to its bounds.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/FontCache.h"

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vector2 v) {
    return std::sqrt(Dot(v, v));
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The 2 pixels of padding per side leave room for the soft edge: centre 50 with radius 10 spans 38
// to 62.
Rect Around(Vector2 c, float rx, float ry) {
    return {c.x - rx - 2, c.y - ry - 2, 2 * rx + 4, 2 * ry + 4};
}

Rect BoundsOf(const std::vector<Vector2>& points, float pad) {
    if (points.empty()) return {};
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

// Finds the smallest squared distance to an edge and takes the root once at the end. The sign
// starts as outside and flips at each edge crossing counted, so the winding direction doesn't
// matter. Needs at least one point, as v[0] is read at once.
float PolygonDistance(const std::vector<Vector2>& v, Vector2 p) {
    const std::size_t n = v.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vector2 e = v[j] - v[i];
        const Vector2 w = p - v[i];
        // Position of the nearest point along the edge, held between its ends. The floor on the
        // divisor keeps a repeated point, an edge of length zero, from dividing by zero.
        const float t = Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-6f));
        const Vector2 b = w - e * t;
        d = std::min(d, Dot(b, b));
        // The first two tests agree when the edge spans the height of p, and the third tells which
        // side p is on. Pairing >= with < counts a corner shared by two edges once.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The point where a line from `from` touches the circle, on the side given by `side` (+1 or -1).
Vector2 Tangent(Vector2 from, Vector2 centre, float radius, float side) {
    // The tangent leaves the line to the centre at asin(radius / len) and has length sqrt(len² -
    // radius²): distance 5 and radius 3 give 4. `from` must differ from the centre, since len
    // divides.
    const Vector2 d = centre - from;
    const float len = Length(d);
    const float a = std::asin(std::clamp(radius / len, -1.0f, 1.0f)) * side;
    const Vector2 u = d / len;
    const Vector2 dir{u.x * std::cos(a) - u.y * std::sin(a), u.x * std::sin(a) + u.y * std::cos(a)};
    return from + dir * std::sqrt(std::max(len * len - radius * radius, 0.0f));
}

}  // namespace

Shape Shape::Circle(Vector2 c, float r) {
    return {[c, r](Vector2 p) { return Length(p - c) - r; }, Around(c, r, r)};
}

// An estimate that is exact on the axes: with radii 10 and 5, a point 20 to the right has k0 = 2
// and k1 = 0.2, giving 2 * 1 / 0.2 = 10. At the centre k1 is zero, so the smaller radius is
// returned as the depth. Both radii must be non-zero.
Shape Shape::Ellipse(Vector2 c, Vector2 r) {
    return {[c, r](Vector2 p) {
                const Vector2 q = p - c;
                const float k0 = Length({q.x / r.x, q.y / r.y});
                const float k1 = Length({q.x / (r.x * r.x), q.y / (r.y * r.y)});
                return k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -std::min(r.x, r.y);
            },
            Around(c, r.x, r.y)};
}

Shape Shape::Box(Vector2 c, Vector2 half, float radius, float degrees) {
    const float a = degrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    // A turned box gets a square of its half diagonal, which holds it at any angle: half sizes 3
    // and 4 reach 5.
    const float reach = degrees == 0 ? 0 : Length(half);
    return {[=](Vector2 p) {
                Vector2 q = p - c;
                // Turns the point back by the angle, so the rest can treat the box as upright.
                q = {ca * q.x + sa * q.y, -sa * q.x + ca * q.y};
                // Measures to a core smaller by `radius`, then takes the radius off again, which
                // rounds the corners. With half sizes 10 and radius 2, a point 13 to the right has
                // d = (5, -8) and distance 5 - 2 = 3.
                const Vector2 d{std::abs(q.x) - half.x + radius, std::abs(q.y) - half.y + radius};
                const Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
                return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
            },
            degrees == 0 ? Around(c, half.x, half.y) : Around(c, reach, reach)};
}

Shape Shape::Polygon(std::vector<Vector2> points) {
    // Too few points for an area: the huge distance makes Fill and Shadow paint nothing.
    if (points.size() < 3) return {[](Vector2) { return 1e9f; }, {}};
    // Must be computed before the points are moved into the function.
    const Rect bounds = BoundsOf(points, 2);
    return {[pts = std::move(points)](Vector2 p) { return PolygonDistance(pts, p); }, bounds};
}

Shape Shape::Segment(Vector2 a, Vector2 b, float thickness) {
    return {[=](Vector2 p) {
                const Vector2 pa = p - a, ba = b - a;
                // Clamping to the ends gives the round caps, and equal ends give a dot.
                const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
                return Length(pa - ba * h) - thickness / 2;
            },
            BoundsOf({a, b}, thickness / 2 + 2)};
}

// The band is centred on the radius: radius 10 and thickness 4 cover 8 to 12.
Shape Shape::Ring(Vector2 c, float r, float thickness) {
    return {[=](Vector2 p) { return std::abs(Length(p - c) - r) - thickness / 2; },
            Around(c, r + thickness / 2, r + thickness / 2)};
}

// Alternates outer and inner corners 180 / points degrees apart, 36 for five tips. The -90 puts
// the first tip at the top, as y points down. Zero points yield the empty polygon.
Shape Shape::Star(Vector2 c, float outer, float inner, int points, float degrees) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (degrees - 90 + 180.0f * float(i) / float(points)) * kPi / 180;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}

Shape Shape::Arc(Vector2 c, float r, float thickness, float fromDegrees, float toDegrees) {
    const float a0 = fromDegrees * kPi / 180, a1 = toDegrees * kPi / 180;
    const Vector2 e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    const Vector2 e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    return {[=](Vector2 p) {
                const Vector2 q = p - c;
                // atan2 returns -180 to 180 degrees, so full turns are added until the angle
                // reaches the start. That lets an arc cross the seam: from 170 to 190, a point at
                // -175 counts as 185 and lies on it.
                float a = std::atan2(q.y, q.x);
                while (a < a0) a += 2 * kPi;
                if (a <= a1) return std::abs(Length(q) - r) - thickness / 2;
                // Beyond the sweep the nearer end point counts, which rounds the ends.
                return std::min(Length(p - e0), Length(p - e1)) - thickness / 2;
            },
            Around(c, r + thickness, r + thickness)};
}

// Two overlapping lobes and a polygon down to the tip. The polygon meets the lobes at their outer
// tangents, chosen by the -1 and +1, so the sides run on without a kink. For s = 100 the lobes
// have radius 27, sit 22 to either side, and the tip is 44 below the centre.
Shape Shape::Heart(Vector2 c, float s) {
    const float r = 0.27f * s;
    const Vector2 left{c.x - 0.22f * s, c.y - 0.14f * s}, right{c.x + 0.22f * s, c.y - 0.14f * s};
    const Vector2 tip{c.x, c.y + 0.44f * s};
    const Vector2 tl = Tangent(tip, left, r, -1), tr = Tangent(tip, right, r, 1);
    return Circle(left, r) | Circle(right, r) | Polygon({tip, tr, right, left, tl});
}

Shape Shape::Diamond(Vector2 c, float s) {
    return Polygon({{c.x, c.y - 0.48f * s}, {c.x + 0.37f * s, c.y}, {c.x, c.y + 0.48f * s}, {c.x - 0.37f * s, c.y}});
}

Shape Shape::Spade(Vector2 c, float s) {
    // A half turn serves as an upside-down mirror because the heart is symmetric left to right.
    // Its centre moves from 0.06 s below c to 0.14 s above it.
    const Shape body = Heart({c.x, c.y + 0.06f * s}, 0.92f * s).Flip({c.x, c.y - 0.04f * s});
    const Shape stem =
        Polygon({{c.x, c.y + 0.02f * s}, {c.x + 0.17f * s, c.y + 0.47f * s}, {c.x - 0.17f * s, c.y + 0.47f * s}});
    return body | stem;
}

Shape Shape::Club(Vector2 c, float s) {
    const float r = 0.205f * s;
    // The small fourth circle closes the gap between the three leaves, none of which reaches the
    // middle.
    const Shape leaves = Circle({c.x, c.y - 0.24f * s}, r) | Circle({c.x - 0.23f * s, c.y + 0.05f * s}, r) |
                         Circle({c.x + 0.23f * s, c.y + 0.05f * s}, r) | Circle({c.x, c.y - 0.02f * s}, 0.13f * s);
    const Shape stem =
        Polygon({{c.x, c.y - 0.02f * s}, {c.x + 0.16f * s, c.y + 0.47f * s}, {c.x - 0.16f * s, c.y + 0.47f * s}});
    return leaves | stem;
}

// Letters are case-sensitive: 's' gets the empty shape.
Shape Shape::Suit(char suit, Vector2 c, float s) {
    switch (suit) {
        case 'S':
            return Spade(c, s);
        case 'H':
            return Heart(c, s);
        case 'D':
            return Diamond(c, s);
        case 'C':
            return Club(c, s);
        default:
            return {[](Vector2) { return 1e9f; }, {}};
    }
}

// The smaller distance wins, so a point inside either shape is inside the result. Deep in an
// overlap this may understate the depth, which Fill's block test tolerates.
Shape Shape::operator|(const Shape& o) const {
    return {[a = distance, b = o.distance](Vector2 p) { return std::min(a(p), b(p)); }, Union(bounds, o.bounds)};
}

// The result can't reach beyond this shape, so its own bounds suffice.
Shape Shape::operator&(const Shape& o) const {
    return {[a = distance, b = o.distance](Vector2 p) { return std::max(a(p), b(p)); }, bounds};
}

// Negating the other distance swaps its inside and outside: a point 5 deep in this shape and 2
// deep in the other gets max(-5, 2) = 2, outside.
Shape Shape::operator-(const Shape& o) const {
    return {[a = distance, b = o.distance](Vector2 p) { return std::max(a(p), -b(p)); }, bounds};
}

Shape Shape::Grow(float by) const {
    return {[a = distance, by](Vector2 p) { return a(p) - by; },
            {bounds.x - by, bounds.y - by, bounds.width + 2 * by, bounds.height + 2 * by}};
}

// Half the thickness lies on each side of the old outline, so the box grows by that half.
Shape Shape::Outline(float thickness) const {
    const float h = thickness / 2;
    return {[a = distance, h](Vector2 p) { return std::abs(a(p)) - h; },
            {bounds.x - h, bounds.y - h, bounds.width + 2 * h, bounds.height + 2 * h}};
}

Shape Shape::Flip(Vector2 pivot) const {
    // The old right edge becomes the new left one: turned about x = 50, a box from 10 to 30 lands
    // on 70 to 90.
    const Rect b{2 * pivot.x - bounds.x - bounds.width, 2 * pivot.y - bounds.y - bounds.height, bounds.width,
                 bounds.height};
    return {[a = distance, pivot](Vector2 p) { return a({2 * pivot.x - p.x, 2 * pivot.y - p.y}); }, b};
}

Shape Shape::Moved(Vector2 o) const {
    // The point moves the opposite way to ask the original function about its old place.
    return {[a = distance, o](Vector2 p) { return a(p - o); },
            {bounds.x + o.x, bounds.y + o.y, bounds.width, bounds.height}};
}

Paint::Paint(Color c) : colour([c](Vector2) { return c; }) {}

// Projects the point onto the line between the ends: from (0, 0) to (10, 0), the point (5, 7)
// gives 50 / 100, halfway. Beyond the ends the end colours hold, and equal ends give `a`
// everywhere.
Paint Paint::Linear(Vector2 from, Color a, Vector2 to, Color b) {
    Paint p(a);
    const Vector2 d = to - from;
    const float len2 = std::max(Dot(d, d), 1e-6f);
    p.colour = [=](Vector2 q) { return Lerp(a, b, Clamp01(Dot(q - from, d) / len2)); };
    return p;
}

Paint Paint::Radial(Vector2 centre, float radius, Color inner, Color outer) {
    Paint p(inner);
    p.colour = [=](Vector2 q) { return Lerp(inner, outer, Clamp01(Length(q - centre) / std::max(radius, 1e-3f))); };
    return p;
}

// Source-over blending with straight alpha. Doesn't check x and y, so callers must clip to the
// image first.
void Painter::BlendPixel(int x, int y, Color c, float coverage) {
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    std::uint32_t& dst = image_.at(x, y);
    const float da = AlphaOf(dst) / 255.0f;
    // Above zero thanks to the early return, so mix can divide by it. Over a fully transparent
    // pixel the source colour comes out unchanged; half-covered white over opaque black gives 128.
    const float oa = a + da * (1 - a);
    auto mix = [&](float src, std::uint8_t d) {
        const float v = (src * a + d / 255.0f * da * (1 - a)) / oa;
        return std::uint8_t(std::lround(Clamp01(v) * 255));
    };
    dst = PackRgba(mix(c.r, RedOf(dst)), mix(c.g, GreenOf(dst)), mix(c.b, BlueOf(dst)),
                   std::uint8_t(std::lround(oa * 255)));
}

void Painter::Fill(const Shape& shape, const Paint& paint) {
    const int x0 = std::max(0, int(std::floor(shape.bounds.x)));
    const int y0 = std::max(0, int(std::floor(shape.bounds.y)));
    const int x1 = std::min(image_.width, int(std::ceil(shape.bounds.x + shape.bounds.width)) + 1);
    const int y1 = std::min(image_.height, int(std::ceil(shape.bounds.y + shape.bounds.height)) + 1);
    // Blocks of 4 x 4 pixels whose centre lies well inside or outside the shape are filled or skipped whole:
    // a distance field never overstates how far the outline is.
    constexpr int kBlock = 4;
    constexpr float kReach = 2.83f + 1.5f;  // half the block's diagonal, and a margin for approximate fields
    for (int by = y0; by < y1; by += kBlock)
        for (int bx = x0; bx < x1; bx += kBlock) {
            // Blocks at the right and bottom are cut to the painted range, and their centre is
            // taken from the cut size.
            const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
            const float centre = shape.distance({float(bx + ex) / 2, float(by + ey) / 2});
            if (centre > kReach) continue;
            const bool inside = centre < -kReach;
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    const Vector2 p{float(x) + 0.5f, float(y) + 0.5f};
                    // A ramp one pixel wide across the outline: distance -0.5 gives 1, 0 gives 0.5
                    // and 0.5 gives 0. Pixels of an inside block skip the distance call.
                    const float coverage = inside ? 1 : Clamp01(0.5f - shape.distance(p));
                    if (coverage > 0) BlendPixel(x, y, paint.colour(p), coverage);
                }
        }
}

void Painter::Shadow(const Shape& shape, float softness, Color colour) {
    const Shape wide = shape.Grow(softness);
    const int x0 = std::max(0, int(std::floor(wide.bounds.x)));
    const int y0 = std::max(0, int(std::floor(wide.bounds.y)));
    const int x1 = std::min(image_.width, int(std::ceil(wide.bounds.x + wide.bounds.width)) + 1);
    const int y1 = std::min(image_.height, int(std::ceil(wide.bounds.y + wide.bounds.height)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float d = shape.distance({float(x) + 0.5f, float(y) + 0.5f});
            // Fades across twice the softness, measured from the original outline: with softness
            // 4, distance 4 gives 0, the outline 0.5 and 4 deep 1. The floor avoids a zero divisor
            // and keeps the ramp at least a pixel wide.
            const float t = Clamp01(0.5f - d / (2 * std::max(softness, 0.5f)));
            // Smoothstep flattens both ends of the fade: 0.25 becomes about 0.16.
            if (t > 0) BlendPixel(x, y, colour, t * t * (3 - 2 * t));
        }
}

// Stores without blending, so a translucent paint leaves its own alpha in the image.
void Painter::Clear(const Paint& paint) {
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            const Color c = paint.colour({float(x) + 0.5f, float(y) + 0.5f});
            auto b = [](float v) { return std::uint8_t(std::lround(Clamp01(v) * 255)); };
            image_.at(x, y) = PackRgba(b(c.r), b(c.g), b(c.b), b(c.a));
        }
}

void Painter::Blit(const Image& src, Vector2 at, float scale, Color tint, bool turnHalf) {
    if (src.empty() || scale <= 0) return;
    const float w = float(src.width) * scale, h = float(src.height) * scale;
    const int x0 = std::max(0, int(std::floor(at.x))), y0 = std::max(0, int(std::floor(at.y)));
    const int x1 = std::min(image_.width, int(std::ceil(at.x + w))),
              y1 = std::min(image_.height, int(std::ceil(at.y + h)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Maps the target pixel's centre back to source pixels, where whole numbers are pixel
            // centres. At scale 2 the first column gives 0.5 / 2 - 0.5 = -0.25, between columns -1
            // and 0.
            float u = (float(x) + 0.5f - at.x) / scale - 0.5f, v = (float(y) + 0.5f - at.y) / scale - 0.5f;
            // Mirroring both source coordinates turns the picture in place, with the target
            // rectangle unchanged.
            if (turnHalf) u = float(src.width) - 1 - u, v = float(src.height) - 1 - v;
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            const float fu = u - float(iu), fv = v - float(iv);
            float acc[4] = {0, 0, 0, 0};
            // Bit 0 of k picks the column and bit 1 the row of the four neighbours. Those outside
            // the source count as transparent, which softens the border.
            for (int k = 0; k < 4; ++k) {
                const int sx = iu + (k & 1), sy = iv + (k >> 1);
                if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
                const float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                const std::uint32_t p = src.at(sx, sy);
                // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                // bleeding in; dividing by acc[3] below restores straight colour.
                const float a = AlphaOf(p) / 255.0f * wgt;
                acc[0] += RedOf(p) / 255.0f * a, acc[1] += GreenOf(p) / 255.0f * a;
                acc[2] += BlueOf(p) / 255.0f * a, acc[3] += a;
            }
            if (acc[3] <= 0) continue;
            BlendPixel(x, y, {acc[0] / acc[3] * tint.r, acc[1] / acc[3] * tint.g, acc[2] / acc[3] * tint.b, tint.a},
                       acc[3]);
        }
}

void Painter::Text(const std::string& text, Vector2 centre, float size, Color colour, bool bold) {
    const Image glyphs = detail::RenderTextImage(text, std::max(1, int(std::lround(size))), bold, false);
    if (glyphs.empty()) return;
    // Drawn at scale 1 with the text colour as tint. An odd width can put the corner on a half
    // pixel, where Blit mixes neighbours.
    Blit(glyphs, {centre.x - float(glyphs.width) / 2, centre.y - float(glyphs.height) / 2}, 1, colour);
}

// Reads red, green and blue from the top down in the low 24 bits: 0xff8000 is 1, about 0.5 and 0.
// Higher bits are ignored.
Color Rgb(int hex, float alpha) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, alpha};
}

Color Shade(Color c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    // The part above 1 is the share of the way to white: factor 1.25 takes 0.4 to 0.55, and 2 or
    // more gives white.
    const float t = std::min(f - 1, 1.0f);
    return {Lerp(c.r, 1, t), Lerp(c.g, 1, t), Lerp(c.b, 1, t), c.a};
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

}  // namespace engine::render
