#pragma once
// The backend's answer to a login, a session check, a game method or a payment, its typed player record, and
// the records that announce answers on the SDK event bus.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>

#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "sdk/base/ErrorResponse.h"

namespace QZ {

struct PlayerEquipment {
    int level = 0;
    int fragments = 0;

    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("fragments", fragments);
    }
};

struct AppleData {
    std::string userId, email, displayName, idToken, encKey;

    template <class V>
    void Visit(V& v) {
        v("userId", userId);
        v("email", email);
        v("displayName", displayName);
        v("idToken", idToken);
        v("encKey", encKey);
    }
};

/// The server's record of the player's last loads.
struct OrbekAudit {
    bool isRooted = false;
    std::optional<std::int64_t> firstLoadTime;
    std::int64_t lastLoadTime = 0;
    double lastLoadAppVersion = 0;
    std::string lastLoadDevice;
    std::int64_t lastLoadLat = 0;
    std::int64_t lastLoadLong = 0;
    std::string lastLoadOS;
    std::optional<std::string> loadLoadCountry, serverCountry, serverCountryCode, serverCity;
    std::int64_t lastUpdated = 0;

    template <class V>
    void Visit(V& v) {
        v("isRooted", isRooted);
        v("firstLoadTime", firstLoadTime);
        v("lastLoadTime", lastLoadTime);
        v("lastLoadAppVersion", lastLoadAppVersion);
        v("lastLoadDevice", lastLoadDevice);
        v("lastLoadLat", lastLoadLat);
        v("lastLoadLong", lastLoadLong);
        v("lastLoadOS", lastLoadOS);
        v("loadLoadCountry", loadLoadCountry);
        v("serverCountry", serverCountry);
        v("serverCountryCode", serverCountryCode);
        v("serverCity", serverCity);
        v("lastUpdated", lastUpdated);
    }
};

/// The typed view of an answer's playerData.
struct QZSDKPlayer {
    std::string pid, snid, duid, accessToken, expiryTime, username, refcode;
    platform::json::Tree fbData;
    std::optional<AppleData> appleUserData;
    std::optional<OrbekAudit> audit;
    std::string appsFlyerID;
    std::map<std::string, PlayerEquipment> equipment;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("snid", snid);
        v("duid", duid);
        v("accessToken", accessToken);
        v("expiryTime", expiryTime);
        v("username", username);
        v("refcode", refcode);
        v("fbData", fbData);
        v("appleUserData", appleUserData);
        v("audit", audit);
        v("appsFlyerID", appsFlyerID);
        v("equipment", equipment);
    }
};

/// The version header every server configuration object has.
struct ServerConfig {
    int version = 0;

    template <class V>
    void Visit(V& v) {
        v("version", version);
    }
};

struct CohortsData {
    template <class V>
    void Visit(V&) {}
};
struct ExpVariantData {
    template <class V>
    void Visit(V&) {}
};

/// A popup the backend asks the app to show.
struct GenericPopupData {
    bool show = false;
    std::string title, message, buttonText, imageUrl, buttonClickRedirectUrl;
    bool isSoft = false;

    template <class V>
    void Visit(V& v) {
        v("show", show);
        v("title", title);
        v("message", message);
        v("buttonText", buttonText);
        v("imageUrl", imageUrl);
        v("buttonClickRedirectUrl", buttonClickRedirectUrl);
        v("isSoft", isSoft);
    }
};

class PlayerLoadResponse {
public:
    std::string pid;
    bool isNewUser = false;
    std::string accessToken;
    std::string avTalkAppId;
    int updateType = 0;
    std::int64_t expiryTime = 0;
    std::map<std::string, std::string> orbekData;
    std::map<std::string, std::string> cohortsData;
    std::map<std::string, std::string> expVariantData;
    /// Read from answers, never written out.
    platform::json::Tree configs;
    platform::json::Tree playerData;
    platform::json::Tree data;
    std::shared_ptr<GenericPopupData> genericPopupData;

    template <class V>
    void Visit(V& v) {
        v("pid", pid);
        v("isNewUser", isNewUser);
        v("accessToken", accessToken);
        v("avTalkAppId", avTalkAppId);
        v("updateType", updateType);
        v("expiryTime", expiryTime);
        v("orbekData", orbekData);
        v("cohortsData", cohortsData);
        v("expVariantData", expVariantData);
        v("configs", configs, {.access = platform::json::Access::ReadOnly});
        v("playerData", playerData);
        v("data", data);
        v("genericPopupData", genericPopupData);
    }

    /// Tells the writer to leave `configs` out.
    static bool ShouldSerializeConfigs() { return false; }

    /// playerData read as T, made once per type and shared by every later caller; throws QZException when the
    /// reader cannot make it.
    template <class T>
    std::shared_ptr<T> getPlayer() {
        return View<T>(playerViews_, playerData);
    }
    /// data read as T, kept the same way.
    template <class T>
    std::shared_ptr<T> getResponseData() {
        return View<T>(dataViews_, data);
    }
    /// Replaces playerData and forgets its typed views.
    void setPlayerData(platform::json::Tree tree);

private:
    struct Views {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<void>> byType;
    };

    template <class T>
    static std::shared_ptr<T> View(const std::shared_ptr<Views>& views, const platform::json::Tree& tree) {
        std::lock_guard lock(views->mutex);
        auto& slot = views->byType[typeid(T).name()];
        if (!slot) {
            auto made = std::make_shared<T>();
            if (auto s = platform::json::FromTree(tree, *made); !s) ThrowViewFailure(typeid(T).name(), s.Message());
            slot = made;
        }
        return std::static_pointer_cast<T>(slot);
    }
    [[noreturn]] static void ThrowViewFailure(const std::string& type, const std::string& why);

    std::shared_ptr<Views> playerViews_ = std::make_shared<Views>();
    std::shared_ptr<Views> dataViews_ = std::make_shared<Views>();
};

/// Raised on the bus under Login after a successful login or session check.
struct LoginResponse {
    std::shared_ptr<PlayerLoadResponse> orbekResponse;
    std::string loginMode;
    LoginResponse(std::shared_ptr<PlayerLoadResponse> answer, std::string mode)
        : orbekResponse(std::move(answer)), loginMode(std::move(mode)) {}
};

/// Raised after a successful game method.
struct MethodCallResponse {
    std::shared_ptr<PlayerLoadResponse> orbekResponse;
    std::string methodName;
    MethodCallResponse(std::shared_ptr<PlayerLoadResponse> answer, std::string method)
        : orbekResponse(std::move(answer)), methodName(std::move(method)) {}
};

}  // namespace QZ
