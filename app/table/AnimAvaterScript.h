#pragma once
// Shows one animated character inside a widget: the holder keeps the one instance of the character's template
// under its character parent and paints the character's background on its own image.

#include <functional>
#include <string>

#include "app/table/AnimAvaters.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"

namespace AnimAvater {

class AnimAvatarRef;
class AvaterAnimController;

class AnimAvaterScript final : public engine::Behaviour {
public:
    /// The one listener of character taps in the shop screens (the profile popup sets it).
    static inline std::function<void(AnimAvaters)> ClickAtUpdateProfile;

    /// A holder of `size` centred in `parent`, its character parent as its first child; shows nothing yet.
    static AnimAvaterScript* Build(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                   AnimAvatarRef* catalogue);

    /// Replaces the shown character with a fresh instance of `character`'s template.
    void SetAvater(AnimAvaters character);
    /// The shown character's controller; without one, the controller found in the holder's first child.
    AvaterAnimController* GetController() const;
    engine::Transform* GetTransform() const { return transform(); }
    void OnClickAtUpdateProfile() const;

    AnimAvaters GetName() const { return myType; }
    AvatarGender Gender() const { return gender; }

    engine::Handle<AnimAvatarRef> avatarRef;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Transform> avaterParent;
    AnimAvaters myType = AnimAvaters::Amara;
    engine::Handle<AvaterAnimController> controller;
    AvatarGender gender = AvatarGender::Male;
};

}  // namespace AnimAvater
