#pragma once
// The social network's login for the backend SDK: initialises the network's SDK, signs the player in with read
// permissions, reads the profile through a graph request and signs out. A login waits on worker threads for the
// SDK's callbacks (which arrive on the main thread), polling its in-progress flags until a time-out, and gives
// the login data and the profile as two JSON texts; neither text is ever logged, the login data holds the token.
// It also sends game requests to friends and shares the game's page.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Task.h"
#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "platform/vendors/SocialLoginStandIn.h"

namespace QZ {

/// The login data.
struct FBAuthData {
    std::string permissions, expiration_timestamp, access_token, user_id, last_refresh;
    std::vector<std::string> granted_permissions;
    std::string callback_id;

    /// Null when the text cannot be read.
    static std::shared_ptr<FBAuthData> CreateFromJSON(const std::string& jsonString);
    template <class V>
    void Visit(V& v) {
        v("permissions", permissions);
        v("expiration_timestamp", expiration_timestamp);
        v("access_token", access_token);
        v("user_id", user_id);
        v("last_refresh", last_refresh);
        v("granted_permissions", granted_permissions);
        v("callback_id", callback_id);
    }
};

struct FBUserPicData {
    std::int32_t height = 0;
    bool is_silhouette = false;
    std::string url;
    std::int32_t width = 0;
    template <class V>
    void Visit(V& v) {
        v("height", height);
        v("is_silhouette", is_silhouette);
        v("url", url);
        v("width", width);
    }
};

struct FBUserPicDict {
    FBUserPicData data;
    template <class V>
    void Visit(V& v) {
        v("data", data);
    }
};

/// The profile.
struct FBUserData {
    std::string first_name, last_name, email;
    FBUserPicDict picture;
    std::string id;

    /// Null when the text cannot be read.
    static std::shared_ptr<FBUserData> CreateFromJSON(const std::string& jsonString);
    template <class V>
    void Visit(V& v) {
        v("first_name", first_name);
        v("last_name", last_name);
        v("email", email);
        v("picture", picture);
        v("id", id);
    }
};

class FBLogin {
public:
    static constexpr const char* kShareLink = "https://korvel.example/apps";
    static constexpr const char* kShareTitle = "Korvel";
    static constexpr const char* kShareDescription = "Bid, call trumps and take tricks with a partner. Join me!";
    static constexpr const char* kSharePicture = "https://korvel.example/share.png";
    static constexpr const char* kProfileQuery =
        "me?fields=first_name,last_name,email,picture.height(256).width(256),gender,locale";
    /// [login data, profile]; none when the SDK is not initialised or the player cancelled.
    using LoginList = std::optional<std::vector<std::string>>;

    static FBLogin& GetInstance();

    void InitilizeFBLogin();
    /// Signs in and reads the profile. Fails with QZException "FB Init Failed from FBSDK side" or "FB Login
    /// Failed from FBSDK side" when a wait times out, or with the SDK's error text.
    engine::Task<LoginList> FacebookLogin();
    /// The SDK's current access token; none without a signed-in player.
    std::optional<std::string> AccessToken() const;
    void FacebookLogout();
    /// Opens the request dialog while the player is signed in; nothing otherwise.
    void FacebookGameRequest(const std::string& title, const std::string& message);
    /// Opens the link-share dialog for the game's page; its outcome is logged.
    void FacebookShare();

    /// Seconds of each wait; 15.
    int FBSDKTIMEOUT = 15;
    /// Tests: how often the waits look at their flag and how long they wait in all (defaults 50 ms and
    /// FBSDKTIMEOUT seconds).
    void SetWaitForTests(std::chrono::milliseconds poll, std::chrono::milliseconds timeout);
    /// Back to a new process's state (tests).
    void ResetForTests();

private:
    FBLogin() = default;
    /// On a worker: true when the flag cleared before the time-out.
    engine::Task<bool> WaitFor(std::atomic<bool>& flag) const;
    void OnLogin(const platform::vendors::SocialLoginResult* result);
    void OnProfile(const platform::vendors::SocialGraphResult& result);
    LoginList Result() const;

    std::atomic<bool> Fb_init_in_process{false};
    std::atomic<bool> Fb_login_in_process{false};
    // Written by the SDK's callbacks before they clear Fb_login_in_process, read after the wait sees it clear.
    std::string fb_data;
    std::string fb_login_data;
    std::string fb_login_error;
    bool cancelled_ = false;
    std::chrono::milliseconds poll_{50};
    std::optional<std::chrono::milliseconds> timeoutForTests_;
};

}  // namespace QZ
