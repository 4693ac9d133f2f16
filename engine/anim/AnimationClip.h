#pragma once
// A clip built in code: a length, keyframe tracks on the transform and alpha of the animated object (or of a child
// found by path), an optional callback every frame, and the name of the event sent when the clip ends.

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

enum class AnimProperty { AnchoredX, AnchoredY, ScaleX, ScaleY, Scale, Rotation, Alpha };

struct Keyframe {
    float time = 0;  // seconds from the clip start
    float value = 0;
    /// The curve of the segment that starts at this key.
    Ease ease = Ease::Linear;
};

struct AnimationTrack {
    AnimProperty property = AnimProperty::Alpha;
    std::vector<Keyframe> keys;  // in time order
    /// A child of the animated object ("Panel/Glow"); empty for the object itself.
    std::string path;

    /// The value at `time`: the first key before it, the last after it, eased in between.
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    /// Called after the tracks are applied each frame with the clip time and the normalized time (0..1).
    std::function<void(GameObject& owner, float time, float normalized)> onFrame;
    /// Sent as a message (GameObject::SendMessage) to the animated object when the clip ends (each loop when looping).
    std::string endEvent;

    AnimationClip() = default;
    AnimationClip(std::string clipName, float seconds, bool looping = false)
        : name(std::move(clipName)), length(seconds), loop(looping) {}

    AnimationClip& Track(AnimProperty property, std::vector<Keyframe> keys, std::string path = {});
    AnimationClip& OnFrame(std::function<void(GameObject&, float, float)> callback);
    AnimationClip& EndEvent(std::string event);
};

}  // namespace engine
