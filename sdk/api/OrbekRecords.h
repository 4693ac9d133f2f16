/*
 * Defines plain data holders for the requests sent to the backend. A caller fills the fields, and
 * Visit then hands the visitor a JSON name and a reference for every field, which makes Visit the
 * single place that fixes names and order. The load, login and method requests embed an AuditInfo
 * and take it in their constructor, so none of them can be made without one. The friend,
 * leaderboard and payment records carry no device record.
 */
#pragma once
// The request records of the backend's paths and the device record sent with every login and method call. Each
// is written as one compact JSON object, its members in the order listed, nulls kept.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "platform/json/Record.h"

namespace QZ {

/// The device record.
struct AuditInfo {
    // Unset optionals are distinct from empty strings, and the constructor below leaves these six
    // unset. OrbekAudit, the record that comes back, holds lastUpdated and lastLoadTime as
    // integers, so the two types are not interchangeable.
    std::optional<std::string> lastUpdated, lastLoadTime, loadLoadCountry, loadLoadCity;
    std::optional<std::string> serverCountry, serverCity;
    // Text here, though OrbekAudit has whole numbers under the same names; both stay "" unless a
    // caller sets them.
    std::string lastLoadLat, lastLoadLong;
    std::string lastLoadDevice, lastLoadOS;
    // A number rather than text, so only a major and minor part fit; 0 stands for a version that
    // could not be read.
    double lastLoadAppVersion = 0;
    std::string installOs = "gplay";
    std::string phoneNo, PNToken, sessionId, userEngagementId;

    AuditInfo() = default;
    /// From the device text (four lines: system, model, name, type), the phone number and the push token; the
    /// app version from the settings, the session id from the stats recorder, the engagement id from its source.
    AuditInfo(const std::string& deviceText, const std::string& phone, const std::string& pnToken);

    /// The engagement service's user id; "" until a service sets a source.
    static void SetEngagementIdSource(std::function<std::string()> source);

    // A new field stays out of the JSON until it gets a line here. The quoted name is independent
    // of the C++ name: renaming the member alone changes nothing on the wire, while editing the
    // string does.
    template <class V>
    void Visit(V& v) {
        v("lastUpdated", lastUpdated);
        v("lastLoadTime", lastLoadTime);
        v("loadLoadCountry", loadLoadCountry);
        v("loadLoadCity", loadLoadCity);
        v("serverCountry", serverCountry);
        v("serverCity", serverCity);
        v("lastLoadLat", lastLoadLat);
        v("lastLoadLong", lastLoadLong);
        v("lastLoadDevice", lastLoadDevice);
        v("lastLoadOS", lastLoadOS);
        v("lastLoadAppVersion", lastLoadAppVersion);
        v("installOs", installOs);
        v("phoneNo", phoneNo);
        v("PNToken", PNToken);
        v("sessionId", sessionId);
        v("userEngagementId", userEngagementId);
    }
};

/// The store's install-referrer details.
struct InstallReferrerDetails {
    std::string InstallReferrer;
    // Optional so that a time that was not obtained is told apart from a real 0.
    std::optional<std::int64_t> ReferrerClickTimestampSeconds, InstallBeginTimestampSeconds,
        ReferrerClickTimestampServerSeconds, InstallBeginTimestampServerSeconds;
    std::string InstallVersion;
    // Three states: true, false and not known.
    std::optional<bool> GooglePlayInstant;
    std::optional<std::string> Error;

    template <class V>
    void Visit(V& v) {
        v("InstallReferrer", InstallReferrer);
        v("ReferrerClickTimestampSeconds", ReferrerClickTimestampSeconds);
        v("InstallBeginTimestampSeconds", InstallBeginTimestampSeconds);
        v("ReferrerClickTimestampServerSeconds", ReferrerClickTimestampServerSeconds);
        v("InstallBeginTimestampServerSeconds", InstallBeginTimestampServerSeconds);
        v("InstallVersion", InstallVersion);
        v("GooglePlayInstant", GooglePlayInstant);
        v("Error", Error);
    }
};

// The one request here that can carry install-referrer details and game data along with the
// identity fields.
struct OrbekUserLoadOrCreateRequest {
    std::string duid, snid, snidType;
    // Optional, like the other provider data below, so a player without that provider sends null
    // and not an empty string.
    std::optional<std::string> fbData;
    AuditInfo auditInfo;
    std::optional<std::string> appleUserData, fbAuthData;
    std::optional<std::string> appsFlyerID;
    // Configuration key to version number, the same shape that
    // QZServerConfigMgr::getCurrentConfigVersions returns, so its result can be assigned directly.
    std::map<std::string, int> configVersions;
    // Left unset it is written as null, which differs from an explicit false.
    std::optional<bool> isDebugEnv;
    // Free-form JSON: its shape is up to the caller and is not checked by this record.
    platform::json::Tree gameData;
    std::optional<InstallReferrerDetails> installReferrerDetails;

    // Taken by value and moved, so a caller that passes a temporary pays for no copy of the
    // strings. Declaring it also removes the default constructor.
    explicit OrbekUserLoadOrCreateRequest(AuditInfo audit) : auditInfo(std::move(audit)) {}

    template <class V>
    void Visit(V& v) {
        v("duid", duid);
        v("snid", snid);
        v("snidType", snidType);
        v("fbData", fbData);
        v("auditInfo", auditInfo);
        v("appleUserData", appleUserData);
        v("fbAuthData", fbAuthData);
        v("appsFlyerID", appsFlyerID);
        v("configVersions", configVersions);
        v("isDebugEnv", isDebugEnv);
        v("gameData", gameData);
        v("installReferrerDetails", installReferrerDetails);
    }
};

// Identifies the player by pid and accessToken, where the load-or-create request uses snid and
// snidType; duid is in both.
struct OrbekUserLogin {
    std::string pid, accessToken, duid;
    // Plain bool, so a caller that does not set it sends false and never null.
    bool appLoadEvent = false;
    AuditInfo auditInfo;
    std::optional<std::string> appsFlyerID;
    std::map<std::string, int> configVersions;
    std::optional<bool> isDebugEnv;

    explicit OrbekUserLogin(AuditInfo audit) : auditInfo(std::move(audit)) {}

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
        v("duid", duid);
        v("appLoadEvent", appLoadEvent);
        v("auditInfo", auditInfo);
        v("appsFlyerID", appsFlyerID);
        v("configVersions", configVersions);
        v("isDebugEnv", isDebugEnv);
    }
};

// Wraps a game method's name and arguments with the credentials and device record that go with the
// call.
struct OrbekUserCallMethod {
    std::string pid, accessToken, duid;
    // Optional here, while the load-or-create request has it as a plain string that is always
    // written as text.
    std::optional<std::string> snid;
    std::string method;
    // The method's arguments as free-form JSON, nested as a member and not sent as an escaped
    // string.
    platform::json::Tree payload;
    AuditInfo auditInfo;

    explicit OrbekUserCallMethod(AuditInfo audit) : auditInfo(std::move(audit)) {}

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
        v("duid", duid);
        v("snid", snid);
        v("method", method);
        v("payload", payload);
        v("auditInfo", auditInfo);
    }
};

// Carries credentials only; the result depends on no further argument from the client.
struct OrbekFetchFriends {
    std::string pid, accessToken;
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
    }
};

// Holds two player ids but one token, and the JSON names keep the direction: swapping the ids
// reverses the request.
struct OrbekFriendRequest {
    std::string pidSender, pidReceiver, accessToken;
    template <class V>
    void Visit(V& v) {
        v("pidSender", pidSender);
        v("pidReceiver", pidReceiver);
        v("accessToken", accessToken);
    }
};

// Similar in shape to OrbekFriendRequest, but its JSON names differ, so one cannot stand in for
// the other.
struct OrbekRemoveFriend {
    std::string pidSelf, pidToRemove, accessToken;
    template <class V>
    void Visit(V& v) {
        v("pidSelf", pidSelf);
        v("pidToRemove", pidToRemove);
        v("accessToken", accessToken);
    }
};

struct OrbekLBFetchRequest {
    std::string pid, accessToken;
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
    }
};

// Adds a type and a period switch to the fields of OrbekLBFetchRequest.
struct OrbekLBSingleFetchRequest {
    std::string pid, accessToken, type;
    // Defaults to false, so a caller must ask for the previous one explicitly.
    bool previous = false;
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("accessToken", accessToken);
        v("type", type);
        v("previous", previous);
    }
};

// Every field is optional, pid and accessToken included, so one record serves different stores:
// whatever a purchase does not supply goes out as null. Nothing here checks that the fields a
// store needs are set; that is up to the caller.
struct OrbekPaymentRequest {
    std::optional<std::string> pid, duid, accessToken, fbAccessToken, store, productId, packageName, purchaseToken,
        transactionId, localPrice, ISOCurrencyCode;
    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("duid", duid);
        v("accessToken", accessToken);
        v("fbAccessToken", fbAccessToken);
        v("store", store);
        v("productId", productId);
        v("packageName", packageName);
        v("purchaseToken", purchaseToken);
        v("transactionId", transactionId);
        v("localPrice", localPrice);
        v("ISOCurrencyCode", ISOCurrencyCode);
    }
};

}  // namespace QZ
