/*
 * Lays out a label's text on demand and writes it as one draw command. LayoutFor builds the lines
 * through TextLayout, shrinks them for best fit, and keeps them in the cache it is given until an
 * input it compares changes. The drawn lines and the unwrapped lines for the preferred width have
 * separate caches, so asking for one does not discard the other. Emit then places the runs by the
 * alignment, working down from the top line.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

const std::vector<LaidOutLine>& Text::LayoutFor(Cache& cache, bool wrap, float width, float fitHeight) const {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    s.lineSpacing = lineSpacing;
    s.wrap = wrap;
    s.width = wrap ? width : 0;
    const bool same = cache.valid && cache.text == text_ && cache.rich == supportRichText &&
                      cache.settings.fontSize == s.fontSize && cache.settings.bold == s.bold &&
                      cache.settings.italic == s.italic && cache.settings.lineSpacing == s.lineSpacing &&
                      cache.settings.wrap == s.wrap && cache.settings.width == s.width &&
                      cache.fitHeight == fitHeight && cache.minSize == resizeTextMinSize;
    if (same) return cache.lines;
    std::vector<RichSpan> spans;
    if (supportRichText) {
        spans = RichText::Parse(text_);
    } else if (!text_.empty()) {
        // Without rich text the whole string is one span in the label's own style; an empty string
        // leaves no spans and so no lines.
        spans.emplace_back().text = text_;
    }
    cache.lines = TextLayout::Build(spans, s);
    if (fitHeight >= 0 && fontSize > 0) {
        auto fits = [&](const std::vector<LaidOutLine>& lines) {
            for (const auto& line : lines)
                if (line.cut) return false;
            // The small margin keeps rounding in the measured sizes from rejecting text that fits
            // exactly.
            return TextLayout::Height(lines) <= fitHeight + 0.01f &&
                   (wrap || TextLayout::Width(lines) <= width + 0.01f);
        };
        // The largest scale that fits, to a twentieth of a unit of size, else the smallest size allowed.
        float low = std::clamp(resizeTextMinSize / fontSize, 0.0f, 1.0f), high = 1;
        if (!fits(cache.lines) && low < high) {
            TextLayoutSettings trial = s;
            trial.scale = low;
            std::vector<LaidOutLine> best = TextLayout::Build(spans, trial);
            if (fits(best)) {
                // Halves the interval while keeping best as the layout at low, which fits. From 36
                // down to 10 the gap of 26 takes ten halvings to fall below 0.05.
                while ((high - low) * fontSize > 0.05f) {
                    trial.scale = (low + high) / 2;
                    auto lines = TextLayout::Build(spans, trial);
                    if (fits(lines)) {
                        low = trial.scale;
                        best = std::move(lines);
                    } else {
                        high = trial.scale;
                    }
                }
            }
            // If even the smallest scale did not fit, best still holds the layout at that scale.
            cache.lines = std::move(best);
        }
    }
    cache.text = text_;
    cache.settings = s;
    cache.rich = supportRichText;
    cache.fitHeight = fitHeight;
    cache.minSize = resizeTextMinSize;
    cache.valid = true;
    return cache.lines;
}

const std::vector<LaidOutLine>& Text::lines() const {
    const Rect r = transform()->rect();
    // A negative fit height means no best fit, so a rectangle of negative height is passed as 0 to
    // keep best fit on.
    return LayoutFor(laidOut_, horizontalOverflow == HorizontalWrapMode::Wrap, r.width,
                     resizeTextForBestFit ? std::max(0.0f, r.height) : -1);
}

float Text::preferredWidth() const {
    return TextLayout::Width(LayoutFor(unwrapped_, false, 0));
}

float Text::preferredHeight() const {
    return TextLayout::Height(lines());
}

void Text::Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    if (text_.empty()) return;
    const Color base = DrawColor(alpha);
    if (base.a <= 0) return;
    const Rect r = transform()->rect();
    const auto& laid = lines();
    const int index = static_cast<int>(alignment);
    // Reads the alignment as row * 3 + column: 5 gives column 2, the right edge, and row 1, the
    // middle.
    const int column = index % 3, row = index / 3;
    const float total = TextLayout::Height(laid);
    // Y grows upwards here: top starts at the upper edge and drops by a line's height after each
    // line.
    float top = r.y + r.height;
    if (row == 1) top -= (r.height - total) / 2;
    if (row == 2) top = r.y + total;

    // Counted before a command is taken from the list, so that lines without runs add no empty
    // command.
    std::size_t runCount = 0;
    for (const auto& line : laid) runCount += line.runs.size();
    if (runCount == 0) return;
    render::DrawCommand& cmd = list.Next();  // its runs keep last frame's texts, so equal texts copy in place
    cmd.runs.resize(runCount);
    std::size_t next = 0;
    cmd.kind = render::DrawCommand::Kind::Text;
    cmd.transform = toCanvas;
    cmd.rect = r;
    cmd.color = Color::white();  // the runs carry their final colours
    const Color t = tint();
    for (const auto& line : laid) {
        float left = r.x;
        if (column == 1) left += (r.width - line.width) / 2;
        if (column == 2) left += r.width - line.width;
        // Takes the line spacing back out to get the tallest run's height. A line of height 60 at
        // spacing 1.5 gives 40, so a run 30 high starts 10 lower and ends level with the tallest.
        const float unspaced = lineSpacing > 0 ? line.height / lineSpacing : line.height;
        for (const auto& run : line.runs) {
            render::TextRun& out = cmd.runs[next++];
            out.text = run.text;
            out.origin = {left + run.x, top - (unspaced - run.height)};
            out.size = run.size;
            out.bold = run.bold;
            out.italic = run.italic;
            if (run.color) {
                const Color c = *run.color;
                // The run's own colour replaces the label's but still takes the tint, and its
                // alpha is scaled by the label's drawn alpha.
                out.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * base.a};
            } else {
                out.color = base;
            }
        }
        top -= line.height;
    }
}

}  // namespace engine
