#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
    frames_ = samples_.size() / std::size_t(channels_);
    samples_.resize(frames_ * std::size_t(channels_));
    std::call_once(once_, [] {});
    made_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int channels, std::size_t frames, Maker make)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(frames), make_(std::move(make)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        if (make_) samples_ = make_();
        make_ = nullptr;
        samples_.resize(frames_ * std::size_t(channels_));  // the shape promised at construction
        made_.store(true, std::memory_order_release);
    });
    return samples_;
}

}  // namespace engine
