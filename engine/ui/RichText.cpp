/*
 * Turns marked-up label text into runs of one style, in a single pass from left to right. Parse
 * hands what stands between '<' and '>' to readTag, and an accepted tag pushes to or pops from the
 * stack of its kind. The stacks together give the current style, while plain characters gather in
 * a buffer that is flushed before a style changes. StripTags joins the runs from Parse, so both
 * agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
    const char* name;
    std::uint32_t rgba;
};
// Names must be in lower case, since ParseColor lowers its input before comparing. Values hold red
// in the top byte and alpha in the lowest.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

Color fromRgba(std::uint32_t v) {
    // For example 0xffa500ff gives red 1, green 165/255 (about 0.65), blue 0 and alpha 1.
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
}

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color> color = std::nullopt;
    float size = 0;
};

Tag open(TagKind kind) {
    return Tag{kind, false, std::nullopt, 0};
}
Tag closing(TagKind kind) {
    return Tag{kind, true, std::nullopt, 0};
}

std::string unquote(std::string v) {
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

/// Reads the tag in `body` (the text between '<' and '>'); none when it is not one of ours.
std::optional<Tag> readTag(const std::string& body) {
    // Tags must match exactly, so "<B>" or "<b >" stays text.
    if (body == "b") return open(TagKind::Bold);
    if (body == "/b") return closing(TagKind::Bold);
    if (body == "i") return open(TagKind::Italic);
    if (body == "/i") return closing(TagKind::Italic);
    if (body == "/color") return closing(TagKind::Color);
    if (body == "/size") return closing(TagKind::Size);
    if (body.rfind("color=", 0) == 0) {
        auto c = RichText::ParseColor(unquote(body.substr(6)));
        if (!c) return std::nullopt;
        Tag t = open(TagKind::Color);
        t.color = c;
        return t;
    }
    if (body.rfind("size=", 0) == 0) {
        const std::string v = unquote(body.substr(5));
        float size = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
        // The number must fill the whole value, so "12px" is refused. Writing !(size > 0) also
        // refuses NaN, which a plain size <= 0 would let through.
        if (ec != std::errc() || end != v.data() + v.size() || !(size > 0)) return std::nullopt;
        Tag t = open(TagKind::Size);
        t.size = size;
        return t;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> RichText::ParseColor(const std::string& value) {
    if (!value.empty() && value[0] == '#') {
        const std::string hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Checked beforehand because from_chars stops at the first bad character and would still
        // return the digits before it.
        if (!std::all_of(hex.begin(), hex.end(), [](unsigned char ch) { return std::isxdigit(ch); }))
            return std::nullopt;
        std::uint32_t v = 0;
        std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // Six digits carry no alpha, so an opaque one is appended: 80ff00 becomes 80ff00ff.
        if (hex.size() == 6) v = (v << 8) | 0xff;
        return fromRgba(v);
    }
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (const auto& named : kNamedColors)
        if (lower == named.name) return fromRgba(named.rgba);
    return std::nullopt;
}

std::vector<RichSpan> RichText::Parse(const std::string& text) {
    std::vector<RichSpan> spans;
    // One stack per kind, so different kinds may overlap: in "<b>a<i>b</b>c</i>" the c is italic
    // only. Bold and italic use only the depth, so an inner </b> leaves the outer bold in force.
    std::vector<bool> bold, italic;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string pending;

    auto style = [&] {
        RichSpan s;
        s.bold = !bold.empty();
        s.italic = !italic.empty();
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        return s;
    };
    auto flush = [&] {
        if (pending.empty()) return;
        RichSpan s = style();
        if (!spans.empty()) {
            RichSpan& last = spans.back();
            // Equal neighbours arise when a style is closed and reopened, as in
            // "<b>a</b><b>b</b>", which gives one bold run "ab".
            if (last.bold == s.bold && last.italic == s.italic && last.color == s.color && last.size == s.size) {
                last.text += pending;
                pending.clear();
                return;
            }
        }
        s.text = std::move(pending);
        // A moved-from string has no guaranteed content, so it is emptied before more text is
        // added.
        pending.clear();
        spans.push_back(std::move(s));
    };

    // Opens or closes a style; false when a closing tag has nothing open to close.
    auto nest = [&](auto& stack, bool close, auto value) {
        if (close && stack.empty()) return false;
        // Must come before the stack changes, so the text gathered so far gets the style it was
        // written under.
        flush();
        if (close) {
            stack.pop_back();
        } else {
            stack.push_back(value);
        }
        return true;
    };
    auto apply = [&](const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Bold:
                return nest(bold, tag.closing, true);
            case TagKind::Italic:
                return nest(italic, tag.closing, true);
            case TagKind::Color:
                // A closing tag has no colour; the fallback only supplies a value, which nest
                // ignores when closing.
                return nest(colors, tag.closing, tag.color.value_or(Color::white()));
            case TagKind::Size:
                return nest(sizes, tag.closing, tag.size);
        }
        return false;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                if (auto tag = readTag(text.substr(i + 1, close - i - 1)); tag && apply(*tag)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only the '<' is taken as text and scanning goes on right behind it,
        // so in "< <b>x</b>" the real tag is still found.
        pending += text[i++];
    }
    // Text after the last tag has no style change to flush it.
    flush();
    return spans;
}

std::string RichText::StripTags(const std::string& text) {
    std::string out;
    for (const auto& span : Parse(text)) out += span.text;
    return out;
}

}  // namespace engine
