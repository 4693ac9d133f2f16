#pragma once
// The client of the backend's JSON API: each operation writes its request record, posts it to the base URL
// ("QZ_Orbek" "CurrentServerDetails", read when the client is made) followed by the path, and reads the answer.
// Synchronous: callers run it on worker tasks. The login paths answer null when the backend refuses.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Task.h"
#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "platform/json/TypeRegistry.h"
#include "sdk/api/FriendRecords.h"
#include "sdk/api/HttpUtils.h"
#include "sdk/api/OrbekRecords.h"
#include "sdk/api/PlayerLoadResponse.h"
#include "sdk/base/QZException.h"
#include "sdk/base/QZLogger.h"

namespace QZ {

class OrbekSerializationUtil {
public:
    /// The record as compact JSON; "" when it cannot be written.
    template <class T>
    static std::string ToJson(const T& object) {
        try {
            return platform::json::Encode(object);
        } catch (const std::exception&) {
            return {};
        }
    }
    /// The answer read from a JSON object, with its data and playerData subtrees; null when anything fails.
    static std::shared_ptr<PlayerLoadResponse> CreateOrbekResponseFromJSON(const std::string& text);
    /// The text with the value of every "accessToken" member replaced, for log lines; a text that is not JSON
    /// comes back as a note of its length.
    static std::string MaskTokens(const std::string& text);
};

/// Reads objects of a family by the type name one of their members carries.
template <class Base>
class JSONSerDe {
public:
    JSONSerDe(std::string fqTypeField, const platform::json::TypeRegistry<Base>& registry)
        : fqTypeField_(std::move(fqTypeField)), registry_(registry) {}

    template <class T>
    std::string Serialize(const T& object) const {
        return platform::json::Encode(object);
    }
    /// Throws "Unable to find type <name> for data <text>" for a name the family does not know.
    std::shared_ptr<Base> DeSerialize(const std::string& jsonData) const {
        auto tree = platform::json::Parse(jsonData);
        if (!tree || !tree.Value().is_object()) throw QZException("Unable to read " + jsonData);
        const auto it = tree.Value().find(fqTypeField_);
        const std::string name = it != tree.Value().end() && it->is_string() ? it->template get<std::string>() : "";
        if (!registry_.Knows(name)) throw QZException("Unable to find type " + name + " for data " + jsonData);
        auto object = registry_.Decode(name, tree.Value());
        if (!object) throw QZException(object.Message());
        return object.Value();
    }

private:
    std::string fqTypeField_;
    const platform::json::TypeRegistry<Base>& registry_;
};

class OrbekApiCalls {
public:
    static OrbekApiCalls& GetInstance();
    /// Drops the client so that the next GetInstance reads the base URL again (tests).
    static void ResetForTests();
    /// The install-attribution id sent with the logins; null until a service sets a source.
    static void SetAttributionIdSource(std::function<std::optional<std::string>()> source);

    const std::string& orbekServerDetails() const { return orbekServerDetails_; }

    std::shared_ptr<PlayerLoadResponse> userLoadOrCreate(const std::string& duid, const std::string& snid, int snidType,
                                                         const std::string& sn_data, const std::string& fb_auth_data,
                                                         const AuditInfo& auditInfo,
                                                         const platform::json::Tree& gameData,
                                                         const std::optional<InstallReferrerDetails>& installReferrer);
    std::shared_ptr<PlayerLoadResponse> userLogin(const std::string& pid, const std::string& duid,
                                                  const std::string& accessToken, const AuditInfo& auditInfo,
                                                  bool appLoadEvent);
    std::shared_ptr<PlayerLoadResponse> userCallMethods(const std::string& method, const platform::json::Tree& payload,
                                                        const std::string& pid, const std::string& accessToken,
                                                        const std::string& duid, const std::optional<std::string>& snid,
                                                        const AuditInfo& auditInfo,
                                                        const std::vector<FormFileData>* files = nullptr);
    std::shared_ptr<PlayerLoadResponse> processPayment(const std::string& pid, const std::string& duid,
                                                       const std::string& accessToken, const std::string& purchaseToken,
                                                       const std::string& productId, const std::string& transaction_id,
                                                       const std::string& store, const std::string& localPrice,
                                                       const std::string& ISOCurrencyCode);

    PlayerFriendsResponse fetchFriends(const std::string& accessToken, const std::string& pid) {
        return call<OrbekFetchFriends, PlayerFriendsResponse>({pid, accessToken}, "/fetchFriends");
    }
    PlayerFriendsResponse sendFriendRequest(const std::string& accessToken, const std::string& pidSender,
                                            const std::string& pidReceiver) {
        return call<OrbekFriendRequest, PlayerFriendsResponse>({pidSender, pidReceiver, accessToken},
                                                               "/sendFriendRequest");
    }
    PlayerFriendsResponse acceptFriendRequest(const std::string& accessToken, const std::string& pidSender,
                                              const std::string& pidReceiver) {
        return call<OrbekFriendRequest, PlayerFriendsResponse>({pidSender, pidReceiver, accessToken},
                                                               "/acceptFriendRequest");
    }
    PlayerFriendsResponse cancelFriendRequest(const std::string& accessToken, const std::string& pidSender,
                                              const std::string& pidReceiver) {
        return call<OrbekFriendRequest, PlayerFriendsResponse>({pidSender, pidReceiver, accessToken},
                                                               "/cancelFriendRequest");
    }
    PlayerFriendsResponse removeFriend(const std::string& accessToken, const std::string& pidSelf,
                                       const std::string& pidToRemove) {
        return call<OrbekRemoveFriend, PlayerFriendsResponse>({pidSelf, pidToRemove, accessToken}, "/removeFriend");
    }

    /// Posts the record to the base URL + methodUrl and reads the answer as Answer.
    template <class Request, class Answer>
    Answer call(const Request& request, const std::string& methodUrl) {
        const std::string text = orbekPostGenericRequest(request, orbekServerDetails_ + methodUrl, nullptr);
        QZLogger::debug("OrbekUtils", "Called Orbek " + methodUrl);
        auto answer = platform::json::Decode<Answer>(text);
        if (!answer) throw QZException("Unable to read the answer of " + methodUrl + ": " + answer.Message());
        return std::move(answer.Value());
    }
    template <class Request, class Answer>
    engine::Task<Answer> callAsync(Request request, std::string methodUrl) {
        return engine::Task<Answer>::Run([this, request = std::move(request), methodUrl = std::move(methodUrl)] {
            return call<Request, Answer>(request, methodUrl);
        });
    }

    /// Writes the record and posts it to the full URL; failures leave as QZException, the transport's ApiError
    /// kept. A record that cannot be written fails the call: nothing is posted.
    template <class Request>
    static std::string orbekPostGenericRequest(const Request& request, const std::string& url,
                                               const std::vector<FormFileData>* files) {
        return Post(url, WriteRequest(request), files);
    }

private:
    template <class Request>
    static std::string WriteRequest(const Request& request) {
        std::string json = OrbekSerializationUtil::ToJson(request);
        if (json.empty()) throw QZException("User Mgr Exception found: the request record could not be written");
        return json;
    }
    explicit OrbekApiCalls(std::string baseUrl) : orbekServerDetails_(std::move(baseUrl)) {}
    static std::string Post(const std::string& url, const std::string& json, const std::vector<FormFileData>* files);
    /// The login paths: null when the backend refuses, the answer with the data rule applied otherwise.
    std::shared_ptr<PlayerLoadResponse> LoginPath(const std::string& path, const std::string& json);
    static std::optional<std::string> AttributionId();

    std::string orbekServerDetails_;
};

}  // namespace QZ
