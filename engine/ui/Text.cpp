#include "engine/ui/Text.h"

#include "engine/core/Transform.h"

namespace engine {

const std::vector<LaidOutLine>& Text::LayoutFor(Cache& cache, bool wrap, float width) const {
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
                      cache.settings.wrap == s.wrap && cache.settings.width == s.width;
    if (same) return cache.lines;
    std::vector<RichSpan> spans;
    if (supportRichText) {
        spans = RichText::Parse(text_);
    } else if (!text_.empty()) {
        spans.emplace_back().text = text_;
    }
    cache.lines = TextLayout::Build(spans, s);
    cache.text = text_;
    cache.settings = s;
    cache.rich = supportRichText;
    cache.valid = true;
    return cache.lines;
}

const std::vector<LaidOutLine>& Text::lines() const {
    return LayoutFor(laidOut_, horizontalOverflow == HorizontalWrapMode::Wrap, transform()->rect().width);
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
    const int column = index % 3, row = index / 3;
    const float total = TextLayout::Height(laid);
    float top = r.y + r.height;
    if (row == 1) top -= (r.height - total) / 2;
    if (row == 2) top = r.y + total;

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
                out.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * base.a};
            } else {
                out.color = base;
            }
        }
        top -= line.height;
    }
}

}  // namespace engine
