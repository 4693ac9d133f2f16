#pragma once
// Which window pixels a draw list changes against the previous one.
//
// The window keeps its last frame in a texture and redraws only the damaged rectangles: the commands between the
// two lists' common head and tail are paired, at the same place when both lists have the same length, else from
// each end for as long as the paired commands draw the same element (kind, sprite, text) and what is left between
// is new or gone. Pairs that differ and commands without a pair changed; a pixel that none of their bounds (old or
// new) covers is covered by the same commands in the same order as before, so it keeps its colour. A small motion
// (a breathing avatar, a timer ring, a few sparkles, particles that come and go over a still panel) then costs its
// own area, not the window's; a radial fill that only advanced (a timer ring counting) costs the wedge between
// its two ends. A change of the clip nesting, or damage over most of the canvas, asks for a whole redraw instead.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

namespace engine::render {

struct FrameDamage {
    bool full = false;        // redraw everything
    std::vector<Rect> rects;  // otherwise these window-pixel rectangles (whole pixels); empty: nothing changed
    /// Where the topmost run of changed commands starts in the new list (0 when not known: a first frame, a change
    /// of clip nesting); the commands below it changed in few places or none.
    std::size_t topRun = 0;
    bool none() const { return !full && rects.empty(); }
};

class DamageTracker {
public:
    /// At most this many rectangles; more are merged.
    static constexpr std::size_t kMaxRects = 8;

    /// Compares `list` with the list of the previous call (seen through the same viewport).
    FrameDamage Update(std::span<const DrawCommand> list, const Viewport& viewport, TextCache& texts);
    FrameDamage Update(const DrawList& list, const Viewport& viewport, TextCache& texts) {
        return Update(list.commands(), viewport, texts);
    }
    /// The next Update is a whole redraw (a new window size, a lost texture).
    void Reset() { valid_ = false; }
    /// The window-pixel bounds of each command of the last list (empty for a clip's end).
    const std::vector<Rect>& bounds() const { return bounds_; }
    std::span<const DrawCommand> last() const { return last_; }

    /// The pixels a command can touch: its meshes' bounding box, grown to whole pixels and a pixel of filtering.
    static Rect BoundsOf(const DrawCommand& command, const Viewport& viewport, TextCache& texts);
    /// Whether two commands draw the same element, perhaps elsewhere or otherwise tinted: the same kind, sprite,
    /// fill and texts.
    static bool Alike(const DrawCommand& a, const DrawCommand& b);
    /// Merges overlapping or close rectangles until at most `limit` remain.
    static void Merge(std::vector<Rect>& rects, std::size_t limit);

private:
    /// Changed runs closer than this many unchanged commands count as one run.
    static constexpr std::size_t kRunGap = 4;
    std::vector<DrawCommand> last_;
    std::vector<Rect> bounds_;
    Viewport viewport_;
    bool valid_ = false;
};

}  // namespace engine::render
