#pragma once
// A fast, validating JSON reader for decoding records: the document is split into a flat array of nodes that
// point into the text, with no allocation per value. Strings are unescaped only when read. The text must outlive
// the view. Nesting deeper than kMaxDepth is refused rather than risking the stack.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace platform::json {

class View {
public:
    static constexpr int kMaxDepth = 256;

    enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

    struct Node {
        Kind kind;
        bool escaped;           ///< a string holding escape sequences
        bool fractional;        ///< a number written with a fraction or an exponent
        std::uint32_t end;      ///< index just past this node's subtree
        std::string_view text;  ///< a string's content without quotes, or a number as written
    };

    /// Splits `text`; a malformed document is an error naming the byte offset.
    static Result<View> Parse(std::string_view text);

    const std::vector<Node>& Nodes() const { return nodes_; }
    const Node& At(std::uint32_t i) const { return nodes_[i]; }

    /// A string node's value, unescaped.
    std::string String(std::uint32_t i) const;
    /// The subtree at `i` as a dynamic tree.
    Tree ToTree(std::uint32_t i) const;

private:
    /// The nodes directly below a container: its elements, or its members' names and values.
    std::size_t Children(std::uint32_t i) const;

    std::vector<Node> nodes_;
};

/// Appends the UTF-8 text of a JSON string body (between the quotes) with its escapes resolved. The body must
/// have been validated by View::Parse.
void Unescape(std::string_view body, std::string& out);

}  // namespace platform::json
