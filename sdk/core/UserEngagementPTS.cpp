/*
 * Posts one batch of engagement events to the backend and reports whether it was delivered.
 * Building and sending are split: CreateRequestBody wraps the batch text with the current player's
 * credentials in a std::any, and SendAndReceiveResponse unwraps it, posts it and lets ReadStatus
 * judge the answer. An empty std::any is the signal between the two that there is no player yet.
 */
#include "sdk/core/UserEngagementPTS.h"

#include <algorithm>
#include <cctype>

#include "sdk/api/OrbekApiCalls.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/base/QZLogger.h"
#include "sdk/session/UserManager.h"

namespace QZ {

namespace {

constexpr const char* kModule = "UserEngagement";

/// The member "status" as a boolean (true or false, or their texts); throws when it is missing or neither.
bool ReadStatus(const std::string& answer) {
    auto tree = platform::json::Parse(answer);
    if (!tree || !tree.Value().is_object()) throw QZException("the answer is not a JSON object");
    const auto it = tree.Value().find("status");
    if (it == tree.Value().end()) throw QZException("the answer has no status");
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) {
        std::string text = it->get<std::string>();
        // Letter case is ignored, so "True" counts as true, while the text "1" or a numeric 1
        // reaches the throw below. The lambda takes unsigned char because std::tolower is
        // undefined for negative char values.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        if (text == "true") return true;
        if (text == "false") return false;
    }
    throw QZException("the answer's status is not a boolean");
}

}  // namespace

std::any UserEngagementPTSRequestHandler::CreateRequestBody(const std::string& data) {
    const std::shared_ptr<QZSDKPlayer> player = UserManager::SharedController().GetPlayerObject();
    if (!player) return {};
    OrbekUserEngagementEvent body;
    body.pid = player->pid;
    body.accessToken = player->accessToken;
    body.payload = data;
    return body;
}

bool UserEngagementPTSRequestHandler::SendAndReceiveResponse(const std::any& requestBody) {
    // The pointer form of any_cast gives null instead of throwing when the std::any is empty or
    // holds another type.
    const auto* body = std::any_cast<OrbekUserEngagementEvent>(&requestBody);
    if (!body) return false;  // no player yet: kept for a later tick
    try {
        const std::string base = ConfigFile::getInstance().Value("QZ_Orbek", "CurrentServerDetails");
        if (base.empty()) {
            QZLogger::error(kModule, "Server URL for QZUser is not initialized");
            return false;
        }
        const std::string url = base + kPath;
        QZLogger::info(kModule, "Server URL is" + url);
        const std::string answer = OrbekApiCalls::orbekPostGenericRequest(*body, url, nullptr);
        QZLogger::info(kModule,
                       "RESPONSE of orbekPostUserLoadOrCreateRequest " + OrbekSerializationUtil::MaskTokens(answer));
        // A throw from ReadStatus lands in the catch below, so an unreadable answer counts as
        // undelivered, like a failed post.
        return ReadStatus(answer);
    } catch (const std::exception&) {
        QZLogger::error(kModule, "Request Failed");
        return false;
    }
}

}  // namespace QZ
