#pragma once
// Text measurement shared by layout (preferred sizes, wrapping) and the renderers, so both agree.
// Fonts are DejaVu Sans (regular, bold, oblique) from $KORVEL_FONT_DIR or the usual system folders; without them
// a crude built-in metric is used and logged once.

#include <string>

namespace engine::render {

struct TextStyle {
    float size = 36;  // canvas units
    bool bold = false;
    bool italic = false;
};

class Fonts {
public:
    /// Width in canvas units of a single line of UTF-8 text.
    static float MeasureWidth(const std::string& text, const TextStyle& style);
    /// Distance between baselines of two lines, in canvas units.
    static float LineHeight(const TextStyle& style);
    /// False when no font file was found and the built-in metrics are in use.
    static bool Available();
};

}  // namespace engine::render
