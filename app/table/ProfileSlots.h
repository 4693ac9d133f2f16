#pragma once
// The profile loader's records: where avatar widgets go and what they show, the gender-tagged pools of bot
// pictures and names, and an invented profile (indices into those pools).

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace Korvel {

enum class ProfileViewOptions { NONE = 0, SIDE_BY_SIDE = 1, TOP_DOWN = 2 };

struct ProfileUI {
    ProfileUI() = default;
    ProfileUI(int avatarIndex, int nameIndex) : _avatarIndex(avatarIndex), _nameIndex(nameIndex) {}
    int GetAvatarIndex() const { return _avatarIndex; }
    int GetNameIndex() const { return _nameIndex; }

    int _avatarIndex = -1;
    int _nameIndex = -1;
};

struct UIProfileSlot {
    engine::Transform* GetTransform() const { return slotPosition.get(); }
    ProfileViewOptions GetViewOption() const { return profileViewOption; }

    engine::Handle<engine::Transform> slotPosition;
    ProfileViewOptions profileViewOption = ProfileViewOptions::NONE;
    bool ShowName = true;
    bool ShowScore = true;
    bool ShowProfilePic = true;
};

struct UIAvatarSlot {
    const std::string& GetAvatarSprite() const { return avatar; }
    bool IsMale() const { return isMale; }

    std::string avatar;  ///< a picture id
    bool isMale = true;
};

struct UINameSlot {
    const std::string& GetName() const { return name; }
    bool IsMale() const { return isMale; }

    std::string name;
    bool isMale = true;
};

}  // namespace Korvel
