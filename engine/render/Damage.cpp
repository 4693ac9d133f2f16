#include "engine/render/Damage.h"

#include <algorithm>
#include <cmath>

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
    const float x0 = std::floor(box.x) - 1, y0 = std::floor(box.y) - 1;
    const float x1 = std::ceil(box.x + box.width) + 1, y1 = std::ceil(box.y + box.height) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

void DamageTracker::Merge(std::vector<Rect>& rects, std::size_t limit) {
    std::erase_if(rects, Empty);
    // Rectangles that overlap, or whose union is hardly larger than the two, become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const Rect u = Union(rects[i], rects[j]);
                if (!Empty(Intersect(rects[i], rects[j])) || Area(u) <= 1.25f * (Area(rects[i]) + Area(rects[j]))) {
                    rects[i] = u;
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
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

FrameDamage DamageTracker::Update(const DrawList& list, const Viewport& viewport, TextCache& texts) {
    const auto& now = list.commands();
    FrameDamage damage;
    const bool comparable = valid_ && SameViewport(viewport, viewport_);
    const auto& before = last_.commands();
    std::size_t head = 0, tail = 0;
    if (comparable) {
        while (head < now.size() && head < before.size() && SameCommand(now[head], before[head])) ++head;
        while (tail < now.size() - head && tail < before.size() - head &&
               SameCommand(now[now.size() - 1 - tail], before[before.size() - 1 - tail]))
            ++tail;
    }
    const std::size_t oldEnd = before.size() - tail, newEnd = now.size() - tail;
    damage.full = !comparable || !Balanced(before, head, oldEnd) || !Balanced(now, head, newEnd);

    std::vector<Rect> bounds(now.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!damage.full && i < head) {
            bounds[i] = bounds_[i];
        } else if (!damage.full && i >= newEnd) {
            bounds[i] = bounds_[i - newEnd + oldEnd];
        } else {
            bounds[i] = BoundsOf(now[i], viewport, texts);
        }
    }
    if (!damage.full) {
        // Lists of one length change where their commands differ; otherwise the whole middle changed.
        const bool pairwise = oldEnd == newEnd;
        for (std::size_t i = head; i < oldEnd; ++i)
            if (!pairwise || !SameCommand(before[i], now[i])) damage.rects.push_back(bounds_[i]);
        for (std::size_t i = head; i < newEnd; ++i)
            if (!pairwise || !SameCommand(before[i], now[i])) damage.rects.push_back(bounds[i]);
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
    last_ = list;
    bounds_ = std::move(bounds);
    viewport_ = viewport;
    valid_ = true;
    return damage;
}

}  // namespace engine::render
