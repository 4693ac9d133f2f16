#pragma once
// A sound in memory: 16-bit PCM at 44.1 kHz, mono or stereo (interleaved). A clip may be made lazily: its shape
// (channels, frames) is known at once and its samples are made the first time they are read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Maker = std::function<std::vector<std::int16_t>()>;

    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);
    /// A clip of `frames` sample frames whose samples `make` returns when they are first read.
    AudioClip(std::string name, int channels, std::size_t frames, Maker make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kSampleRate; }
    /// Sample frames (one value per channel each).
    std::size_t frames() const { return frames_; }
    /// Seconds.
    float length() const { return float(frames()) / float(kSampleRate); }
    /// The samples, made on the first call (from any thread; later callers wait for the first).
    const std::vector<std::int16_t>& samples() const;
    /// True once the samples exist.
    bool made() const { return made_.load(std::memory_order_acquire); }

private:
    std::string name_;
    int channels_;
    std::size_t frames_;
    mutable Maker make_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
    mutable std::vector<std::int16_t> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
