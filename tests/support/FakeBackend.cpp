/*
 * Plays the backend's side of HTTP for the tests. One table of request records supplies both the
 * routes to register and the members each request is checked against. A request enters through
 * Serve, becomes a BackendCall in ReadCall, is recorded, waits if its path is held, and is
 * answered from the path's script or, when that is empty, from its standing answer. Handlers run
 * beside the test's thread, so one mutex guards answers, calls and flags, and one condition
 * variable announces new calls, a release and the shutdown.
 */
#include "tests/support/FakeBackend.h"

#include <algorithm>
#include <utility>

namespace korvel::test {

namespace {

using platform::json::Tree;

const std::vector<std::string> kLoginPaths = {"/userLoadOrCreate", "/login", "/methodCall"};

// Adding a path here also adds its route, because Paths() is read from these keys. The member
// order matters: a JSON body must list its members in the same order. A new path also gets the
// friends answer unless StandingAnswer names it.
const std::map<std::string, std::vector<std::string>>& Records() {
    static const std::map<std::string, std::vector<std::string>> records = {
        {"/userLoadOrCreate",
         {"duid", "snid", "snidType", "fbData", "auditInfo", "appleUserData", "fbAuthData", "appsFlyerID",
          "configVersions", "isDebugEnv", "gameData", "installReferrerDetails"}},
        {"/login",
         {"pid", "accessToken", "duid", "appLoadEvent", "auditInfo", "appsFlyerID", "configVersions", "isDebugEnv"}},
        {"/methodCall", {"pid", "accessToken", "duid", "snid", "method", "payload", "auditInfo"}},
        {"/userEngagementMethodCall", {"pid", "accessToken", "method", "payload"}},
        {"/fetchFriends", {"pid", "accessToken"}},
        {"/sendFriendRequest", {"pidSender", "pidReceiver", "accessToken"}},
        {"/acceptFriendRequest", {"pidSender", "pidReceiver", "accessToken"}},
        {"/cancelFriendRequest", {"pidSender", "pidReceiver", "accessToken"}},
        {"/removeFriend", {"pidSelf", "pidToRemove", "accessToken"}},
        {"/processPayment",
         {"pid", "duid", "accessToken", "fbAccessToken", "store", "productId", "packageName", "purchaseToken",
          "transactionId", "localPrice", "ISOCurrencyCode"}},
        {"/fetchLeaderboards", {"pid", "accessToken"}},
        {"/fetchLeaderboard", {"pid", "accessToken", "type", "previous"}},
    };
    return records;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::vector<std::string> MemberNames(const Tree& object) {
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items()) names.push_back(key);
    return names;
}

/// What differs between an object's members and a record's; `ordered` also compares their order.
std::string Difference(const std::string& what, const Tree& object, const std::vector<std::string>& members,
                       bool ordered) {
    if (!object.is_object()) return what + " is not a JSON object";
    auto names = MemberNames(object);
    if (ordered) {
        if (names == members) return {};
    } else {
        auto expected = members;
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        if (names == expected) return {};
    }
    // Reads the names again because the unordered comparison has sorted its copy. For
    // "/fetchFriends" with the two members swapped the text is "the body has the members
    // [accessToken, pid], not [pid, accessToken]".
    return what + " has the members [" + Joined(MemberNames(object)) + "], not [" + Joined(members) + "]";
}

// Reports the first difference only: the device record is looked at once the outer members match.
// The result is stored with the call and does not change the reply, so a test has to look at the
// call's problem to notice a malformed request.
std::string CheckRecord(const std::string& path, const Tree& body, bool ordered) {
    const auto& members = FakeBackend::RecordMembers(path);
    if (members.empty()) return "no request record for " + path;
    auto problem = Difference("the body", body, members, ordered);
    if (problem.empty() && body.contains("auditInfo"))
        problem = Difference("auditInfo", body["auditInfo"], FakeBackend::AuditInfoMembers(), ordered);
    return problem;
}

BackendCall ReadCall(const std::string& path, const httplib::Request& request) {
    BackendCall call;
    call.path = path;
    // Tests only the start of the header, since the boundary parameter follows the type.
    const bool multipart = request.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0;
    if (!multipart) {
        auto parsed = platform::json::Parse(request.body);
        if (parsed) {
            call.body = std::move(parsed.Value());
            call.problem = CheckRecord(path, call.body, true);
        } else {
            call.problem = "the body is not JSON";
        }
        return call;
    }
    // Multipart: each member a text field (the payload and the device record as JSON text), each file a part.
    call.body = Tree::object();
    // The form's parts come from a map sorted by name, so the order in which the client sent them
    // is lost; this is why the check below passes false for the order.
    for (const auto& [name, part] : request.files) {
        if (!part.filename.empty()) {
            call.files.push_back({part.name, part.filename, part.content_type, part.content});
            continue;
        }
        if (name == "payload" || name == "auditInfo") {
            auto parsed = platform::json::Parse(part.content);
            // Text that does not parse is kept as a plain string. For "auditInfo" the check then
            // reports that it is not a JSON object; for "payload" only the member's presence is
            // checked.
            call.body[name] = parsed ? std::move(parsed.Value()) : Tree(part.content);
        } else {
            call.body[name] = part.content;
        }
    }
    call.problem = CheckRecord(path, call.body, false);
    return call;
}

// The friends answer at the end is the fallback for each path that no branch above picks out.
BackendReply StandingAnswer(const std::string& path) {
    if (std::find(kLoginPaths.begin(), kLoginPaths.end(), path) != kLoginPaths.end() || path == "/processPayment")
        return BackendReply::Login();
    if (path == "/userEngagementMethodCall") return BackendReply::Json({{"status", true}});
    if (path == "/fetchLeaderboards" || path == "/fetchLeaderboard")
        return BackendReply::Json({{"pid", ""}, {"leaderboards", Tree::object()}});
    Tree requests = {{"sent", Tree::object()}, {"received", Tree::object()}};
    Tree friends = {{"fbFriends", Tree::object()}, {"guestFriends", Tree::object()}, {"friendRequests", requests}};
    return BackendReply::Json({{"pid", ""}, {"friends", friends}});
}

}  // namespace

Tree LoginAnswer::DefaultData() {
    return {{"showDailyBonus", false},         {"dailyBonusEnable", false},       {"bucketMapping", Tree::object()},
            {"minimumBucketName", ""},         {"economyEnable", true},           {"coinsOnAds", Tree::object()},
            {"coinsOnBetAds", Tree::object()}, {"experimentData", Tree::object()}};
}

// The pid, token and expiry time are written twice, at the top level and inside "playerData", from
// the same fields, so the two places cannot disagree. The coins sit one level deeper, under
// "economy".
Tree LoginAnswer::Json() const {
    Tree player = Tree::object();
    player["pid"] = pid;
    player["snid"] = "";
    player["duid"] = "";
    player["accessToken"] = accessToken;
    player["expiryTime"] = expiryTime;
    player["username"] = username;
    player["refcode"] = "";
    player["economy"] = {{"coins", coins}};
    player["shop"] = shop;
    player["dailyBonus"] = dailyBonus;
    player["profile_data"] = profileData;
    player["gameStart"] = gameStart;
    Tree answer = Tree::object();
    answer["pid"] = pid;
    answer["isNewUser"] = isNewUser;
    answer["accessToken"] = accessToken;
    answer["avTalkAppId"] = "";
    answer["updateType"] = 0;
    answer["expiryTime"] = expiryTime;
    answer["orbekData"] = Tree::object();
    answer["cohortsData"] = Tree::object();
    answer["expVariantData"] = Tree::object();
    answer["configs"] = configs;
    answer["playerData"] = player;
    answer["data"] = data;
    answer["genericPopupData"] = nullptr;
    return answer;
}

BackendReply BackendReply::Json(const Tree& body, int status) {
    return {status, platform::json::WriteCompact(body)};
}

BackendReply BackendReply::Login(const LoginAnswer& answer) {
    return Json(answer.Json());
}

// The code in the body and the status of the response are set separately: httpCode 401 with status
// 200 sends a successful response whose body carries the error.
BackendReply BackendReply::Refusal(QZ::ApiErrorCode code, const std::string& message, int httpCode, int status) {
    return Json({{"errorCode", static_cast<int>(code)}, {"errorMessage", message}, {"httpCode", httpCode}}, status);
}

FakeBackend::FakeBackend() : server_(std::make_unique<TestHttpServer>()) {
    for (const auto& path : Paths()) {
        standing_[path] = StandingAnswer(path);
        // The handler keeps its own copy of the path but a bare pointer to this object, so the
        // server must stop before the object's state is destroyed.
        server_->On("POST", path,
                    [this, path](const httplib::Request& req, httplib::Response& res) { Serve(path, req, res); });
    }
}

FakeBackend::~FakeBackend() {
    {
        // The flag is set under the mutex so that a held handler cannot miss it between testing
        // its condition and going to sleep. The handlers must be woken before the server is reset,
        // or a held one would have nothing left to end its wait.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    // Done by hand because server_ is declared first and would otherwise be destroyed last, after
    // the mutex, the maps and the call list that Serve uses.
    server_.reset();  // its handler threads end before the fake's state goes
}

const std::vector<std::string>& FakeBackend::Paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> names;
        for (const auto& [path, members] : Records()) names.push_back(path);
        return names;
    }();
    return paths;
}

// An unknown path gets a reference to a static empty list, so the caller may keep the reference in
// either case.
const std::vector<std::string>& FakeBackend::RecordMembers(const std::string& path) {
    static const std::vector<std::string> none;
    const auto it = Records().find(path);
    return it == Records().end() ? none : it->second;
}

const std::vector<std::string>& FakeBackend::AuditInfoMembers() {
    static const std::vector<std::string> members = {
        "lastUpdated", "lastLoadTime", "loadLoadCountry", "loadLoadCity",    "serverCountry",      "serverCity",
        "lastLoadLat", "lastLoadLong", "lastLoadDevice",  "lastLoadOS",      "lastLoadAppVersion", "installOs",
        "phoneNo",     "PNToken",      "sessionId",       "userEngagementId"};
    return members;
}

// Leaves a pending script alone: its remaining replies are still served before this answer.
void FakeBackend::Answer(const std::string& path, BackendReply reply) {
    std::lock_guard lock(mutex_);
    standing_[path] = std::move(reply);
}

void FakeBackend::AnswerLogin(const LoginAnswer& answer) {
    for (const auto& path : kLoginPaths) Answer(path, BackendReply::Login(answer));
}

void FakeBackend::Refuse(const std::string& path, QZ::ApiErrorCode code, const std::string& message, int httpCode,
                         int status) {
    Answer(path, BackendReply::Refusal(code, message, httpCode, status));
}

// Appends to what is left of an earlier script. With A and B queued, three calls get A, B and then
// the standing answer.
void FakeBackend::Script(const std::string& path, std::vector<BackendReply> replies) {
    std::lock_guard lock(mutex_);
    auto& script = scripts_[path];
    for (auto& reply : replies) script.push_back(std::move(reply));
}

void FakeBackend::Hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
    // An earlier Release() left the flag true, which would let calls through the new hold at once.
    // The flag is shared by all the paths, so a release opens every hold together.
    released_ = false;
}

void FakeBackend::Release() {
    {
        std::lock_guard lock(mutex_);
        held_.clear();
        released_ = true;
    }
    changed_.notify_all();
}

// Returns copies made under the lock, because a handler may add to the list, and move its
// elements, while the test reads the result.
std::vector<BackendCall> FakeBackend::Calls(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (path.empty()) return calls_;
    std::vector<BackendCall> matching;
    for (const auto& call : calls_)
        if (call.path == path) matching.push_back(call);
    return matching;
}

// Counts from the fake's construction, not from this call, as recorded calls are not cleared.
// After two earlier calls, waiting for one more takes a count of 3. Held calls count too.
bool FakeBackend::WaitForCalls(std::size_t count, const std::string& path, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        if (path.empty()) return calls_.size() >= count;
        return static_cast<std::size_t>(std::count_if(
                   calls_.begin(), calls_.end(), [&](const BackendCall& call) { return call.path == path; })) >= count;
    });
}

void FakeBackend::Serve(const std::string& path, const httplib::Request& request, httplib::Response& response) {
    auto call = ReadCall(path, request);
    BackendReply reply;
    {
        std::unique_lock lock(mutex_);
        // Recorded before any hold, so a test can wait for the call to arrive and then decide when
        // to release it.
        calls_.push_back(std::move(call));
        changed_.notify_all();
        // Waiting gives up the mutex, so other requests and the test's own calls go on meanwhile.
        if (held_.count(path)) changed_.wait(lock, [this] { return released_ || closing_; });
        // The reply is chosen after the hold, so an answer or script set while the call was
        // waiting still applies to it. Each scripted reply is removed under the lock and goes to
        // one call only.
        auto& script = scripts_[path];
        if (!script.empty()) {
            reply = std::move(script.front());
            script.pop_front();
        } else {
            reply = standing_[path];
        }
    }
    // The reply is a local copy by now, so the response is filled in without the lock.
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
}

}  // namespace korvel::test
