#pragma once
// The deep-link router: routes are texts with a callback taking the link's parameters. Attribution parameters
// wait as pending and are announced as DeepLink on the SDK bus; a dispatch serves them by their "campaign", or,
// when none are pending, the launch intent's link by its route, once. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "sdk/base/QZObservable.h"

namespace QZ {

class URIHandler {
public:
    using Params = std::map<std::string, std::string>;
    using Callback = std::function<void(const Params&)>;

    static URIHandler& getInstance();

    /// Stores or replaces the route's callback.
    void registerPathPrefixAndCallback(const std::string& route, Callback callback);
    /// Takes attribution parameters: kept as pending and raised as DeepLink, unless they are absent or empty or
    /// parameters are pending already (then dropped).
    void checkAndParseURIAppsFlyer(const std::optional<Params>& params);
    /// The attribution service's link parameters: a value that is not an object or holds fewer than two entries
    /// is ignored; each value goes as text (null as "") to checkAndParseURIAppsFlyer.
    static void TakeAttributionParams(const platform::json::Tree& params);
    /// Dispatches the pending parameters, or else the launch intent's link. Failures are logged, never raised.
    void checkAndParseURI();
    /// Splits a query at "&" and each pair at its first "="; later keys win, pairs without "=" are skipped.
    static Params ParseQueryParams(std::string query);
    /// The route of a launch link: its path without the leading "/", or, for "scheme://route?query", the route
    /// named where a host would stand.
    static std::string RouteOf(const std::string& path, const std::string& host);
    /// Listens to DeepLink on the SDK bus.
    void AddListener(const QZListener& listener);

    bool HasPending() const { return queryParams_.has_value(); }
    /// Forgets routes and pending parameters (tests).
    void ResetForTests();

private:
    std::map<std::string, Callback> pathPrefixCallbackMap_;
    std::optional<Params> queryParams_;
};

}  // namespace QZ
