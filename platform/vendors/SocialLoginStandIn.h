#pragma once
// A desktop stand-in for the social network's SDK: initialisation with its visibility callback, sign-in with read
// permissions, graph requests and posts, the request dialog and the link-share dialog. Its dialogs (sign-in,
// request, share) cover the game while they are open: the visibility callback hears false when one opens and true
// when it closes. Every answer arrives at the next frame on the main thread; what it answers is scripted by tests.
// Unscripted, a sign-in is cancelled, a graph request fails, and posts, requests and shares succeed.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace platform::vendors {

/// The signed-in player's access token.
struct SocialAccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
    /// Seconds since 1970 UTC.
    std::int64_t expirationTime = 0;
    /// "" when unknown.
    std::string lastRefresh;
};

struct SocialLoginResult {
    /// Empty when the network answered.
    std::string error;
    bool cancelled = false;
    std::vector<std::string> grantedPermissions;
    /// The network's raw answer (JSON with the token); "" on an error or a cancel.
    std::string rawResult;
};

struct SocialGraphResult {
    /// Empty when the request succeeded.
    std::string error;
    bool cancelled = false;
    json::Tree result = json::Tree::object();
};

/// A multipart form: text fields and file fields.
struct SocialForm {
    struct File {
        std::string field, fileName;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::string, std::string> fields;
    std::vector<File> files;
};

struct SocialAppRequest {
    std::string message, title, data;
    std::vector<std::string> to, filters, excludeIds;
    std::optional<int> maxRecipients;
};

/// What the link-share dialog shares.
struct SocialShareLink {
    std::string contentURL, contentTitle, contentDescription, photoURL;
};

struct SocialShareResult {
    /// Empty when the share went through or was cancelled.
    std::string error;
    bool cancelled = false;
    /// The network's id of the shared post; "" on an error or a cancel.
    std::string postId;
};

class SocialLoginStandIn {
public:
    using VisibilityCallback = std::function<void(bool isGameShown)>;
    using LoginCallback = std::function<void(const SocialLoginResult&)>;
    using GraphCallback = std::function<void(const SocialGraphResult&)>;
    using ShareCallback = std::function<void(const SocialShareResult&)>;

    static SocialLoginStandIn& Shared();

    bool IsInitialized() const { return initialized_; }
    /// Initialises; `done` runs at the next frame. `visibility` hears each dialog open (false) and close (true).
    void Init(std::function<void()> done, VisibilityCallback visibility);
    /// Records an app activation.
    void ActivateApp();
    bool IsLoggedIn() const { return loggedIn_; }
    /// Opens the sign-in dialog; the scripted answer closes it at the next frame. A granted sign-in signs in.
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done);
    void LogOut() {
        loggedIn_ = false;
        currentToken_.reset();
    }
    /// The signed-in player's token; none when no one is signed in.
    const std::optional<SocialAccessToken>& CurrentAccessToken() const { return currentToken_; }
    /// A graph GET of `query` ("me?fields=id,name"); needs a signed-in player.
    void Get(const std::string& query, GraphCallback done);
    /// A graph POST of `form` to `path` ("me/photos"); needs a signed-in player.
    void Post(const std::string& path, SocialForm form, GraphCallback done);
    /// Opens the request dialog; it closes at the next frame with the scripted answer.
    void AppRequest(SocialAppRequest request, GraphCallback done);
    /// Opens the link-share dialog; it closes at the next frame with the scripted answer.
    void ShareLink(SocialShareLink content, ShareCallback done);

    // Scripting and inspection (tests).
    /// The answer of the following sign-ins: granted with these permissions, or refused (cancelled).
    void ScriptLogin(bool granted, std::vector<std::string> permissions = {"public_profile", "email", "user_friends"});
    /// The following sign-ins fail with the network's error text.
    void ScriptLoginError(std::string error);
    /// The answer of GETs of `query`, of posts to it, or of the request dialog ("apprequests").
    void ScriptGraph(const std::string& query, SocialGraphResult answer);
    /// The answer of the following shares.
    void ScriptShare(SocialShareResult answer) { shareAnswer_ = std::move(answer); }
    /// The token a granted sign-in gives.
    void ScriptToken(SocialAccessToken token) { scriptedToken_ = std::move(token); }
    /// Signs the player in (with the scripted token) or out.
    void SetLoggedIn(bool loggedIn);

    struct PostedForm {
        std::string path;
        SocialForm form;
    };
    const std::vector<PostedForm>& posts() const { return posts_; }
    const std::vector<SocialAppRequest>& requests() const { return requests_; }
    const std::vector<SocialShareLink>& shares() const { return shares_; }
    /// The permissions of the last sign-in asked for.
    const std::vector<std::string>& askedPermissions() const { return askedPermissions_; }
    int activations() const { return activations_; }
    /// Every call, in order ("Init", "LogIn public_profile,email", "GET me?fields=id", ...).
    const std::vector<std::string>& log() const { return log_; }
    /// Back to an uninitialised SDK with no player signed in and nothing scripted.
    void Reset();

private:
    SocialLoginStandIn() = default;
    void Log(std::string line);
    SocialGraphResult AnswerOf(const std::string& query, SocialGraphResult fallback) const;
    void SetGameShown(bool shown);
    /// Hides the game, and at the next frame shows it again and hands `done` what `answer` gives.
    template <class Result>
    void ShowDialog(std::function<Result()> answer, std::function<void(const Result&)> done);
    static SocialAccessToken DefaultToken();

    bool initialized_ = false;
    bool loggedIn_ = false;
    std::optional<SocialAccessToken> currentToken_;
    SocialAccessToken scriptedToken_ = DefaultToken();
    std::optional<SocialLoginResult> loginAnswer_;
    std::map<std::string, SocialGraphResult> graphAnswers_;
    VisibilityCallback visibility_;
    std::vector<PostedForm> posts_;
    std::vector<SocialAppRequest> requests_;
    std::optional<SocialShareResult> shareAnswer_;
    std::vector<SocialShareLink> shares_;
    std::vector<std::string> askedPermissions_;
    int activations_ = 0;
    std::vector<std::string> log_;
};

}  // namespace platform::vendors
