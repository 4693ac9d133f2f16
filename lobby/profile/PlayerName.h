#pragma once
// The player's display name as both name editors take it: the typed text trimmed of blanks at both ends, 4 to 10
// characters (not bytes), sent to the backend as "username" and kept in the identity cache.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Profile::PlayerName {

inline constexpr std::size_t kMinName = 4, kMaxName = 10;
inline constexpr const char* kRefused = "Name Should Be 4 to 10 Characters.";

/// Characters of UTF-8 text, not bytes.
std::size_t Characters(const std::string& text);
std::string Trimmed(const std::string& text);
/// Saves the typed name, trimmed, when it has 4 to 10 characters: to the backend as "username" and to the
/// identity cache. The saved name; nothing for a refused one, which changes nothing.
std::optional<std::string> Save(const std::string& typed);

/// Raised by the rename popup once it has saved a name.
inline engine::Event<> UpdateName;

}  // namespace Profile::PlayerName
