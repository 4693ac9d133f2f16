/*
 * A link is reduced to its package name, and the address handed back is built anew from that name
 * alone. The parsing functions are static and touch no shared state; only the list of opened
 * packages is guarded by the mutex.
 */
#include "platform/vendors/StoreStandIn.h"

#include <cctype>
#include <string_view>

#include "engine/storage/Log.h"

namespace platform::vendors {

namespace {

constexpr std::string_view kAppLink = "market://details?id=";
constexpr std::string_view kWebPage = "https://play.google.com/store/apps/details?id=";

// `segmentStart` is true at the start and after each dot, which rules out a leading, doubled or
// trailing dot. "a.b" passes; ".a", "a..b", "a." and the dotless "ab" do not.
bool ValidPackage(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    bool segmentStart = true;
    for (char c : name) {
        if (c == '.') {
            if (segmentStart) return false;
            segmentStart = true;
            continue;
        }
        // std::isalnum is undefined for negative values, which a plain char outside ASCII may
        // have.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_') return false;
        segmentStart = false;
    }
    return !segmentStart && name.find('.') != std::string_view::npos;
}

// The id has to be the first parameter. With the app-link prefix, "com.a.b&hl=en" is cut to
// "com.a.b"; without an '&' the whole rest is kept.
std::optional<std::string> PackageAfter(std::string_view link, std::string_view prefix) {
    if (!link.starts_with(prefix)) return std::nullopt;
    std::string_view rest = link.substr(prefix.size());
    rest = rest.substr(0, rest.find('&'));
    if (!ValidPackage(rest)) return std::nullopt;
    return std::string(rest);
}

}  // namespace

StoreStandIn& StoreStandIn::Shared() {
    static StoreStandIn store;
    return store;
}

std::optional<std::string> StoreStandIn::PackageOf(const std::string& link) {
    if (auto package = PackageAfter(link, kAppLink)) return package;
    return PackageAfter(link, kWebPage);
}

bool StoreStandIn::IsWebPage(const std::string& link) {
    return PackageAfter(link, kWebPage).has_value();
}

std::string StoreStandIn::WebPage(const std::string& packageName) {
    return std::string(kWebPage) + packageName;
}

std::optional<std::string> StoreStandIn::OpenPage(const std::string& link) {
    const auto package = PackageOf(link);
    if (!package) {
        engine::Debug::LogWarning("Store: not a store page; nothing opened");
        return std::nullopt;
    }
    engine::Debug::Log("Store: opening the page of " + *package);
    // Only the list needs the lock; parsing and logging are done before it is taken.
    std::lock_guard lock(mutex_);
    opened_.push_back(*package);
    return WebPage(*package);
}

// Returns a copy made under the lock, so the caller can walk it while other threads open pages.
std::vector<std::string> StoreStandIn::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void StoreStandIn::Reset() {
    std::lock_guard lock(mutex_);
    opened_.clear();
}

}  // namespace platform::vendors
