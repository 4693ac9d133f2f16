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
        bool valid = false;
        std::vector<LaidOutLine> lines;
    };
    const std::vector<LaidOutLine>& LayoutFor(Cache& cache, bool wrap, float width) const;

    std::string text_;
    mutable Cache laidOut_;    // at the current width
    mutable Cache unwrapped_;  // for the preferred width
};

}  // namespace engine
