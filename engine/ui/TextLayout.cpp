/*
 * Turns styled spans into measured lines. Each span is split into words, spaces and newlines, and
 * LineBuilder adds these to its last line, starting another at a newline or when the next piece
 * would pass the wrapping width. The horizontal position carries over from span to span, so
 * differently styled text shares a line. Finish must come last: it trims the final line, settles
 * the heights and hands the lines over.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/render/Fonts.h"

namespace engine {

namespace {

enum class TokenKind { Word, Space, Newline };

struct Token {
    TokenKind kind;
    std::string text;
};

/// Byte length of the UTF-8 character starting at `i`.
std::size_t charLength(const std::string& s, std::size_t i) {
    // Bytes of the form 10xxxxxx continue a character, so the two bytes C3 A9 count as one
    // character of length 2.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

bool oneCharacter(const Token& t) {
    return t.kind == TokenKind::Word && charLength(t.text, 0) == t.text.size();
}

/// Letter-spaced text ("K O R V E L   C L A S S I C"): single letters apart by one space, words by more. Its
/// single spaces join the letters of a word, so that lines break between words only.
void joinSpacedLetters(std::vector<Token>& tokens) {
    // Both signs are needed: no word longer than one character, and at least one gap of several
    // blanks. Plain "a b c" has no such gap and stays as separate words.
    bool wideGap = false;
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Word && !oneCharacter(t)) return;
        if (t.kind == TokenKind::Space && t.text.size() > 1) wideGap = true;
    }
    if (!wideGap) return;
    std::vector<Token> joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Looks at the original tokens, since the last joined one may already hold several
        // letters. "A B  C D" becomes "A B", the double space and "C D".
        const bool innerSpace = tokens[i].kind == TokenKind::Space && tokens[i].text.size() == 1 && i > 0 &&
                                i + 1 < tokens.size() && oneCharacter(tokens[i - 1]) && oneCharacter(tokens[i + 1]);
        if ((innerSpace ||
             (tokens[i].kind == TokenKind::Word && !joined.empty() && joined.back().kind == TokenKind::Word))) {
            joined.back().text += tokens[i].text;
        } else {
            joined.push_back(tokens[i]);
        }
    }
    tokens = std::move(joined);
}

std::vector<Token> tokenize(const std::string& text) {
    std::vector<Token> tokens;
    // Going byte by byte is sound in UTF-8, where the bytes of a longer character never equal a
    // space, tab or newline.
    for (char ch : text) {
        if (ch == '\r') continue;  // "\r\n" from text files breaks once
        const TokenKind kind = ch == '\n'                  ? TokenKind::Newline
                               : (ch == ' ' || ch == '\t') ? TokenKind::Space
                                                           : TokenKind::Word;
        // Newlines are not merged, so two in a row give an empty line between them.
        if (kind != TokenKind::Newline && !tokens.empty() && tokens.back().kind == kind) {
            tokens.back().text += ch;
        } else {
            tokens.push_back({kind, std::string(1, ch)});
        }
    }
    joinSpacedLetters(tokens);
    return tokens;
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";

class LineBuilder {
public:
    // Starts with one line, so lines_.back() is valid in the other methods.
    explicit LineBuilder(const TextLayoutSettings& settings) : settings_(settings) { lines_.emplace_back(); }

    void Add(const RichSpan& span) {
        render::TextStyle style;
        // A size set in the rich text replaces the label's, and both shrink with the scale.
        style.size = span.size.value_or(settings_.fontSize) * settings_.scale;
        style.bold = settings_.bold || span.bold;
        style.italic = settings_.italic || span.italic;
        const float height = render::Fonts::LineHeight(style);
        for (const Token& token : tokenize(span.text)) {
            if (token.kind == TokenKind::Newline) {
                NewLine(height);
                continue;
            }
            const float w = render::Fonts::MeasureWidth(token.text, style);
            if (token.kind == TokenKind::Space) {
                // At width 100 and position 95, a space 8 wide is dropped and the next word starts
                // at 0. At the start of a line spaces are kept.
                if (Wraps() && x_ + w > settings_.width && x_ > 0) {
                    NewLine(height);  // the space that would overflow ends the line
                    continue;
                }
                Append(token.text, w, span, style, height);
                continue;
            }
            // Requiring x_ > 0 avoids leaving an empty line before a word that is already first.
            if (Wraps() && x_ > 0 && x_ + w > settings_.width) {
                // Must come before NewLine, as it trims the last line; otherwise the blank before
                // the break would count in the width and shift centred or right-aligned text.
                TrimTrailingSpace();
                NewLine(height);
            }
            // A word this wide was moved to a fresh line above unless it was already first, so the
            // cut can use the full width.
            if (Wraps() && w > settings_.width) {
                AppendCut(token.text, span, style, height);
            } else {
                Append(token.text, w, span, style, height);
            }
        }
    }

    std::vector<LaidOutLine> Finish() {
        TrimTrailingSpace();
        for (auto& line : lines_) {
            // An empty line keeps the height of the style that ended it.
            if (!line.runs.empty()) {
                // Discards the provisional height from NewLine, which belongs to the style before
                // the break; the tallest run decides instead.
                line.height = 0;
                for (auto& r : line.runs) line.height = std::max(line.height, r.height);
            }
            // Applied once, after the heights are final; the runs keep their unspaced heights.
            line.height *= settings_.lineSpacing;
        }
        return std::move(lines_);
    }

private:
    bool Wraps() const { return settings_.wrap && settings_.width > 0; }

    void Append(const std::string& text, float w, const RichSpan& span, const render::TextStyle& style, float h) {
        LaidOutLine& line = lines_.back();
        if (!line.runs.empty()) {
            LaidOutRun& last = line.runs.back();
            if (last.size == style.size && last.bold == style.bold && last.italic == style.italic &&
                last.color == span.color) {
                // Measured whole, as the renderer draws it (kerning across the join).
                last.text += text;
                last.width = render::Fonts::MeasureWidth(last.text, style);
                x_ = last.x + last.width;
                line.width = x_;
                return;
            }
        }
        LaidOutRun run;
        run.text = text;
        run.x = x_;
        run.width = w;
        run.size = style.size;
        run.height = h;
        run.bold = style.bold;
        run.italic = style.italic;
        run.color = span.color;
        line.runs.push_back(std::move(run));
        x_ += w;
        line.width = x_;
    }

    /// A word wider than the line: as many characters as fit before an ellipsis (at least the ellipsis).
    void AppendCut(const std::string& word, const RichSpan& span, const render::TextStyle& style, float h) {
        // Moves on by whole characters, so the cut never splits a UTF-8 sequence. It stays 0 when
        // not even one character fits beside the ellipsis.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < word.size();) {
            const std::size_t next = i + charLength(word, i);
            if (render::Fonts::MeasureWidth(word.substr(0, next) + kEllipsis, style) > settings_.width) break;
            keep = i = next;
        }
        const std::string cut = word.substr(0, keep) + kEllipsis;
        Append(cut, render::Fonts::MeasureWidth(cut, style), span, style, h);
        // Best fit in Text reads this flag and rejects a scale at which a word was cut.
        lines_.back().cut = true;
    }

    void TrimTrailingSpace() {
        LaidOutLine& line = lines_.back();
        while (!line.runs.empty()) {
            LaidOutRun& last = line.runs.back();
            std::size_t keep = last.text.find_last_not_of(" \t");
            if (keep == last.text.size() - 1) break;
            // A run of blanks alone is removed, and trimming goes on in the run before it, which
            // may end in blanks of another style.
            if (keep == std::string::npos) {
                x_ -= last.width;
                line.runs.pop_back();
                continue;
            }
            render::TextStyle style{last.size, last.bold, last.italic};
            last.text.resize(keep + 1);
            const float w = render::Fonts::MeasureWidth(last.text, style);
            x_ = last.x + w;
            last.width = w;
            break;
        }
        // Subtracting measured widths can leave a tiny negative remainder, which must not become
        // the line's width.
        line.width = std::max(0.0f, x_);
    }

    void NewLine(float height) {
        LaidOutLine& line = lines_.back();
        if (line.runs.empty()) line.height = std::max(line.height, height);
        lines_.emplace_back();
        // Provisional, for a line that stays empty: text ending in a newline still gets a last
        // line of this height.
        lines_.back().height = height;
        x_ = 0;
    }

    // Held by reference, so the settings must outlive the builder, as they do within Build.
    const TextLayoutSettings& settings_;
    std::vector<LaidOutLine> lines_;
    // Where the next run starts on the last line; back to 0 with each new line.
    float x_ = 0;
};

}  // namespace

std::vector<LaidOutLine> TextLayout::Build(const std::vector<RichSpan>& spans, const TextLayoutSettings& settings) {
    // No spans means no lines and a height of 0, whereas a span with empty text would still give
    // one line.
    if (spans.empty()) return {};
    LineBuilder builder(settings);
    for (const auto& span : spans) builder.Add(span);
    return builder.Finish();
}

float TextLayout::Width(const std::vector<LaidOutLine>& lines) {
    float w = 0;
    for (const auto& line : lines) w = std::max(w, line.width);
    return w;
}

float TextLayout::Height(const std::vector<LaidOutLine>& lines) {
    float h = 0;
    for (const auto& line : lines) h += line.height;
    return h;
}

}  // namespace engine
