/*
 * Plays the attribution service in memory, with all state behind one mutex. InitSDK, SetLaunchLink
 * and the subscriptions only store what they are given; StartSDK then creates the id and sends the
 * launch link's parameters to the listener as JSON. Methods that call out copy the callback under
 * the lock and run it after releasing it, because the mutex is not recursive and a callback may
 * call back into this object.
 */
#include "platform/vendors/AttributionStandIn.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "platform/json/Json.h"

namespace platform::vendors {

namespace {

// Builds 13 random digits, a dash and 19 more, 33 characters in all.
std::string NewInstallId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 9);
    std::string id;
    for (int i = 0; i < 13; ++i) id += static_cast<char>('0' + digit(device));
    id += '-';
    for (int i = 0; i < 19; ++i) id += static_cast<char>('0' + digit(device));
    return id;
}

// The query of a link, "" without one; a fragment is not part of it.
std::string QueryOf(const std::string& uri) {
    const auto question = uri.find('?');
    if (question == std::string::npos) return {};
    std::string query = uri.substr(question + 1);
    // Without a '#', find gives npos and substr keeps the whole rest: "?a=1#top" and "?a=1" both
    // yield "a=1".
    return query.substr(0, query.find('#'));
}

// Percent-encodes each byte other than letters, digits and -_.~, so "x y" becomes "x%20y" and a
// multi-byte UTF-8 character becomes several escapes.
std::string Escaped(const std::string& text) {
    std::string out;
    // Must be unsigned: isalnum is undefined for negative values other than EOF, and a negative
    // char would print as more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

AttributionStandIn& AttributionStandIn::Shared() {
    static AttributionStandIn service;
    return service;
}

void AttributionStandIn::SetIsDebug(bool debug) {
    std::lock_guard lock(mutex_);
    debug_ = debug;
}

void AttributionStandIn::InitSDK(const std::string& devKey, const std::string& appId, AttributionListener listener) {
    std::lock_guard lock(mutex_);
    devKey_ = devKey;
    appId_ = appId;
    listener_ = std::move(listener);
}

void AttributionStandIn::SubscribeDeepLink(std::function<void(const AttributionDeepLinkEvent&)> handler) {
    std::lock_guard lock(mutex_);
    // Empty handlers are turned away here because RaiseDeepLink calls each stored one unchecked.
    if (handler) deepLinkHandlers_.push_back(std::move(handler));
}

void AttributionStandIn::SetLaunchLink(const std::string& uri) {
    std::lock_guard lock(mutex_);
    launchLink_ = uri;
}

void AttributionStandIn::StartSDK() {
    std::function<void(const std::string&)> appOpen;
    std::string query;
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        // Created once, so a repeated start keeps the same id until Reset clears it.
        if (id_.empty()) id_ = NewInstallId();
        query = QueryOf(launchLink_);
        launchLink_.clear();  // resolved once
        appOpen = listener_.onAppOpenAttribution;
    }
    // The link has been used up by now even if there is no callback to receive it.
    if (query.empty() || !appOpen) return;
    json::Tree params = json::Tree::object();
    std::size_t start = 0;
    // Each round takes the text up to the next '&' or the end, then steps past it, which ends the
    // loop after the last pair. From "a=1&b&c=x=y" come a as "1" and c as "x=y": the split is at
    // the first '=', and "b" is skipped for having none.
    while (start <= query.size()) {
        const auto amp = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, amp - start);
        const auto eq = pair.find('=');
        if (eq != std::string::npos) params[pair.substr(0, eq)] = pair.substr(eq + 1);
        start = amp + 1;
    }
    appOpen(json::WriteCompact(params));
}

std::string AttributionStandIn::GetAppsFlyerId() {
    std::lock_guard lock(mutex_);
    return started_ ? id_ : std::string();
}

void AttributionStandIn::SendEvent(const std::string& name, const AttributionValues& values) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, values});
}

void AttributionStandIn::SetAppInviteOneLinkID(const std::string& templateId) {
    std::lock_guard lock(mutex_);
    templateId_ = templateId;
}

// Records the request, then lets the scripted answer deliver, or builds a link itself and delivers
// it before returning. In that second case `deliver` must not be empty, as it is called unchecked.
void AttributionStandIn::GenerateUserInviteLink(const AttributionValues& params,
                                                std::function<void(std::string)> deliver) {
    LinkAnswer answer;
    std::string templateId;
    {
        std::lock_guard lock(mutex_);
        linkRequests_.push_back(params);
        answer = linkAnswer_;
        templateId = templateId_;
    }
    if (answer) {
        answer(templateId, params, std::move(deliver));
        return;
    }
    std::string link = "https://invite.invalid/" + Escaped(templateId);
    char separator = '?';
    // The first parameter follows '?', later ones '&', in key order: template T1 with a=1 and b="x
    // y" ends in "T1?a=1&b=x%20y".
    for (const auto& [key, value] : params) {
        link += separator + Escaped(key) + "=" + Escaped(value);
        separator = '&';
    }
    deliver(link);
}

bool AttributionStandIn::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool AttributionStandIn::debug() const {
    std::lock_guard lock(mutex_);
    return debug_;
}

std::string AttributionStandIn::devKey() const {
    std::lock_guard lock(mutex_);
    return devKey_;
}

std::string AttributionStandIn::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

std::string AttributionStandIn::inviteTemplateId() const {
    std::lock_guard lock(mutex_);
    return templateId_;
}

// Returns a copy, so the caller can go through it without the lock while other threads add events.
std::vector<AttributionEvent> AttributionStandIn::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<AttributionValues> AttributionStandIn::linkRequests() const {
    std::lock_guard lock(mutex_);
    return linkRequests_;
}

void AttributionStandIn::SetLinkAnswer(LinkAnswer answer) {
    std::lock_guard lock(mutex_);
    // A request already being answered goes on with the copy it took.
    linkAnswer_ = std::move(answer);
}

void AttributionStandIn::RaiseConversionData(const std::string& data, bool success) {
    std::function<void(const std::string&)> callback;
    {
        std::lock_guard lock(mutex_);
        callback = success ? listener_.onConversionDataSuccess : listener_.onConversionDataFail;
    }
    if (callback) callback(data);
}

void AttributionStandIn::RaiseDeepLink(const AttributionDeepLinkEvent& event) {
    std::vector<std::function<void(const AttributionDeepLinkEvent&)>> handlers;
    {
        std::lock_guard lock(mutex_);
        // Handlers run from a copy, so one may subscribe another during the call; the new one
        // first hears the next event.
        handlers = deepLinkHandlers_;
    }
    for (const auto& handler : handlers) handler(event);
}

// Drops the listener and deep-link handlers too, so InitSDK and SubscribeDeepLink are needed again
// before anything is reported.
void AttributionStandIn::Reset() {
    std::lock_guard lock(mutex_);
    debug_ = started_ = false;
    devKey_.clear();
    appId_.clear();
    id_.clear();
    launchLink_.clear();
    templateId_.clear();
    listener_ = {};
    deepLinkHandlers_.clear();
    events_.clear();
    linkRequests_.clear();
    linkAnswer_ = {};
}

}  // namespace platform::vendors
