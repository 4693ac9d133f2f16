/*
 * Holds the non-template parts of PlayerLoadResponse: swapping the player data and raising the
 * error for an unreadable view.
 */
#include "sdk/api/PlayerLoadResponse.h"

#include "sdk/base/QZException.h"

namespace QZ {

void PlayerLoadResponse::setPlayerData(platform::json::Tree tree) {
    playerData = std::move(tree);
    // A new cache object, not a cleared one: copies of the response share the old cache and still
    // match their own playerData.
    playerViews_ = std::make_shared<Views>();
}

void PlayerLoadResponse::ThrowViewFailure(const std::string& type, const std::string& why) {
    throw QZException("Unable to read the answer as " + type + ": " + why);
}

}  // namespace QZ
