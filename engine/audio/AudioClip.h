#pragma once
// A sound in memory: 16-bit PCM at 44.1 kHz, mono or stereo (interleaved).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kSampleRate; }
    /// Sample frames (one value per channel each).
    std::size_t frames() const { return samples_.size() / std::size_t(channels_); }
    /// Seconds.
    float length() const { return float(frames()) / float(kSampleRate); }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
