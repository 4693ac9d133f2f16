#pragma once
// A desktop stand-in for the app store: it opens the details page of an app, the app's own or another, given in
// the store's app-link form ("market://details?id=<package>") or its web form
// ("https://play.google.com/store/apps/details?id=<package>"), records which package was opened and answers the
// web form, which the caller opens in the browser. Safe to call from any thread.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::vendors {

class StoreStandIn {
public:
    static StoreStandIn& Shared();

    /// The package of a store details page in either form (more query parameters may follow the id); none for
    /// any other address or a package name that is not dotted letters, digits and underscores.
    static std::optional<std::string> PackageOf(const std::string& link);
    /// Whether the link is the details page in its web form (https).
    static bool IsWebPage(const std::string& link);
    static std::string WebPage(const std::string& packageName);

    /// Records the page and answers its web form; none (nothing recorded) when the link is not a details page.
    std::optional<std::string> OpenPage(const std::string& link);
    std::vector<std::string> opened() const;
    void Reset();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

}  // namespace platform::vendors
