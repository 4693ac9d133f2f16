#pragma once
// The rich-text subset of labels: <b>, <i>, <color=#RRGGBB[AA]> or a colour name, <size=N>, each closed by its
// </tag>. Tags nest. A tag that is not one of these, is malformed, or closes nothing open stays as text; a tag
// left open runs to the end.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the label's colour
    std::optional<float> size;   // none: the label's font size
    bool operator==(const RichSpan&) const = default;
};

class RichText {
public:
    /// Splits `text` into runs of one style; adjacent runs of equal style are merged.
    static std::vector<RichSpan> Parse(const std::string& text);
    /// "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...).
    static std::optional<Color> ParseColor(const std::string& value);
    /// The text with every recognised tag removed.
    static std::string StripTags(const std::string& text);
};

}  // namespace engine
