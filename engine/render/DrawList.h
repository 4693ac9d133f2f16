#pragma once
// What the UI hands the renderer each frame: primitives in canvas units, in drawing order.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::render {

enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// One styled piece of a laid-out text line.
struct TextRun {
    std::string text;  // UTF-8
    Vector2 origin;    // top-left of the run in the element's local space
    float size = 36;
    bool bold = false;
    bool italic = false;
    Color color = Color::black();
};

struct DrawCommand {
    enum class Kind { Rect, Sprite, Text, PushClip, PopClip };
    Kind kind = Kind::Rect;
    Affine2D transform;            // local space of the element -> canvas space (y up, origin at the canvas centre)
    Rect rect;                     // the element's rectangle in its local space
    Color color = Color::white();  // tint (alpha includes canvas-group alpha)
    std::string sprite;            // procedural sprite id for Kind::Sprite
    FillMethod fill = FillMethod::Simple;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool outsideClip = false;   // drawn only where the innermost clip (the surrounding mask) is not
    std::vector<TextRun> runs;  // Kind::Text
};

/// Cleared and rebuilt every frame. The commands' storage stays for the next frame, so that a steady frame that
/// draws the same things allocates nothing.
class DrawList {
public:
    void Clear() { count_ = 0; }
    void Add(DrawCommand command) { Next() = std::move(command); }
    /// A command at the end with default fields, except its runs: they keep the elements last left there, for the
    /// caller to resize and overwrite.
    DrawCommand& Next() {
        if (count_ == commands_.size()) {
            commands_.emplace_back();
            return commands_[count_++];
        }
        DrawCommand& c = commands_[count_++];
        std::vector<TextRun> runs = std::move(c.runs);
        std::string sprite = std::move(c.sprite);
        c = DrawCommand{};
        sprite.clear();
        c.sprite = std::move(sprite);
        c.runs = std::move(runs);
        return c;
    }
    /// Takes back the command that Next handed out last.
    void DropLast() {
        if (count_ > 0) --count_;
    }
    std::span<const DrawCommand> commands() const { return {commands_.data(), count_}; }
    bool empty() const { return count_ == 0; }

private:
    std::vector<DrawCommand> commands_;
    std::size_t count_ = 0;
};

}  // namespace engine::render
