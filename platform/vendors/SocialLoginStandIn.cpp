/*
 * Each call records itself at once and delivers its answer later, through a callback queued with
 * AdScreen::After and a delay of 0. The dialog calls go through ShowDialog, which hides the game,
 * then works out the answer, shows the game and calls back; Get and Post go through AnswerOf
 * instead. Since answers are worked out at delivery, a script or a sign-out set between the call
 * and the next frame still counts. The state has no lock, so calls and callbacks have to stay on
 * one thread.
 */
#include "platform/vendors/SocialLoginStandIn.h"

#include "engine/storage/Log.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/Joined.h"

namespace platform::vendors {

namespace {

SocialGraphResult Failure(std::string error) {
    SocialGraphResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

SocialLoginStandIn& SocialLoginStandIn::Shared() {
    static SocialLoginStandIn sdk;
    return sdk;
}

// The engine's log gets the line with a prefix, log_ the bare line that tests compare. The move
// comes last because the prefixed text is built from the same string.
void SocialLoginStandIn::Log(std::string line) {
    engine::Debug::Log("[social] " + line);
    log_.push_back(std::move(line));
}

void SocialLoginStandIn::SetGameShown(bool shown) {
    if (visibility_) visibility_(shown);
}

// The visibility callback is in place at once, but initialized_ turns true only at the next frame.
// It does so before `done` runs, so `done` can already sign in or share.
void SocialLoginStandIn::Init(std::function<void()> done, VisibilityCallback visibility) {
    Log("Init");
    visibility_ = std::move(visibility);
    AdScreen::After(0, [this, done = std::move(done)] {
        initialized_ = true;
        if (done) done();
    });
}

void SocialLoginStandIn::ActivateApp() {
    ++activations_;
    Log("ActivateApp");
}

// `answer` runs when the dialog closes, not when it opens. The game is shown again before `done`
// runs: if `done` opens a further dialog, that one's false comes after this true, and the game
// stays hidden as it should.
template <class Result>
void SocialLoginStandIn::ShowDialog(std::function<Result()> answer, std::function<void(const Result&)> done) {
    SetGameShown(false);
    AdScreen::After(0, [this, answer = std::move(answer), done = std::move(done)] {
        const Result result = answer();
        SetGameShown(true);
        if (done) done(result);
    });
}

void SocialLoginStandIn::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
    Log("LogIn " + Joined(permissions));
    askedPermissions_ = permissions;
    ShowDialog<SocialLoginResult>(
        [this] {
            // The cases go from strongest to weakest: an uninitialised SDK fails even with a
            // script, a script decides next, and with neither the player is taken to have
            // cancelled.
            SocialLoginResult result;
            if (!initialized_)
                result.error = "the SDK is not initialised";
            else if (loginAnswer_)
                result = *loginAnswer_;
            else
                result.cancelled = true;
            // This runs for every outcome, so a cancelled or failed sign-in also signs out a
            // player who was signed in before. It has to come before the raw result, which reads
            // currentToken_.
            SetLoggedIn(result.error.empty() && !result.cancelled);
            if (loggedIn_) {
                // The raw answer is built from the current token, not from the scripted
                // grantedPermissions. The permissions appear twice, as one joined text and as a
                // list, and the expiration time is written as text.
                json::Tree raw = {{"access_token", currentToken_->tokenString},
                                  {"user_id", currentToken_->userId},
                                  {"permissions", Joined(currentToken_->permissions)},
                                  {"granted_permissions", currentToken_->permissions},
                                  {"expiration_timestamp", std::to_string(currentToken_->expirationTime)},
                                  {"last_refresh", currentToken_->lastRefresh}};
                result.rawResult = json::WriteCompact(raw);
            }
            return result;
        },
        std::move(done));
}

// The two state checks come before the lookup, so a scripted answer never hides a missing Init or
// sign-in. `fallback` is what an unscripted query gets: a failure from Get, a success from Post.
SocialGraphResult SocialLoginStandIn::AnswerOf(const std::string& query, SocialGraphResult fallback) const {
    if (!initialized_) return Failure("the SDK is not initialised");
    if (!loggedIn_) return Failure("no player is signed in");
    const auto it = graphAnswers_.find(query);
    return it == graphAnswers_.end() ? fallback : it->second;
}

void SocialLoginStandIn::Get(const std::string& query, GraphCallback done) {
    Log("GET " + query);
    AdScreen::After(0, [this, query, done = std::move(done)] {
        const SocialGraphResult result = AnswerOf(query, Failure("no answer for " + query));
        if (done) done(result);
    });
}

void SocialLoginStandIn::Post(const std::string& path, SocialForm form, GraphCallback done) {
    Log("POST " + path);
    // The form is recorded before any check, so posts() also lists those that are later answered
    // with a failure.
    posts_.push_back({path, std::move(form)});
    AdScreen::After(0, [this, path, done = std::move(done)] {
        SocialGraphResult posted;
        // The id is the number of posts recorded by the time of delivery, "1" when there has been
        // a single one.
        posted.result["id"] = std::to_string(posts_.size());
        const SocialGraphResult result = AnswerOf(path, posted);
        if (done) done(result);
    });
}

void SocialLoginStandIn::AppRequest(SocialAppRequest request, GraphCallback done) {
    Log("AppRequest " + request.title);
    // The title is logged first because the move empties the request.
    requests_.push_back(std::move(request));
    ShowDialog<SocialGraphResult>(
        [this] {
            SocialGraphResult sent;
            sent.result["request"] = std::to_string(requests_.size());
            sent.result["to"] = json::Tree::array();
            // Unlike AnswerOf, this asks only for an initialised SDK, not for a signed-in player.
            // The scripted "apprequests" answer replaces the default success but not the failure.
            SocialGraphResult result = initialized_ ? sent : Failure("the SDK is not initialised");
            if (const auto it = graphAnswers_.find("apprequests"); initialized_ && it != graphAnswers_.end())
                result = it->second;
            return result;
        },
        std::move(done));
}

void SocialLoginStandIn::ShareLink(SocialShareLink content, ShareCallback done) {
    Log("ShareLink " + content.contentURL);
    shares_.push_back(std::move(content));
    ShowDialog<SocialShareResult>(
        [this] {
            if (!initialized_) return SocialShareResult{"the SDK is not initialised", false, ""};
            // An unscripted share succeeds with an id made from the number of shares so far,
            // "post-1" for the first.
            return shareAnswer_.value_or(SocialShareResult{"", false, "post-" + std::to_string(shares_.size())});
        },
        std::move(done));
}

SocialAccessToken SocialLoginStandIn::DefaultToken() {
    return {"social-token", "10001", {"public_profile", "email", "user_friends"}, 1'900'000'000, ""};
}

// Keeps the rule that currentToken_ holds a value exactly while loggedIn_ is true. The token is a
// copy, so a later ScriptToken changes nothing until the next sign-in.
void SocialLoginStandIn::SetLoggedIn(bool loggedIn) {
    loggedIn_ = loggedIn;
    if (loggedIn)
        currentToken_ = scriptedToken_;
    else
        currentToken_.reset();
}

// The answer stays for all following sign-ins until another script or Reset replaces it. A refusal
// ignores `permissions`.
void SocialLoginStandIn::ScriptLogin(bool granted, std::vector<std::string> permissions) {
    SocialLoginResult answer;
    answer.cancelled = !granted;
    if (granted) answer.grantedPermissions = std::move(permissions);
    loginAnswer_ = std::move(answer);
}

void SocialLoginStandIn::ScriptLoginError(std::string error) {
    SocialLoginResult answer;
    answer.error = std::move(error);
    loginAnswer_ = std::move(answer);
}

void SocialLoginStandIn::ScriptGraph(const std::string& query, SocialGraphResult answer) {
    graphAnswers_[query] = std::move(answer);
}

// The visibility callback goes too, so dialogs report nothing until Init gives a new one. The
// scripted token returns to the same default that a new object starts with.
void SocialLoginStandIn::Reset() {
    initialized_ = false;
    loggedIn_ = false;
    currentToken_.reset();
    scriptedToken_ = DefaultToken();
    loginAnswer_.reset();
    graphAnswers_.clear();
    visibility_ = {};
    posts_.clear();
    requests_.clear();
    shareAnswer_.reset();
    shares_.clear();
    askedPermissions_.clear();
    activations_ = 0;
    log_.clear();
}

}  // namespace platform::vendors
