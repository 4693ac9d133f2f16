#pragma once
// Particles on the canvas: confetti, bursts, cones and trails. The emitter is a graphic, so the UI draws its
// particles in the object's place in the tree; AppendDraw draws them into any list.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class ParticleEmitter final : public Graphic {
public:
    enum class Preset { Confetti, Burst, Cone, Trail };

    struct Settings {
        float duration = 1;                          // seconds of emission per play
        bool loop = false;                           // emit again after each duration until stopped
        int burst = 0;                               // particles at the start of each duration
        float rate = 0;                              // particles per second while emitting
        float lifetime = 1, lifetimeJitter = 0.25f;  // seconds; jitter is a fraction
        float speed = 500, speedJitter = 0.4f;       // canvas units per second
        float direction = 90, spread = 360;          // degrees, 0 = right, 90 = up
        Vector2 area{0, 0};                          // half-size of the emitting box
        Vector2 gravity{0, -900};
        float drag = 0;                                   // fraction of speed lost per second
        float size = 24, sizeJitter = 0.4f, endSize = 1;  // endSize: factor at the end of life
        float spin = 0;                                   // degrees per second, either way
        bool fadeOut = true;
        bool worldSpace = false;  // true: particles stay where they were emitted
        std::vector<Color> colours{Color::white()};
        std::string sprite = "fx/dot";
    };

    struct Particle {
        Vector2 position, velocity;
        float age = 0, life = 1, size = 1, angle = 0, spin = 0;
        Color colour;
    };

    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter& other);

    static Settings PresetSettings(Preset preset);
    void UsePreset(Preset preset) { settings = PresetSettings(preset); }

    Settings settings;
    bool playOnAwake = false;
    /// Seeds the emitter's own random source (particles are the same run to run).
    void SetSeed(std::uint32_t seed) { random_.seed(seed); }

    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now.
    void EmitParticles(int count);
    /// From Play until Stop, or until a non-looping emitter has emitted everything and its particles are gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Steps the simulation (Update calls it with the scaled frame delta).
    void Simulate(float dt);

    /// The particles as sprite commands; `toCanvas` maps the emitter's local space to the canvas.
    void AppendDraw(render::DrawList& list, const Affine2D& toCanvas, float alpha = 1) const;
    /// The same through the emitter's own transform.
    void AppendDraw(render::DrawList& list) const;

    void Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const override;
    bool HitTest(Vector2) const override { return false; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    float Jitter(float value, float fraction);

    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float carry_ = 0;  // fractional particles owed by the rate
};

}  // namespace engine
