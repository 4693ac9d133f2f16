#pragma once
// What the UI hands the renderer each frame: primitives in canvas units, in drawing order.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::render {

enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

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
    Affine2D transform;  // local space of the element -> canvas space (y up, origin at the canvas centre)
    Rect rect;           // the element's rectangle in its local space
    Color color = Color::white();  // tint (alpha includes canvas-group alpha)
    std::string sprite;            // procedural sprite id for Kind::Sprite
    FillMethod fill = FillMethod::Simple;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool outsideClip = false;  // drawn only where the innermost clip (the surrounding mask) is not
    std::vector<TextRun> runs;  // Kind::Text
};

class DrawList {
public:
    void Clear() { commands_.clear(); }
    void Add(DrawCommand command) { commands_.push_back(std::move(command)); }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace engine::render
