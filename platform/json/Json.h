#pragma once
// JSON text <-> trees. Trees keep member order as written; parsing never throws.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json/Result.h"

namespace platform::json {

/// A dynamic JSON tree whose objects keep their members in document order.
using Tree = nlohmann::ordered_json;

/// Parses one JSON document; a malformed text is an error naming the byte offset.
Result<Tree> Parse(std::string_view text);

/// Writes without any whitespace. Invalid UTF-8 in strings is replaced, never thrown on.
std::string WriteCompact(const Tree& tree);

/// Writes one member per line, indented by `indent` spaces.
std::string WriteIndented(const Tree& tree, int indent = 2);

/// A scalar as text: strings as they are, numbers and booleans as written, null as "".
/// Objects and arrays come back as compact JSON.
std::string ScalarText(const Tree& value);

/// ASCII case-insensitive comparison of member names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform::json
