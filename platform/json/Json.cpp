/*
 * Turns text into trees and back, reporting bad input as an error value and repairing bad UTF-8 on
 * output. Both writers and the scalar conversion rest on the library's dump.
 */
#include "platform/json/Json.h"

#include <cctype>

namespace platform::json {

Result<Tree> Parse(std::string_view text) {
    Tree tree = Tree::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) {
        // Re-run with exceptions only to learn where the text went wrong.
        try {
            Tree again = Tree::parse(text.begin(), text.end());
            (void)again;
        } catch (const Tree::parse_error& e) {
            // The parser counts the end of input as a read byte, so "[1," with 3 bytes fails at
            // byte 4, meaning truncation.
            if (e.byte > text.size()) return Error{"malformed JSON: the text ends too early"};
            return Error{"malformed JSON at byte " + std::to_string(e.byte) + " of " + std::to_string(text.size())};
        } catch (const std::exception&) {
        }
        return Error{"malformed JSON (" + std::to_string(text.size()) + " bytes)"};
    }
    return tree;
}

std::string WriteCompact(const Tree& tree) {
    // An indent of -1 selects single-line output; the default error handler would throw on invalid
    // UTF-8.
    return tree.dump(-1, ' ', false, Tree::error_handler_t::replace);
}

std::string WriteIndented(const Tree& tree, int indent) {
    return tree.dump(indent, ' ', false, Tree::error_handler_t::replace);
}

std::string ScalarText(const Tree& value) {
    // Strings bypass dump, which would add quotes and escapes.
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_null()) return {};
    return WriteCompact(value);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: passing tolower a negative char, as UTF-8 bytes can be, is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace platform::json
