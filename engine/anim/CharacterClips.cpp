/*
 * Builds the reaction states of a character in code. Build empties the animator, then adds one
 * state for each name in SpriteBook::Reactions, with its motion from ReactionClip. Each reaction
 * but idle can be triggered by its own name from any state and returns to idle at its end, so the
 * list has to contain "idle".
 */
#include "engine/anim/CharacterClips.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteBook.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

AnimationClip ReactionClip(const std::string& sprite, const std::string& reaction) {
    const float T = CharacterClips::kReactionSeconds;
    AnimationClip clip(reaction, T, reaction == "idle");
    if (reaction == "idle") {
        // Replaces the common length. The scale starts and ends at 1, so the loop has no visible
        // jump.
        clip.length = 2.4f;
        clip.Track(AnimProperty::Scale, {{0, 1, Ease::InOutSine}, {1.2f, 1.025f, Ease::InOutSine}, {2.4f, 1}});
    } else if (reaction == "laughing") {
        std::vector<Keyframe> wobble;
        for (int i = 0; i <= 8; ++i) wobble.push_back({T * float(i) / 8, i % 2 ? 5.0f : -5.0f, Ease::InOutSine});
        // Key 8 is even and would end at -5. Idle animates only Scale, so nothing there would turn
        // the sprite upright again.
        wobble.back().value = 0;
        clip.Track(AnimProperty::Rotation, std::move(wobble));
        clip.Track(AnimProperty::Scale, {{0, 1}, {0.15f, 1.08f, Ease::OutBack}, {T - 0.3f, 1.05f}, {T, 1}});
    } else if (reaction == "angry") {
        std::vector<Keyframe> shake;
        for (int i = 0; i <= 16; ++i) shake.push_back({T * 0.6f * float(i) / 16, i % 2 ? 3.0f : -3.0f});
        // The shake fills the first 60% of the clip; after this key Evaluate holds 0 until the
        // end.
        shake.push_back({T * 0.6f + 0.05f, 0});
        clip.Track(AnimProperty::Rotation, std::move(shake));
        clip.Track(AnimProperty::Scale, {{0, 1}, {0.2f, 1.06f}, {T, 1}});
    } else if (reaction == "cry") {
        clip.Track(AnimProperty::ScaleY, {{0, 1, Ease::InOutSine},
                                          {0.5f, 0.95f, Ease::InOutSine},
                                          {1.0f, 1, Ease::InOutSine},
                                          {1.5f, 0.95f, Ease::InOutSine},
                                          {T, 1}});
    } else if (reaction == "surprise") {
        clip.Track(AnimProperty::Scale, {{0, 1}, {0.18f, 1.15f, Ease::OutBack}, {0.6f, 1.1f, Ease::InOutSine}, {T, 1}});
    } else {  // smile
        // Any name not matched above gets this motion too, with its own sprite.
        clip.Track(AnimProperty::Rotation,
                   {{0, 0, Ease::InOutSine}, {0.4f, 4, Ease::InOutSine}, {1.4f, 4, Ease::InOutSine}, {T, 0}});
    }
    // The sprite name is captured by value because the callback outlives this call. Checking every
    // frame restores the sprite if something else changed it.
    clip.OnFrame([sprite](GameObject& owner, float, float) {
        if (auto* image = owner.GetComponent<Image>(); image && image->sprite != sprite) image->sprite = sprite;
    });
    return clip;
}

}  // namespace

void CharacterClips::Build(Animator& animator, int character) {
    // Out-of-range numbers take the nearest character: -1 becomes 0.
    character = std::clamp(character, 0, kCharacters - 1);
    animator.ClearStates();
    for (const std::string& reaction : render::SpriteBook::Reactions()) {
        const std::string sprite = "char/" + std::to_string(character) + "/" + reaction;
        animator.AddState(reaction, ReactionClip(sprite, reaction));
        // Idle loops and is the default, so it needs neither trigger nor exit.
        if (reaction == "idle") continue;
        animator.AddTriggerTransition("", reaction, reaction);
        animator.AddExitTransition(reaction, "idle");
    }
    animator.SetDefaultState("idle");
    animator.Play("idle");
}

}  // namespace engine
