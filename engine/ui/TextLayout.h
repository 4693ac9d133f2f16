#pragma once
// Breaks styled text into lines: at "\n", and at spaces when wrapping to a width (letter-spaced text only between
// its words); a word wider than the line is cut short with an ellipsis. Widths come from the shared font
// measurement, so layout and renderer agree.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace engine {

struct TextLayoutSettings {
    float fontSize = 36;
    bool bold = false;
    bool italic = false;
    float lineSpacing = 1;
    bool wrap = false;
    float width = 0;  // wrapping width; ignored unless wrap
    float scale = 1;  // applied to every size, the rich text's own included (best fit)
};

struct LaidOutRun {
    std::string text;
    float x = 0;  // from the start of the line
    float width = 0;
    float size = 36;
    float height = 0;  // line height of this run's style
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
};

struct LaidOutLine {
    std::vector<LaidOutRun> runs;
    float width = 0;
    float height = 0;  // with line spacing
    bool cut = false;  // a word wider than the line was cut short with an ellipsis
};

class TextLayout {
public:
    static std::vector<LaidOutLine> Build(const std::vector<RichSpan>& spans, const TextLayoutSettings& settings);
    static float Width(const std::vector<LaidOutLine>& lines);
    static float Height(const std::vector<LaidOutLine>& lines);
};

}  // namespace engine
