/*
 * Builds one template object for each animated character and answers lookups by character id.
 * Build fills three parallel arrays, so one index gives a character's object, gender and
 * background. AnimAvaterScript::SetAvater reads all three and shows a copy of the template, not
 * the template itself.
 */
#include "app/table/AnimAvatarRef.h"

#include "app/table/AvaterAnimController.h"
#include "app/ui/UiBuild.h"
#include "engine/anim/CharacterClips.h"
#include "engine/ui/Image.h"

namespace AnimAvater {

namespace {

// Listed in the order of the AnimAvaters values: entry 0 is Amara, entry 7 Hana. A character added
// without an entry here would silently become Male, the zero value.
constexpr AvatarGender kGenders[kAnimAvaterCount] = {
    AvatarGender::Female, AvatarGender::Male, AvatarGender::Male, AvatarGender::Female,
    AvatarGender::Female, AvatarGender::Male, AvatarGender::Male, AvatarGender::Female,
};

// Must grow together with kAnimAvaterCount: a left-out entry would be a null pointer, which a
// std::string cannot be assigned from.
constexpr const char* kBackgrounds[kAnimAvaterCount] = {"ui/glow", "ui/glow", "ui/glow", "ui/glow",
                                                        "ui/glow", "ui/glow", "ui/glow", "ui/glow"};

int Index(AnimAvaters character) {
    return static_cast<int>(character);
}

}  // namespace

AnimAvatarRef* AnimAvatarRef::Build(engine::Transform* parent) {
    using Korvel::UiBuild::Stretch;
    engine::GameObject* root = engine::GameObject::Create("AnimAvatarRef", parent);
    auto* ref = root->AddComponent<AnimAvatarRef>();
    engine::GameObject* templates = engine::GameObject::Create("Templates", root);
    templates->SetActive(false);
    for (int c = 0; c < kAnimAvaterCount; ++c) {
        engine::GameObject* character = Stretch("Character" + std::to_string(c), templates);
        auto* image = character->AddComponent<engine::Image>();
        image->sprite = "char/" + std::to_string(c) + "/idle";
        image->raycastTarget = false;
        auto* animator = character->AddComponent<engine::Animator>();
        engine::CharacterClips::Build(*animator, c);
        animator->AddTriggerTransition("", AvaterAnimController::idle, "idle");
        character->AddComponent<AvaterAnimController>()->animator = animator;
        ref->avaters[static_cast<std::size_t>(c)] = character;
        ref->genders[static_cast<std::size_t>(c)] = kGenders[c];
        ref->backgrounds[static_cast<std::size_t>(c)] = kBackgrounds[c];
    }
    return ref;
}

// The range check comes before the cast to size_t, which would turn -1 into a huge index. AvatarUI
// casts plain integers to AnimAvaters, so the type alone does not keep the value in range.
engine::GameObject* AnimAvatarRef::Template(AnimAvaters character) const {
    return IsAnimAvater(Index(character)) ? avaters[static_cast<std::size_t>(Index(character))].get() : nullptr;
}

AvatarGender AnimAvatarRef::GenderOf(AnimAvaters character) const {
    return IsAnimAvater(Index(character)) ? genders[static_cast<std::size_t>(Index(character))] : AvatarGender::Male;
}

std::string AnimAvatarRef::BackgroundOf(AnimAvaters character) const {
    return IsAnimAvater(Index(character)) ? backgrounds[static_cast<std::size_t>(Index(character))] : std::string{};
}

}  // namespace AnimAvater
