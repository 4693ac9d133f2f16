#pragma once
// The app's own text resources (SDK settings, notification templates, chat texts), loaded by a path under the
// resources folder without its extension.

#include <optional>
#include <string>

#include "engine/storage/Result.h"

namespace engine {

class Resources {
public:
    /// Sets the resources folder; empty restores the search: $KORVEL_RESOURCES, else "share/korvel" in the folder
    /// above the executable's (installed under a prefix, or a build folder's link to the source tree), or up to
    /// two folders higher.
    static void SetRoot(const std::string& path);
    /// The resources folder in use; empty when none was found.
    static std::string Root();
    /// False with `error` set when there is no resources folder to read.
    static bool Check(std::string& error);
    /// The text of "<root>/<path>" with the first extension that exists of ".json", ".txt" and none. Paths that
    /// are absolute or step out with ".." are refused.
    static std::optional<std::string> LoadText(const std::string& path);
    /// As LoadText, with what failed: a refused path, no resources folder, no such resource, an unreadable file.
    static Result<std::string> Load(const std::string& path);
};

}  // namespace engine
