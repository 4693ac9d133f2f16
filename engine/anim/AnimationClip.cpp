/*
 * Samples keyframe tracks and fills clips through chained builder calls. Track sorts its keys by
 * time because the binary search in Evaluate depends on that order; keys placed in a track
 * directly must already be sorted.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly inside the keys, so next is neither begin nor
    // end. Linear keys (0, 1) and (0.2, 1.06) at 0.1 give t = 0.5 and 1.03.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    const float t = span > 0 ? (time - a.time) / span : 1;
    return a.value + (b.value - a.value) * engine::Evaluate(a.ease, t);
}

AnimationClip& AnimationClip::Track(AnimProperty property, std::vector<Keyframe> keys, std::string path) {
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    tracks.push_back({property, std::move(keys), std::move(path)});
    return *this;
}

AnimationClip& AnimationClip::OnFrame(std::function<void(GameObject&, float, float)> callback) {
    onFrame = std::move(callback);
    return *this;
}

AnimationClip& AnimationClip::EndEvent(std::string event) {
    endEvent = std::move(event);
    return *this;
}

}  // namespace engine
