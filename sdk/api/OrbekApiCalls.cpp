/*
 * Builds the request records of the login, method call and payment operations, posts them and
 * reads the answers. Both logins go through LoginPath, which turns a backend refusal into null,
 * while method calls and payments let the QZException through. Logins and method calls then apply
 * the data rule, which shares the last full player data through InMemCacheHandler under
 * "playerData". One mutex guards both the single client and the attribution source.
 */
#include "sdk/api/OrbekApiCalls.h"

#include <any>
#include <mutex>
#include <stdexcept>

#include "platform/json/View.h"

#include "sdk/api/QZServerConfigMgr.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/DiskCacheHandler.h"

namespace QZ {

namespace {

constexpr const char* kMask = "***";

std::mutex clientMutex;
std::unique_ptr<OrbekApiCalls> client;
std::function<std::optional<std::string>()> attributionIdSource;

// Walks objects and arrays to any depth and changes the tree in place. The key matches in any
// letter case, and whatever it holds is replaced whole, even an object; a null stays null, so the
// log still shows that no token came. For example {"a":[{"AccessToken":"x"}]} becomes
// {"a":[{"AccessToken":"***"}]}.
void Mask(platform::json::Tree& tree) {
    if (tree.is_object()) {
        for (auto& [key, value] : tree.items()) {
            if (platform::json::EqualsIgnoreCase(key, "accessToken") && !value.is_null()) {
                value = kMask;
            } else {
                Mask(value);
            }
        }
    } else if (tree.is_array()) {
        for (auto& item : tree) Mask(item);
    }
}

bool FullObject(const platform::json::Tree& tree) {
    return tree.is_object() && !tree.empty();
}

// An answer with a full data object keeps it for later answers; one whose data is missing, null or empty
// carries the last kept one (null when none).
void ApplyDataRule(PlayerLoadResponse& answer) {
    if (FullObject(answer.data)) {
        InMemCacheHandler::SetCachedData("playerData", answer.data);
        return;
    }
    // The local any must outlive the pointer taken into it below. The pointer form of any_cast
    // gives null instead of throwing when nothing is kept or the kept value is not a Tree.
    const std::any kept = InMemCacheHandler::GetCachedData("playerData");
    const auto* tree = std::any_cast<platform::json::Tree>(&kept);
    answer.data = tree ? *tree : platform::json::Tree();
}

// A reader's failure, not the backend's: it is no QZException, so callers that renew or retry on those leave it
// to their own handler.
std::shared_ptr<PlayerLoadResponse> ReadAnswer(const std::string& text) {
    auto view = platform::json::View::Parse(text);
    if (!view) throw std::runtime_error("The answer is not JSON: " + view.Message());
    // Entry 0 is the root of the parsed text. An answer such as [] is valid JSON but is turned
    // away here, before any field is read.
    if (view.Value().At(0).kind != platform::json::View::Kind::Object)
        throw std::runtime_error("The answer is not a JSON object");
    auto answer = std::make_shared<PlayerLoadResponse>();
    if (auto s = platform::json::FromView(view.Value(), 0, *answer); !s)
        throw std::runtime_error("The answer is not a login answer: " + s.Message());
    return answer;
}

}  // namespace

std::shared_ptr<PlayerLoadResponse> OrbekSerializationUtil::CreateOrbekResponseFromJSON(const std::string& text) {
    try {
        // The data rule is not applied on this way in, so the answer holds just what the text gave
        // and the kept player data is untouched.
        return ReadAnswer(text);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string OrbekSerializationUtil::MaskTokens(const std::string& text) {
    auto tree = platform::json::Parse(text);
    // Text that cannot be parsed cannot be masked either, so only its size is given and a token
    // inside it stays out of the log.
    if (!tree) return "<" + std::to_string(text.size()) + " bytes, not JSON>";
    Mask(tree.Value());
    return platform::json::WriteCompact(tree.Value());
}

OrbekApiCalls& OrbekApiCalls::GetInstance() {
    std::lock_guard lock(clientMutex);
    // The lock covers both the test and the creation, so simultaneous first calls still make one
    // client. The constructor is private, which rules out make_unique.
    if (!client) client.reset(new OrbekApiCalls(ConfigFile::getInstance().Value("QZ_Orbek", "CurrentServerDetails")));
    return *client;
}

void OrbekApiCalls::ResetForTests() {
    std::lock_guard lock(clientMutex);
    // References handed out by GetInstance end here, so no call, including a task started by
    // callAsync, may still be using the client.
    client.reset();
}

void OrbekApiCalls::SetAttributionIdSource(std::function<std::optional<std::string>()> source) {
    std::lock_guard lock(clientMutex);
    attributionIdSource = std::move(source);
}

std::optional<std::string> OrbekApiCalls::AttributionId() {
    std::function<std::optional<std::string>()> source;
    {
        // Only the copy is made under the lock; the source runs after it is released. A source
        // that called GetInstance or SetAttributionIdSource would otherwise lock the same
        // non-recursive mutex twice.
        std::lock_guard lock(clientMutex);
        source = attributionIdSource;
    }
    return source ? source() : std::nullopt;
}

std::string OrbekApiCalls::Post(const std::string& url, const std::string& json,
                                const std::vector<FormFileData>* files) {
    try {
        return HttpUtils::sendPostRequest(url, json, files);
    } catch (const QZException& e) {
        // The ApiError has to be passed on, since LoginPath decides by it; the first exception is
        // kept as the inner one.
        throw QZException(e.what(), std::current_exception(), e.apiError());
    } catch (const std::exception& e) {
        QZLogger::error("OrbekUtils", std::string("Exception found ") + e.what());
        throw QZException("User Mgr Exception found", std::current_exception());
    }
}

std::shared_ptr<PlayerLoadResponse> OrbekApiCalls::LoginPath(const std::string& path, const std::string& json) {
    std::string text;
    try {
        text = Post(orbekServerDetails_ + path, json, nullptr);
    } catch (const QZException& e) {
        QZLogger::error("OrbekUtils", e);
        // An ApiError other than ConnectionError means the backend itself answered with an error
        // record, and that is a refusal. A 401 with such a record gives null; a 500 with an HTML
        // page has no ApiError and is thrown on, as is a lost connection.
        if (e.apiError() && e.apiError()->errorCode != ApiErrorCode::ConnectionError) return nullptr;
        throw QZException(e.what(), std::current_exception(), e.apiError());
    }
    QZLogger::info("OrbekUtil",
                   "RESPONSE of orbekPostUserLoadOrCreateRequest " + OrbekSerializationUtil::MaskTokens(text));
    // Reading stays outside the try above, so an unreadable answer reaches the caller as
    // runtime_error and is not mistaken for a refusal.
    auto answer = ReadAnswer(text);
    ApplyDataRule(*answer);
    return answer;
}

std::shared_ptr<PlayerLoadResponse> OrbekApiCalls::userLoadOrCreate(
    const std::string& duid, const std::string& snid, int snidType, const std::string& sn_data,
    const std::string& fb_auth_data, const AuditInfo& auditInfo, const platform::json::Tree& gameData,
    const std::optional<InstallReferrerDetails>& installReferrer) {
    OrbekUserLoadOrCreateRequest request(auditInfo);
    request.duid = duid;
    request.snid = snid;
    request.snidType = std::to_string(snidType);
    // The type decides which field carries sn_data: 1 sends it as fbData together with
    // fb_auth_data, 2 as appleUserData. With any other value, such as 0, neither argument is sent.
    if (snidType == 1) {
        request.fbAuthData = fb_auth_data;
        request.fbData = sn_data;
    }
    if (snidType == 2) request.appleUserData = sn_data;
    request.appsFlyerID = AttributionId();
    request.configVersions = QZServerConfigMgr::getInstance().getCurrentConfigVersions();
    request.gameData = gameData;
    request.installReferrerDetails = installReferrer;
    // WriteRequest throws before anything is posted when the record cannot be written, and that
    // exception does not pass through LoginPath's handling.
    return LoginPath("/userLoadOrCreate", WriteRequest(request));
}

std::shared_ptr<PlayerLoadResponse> OrbekApiCalls::userLogin(const std::string& pid, const std::string& duid,
                                                             const std::string& accessToken, const AuditInfo& auditInfo,
                                                             bool appLoadEvent) {
    OrbekUserLogin request(auditInfo);
    request.pid = pid;
    request.accessToken = accessToken;
    request.duid = duid;
    request.appLoadEvent = appLoadEvent;
    request.appsFlyerID = AttributionId();
    request.configVersions = QZServerConfigMgr::getInstance().getCurrentConfigVersions();
    return LoginPath("/login", WriteRequest(request));
}

std::shared_ptr<PlayerLoadResponse> OrbekApiCalls::userCallMethods(
    const std::string& method, const platform::json::Tree& payload, const std::string& pid,
    const std::string& accessToken, const std::string& duid, const std::optional<std::string>& snid,
    const AuditInfo& auditInfo, const std::vector<FormFileData>* files) {
    OrbekUserCallMethod request(auditInfo);
    request.pid = pid;
    request.accessToken = accessToken;
    request.duid = duid;
    request.snid = snid;
    request.method = method;
    request.payload = payload;
    // This bypasses LoginPath, so a refusal arrives as QZException with its ApiError and never as
    // null.
    auto answer = ReadAnswer(orbekPostGenericRequest(request, orbekServerDetails_ + "/methodCall", files));
    ApplyDataRule(*answer);
    return answer;
}

std::shared_ptr<PlayerLoadResponse> OrbekApiCalls::processPayment(
    const std::string& pid, const std::string& duid, const std::string& accessToken, const std::string& purchaseToken,
    const std::string& productId, const std::string& transaction_id, const std::string& store,
    const std::string& localPrice, const std::string& ISOCurrencyCode) {
    OrbekPaymentRequest request;
    request.pid = pid;
    request.duid = duid;
    request.accessToken = accessToken;
    request.store = store;
    request.productId = productId;
    request.purchaseToken = purchaseToken;
    request.transactionId = transaction_id;
    request.localPrice = localPrice;
    request.ISOCurrencyCode = ISOCurrencyCode;
    const std::string text = orbekPostGenericRequest(request, orbekServerDetails_ + "/processPayment", nullptr);
    QZLogger::info("OrbekUtil", "RESPONSE of orbekPaymentRequest " + OrbekSerializationUtil::MaskTokens(text));
    // The answer is returned as read: its data may be empty, and the player data kept for later
    // answers does not change.
    return ReadAnswer(text);
}

}  // namespace QZ
