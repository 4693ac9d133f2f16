/*
 * Swaps the animated character shown in a holder. Build makes an image for the background with a
 * stretched child for the character, and SetAvater fills that child from the catalogue and keeps
 * the new instance's controller. myType and gender describe the last character that was found in
 * the catalogue; until then they hold their defaults.
 */
#include "app/table/AnimAvaterScript.h"

#include "app/table/AnimAvatarRef.h"
#include "app/table/AvaterAnimController.h"
#include "app/ui/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"

namespace AnimAvater {

AnimAvaterScript* AnimAvaterScript::Build(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                          AnimAvatarRef* catalogue) {
    engine::GameObject* root = Korvel::UiBuild::Box(name, parent, size);
    auto* holder = root->AddComponent<AnimAvaterScript>();
    holder->background = Korvel::UiBuild::Paint(root, engine::Color{1, 1, 1, 0.35f});
    holder->background->raycastTarget = false;
    // The character gets a parent of its own, because SetAvater destroys everything below it.
    // AvatarUI hangs its frame layers on the holder itself, where they survive the change.
    holder->avaterParent = Korvel::UiBuild::Stretch("AvaterParent", root)->transform();
    holder->avatarRef = catalogue;
    return holder;
}

void AnimAvaterScript::SetAvater(AnimAvaters character) {
    engine::GameObject* source = avatarRef ? avatarRef->Template(character) : nullptr;
    // Checked before anything is changed, so an unknown id leaves the previous character, type and
    // gender in place.
    if (!source || !avaterParent) {
        engine::Debug::LogWarning("No animated avatar " + std::to_string(static_cast<int>(character)));
        return;
    }
    myType = character;
    gender = avatarRef->GenderOf(character);
    // The old instance goes at once, so the holder never shows (or is searched with) two characters.
    for (engine::Transform* child : avaterParent->children()) engine::Object::DestroyImmediate(child->gameObject());
    engine::GameObject* shown = engine::Object::Instantiate(source, avaterParent.get());
    controller = shown ? shown->GetComponent<AvaterAnimController>() : nullptr;
    if (background) background->sprite = avatarRef->BackgroundOf(character);
}

AvaterAnimController* AnimAvaterScript::GetController() const {
    if (controller) return controller.get();
    engine::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    return first ? first->gameObject()->GetComponentInChildren<AvaterAnimController>(true) : nullptr;
}

// One static listener serves every holder, so the character is passed along to tell which was
// tapped.
void AnimAvaterScript::OnClickAtUpdateProfile() const {
    if (ClickAtUpdateProfile) ClickAtUpdateProfile(myType);
}

}  // namespace AnimAvater
