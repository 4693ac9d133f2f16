/*
 * Simulates playback by bookkeeping: Play stores an end time that IsPlaying compares with the
 * unscaled clock, so voices finish without any callback.
 */
#include <algorithm>
#include <limits>

#include "engine/audio/SilentBackend.h"
#include "engine/time/Time.h"

namespace engine {

VoiceId SilentBackend::Play(const ClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->frames() == 0) return 0;
    // Finished voices are dropped here, so the list stays as long as what is sounding.
    const double now = Time::unscaledTime();
    std::erase_if(voices_, [now](const Voice& v) { return v.stopped || now >= v.end; });
    // An infinite end is never reached, so a loop leaves the list only after Stop or through
    // StopAll.
    const double end = loop ? std::numeric_limits<double>::infinity() : now + clip->length();
    voices_.push_back({next_, end, volume, false});
    return next_++;
}

void SilentBackend::Stop(VoiceId voice) {
    // The entry is only marked, so VolumeOf can still answer for it until a later Play drops it.
    for (auto& v : voices_)
        if (v.id == voice) v.stopped = true;
}

bool SilentBackend::IsPlaying(VoiceId voice) const {
    const double now = Time::unscaledTime();
    for (const auto& v : voices_)
        if (v.id == voice) return !v.stopped && now < v.end;
    return false;
}

void SilentBackend::SetVolume(VoiceId voice, float volume) {
    for (auto& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void SilentBackend::StopAll() {
    // Unlike Stop, this forgets the volumes too, so VolumeOf answers -1 afterwards.
    voices_.clear();
}

std::size_t SilentBackend::playingCount() const {
    return std::size_t(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return IsPlaying(v.id); }));
}

float SilentBackend::VolumeOf(VoiceId voice) const {
    for (const auto& v : voices_)
        if (v.id == voice) return v.volume;
    return -1;
}

}  // namespace engine
