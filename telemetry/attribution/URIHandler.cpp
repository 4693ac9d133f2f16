/*
 * Matches link parameters to callbacks registered under a route text. Attribution parameters are
 * turned into text, held in queryParams_ and announced on the SDK bus, but no route callback runs
 * until checkAndParseURI is called. That call serves the pending parameters first and turns to the
 * launch intent's link only when there are none. Routes must be registered before the dispatch,
 * since an unknown one ends in a logged exception.
 */
#include "telemetry/attribution/URIHandler.h"

#include <exception>
#include <stdexcept>

#include "platform/device/LaunchIntent.h"
#include "platform/json/Json.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

namespace {

constexpr const char* kModule = "URIHandler";

std::string ParamsJson(const std::optional<URIHandler::Params>& params) {
    if (!params) return "null";
    platform::json::Tree object = platform::json::Tree::object();
    for (const auto& [key, value] : *params) object[key] = value;
    return platform::json::WriteCompact(object);
}

// Throws instead of returning a default, so that checkAndParseURI gives up on incomplete
// parameters and logs which key was missing.
const std::string& Entry(const URIHandler::Params& params, const std::string& key) {
    const auto it = params.find(key);
    if (it == params.end()) throw std::out_of_range("no \"" + key + "\" in the link's parameters");
    return it->second;
}

}  // namespace

URIHandler& URIHandler::getInstance() {
    static URIHandler handler;
    return handler;
}

void URIHandler::registerPathPrefixAndCallback(const std::string& route, Callback callback) {
    pathPrefixCallbackMap_[route] = std::move(callback);
}

void URIHandler::checkAndParseURIAppsFlyer(const std::optional<Params>& params) {
    if (!params || params->empty() || queryParams_) {
        QZLogger::info(kModule, "URI is null");
        return;
    }
    // Stored before the announcement, so HasPending is already true when a DeepLink listener runs.
    queryParams_ = *params;
    QZObservable::Instance().ExecuteListener(*queryParams_, QZObservableType::DeepLink);
}

void URIHandler::TakeAttributionParams(const platform::json::Tree& params) {
    // The dispatch needs both "campaign" and "deep_link_value", so an object with a single entry
    // could not be served anyway.
    if (!params.is_object() || params.size() < 2) return;
    Params texts;
    for (const auto& [key, value] : params.items()) texts[key] = platform::json::ScalarText(value);
    getInstance().checkAndParseURIAppsFlyer(texts);
}

void URIHandler::checkAndParseURI() {
    QZLogger::error(kModule, "queryParams: " + ParamsJson(queryParams_));
    if (queryParams_) {
        try {
            // A copy: the callback may register, dispatch or take parameters again.
            const Params params = *queryParams_;
            // More than a log line: Entry throws when "deep_link_value" is missing, which ends the
            // dispatch before the route is looked up.
            QZLogger::error(kModule, "deep_link_value" + Entry(params, "deep_link_value"));
            const auto route = pathPrefixCallbackMap_.find(Entry(params, "campaign"));
            // A route registered with an empty callback counts as unknown, which gives a clearer
            // message than calling an empty std::function.
            if (route == pathPrefixCallbackMap_.end() || !route->second)
                throw std::out_of_range("no route for the campaign " + params.at("campaign"));
            const Callback callback = route->second;
            callback(params);
            queryParams_.reset();
        } catch (const std::exception& e) {
            QZLogger::info(kModule, std::string("[Ignore]: failed to parse URI ") + e.what());
        }
        return;
    }
    auto& intent = platform::LaunchIntent::Current();
    const std::string uri = intent.GetData();
    if (!uri.empty()) {
        try {
            const std::string query = intent.GetDataQuery();
            if (uri.find('?') == std::string::npos) throw std::invalid_argument("the link has no query: " + uri);
            const Params params = ParseQueryParams(query);
            const std::string route = RouteOf(intent.GetDataPath(), intent.GetDataHost());
            // Cleared only after the query, path and host have been read from the intent, and
            // before the callback runs, so a callback that throws or dispatches again does not
            // meet the same link.
            intent.SetData("");  // the same link is not dispatched twice
            const auto found = pathPrefixCallbackMap_.find(route);
            if (found == pathPrefixCallbackMap_.end() || !found->second)
                throw std::out_of_range("no route for " + route);
            // Copied because the callback may replace its own route, which would otherwise destroy
            // the function while it runs.
            const Callback callback = found->second;
            callback(params);
        } catch (const std::exception& e) {
            QZLogger::info(kModule, std::string("[Ignore]: failed to parse URI ") + e.what());
        }
    }
    QZLogger::info(kModule, "URI is null");
}

// Cuts one pair off the front per round. "a=1&b&c=x=y&a=2" gives a = "2" and c = "x=y", and b is
// dropped. Percent escapes are left as they are.
URIHandler::Params URIHandler::ParseQueryParams(std::string query) {
    Params result;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string pair = query.substr(0, amp);
        query = amp == std::string::npos ? std::string() : query.substr(amp + 1);
        const auto eq = pair.find('=');
        if (eq == std::string::npos) continue;
        result[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return result;
}

std::string URIHandler::RouteOf(const std::string& path, const std::string& host) {
    if (path.empty() || path == "/") return host;
    return path[0] == '/' ? path.substr(1) : path;
}

void URIHandler::AddListener(const QZListener& listener) {
    QZObservable::Instance().RegisterListener(listener, QZObservableType::DeepLink);
}

// Clears this object's own state only; listeners added through AddListener are held by the bus and
// stay registered.
void URIHandler::ResetForTests() {
    pathPrefixCallbackMap_.clear();
    queryParams_.reset();
}

}  // namespace QZ
