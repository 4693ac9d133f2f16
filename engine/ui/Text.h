#pragma once
// A text label: rich text, size, style, line spacing, alignment and wrapping, with its preferred size.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text final : public Graphic {
public:
    Text() { SetColor(Color::black()); }

    const std::string& text() const { return text_; }
    void SetText(std::string value) { text_ = std::move(value); }

    float fontSize = 36;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool supportRichText = true;
    /// Shrinks the text, down to resizeTextMinSize, until no word is cut short and its lines fit the rectangle.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10;

    /// Width of the widest line without wrapping.
    float preferredWidth() const;
    /// Height of the text wrapped to the current width.
    float preferredHeight() const;
    /// The lines as laid out in the current rectangle.
    const std::vector<LaidOutLine>& lines() const;

    void Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const override;

private:
    struct Cache {
        std::string text;
        TextLayoutSettings settings;
        bool rich = true;
        float fitHeight = -1;  // the height best fit shrank into; -1 without best fit
        float minSize = 0;
        bool valid = false;
        std::vector<LaidOutLine> lines;
    };
    /// The lines at `width` (wrapped when `wrap`); with `fitHeight` >= 0, at the largest size that fits the
    /// rectangle of that width and height.
    const std::vector<LaidOutLine>& LayoutFor(Cache& cache, bool wrap, float width, float fitHeight = -1) const;

    std::string text_;
    mutable Cache laidOut_;    // at the current width
    mutable Cache unwrapped_;  // for the preferred width
};

}  // namespace engine
