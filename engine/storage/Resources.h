#pragma once
// The app's own text resources (SDK settings, notification templates, chat texts), loaded by a path under the
// resources folder without its extension.

#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    /// Sets the resources folder; empty restores the search: $KORVEL_RESOURCES, then "resources" in the folder
    /// above the executable's (or up to three folders higher, for a build inside the source tree), then
    /// "resources" in the current folder.
    static void SetRoot(const std::string& path);
    /// The resources folder in use; empty when none was found.
    static std::string Root();
    /// The text of "<root>/<path>" with the first extension that exists of ".json", ".txt" and none. Paths that
    /// are absolute or step out with ".." are refused.
    static std::optional<std::string> LoadText(const std::string& path);
};

}  // namespace engine
