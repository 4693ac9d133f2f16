/*
 * Keeps one data URI and a map of string extras behind a single mutex and takes the URI apart on
 * demand. Command-line parsing stores what it finds through the same setters other callers use.
 * Nothing is cached: the host, path and query are cut afresh from the stored URI at each call.
 * Public methods take the lock themselves, so one that builds on another must not hold it.
 */
#include "platform/device/LaunchIntent.h"

#include <charconv>

namespace platform {

namespace {

// The part of a URI after its scheme and authority, before any fragment.
std::string_view PathAndQuery(std::string_view uri) {
    uri = uri.substr(0, uri.find('#'));
    const auto scheme = uri.find("://");
    if (scheme != std::string_view::npos) {
        uri.remove_prefix(scheme + 3);
        const auto slash = uri.find_first_of("/?");
        return slash == std::string_view::npos ? std::string_view() : uri.substr(slash);
    }
    const auto colon = uri.find(':');  // "scheme:path" forms such as "mailto:x"
    // The colon counts as a scheme's end only when it precedes any '/' or '?', so "/a:b" stays
    // whole. When neither is present npos compares greater than the colon, and "mailto:x" becomes
    // "x".
    if (colon != std::string_view::npos && uri.find_first_of("/?") > colon) uri.remove_prefix(colon + 1);
    return uri;
}

}  // namespace

LaunchIntent& LaunchIntent::Current() {
    static LaunchIntent intent;
    return intent;
}

// Takes no lock of its own, so another thread can see the arguments half applied. A repeated link
// or key replaces the earlier one.
Status LaunchIntent::ParseCommandLine(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        const auto eq = arg.find('=');
        // Splits at the first '=' only: "--intent-extra=a=b" gives the value "a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--deep-link" && name != "--intent-extra") continue;
        if (!value) {
            if (i + 1 >= args.size()) return Error{name + " needs a value"};
            // Advancing i consumes the value, so it is not examined as an option even when it
            // starts with "--".
            value = args[++i];
        }
        if (name == "--deep-link") {
            SetData(*value);
            continue;
        }
        // An empty key is refused but an empty value is accepted; "a=b=c" stores "b=c" under "a".
        const auto sep = value->find('=');
        if (sep == std::string::npos || sep == 0)
            return Error{"--intent-extra needs key=value, got \"" + *value + "\""};
        PutExtra(value->substr(0, sep), value->substr(sep + 1));
    }
    return {};
}

std::string LaunchIntent::GetData() const {
    std::lock_guard lock(mutex_);
    return data_;
}

std::string LaunchIntent::GetDataHost() const {
    std::lock_guard lock(mutex_);
    std::string_view uri(data_);
    const auto scheme = uri.find("://");
    if (scheme == std::string_view::npos) return {};
    uri.remove_prefix(scheme + 3);
    uri = uri.substr(0, uri.find_first_of("/?#"));
    uri = uri.substr(uri.find('@') == std::string_view::npos ? 0 : uri.find('@') + 1);
    return std::string(uri.substr(0, uri.find(':')));
}

std::string LaunchIntent::GetDataPath() const {
    std::lock_guard lock(mutex_);
    // The view points into data_, so the lock must last until the result has been copied.
    std::string_view rest = PathAndQuery(data_);
    return std::string(rest.substr(0, rest.find('?')));
}

std::string LaunchIntent::GetDataQuery() const {
    std::lock_guard lock(mutex_);
    std::string_view rest = PathAndQuery(data_);
    const auto q = rest.find('?');
    return q == std::string_view::npos ? std::string() : std::string(rest.substr(q + 1));
}

void LaunchIntent::SetData(std::string uri) {
    std::lock_guard lock(mutex_);
    data_ = std::move(uri);
}

bool LaunchIntent::HasExtra(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return extras_.count(key) != 0;
}

std::optional<std::string> LaunchIntent::GetStringExtra(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = extras_.find(key);
    if (it == extras_.end()) return std::nullopt;
    return it->second;
}

int LaunchIntent::GetIntExtra(const std::string& key, int fallback) const {
    // GetStringExtra locks the non-recursive mutex; locking here as well would deadlock.
    auto text = GetStringExtra(key);
    if (!text) return fallback;
    int value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Requires the whole text to be consumed: "42" gives 42, while "42px", "+5" and a number too
    // large for int give the fallback.
    return ec == std::errc{} && end == text->data() + text->size() && !text->empty() ? value : fallback;
}

void LaunchIntent::PutExtra(const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    extras_[key] = std::move(value);
}

void LaunchIntent::RemoveExtra(const std::string& key) {
    std::lock_guard lock(mutex_);
    extras_.erase(key);
}

std::map<std::string, std::string> LaunchIntent::Extras() const {
    std::lock_guard lock(mutex_);
    return extras_;
}

void LaunchIntent::Clear() {
    std::lock_guard lock(mutex_);
    data_.clear();
    extras_.clear();
}

}  // namespace platform
