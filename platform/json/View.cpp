/*
 * Turns JSON text into a flat list of nodes in one recursive-descent pass, then rebuilds strings
 * and trees from that list on demand. Parse drives Parser, which checks grammar, number range,
 * escapes and UTF-8 while it appends nodes in document order, a container before its contents.
 * Each node's end index lets later code step over a whole subtree. String, Unescape and ToTree
 * check little themselves and rely on what the parser has already refused.
 */
#include "platform/json/View.h"

#include <charconv>

namespace platform::json {

namespace {

class Parser {
public:
    Parser(std::string_view text, std::vector<View::Node>& nodes) : text_(text), nodes_(nodes) {}

    bool Document() {
        SkipSpace();
        if (!Value(0)) return false;
        SkipSpace();
        if (pos_ != text_.size()) return Fail("unexpected text after the document");
        return true;
    }

    std::size_t pos_ = 0;
    // The first failure's message, or null while there is none. Parse appends it to a string, so a
    // path that returns false must set it through Fail.
    const char* error_ = nullptr;

private:
    bool Fail(const char* what) {
        if (!error_) error_ = what;
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++pos_;
        }
    }

    // Appends a node with end still 0 and returns its index, which stays good when the vector
    // reallocates, where a reference would not. The flag means escaped for a string and fractional
    // for a number, and is dropped for other kinds.
    std::uint32_t Push(View::Kind kind, std::string_view text = {}, bool flag = false) {
        nodes_.push_back({kind, kind == View::Kind::String && flag, kind == View::Kind::Number && flag, 0, text});
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    // Called once the node's contents are in the list. For [1,[2]] the nodes are array, 1, array,
    // 2, with ends 4, 2, 4, 4; a leaf's end is its own index plus one.
    void Close(std::uint32_t index) { nodes_[index].end = static_cast<std::uint32_t>(nodes_.size()); }

    // Expects pos_ on the value's first character, with space already skipped. depth counts the
    // containers around the value, so only the two container cases add one.
    bool Value(int depth) {
        if (pos_ >= text_.size()) return Fail("the text ends too early");
        switch (text_[pos_]) {
            case '{':
                return Object(depth + 1);
            case '[':
                return Array(depth + 1);
            case '"':
                return StringValue();
            case 't':
                return Literal("true", View::Kind::True);
            case 'f':
                return Literal("false", View::Kind::False);
            case 'n':
                return Literal("null", View::Kind::Null);
            default:
                return Number();
        }
    }

    bool Literal(std::string_view word, View::Kind kind) {
        if (text_.substr(pos_, word.size()) != word) return Fail("invalid literal");
        pos_ += word.size();
        Close(Push(kind));
        return true;
    }

    bool Number() {
        const std::size_t start = pos_;
        bool fractional = false;
        auto digit = [&] { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digit()) return Fail("invalid value");
        if (text_[pos_] == '0') {
            ++pos_;
        } else {
            while (digit()) ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            fractional = true;
            ++pos_;
            if (!digit()) return Fail("invalid number");
            while (digit()) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            fractional = true;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digit()) return Fail("invalid number");
            while (digit()) ++pos_;
        }
        const std::string_view number = text_.substr(start, pos_ - start);
        // A whole number of at most 19 characters is far below a double's limit and skips the
        // range check. Longer ones need it: 400 digits can exceed the limit without an exponent.
        if ((fractional || number.size() > 19) && Overflows(number)) return Fail("number out of range");
        Close(Push(View::Kind::Number, number, fractional));
        return true;
    }

    // Whether a valid JSON number is too large for a double (the tree parser refuses those; tiny ones become 0).
    static bool Overflows(std::string_view number) {
        double d = 0;
        // from_chars reports the same error for values too large and too small, so the rest of the
        // method works out which it was from the decimal position of the first non-zero digit.
        if (std::from_chars(number.data(), number.data() + number.size(), d).ec != std::errc::result_out_of_range)
            return false;
        std::size_t i = number[0] == '-' ? 1 : 0;
        long magnitude = 0;
        bool seen = false;  // a non-zero digit
        for (; i < number.size() && number[i] != '.' && number[i] != 'e' && number[i] != 'E'; ++i) {
            if (seen || number[i] != '0') {
                // magnitude becomes the power of ten of the first non-zero digit: 123 gives 2, and
                // 0.05 gives -2 through the fraction loop below.
                if (seen) ++magnitude;
                seen = true;
            }
        }
        if (i < number.size() && number[i] == '.') {
            for (++i; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
                if (!seen) {
                    --magnitude;
                    if (number[i] != '0') seen = true;
                }
            }
        }
        long exponent = 0;
        if (i < number.size()) {
            const char* first = number.data() + i + 1;
            if (*first == '+') ++first;
            // Number has checked the digits, so failure means the exponent doesn't fit a long, and
            // a large value of the same sign replaces it. The plus is skipped above because
            // from_chars doesn't accept one.
            if (std::from_chars(first, number.data() + number.size(), exponent).ec != std::errc{})
                exponent = *first == '-' ? -100000 : 100000;
        }
        // For 1e400 this is 0 + 400, too large; for 1e-400 it is -400, so the number is kept and
        // later read as 0.
        return magnitude + exponent > 0;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Code(unsigned& code) {  // four hex digits after "\u"
        if (pos_ + 4 > text_.size()) return Fail("bad \\u escape");
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Hex(text_[pos_ + k]);
            if (h < 0) return Fail("bad \\u escape");
            code = code * 16 + static_cast<unsigned>(h);
        }
        pos_ += 4;
        return true;
    }

    bool Utf8() {  // one multi-byte sequence starting at pos_
        const auto b = static_cast<unsigned char>(text_[pos_]);
        int length;
        unsigned min;
        unsigned code;
        // C0 and C1 could only start overlong forms and F5 upward would pass U+10FFFF, so none of
        // them is a lead byte. min is the smallest code that needs this length.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, min = 0x80, code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, min = 0x800, code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, min = 0x10000, code = b & 0x07;
        } else {
            return Fail("invalid UTF-8");
        }
        if (pos_ + static_cast<std::size_t>(length) > text_.size()) return Fail("invalid UTF-8");
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text_[pos_ + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return Fail("invalid UTF-8");
            code = (code << 6) | (c & 0x3F);
        }
        // E0 80 80 decodes to 0, below min 0x800, and is refused as overlong; ED A0 80 decodes to
        // 0xD800, a surrogate, and is refused too.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Fail("invalid UTF-8");
        pos_ += static_cast<std::size_t>(length);
        return true;
    }

    // On success body is the raw text between the quotes, escapes still in place, and pos_ is past
    // the closing quote. escaped tells String whether the body must go through Unescape or can be
    // copied.
    bool StringBody(std::string_view& body, bool& escaped) {
        ++pos_;  // opening quote
        const std::size_t start = pos_;
        escaped = false;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                body = text_.substr(start, pos_ - start);
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c == '\\') {
                escaped = true;
                if (++pos_ >= text_.size()) break;
                const char e = text_[pos_++];
                if (e == 'u') {
                    unsigned code;
                    if (!Code(code)) return false;
                    // A low half can't come first, and a high half must be followed at once by an
                    // escaped low half. Unescape counts on this when it reads the second half
                    // without looking.
                    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("lone surrogate in a string");
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low;
                        if (text_.substr(pos_, 2) != "\\u") return Fail("lone surrogate in a string");
                        pos_ += 2;
                        if (!Code(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate in a string");
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return Fail("bad escape in a string");
                }
                continue;
            }
            if (c >= 0x80) {
                if (!Utf8()) return false;
                continue;
            }
            ++pos_;
        }
        return Fail("the text ends inside a string");
    }

    bool StringValue() {
        std::string_view body;
        bool escaped;
        if (!StringBody(body, escaped)) return false;
        Close(Push(View::Kind::String, body, escaped));
        return true;
    }

    // An array or an object; `item` reads one element, or one member's name and value.
    template <class Item>
    bool Container(int depth, View::Kind kind, char close, Item item) {
        // Document starts at depth 0 and each container adds one, so 256 nested levels pass and
        // the 257th is refused. ToTree recurses over the same nesting and is bounded by this
        // check.
        if (depth > View::kMaxDepth) return Fail("nested too deeply");
        const std::uint32_t self = Push(kind);
        ++pos_;
        SkipSpace();
        // Only here may the closing bracket come without an item. After a comma the loop calls
        // item again, so [1,] fails as an invalid value.
        if (pos_ < text_.size() && text_[pos_] == close) {
            ++pos_;
            Close(self);
            return true;
        }
        for (;;) {
            SkipSpace();
            if (!item()) return false;
            SkipSpace();
            if (pos_ >= text_.size()) return Fail("the text ends too early");
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] != close) return Fail(close == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
            ++pos_;
            Close(self);
            return true;
        }
    }

    bool Array(int depth) {
        return Container(depth, View::Kind::Array, ']', [&] { return Value(depth); });
    }

    bool Object(int depth) {
        return Container(depth, View::Kind::Object, '}', [&] {
            if (pos_ >= text_.size()) return Fail("the text ends too early");
            if (text_[pos_] != '"') return Fail("expected a member name");
            // The name becomes an ordinary String node and its value the node right after it, a
            // pairing that ToTree relies on.
            if (!StringValue()) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
            ++pos_;
            SkipSpace();
            return Value(depth);
        });
    }

    std::string_view text_;
    std::vector<View::Node>& nodes_;
};

// Picks the shortest form for the code without checking it, so callers must pass no surrogates.
// U+20AC becomes E2 82 AC.
void AppendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

unsigned Hex4(std::string_view s) {
    unsigned code = 0;
    for (char c : s.substr(0, 4)) {
        code *= 16;
        code += static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return code;
}

}  // namespace

// Appends to out and keeps its earlier content. An escape never yields more bytes than it takes up
// in the body, so the reserve is enough for the whole result.
void Unescape(std::string_view body, std::string& out) {
    out.reserve(out.size() + body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = body[++i];
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = Hex4(body.substr(i + 1));
                i += 4;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    const unsigned low = Hex4(body.substr(i + 3));
                    i += 6;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(code, out);
                break;
            }
            default:
                out += e;
                break;  // '"', '\\', '/'
        }
    }
}

Result<View> View::Parse(std::string_view text) {
    View view;
    view.nodes_.reserve(text.size() / 8 + 4);
    Parser parser(text, view.nodes_);
    if (!parser.Document())
        return Error{"malformed JSON at byte " + std::to_string(parser.pos_) + " of " + std::to_string(text.size()) +
                     ": " + parser.error_};
    return view;
}

std::string View::String(std::uint32_t i) const {
    const Node& node = nodes_[i];
    if (!node.escaped) return std::string(node.text);
    std::string out;
    Unescape(node.text, out);
    return out;
}

// Hops from sibling to sibling through end, so nested nodes aren't counted. {"a":[1,2],"b":3}
// gives 4, two names and two values; a leaf gives 0.
std::size_t View::Children(std::uint32_t i) const {
    std::size_t count = 0;
    for (std::uint32_t c = i + 1; c < nodes_[i].end; c = nodes_[c].end) ++count;
    return count;
}

Tree View::ToTree(std::uint32_t i) const {
    const Node& node = nodes_[i];
    switch (node.kind) {
        case Kind::Null:
            return nullptr;
        case Kind::False:
            return false;
        case Kind::True:
            return true;
        case Kind::String:
            return String(i);
        case Kind::Number: {
            const char* first = node.text.data();
            const char* last = first + node.text.size();
            // Whole numbers try signed, then unsigned, then double. 18446744073709551615 stays
            // exact as unsigned, while a larger number, or one below the signed range, may be
            // rounded as a double.
            if (!node.fractional) {
                std::int64_t s = 0;
                if (std::from_chars(first, last, s).ec == std::errc{}) return s;
                std::uint64_t u = 0;
                if (std::from_chars(first, last, u).ec == std::errc{}) return u;
            }
            // from_chars leaves d alone when the number is too small to represent, which makes
            // 1e-400 read as 0.
            double d = 0;
            std::from_chars(first, last, d);
            return d;
        }
        case Kind::Array: {
            Tree out = Tree::array();
            out.get_ref<Tree::array_t&>().reserve(Children(i));
            for (std::uint32_t c = i + 1; c < node.end; c = nodes_[c].end) out.push_back(ToTree(c));
            return out;
        }
        case Kind::Object: {
            // Reserved first: the members' keys are const, so a growing object would copy every subtree it holds.
            Tree out = Tree::object();
            auto& members = out.get_ref<Tree::object_t&>();
            members.reserve(Children(i) / 2);
            for (std::uint32_t k = i + 1; k < node.end;) {
                const std::uint32_t v = k + 1;
                Tree value = ToTree(v);
                // A repeated name keeps its first place and takes the last value, as the tree parser does.
                auto [at, added] = members.emplace(String(k), std::move(value));
                if (!added) at->second = std::move(value);
                k = nodes_[v].end;
            }
            return out;
        }
    }
    return nullptr;
}

}  // namespace platform::json
