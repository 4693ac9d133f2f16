#pragma once
// The catalogue of the eight animated characters: a template, a gender and a background picture each,
// indexed by AnimAvaters. The templates sit under an inactive object, so they never run themselves.

#include <array>
#include <string>

#include "app/table/AnimAvaters.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace AnimAvater {

class AnimAvatarRef final : public engine::Behaviour {
public:
    /// The catalogue with its eight character templates, under `parent`.
    static AnimAvatarRef* Build(engine::Transform* parent);

    /// The template, gender and background of a character; null, Male and empty for an id outside 0..7.
    engine::GameObject* Template(AnimAvaters character) const;
    AvatarGender GenderOf(AnimAvaters character) const;
    std::string BackgroundOf(AnimAvaters character) const;

    std::array<engine::Handle<engine::GameObject>, kAnimAvaterCount> avaters;
    std::array<AvatarGender, kAnimAvaterCount> genders{};
    std::array<std::string, kAnimAvaterCount> backgrounds;
};

}  // namespace AnimAvater
