#include "engine/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Geometry.h"

namespace engine::render {

namespace {

bool Empty(const Rect& r) {
    return r.width <= 0 || r.height <= 0;
}

Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

float Area(const Rect& r) {
    return Empty(r) ? 0 : r.width * r.height;
}

bool SameViewport(const Viewport& a, const Viewport& b) {
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.referenceWidth == b.referenceWidth &&
           a.referenceHeight == b.referenceHeight;
}

// Clip pushes minus pops over a range; a range that is not balanced on its own changes the clips after it.
bool Balanced(std::span<const DrawCommand> commands, std::size_t from, std::size_t to) {
    int depth = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (commands[i].kind == DrawCommand::Kind::PushClip) ++depth;
        if (commands[i].kind == DrawCommand::Kind::PopClip && --depth < 0) return false;
    }
    return depth == 0;
}

// A box grown to whole pixels and a pixel of filtering.
Rect Grown(float x0, float y0, float x1, float y1) {
    const float gx0 = std::floor(x0) - 1, gy0 = std::floor(y0) - 1;
    const float gx1 = std::ceil(x1) + 1, gy1 = std::ceil(y1) + 1;
    return {gx0, gy0, gx1 - gx0, gy1 - gy0};
}

bool SameVertex(const Vertex& a, const Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y;
}

// A radial fill that only advanced or went back (a timer ring): both fans hold the same triangles up to the last
// outline point they share, so only the wedge after it can change. Empty when the two commands differ otherwise or
// either is not a fan of triangles.
Rect RadialChange(const DrawCommand& was, const DrawCommand& now, const Viewport& viewport, TextCache& texts) {
    if (was.fill != FillMethod::Radial360 || now.fill != FillMethod::Radial360) return {};
    if (was.fillAmount >= 1 || now.fillAmount >= 1) return {};  // a whole fill is one quad
    DrawCommand advanced = was;
    advanced.fillAmount = now.fillAmount;
    if (!SameCommand(advanced, now)) return {};
    std::vector<Mesh> before, after;
    BuildMeshes(was, viewport, texts, before);
    BuildMeshes(now, viewport, texts, after);
    if (before.size() != 1 || after.size() != 1) return {};
    const std::vector<Vertex>& a = before[0].vertices;
    const std::vector<Vertex>& b = after[0].vertices;
    // A fan of four corners can be drawn as an upright quad, pixel for pixel unlike its triangles.
    if (a.size() == 4 || b.size() == 4) return {};
    std::size_t shared = 0;
    while (shared < a.size() && shared < b.size() && SameVertex(a[shared], b[shared])) ++shared;
    if (shared < 2) return {};  // the centre and one outline point at least
    // The triangles (centre, k, k + 1) with k + 1 < shared are in both fans.
    float x0 = a[0].position.x, y0 = a[0].position.y, x1 = x0, y1 = y0;
    for (const std::vector<Vertex>* fan : {&a, &b})
        for (std::size_t k = shared - 1; k < fan->size(); ++k) {
            const Vector2 p = (*fan)[k].position;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    return Grown(x0, y0, x1, y1);
}

}  // namespace

Rect DamageTracker::BoundsOf(const DrawCommand& command, const Viewport& viewport, TextCache& texts) {
    Rect box;
    if (command.kind == DrawCommand::Kind::PopClip) return box;
    if (command.kind == DrawCommand::Kind::PushClip) {
        box = PixelBounds(command, viewport);
    } else {
        std::vector<Mesh> meshes;
        BuildMeshes(command, viewport, texts, meshes);
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const Mesh& m : meshes)
            for (const Vertex& v : m.vertices) {
                if (!any) x0 = x1 = v.position.x, y0 = y1 = v.position.y, any = true;
                x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
                x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
            }
        if (!any) return box;
        box = {x0, y0, x1 - x0, y1 - y0};
    }
    return Grown(box.x, box.y, box.x + box.width, box.y + box.height);
}

void DamageTracker::Merge(std::vector<Rect>& rects, std::size_t limit) {
    std::erase_if(rects, Empty);
    // Rectangles that overlap, or whose union is hardly larger than the two, become one; a grown rectangle is
    // compared again with the rest, in passes until one merges nothing (a few hundred particles' rectangles).
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size();) {
                const Rect u = Union(rects[i], rects[j]);
                if (!Empty(Intersect(rects[i], rects[j])) || Area(u) <= 1.25f * (Area(rects[i]) + Area(rects[j]))) {
                    rects[i] = u;
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                    j = i + 1;
                } else {
                    ++j;
                }
            }
    }
    // Then the pair that grows least, until few enough remain.
    while (rects.size() > limit) {
        std::size_t bi = 0, bj = 1;
        float best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const float growth = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + std::ptrdiff_t(bj));
    }
}

bool DamageTracker::Alike(const DrawCommand& a, const DrawCommand& b) {
    if (a.kind != b.kind || a.sprite != b.sprite || a.fill != b.fill || a.runs.size() != b.runs.size()) return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i)
        if (a.runs[i].text != b.runs[i].text) return false;
    return true;
}

FrameDamage DamageTracker::Update(std::span<const DrawCommand> now, const Viewport& viewport, TextCache& texts) {
    FrameDamage damage;
    const bool comparable = valid_ && SameViewport(viewport, viewport_);
    const std::span<const DrawCommand> before = last_;
    std::size_t head = 0, tail = 0;
    if (comparable) {
        while (head < now.size() && head < before.size() && SameCommand(now[head], before[head])) ++head;
        while (tail < now.size() - head && tail < before.size() - head &&
               SameCommand(now[now.size() - 1 - tail], before[before.size() - 1 - tail]))
            ++tail;
    }
    const std::size_t oldEnd = before.size() - tail, newEnd = now.size() - tail;
    // The middle's pairs: `front` from the head at the same place, `back` from the ends; the rest has no pair.
    const bool sameLength = oldEnd == newEnd;
    std::size_t front = 0, back = 0;
    if (!comparable) {
    } else if (sameLength) {
        front = newEnd - head;
    } else {
        while (head + front < oldEnd && head + front < newEnd && Alike(before[head + front], now[head + front]))
            ++front;
        while (head + front + back < oldEnd && head + front + back < newEnd &&
               Alike(before[oldEnd - 1 - back], now[newEnd - 1 - back]))
            ++back;
    }
    const std::size_t gone = head + front;  // the first command without a pair, in either list
    damage.full =
        !comparable || (sameLength ? !Balanced(before, head, oldEnd) || !Balanced(now, head, newEnd)
                                   : !Balanced(before, gone, oldEnd - back) || !Balanced(now, gone, newEnd - back));

    // The old command each new one is paired with, if any.
    const auto pairOf = [&](std::size_t i) -> std::ptrdiff_t {
        if (i < gone) return std::ptrdiff_t(i);
        if (i >= newEnd - back) return std::ptrdiff_t(i - newEnd + oldEnd);
        return -1;
    };
    std::vector<Rect> bounds(now.size());
    std::vector<std::size_t> changed;  // new-list places of the changes, ascending
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::ptrdiff_t o = damage.full ? -1 : pairOf(i);
        const bool same = o >= 0 && (i < head || i >= newEnd || SameCommand(before[std::size_t(o)], now[i]));
        bounds[i] = same ? bounds_[std::size_t(o)] : BoundsOf(now[i], viewport, texts);
        if (damage.full || same) continue;
        const Rect wedge = o >= 0 ? RadialChange(before[std::size_t(o)], now[i], viewport, texts) : Rect{};
        if (!Empty(wedge)) {
            damage.rects.push_back(wedge);
        } else {
            if (o >= 0) damage.rects.push_back(bounds_[std::size_t(o)]);
            damage.rects.push_back(bounds[i]);
        }
        changed.push_back(i);
    }
    if (!damage.full) {
        for (std::size_t o = gone; o < oldEnd - back; ++o) damage.rects.push_back(bounds_[o]);
        if (oldEnd - back > gone)  // commands gone from the old list leave a change where they were
            if (auto at = std::lower_bound(changed.begin(), changed.end(), gone); at == changed.end() || *at != gone)
                changed.insert(at, gone);
        if (!changed.empty()) {
            damage.topRun = changed.back();
            for (auto c = changed.rbegin(); c != changed.rend() && damage.topRun - *c <= kRunGap; ++c)
                damage.topRun = *c;
        }
        const Rect canvas = viewport.canvasPixels();
        for (Rect& r : damage.rects) r = Intersect(r, canvas);
        Merge(damage.rects, kMaxRects);
        float area = 0;
        for (const Rect& r : damage.rects) area += Area(r);
        if (area > 0.6f * Area(canvas)) {
            damage.full = true;
            damage.rects.clear();
        }
    }
    last_.assign(now.begin(), now.end());
    bounds_ = std::move(bounds);
    viewport_ = viewport;
    valid_ = true;
    return damage;
}

}  // namespace engine::render
