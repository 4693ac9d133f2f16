/*
 * Converts draw commands into indexed triangles in window pixels, and supplies the rectangle and
 * comparison helpers that go with them. BuildMeshes joins the viewport and element transforms,
 * picks the texture, then shapes the geometry as a quad or a radial fan. Local space has y up
 * while texture v runs down, so each place that makes UVs flips the vertical direction. Meshes
 * point at images they do not own. The ripple function stands apart: it computes a displacement
 * for one point from the ripple passed to it.
 */
#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/PostEffectState.h"
#include "engine/render/SpriteBook.h"

namespace engine::render {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Corners run from the upper left through upper right and lower right to lower left, paired with
// UVs in the same order. Indices start at the current vertex count, so quads can be appended to a
// mesh that already has some.
void AddQuad(Mesh& mesh, const Affine2D& toPixel, const Rect& local, const Rect& uv) {
    const int base = int(mesh.vertices.size());
    const Vector2 corners[4] = {{local.x, local.y + local.height},
                                {local.x + local.width, local.y + local.height},
                                {local.x + local.width, local.y},
                                {local.x, local.y}};
    const Vector2 uvs[4] = {
        {uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    for (int i = 0; i < 4; ++i) mesh.vertices.push_back({toPixel.Apply(corners[i]), uvs[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + i);
}

// UV of a local point inside the rectangle (v runs down the picture).
Vector2 UvOf(const Rect& r, Vector2 p) {
    return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? 1 - (p.y - r.y) / r.height : 0};
}

// Builds a fan from the centre to points on the rectangle's outline. Angles are measured as a
// distance t from the start, in the fill direction. Amount 0.25 from the top, clockwise, starts at
// 90 degrees and ends at 0, which covers the upper right quarter.
void AddRadial(Mesh& mesh, const Affine2D& toPixel, const Rect& r, float amount, int origin, bool clockwise) {
    const Vector2 c = r.center();
    const float hx = r.width / 2, hy = r.height / 2;
    if (hx <= 0 || hy <= 0) return;
    static const float starts[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};  // bottom, right, top, left
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = std::clamp(amount, 0.0f, 1.0f) * kTau;
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> steps;
    // One step per 5 degrees, with the exact end added after the loop so the edge moves smoothly
    // with the amount.
    for (float t = 0; t < sweep; t += kTau / 72) steps.push_back(t);
    steps.push_back(sweep);
    // Corners are exact points of the outline.
    const float cornerAngles[4] = {std::atan2(hy, hx), std::atan2(hy, -hx), std::atan2(-hy, -hx), std::atan2(-hy, hx)};
    for (float ca : cornerAngles) {
        // Angle from the start to this corner, wrapped into one turn. On a square filled clockwise
        // from the top, the corner at 45 degrees gives t = 45. Corners inside the sweep must be
        // added, or a triangle would cut them off.
        float t = (ca - start) * dir;
        while (t < 0) t += kTau;
        while (t >= kTau) t -= kTau;
        if (t < sweep) steps.push_back(t);
    }
    // The fan joins neighbours in the list, so the appended corners have to be sorted into place.
    std::sort(steps.begin(), steps.end());
    const int centre = int(mesh.vertices.size());
    mesh.vertices.push_back({toPixel.Apply(c), UvOf(r, c)});
    for (float t : steps) {
        const float a = start + dir * t;
        const float ca = std::cos(a), sa = std::sin(a);
        // Distance from the centre to the outline along this ray: the nearer of the vertical and
        // horizontal sides. The large value stands in for a side the ray runs parallel to. With
        // half sizes 50 and 30, angle 0 gives 50.
        const float k =
            std::min(std::abs(ca) > 1e-6f ? hx / std::abs(ca) : 1e9f, std::abs(sa) > 1e-6f ? hy / std::abs(sa) : 1e9f);
        const Vector2 p{c.x + ca * k, c.y + sa * k};
        mesh.vertices.push_back({toPixel.Apply(p), UvOf(r, p)});
    }
    for (int i = centre + 1; i + 1 < int(mesh.vertices.size()); ++i) {
        mesh.indices.push_back(centre);
        mesh.indices.push_back(i);
        mesh.indices.push_back(i + 1);
    }
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool SameAffine(const Affine2D& a, const Affine2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameRun(const TextRun& a, const TextRun& b) {
    return a.text == b.text && a.origin == b.origin && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.color == b.color;
}

}  // namespace

// Appends to out without clearing it. Text gives one mesh per visible run, other drawable kinds at
// most one, and clip commands none.
void BuildMeshes(const DrawCommand& cmd, const Viewport& viewport, TextCache& texts, std::vector<Mesh>& out) {
    const Affine2D toPixel = viewport.CanvasToPixel() * cmd.transform;
    if (cmd.kind == DrawCommand::Kind::Text) {
        const float det = std::abs(cmd.transform.a * cmd.transform.d - cmd.transform.b * cmd.transform.c);
        // The root of the determinant is the mean scale of the transform, unaffected by rotation:
        // a uniform scale of 2 has determinant 4 and gives 2.
        const float scale = viewport.scale() * std::sqrt(det);
        for (const TextRun& run : cmd.runs) {
            if (run.text.empty() || run.size <= 0) continue;
            const int px = std::clamp(int(std::lround(run.size * scale)), 1, 512);
            Mesh mesh;
            mesh.texture = Mesh::Texture::Text;
            mesh.image = &texts.Get(run.text, px, run.bold, run.italic, &mesh.key);
            if (mesh.image->empty()) continue;
            mesh.color = Multiply(run.color, cmd.color);
            // Canvas units per image pixel, which undoes the rounding and clamping of px. Size 36
            // at scale 0.7 is drawn at 25 pixels, so each counts as 1.44 units and the text keeps
            // its layout size.
            const float unit = run.size / float(px);
            const float w = float(mesh.image->width) * unit, h = float(mesh.image->height) * unit;
            // The run's origin is its top, but a Rect starts at its bottom because y is up, hence
            // the subtraction of h.
            AddQuad(mesh, toPixel, {run.origin.x, run.origin.y - h, w, h}, {0, 0, 1, 1});
            out.push_back(std::move(mesh));
        }
        return;
    }
    if (cmd.kind != DrawCommand::Kind::Rect && cmd.kind != DrawCommand::Kind::Sprite) return;
    if (cmd.color.a <= 0 || cmd.fillAmount <= 0) return;
    Mesh mesh;
    mesh.color = cmd.color;
    Rect r = cmd.rect;
    // A sprite command with an empty id stays untextured and is drawn as a plain tinted rectangle.
    if (cmd.kind == DrawCommand::Kind::Sprite && !cmd.sprite.empty()) {
        mesh.texture = Mesh::Texture::Sprite;
        mesh.key = cmd.sprite;
        mesh.image = &SpriteBook::Get(cmd.sprite);
        // Fits the picture inside the rectangle and centres it. A square image in a 200 by 100
        // rectangle becomes 100 by 100, shifted right by 50. The fill below then works on this
        // fitted rectangle.
        if (cmd.preserveAspect && mesh.image->height > 0 && r.height > 0) {
            const float ia = float(mesh.image->width) / float(mesh.image->height);
            if (r.width / r.height > ia) {
                const float w = r.height * ia;
                r = {r.x + (r.width - w) / 2, r.y, w, r.height};
            } else {
                const float h = r.width / ia;
                r = {r.x, r.y + (r.height - h) / 2, r.width, h};
            }
        }
    }
    const float amount = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
    switch (cmd.fill) {
        case FillMethod::Simple:
            AddQuad(mesh, toPixel, r, {0, 0, 1, 1});
            break;
        case FillMethod::Horizontal: {
            // The UVs are cut along with the shape, so the picture is uncovered, not squeezed.
            // Amount 0.25 from the right of a 200 wide rectangle draws its last 50 units with u
            // from 0.75 to 1.
            const float w = r.width * amount;
            const bool fromRight = cmd.fillOrigin == 1;
            const Rect part{fromRight ? r.x + r.width - w : r.x, r.y, w, r.height};
            AddQuad(mesh, toPixel, part, {fromRight ? 1 - amount : 0, 0, amount, 1});
            break;
        }
        case FillMethod::Vertical: {
            // Origin 1 fills from the top, anything else from the bottom. As v runs down, a
            // quarter filled from the bottom uses v from 0.75 to 1.
            const float h = r.height * amount;
            const bool fromTop = cmd.fillOrigin == 1;
            const Rect part{r.x, fromTop ? r.y + r.height - h : r.y, r.width, h};
            AddQuad(mesh, toPixel, part, {0, fromTop ? 0 : 1 - amount, 1, amount});
            break;
        }
        case FillMethod::Radial360:
            if (amount >= 1) {
                AddQuad(mesh, toPixel, r, {0, 0, 1, 1});
            } else {
                AddRadial(mesh, toPixel, r, amount, cmd.fillOrigin, cmd.fillClockwise);
            }
            break;
    }
    if (!mesh.indices.empty()) out.push_back(std::move(mesh));
}

// All four corners are transformed, because under rotation any of them can be an extreme. The
// result is not rounded to whole pixels.
Rect PixelBounds(const DrawCommand& cmd, const Viewport& viewport) {
    const Affine2D m = viewport.CanvasToPixel() * cmd.transform;
    const Rect& r = cmd.rect;
    const Vector2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                            m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not overlap give zero width or height, never a negative size, so callers test
// for that.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Floats are compared exactly, so the slightest movement counts as a change. Run counts are
// compared before the loop, which indexes both lists together.
bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.kind != b.kind || !SameAffine(a.transform, b.transform) || !(a.rect == b.rect) || !(a.color == b.color) ||
        a.sprite != b.sprite || a.fill != b.fill || a.fillAmount != b.fillAmount || a.fillOrigin != b.fillOrigin ||
        a.fillClockwise != b.fillClockwise || a.preserveAspect != b.preserveAspect || a.outsideClip != b.outsideClip ||
        a.runs.size() != b.runs.size())
        return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i)
        if (!SameRun(a.runs[i], b.runs[i])) return false;
    return true;
}

bool SameFrame(const DrawList& a, const DrawList& b) {
    const auto& x = a.commands();
    const auto& y = b.commands();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!SameCommand(x[i], y[i])) return false;
    return true;
}

RippleEffect PostEffectState::ripple;

// Takes p relative to the canvas centre, so a ripple centre of 0.5, 0.5 lies at the origin. The
// shift runs along the line from the ripple centre, outwards where the wave is positive.
Vector2 RippleOffset(const RippleEffect& ripple, Vector2 p, Vector2 size) {
    if (!ripple.active()) return {};
    const Vector2 c{(ripple.centre.x - 0.5f) * size.x, (ripple.centre.y - 0.5f) * size.y};
    const Vector2 d = p - c;
    const float dist = d.magnitude();
    // At the centre there is no direction, and dividing by the distance would fail.
    if (dist < 1e-3f) return {};
    // The wave peaks at 48 units, crosses zero at 96 and repeats every 192, fading with distance
    // relative to the height. With amount 10 and height 960, a point 48 units away moves about
    // 9.4.
    const float wave = std::sin(dist / 48.0f * kTau / 4) * std::exp(-dist / (0.75f * size.y));
    return d / dist * (ripple.amount * wave);
}

std::vector<Rect> Subtract(const Rect& outer, const Rect& hole) {
    // Clipping the hole first keeps the pieces inside outer. A hole that misses leaves outer
    // whole; one that covers it leaves an empty list.
    const Rect h = Intersect(outer, hole);
    if (h.width <= 0 || h.height <= 0) return {outer};
    std::vector<Rect> out;
    auto add = [&](float x, float y, float w, float hgt) {
        if (w > 0 && hgt > 0) out.push_back({x, y, w, hgt});
    };
    // The upper and lower strips take the full width and the side pieces just the hole's height,
    // so none overlap. A 20 by 20 hole in the middle of 100 by 100 leaves two 100 by 40 strips and
    // two 40 by 20 pieces.
    add(outer.x, outer.y, outer.width, h.y - outer.y);                                     // above
    add(outer.x, h.y + h.height, outer.width, outer.y + outer.height - (h.y + h.height));  // below
    add(outer.x, h.y, h.x - outer.x, h.height);                                            // left
    add(h.x + h.width, h.y, outer.x + outer.width - (h.x + h.width), h.height);            // right
    return out;
}

}  // namespace engine::render
