/*
 * Builds sounds by adding generated samples into float tracks and turning the sum into 16-bit PCM.
 * Tone, Noise and Voice work frame by frame: a source sample is shaped by Envelope and mixed in
 * through Add, while Bell stacks several Tones. Layers sum without limiting, so a track may exceed
 * full scale until Pcm, called last, scales the whole by its loudest sample. Amplitudes therefore
 * set the balance between layers, not the final loudness.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr float kTau = 2 * std::numbers::pi_v<float>;

float Osc(Wave w, float phase) {
    // Only the fraction of the phase counts, so callers may let it grow: 2.25 reads as 0.25, a
    // sine's crest.
    const float x = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTau * x);
        case Wave::Triangle:
            return 4 * std::abs(x - 0.5f) - 1;
        case Wave::Square:
            return x < 0.5f ? 0.6f : -0.6f;
        case Wave::Saw:
            return (2 * x - 1) * 0.7f;
    }
    return 0;
}

void Add(Track& t, std::size_t i, float v, float pan) {
    // Frames past the end are dropped, so a note may outlast its track.
    if (i >= t.left.size()) return;
    if (!t.stereo()) {
        t.left[i] += v;
        return;
    }
    // The centre leaves both sides at full level and panning only lowers the far one: 0.5 gives
    // left 0.5, right 1.
    t.left[i] += v * std::min(1.0f, 1 - pan);
    t.right[i] += v * std::min(1.0f, 1 + pan);
}

// A resonant band-pass (RBJ biquad, constant peak gain).
struct BandPass {
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(float freq, float q) {
        const float w = kTau * std::clamp(freq, 20.0f, kRate * 0.45f) / kRate;
        const float alpha = std::sin(w) / (2 * q);
        const float a0 = 1 + alpha;
        b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

float Envelope(float t, float length, float attack, float decay) {
    if (t < 0 || t >= length) return 0;
    // The release takes 0.03 s, or 30% of a short note: one of 0.05 s fades over its last 0.015 s.
    const float release = std::min(0.03f, length * 0.3f);
    float e = t < attack ? t / attack : 1;
    // Decay counts from the end of the attack, so the exponent is zero until then.
    if (decay > 0) e *= std::exp(-(t - std::min(t, attack)) / decay);
    if (t > length - release) e *= (length - t) / release;
    return e;
}

}  // namespace

std::size_t Track::Frames(float seconds) {
    return std::size_t(seconds * kRate);
}

Track::Track(float seconds, bool stereo) : left(Frames(seconds), 0.0f) {
    if (stereo) right.assign(left.size(), 0.0f);
}

float Track::seconds() const {
    return float(left.size()) / kRate;
}

float Semitone(float n) {
    return 440.0f * std::pow(2.0f, n / 12.0f);
}

void Tone(Track& t, const Note& n) {
    const std::size_t first = std::size_t(n.start * kRate), count = std::size_t(n.length * kRate);
    double phase = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const float time = float(k) / kRate;
        const float progress = time / n.length;
        float f = n.freqEnd > 0 ? n.freq * std::pow(n.freqEnd / n.freq, progress) : n.freq;
        if (n.vibrato > 0) f *= std::pow(2.0f, n.vibrato / 12 * std::sin(kTau * n.vibratoRate * time));
        // Summing the phase step by step keeps the wave continuous while glide and vibrato change
        // the frequency; frequency times time would jump.
        phase += double(f / kRate);
        Add(t, first + k, Osc(n.wave, float(phase)) * n.amp * Envelope(time, n.length, n.attack, n.decay), n.pan);
    }
}

void Bell(Track& t, float start, float freq, float amp, float decay, float pan) {
    static const float ratios[] = {1.0f, 2.0f, 2.76f, 5.4f};
    static const float levels[] = {1.0f, 0.45f, 0.25f, 0.1f};
    for (int i = 0; i < 4; ++i) {
        Note n;
        n.start = start;
        n.freq = freq * ratios[i];
        n.amp = amp * levels[i];
        // Higher partials die faster: a decay of 0.6 gives 0.6, 0.3, 0.2 and 0.15 s.
        n.decay = decay / float(i + 1);
        n.length = std::min(decay * 4, 2.5f);
        n.attack = 0.002f;
        n.pan = pan;
        Tone(t, n);
    }
}

void Noise(Track& t, float start, float length, float lowHz, float highHz, float amp, float attack, float decay,
           float lowEnd, float highEnd, unsigned seed, float pan) {
    const std::size_t first = std::size_t(start * kRate), count = std::size_t(length * kRate);
    // The + 1 gives seed 0 a non-zero state, as xor-shift would stay at zero forever. Equal seeds
    // repeat the same noise.
    unsigned state = seed * 2654435761U + 1;
    BandPass band;
    for (std::size_t k = 0; k < count; ++k) {
        const float time = float(k) / kRate, progress = time / length;
        // Coefficients follow the glide every 64 frames, which spares the trigonometry per sample;
        // the filter's history carries over.
        if (k % 64 == 0) {
            const float lo = lowEnd > 0 ? lowHz * std::pow(lowEnd / lowHz, progress) : lowHz;
            const float hi = highEnd > 0 ? highHz * std::pow(highEnd / highHz, progress) : highHz;
            const float centre = std::sqrt(lo * hi);
            // Q is centre over bandwidth: 400 to 1600 Hz gives centre 800 and Q 0.67. The floors
            // cover very wide bands and edges that meet or cross.
            band.Set(centre, std::max(0.3f, centre / std::max(hi - lo, 1.0f)));
        }
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        const float white = float(state & 0xffff) / 32768.0f - 1;
        Add(t, first + k, band.Run(white) * amp * 2 * Envelope(time, length, attack, decay), pan);
    }
}

void Voice(Track& t, float start, float length, float pitch, float pitchEnd, char vowel, float amp, float vibrato,
           float roughness) {
    struct Formants {
        float f1, f2;
    };
    // 'a' and unlisted vowels keep these values.
    Formants f{800, 1200};
    if (vowel == 'e') f = {500, 1800};
    if (vowel == 'o') f = {500, 900};
    if (vowel == 'u') f = {350, 700};
    if (vowel == 'i') f = {300, 2300};
    const std::size_t first = std::size_t(start * kRate), count = std::size_t(length * kRate);
    BandPass one, two;
    one.Set(f.f1, 6);
    two.Set(f.f2, 8);
    double phase = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const float time = float(k) / kRate, progress = time / length;
        float p = pitchEnd > 0 ? pitch * std::pow(pitchEnd / pitch, progress) : pitch;
        if (vibrato > 0) p *= std::pow(2.0f, vibrato / 12 * std::sin(kTau * 5.5f * time));
        phase += double(p / kRate);
        const float x = float(phase - std::floor(phase));
        float source = 2 * x - 1;
        // Roughness modulates loudness 31 times a second: 0.4 swings it between 1 and 0.6.
        if (roughness > 0) source *= 1 - roughness * 0.5f * (1 + std::sin(kTau * 31 * time));
        const float v = one.Run(source) * 1.0f + two.Run(source) * 0.6f;
        Add(t, first + k, v * amp * 3 * Envelope(time, length, 0.03f, 0), 0);
    }
}

std::vector<std::int16_t> Pcm(const Track& t, float peak) {
    // The tiny floor avoids dividing by zero on a silent track. Both sides share one peak, which
    // preserves the panning.
    float top = 1e-6f;
    for (float v : t.left) top = std::max(top, std::abs(v));
    for (float v : t.right) top = std::max(top, std::abs(v));
    const float gain = peak / top;
    const std::size_t n = t.left.size();
    // At most a quarter of the track, so the two fades cannot overlap. Under 4 frames it is 0 and
    // neither division below runs.
    const std::size_t fade = std::min<std::size_t>(std::size_t(0.004f * kRate), n / 4);
    auto shape = [&](std::size_t i) {
        float g = gain;
        if (i < fade) g *= float(i) / float(fade);
        if (i + fade >= n) g *= float(n - 1 - i) / float(fade);
        return g;
    };
    const int channels = t.stereo() ? 2 : 1;
    std::vector<std::int16_t> pcm;
    pcm.reserve(n * std::size_t(channels));
    auto to16 = [](float v) { return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
    for (std::size_t i = 0; i < n; ++i) {
        const float g = shape(i);
        pcm.push_back(to16(t.left[i] * g));
        if (channels == 2) pcm.push_back(to16(t.right[i] * g));
    }
    return pcm;
}

}  // namespace engine::synth
