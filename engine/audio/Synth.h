#pragma once
// Small synthesis kit for the clip book: oscillators with envelopes, filtered noise, bells and a two-formant voice,
// mixed into float tracks that are finished into samples (peak level, soft ends so nothing clicks).

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw };

struct Track {
    std::vector<float> left, right;  // right stays empty for mono
    explicit Track(float seconds, bool stereo = false);
    /// The sample frames of a track of that length.
    static std::size_t Frames(float seconds);
    bool stereo() const { return !right.empty(); }
    float seconds() const;
};

struct Note {
    float start = 0;      // seconds
    float length = 0.2f;  // seconds, envelope included
    float freq = 440;
    float freqEnd = 0;  // glide target (0 = none), exponential
    Wave wave = Wave::Sine;
    float amp = 0.5f;
    float attack = 0.005f;
    float decay = 0;    // 0: hold then release; > 0: exponential decay time constant
    float vibrato = 0;  // depth in semitones
    float vibratoRate = 5.5f;
    float pan = 0;  // -1 left .. 1 right (stereo tracks)
};

void Tone(Track& t, const Note& n);
/// A bell: inharmonic partials with their own decays.
void Bell(Track& t, float start, float freq, float amp, float decay = 0.5f, float pan = 0);
/// Noise through a band between `lowHz` and `highHz` (each glides to its *End value), shaped by attack and decay.
void Noise(Track& t, float start, float length, float lowHz, float highHz, float amp, float attack = 0.002f,
           float decay = 0.05f, float lowEnd = 0, float highEnd = 0, unsigned seed = 1, float pan = 0);
/// A voiced syllable: a saw at `pitch` (gliding to `pitchEnd`) through two formants of a vowel "a" "e" "o" "u".
void Voice(Track& t, float start, float length, float pitch, float pitchEnd, char vowel, float amp, float vibrato = 0,
           float roughness = 0);
/// Semitones above A4 as a frequency.
float Semitone(float n);

/// Scales to the peak level, fades the ends and converts to 16-bit samples (interleaved when stereo).
std::vector<std::int16_t> Pcm(const Track& t, float peak = 0.8f);

}  // namespace engine::synth
