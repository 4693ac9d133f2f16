#pragma once
// The local player's avatar in its frame, as the profile tab and the rename popup show it: a picture avatar with
// the default frame or a shop frame, or an animated character between two frame layers.

#include <array>

#include "app/table/AnimAvaterScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace Profile {

struct LocalAvatarViews {
    engine::Handle<engine::GameObject> pictureHolder;
    engine::Handle<engine::Image> picture;
    engine::Handle<engine::GameObject> defaultFrame;
    engine::Handle<engine::Image> frame;
    engine::Handle<engine::GameObject> animatedHolder;
    engine::Handle<AnimAvater::AnimAvaterScript> animated;
    std::array<engine::Handle<engine::Image>, 2> newAvatarFrame;

    /// Seat 0's avatar and frame from the looks record; an avatar below 0 (or none) changes nothing.
    void UpdateAvatarAndFrame() const;
};

}  // namespace Profile
