#pragma once
// The social network's profile of the signed-in player, as the social sign-in hands it on.

#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace Profile {

struct ProfileData {
    std::string Name;
    std::string id;
    std::string picURL;
    /// One map per friend, as the network gave it ("name", "id", ...).
    std::vector<std::map<std::string, platform::json::Tree>> friends;
};

}  // namespace Profile
