#include "engine/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180;
std::uint32_t nextSeed = 12345;

Affine2D Translate(Vector2 p) {
    return {1, 0, 0, 1, p.x, p.y};
}

Affine2D TurnAndScale(float degrees, float scale) {
    const float c = std::cos(degrees * kDegrees) * scale, s = std::sin(degrees * kDegrees) * scale;
    return {c, s, -s, c, 0, 0};
}

}  // namespace

ParticleEmitter::ParticleEmitter() : random_(nextSeed++) {
    raycastTarget = false;
}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Graphic(other), settings(other.settings), playOnAwake(other.playOnAwake), random_(nextSeed++) {}

ParticleEmitter::Settings ParticleEmitter::PresetSettings(Preset preset) {
    Settings s;
    const std::vector<Color> party = {{0.96f, 0.26f, 0.33f, 1}, {0.99f, 0.78f, 0.2f, 1},  {0.22f, 0.66f, 0.98f, 1},
                                      {0.3f, 0.85f, 0.45f, 1},  {0.72f, 0.42f, 0.98f, 1}, {1, 1, 1, 1}};
    switch (preset) {
        case Preset::Confetti:
            s.duration = 2, s.burst = 0, s.rate = 60;
            s.lifetime = 2.2f, s.speed = 380, s.direction = 90, s.spread = 70;
            s.area = {540, 0}, s.gravity = {0, -420}, s.drag = 0.6f;
            s.size = 22, s.spin = 360, s.colours = party, s.sprite = "fx/confetti", s.fadeOut = false;
            break;
        case Preset::Burst:
            s.duration = 0.5f, s.burst = 40, s.lifetime = 0.7f, s.speed = 650, s.spread = 360;
            s.gravity = {0, 0}, s.drag = 2.5f, s.size = 26, s.endSize = 0.2f;
            s.colours = {{1, 0.93f, 0.55f, 1}, {1, 1, 1, 1}}, s.sprite = "fx/spark";
            break;
        case Preset::Cone:
            s.duration = 0.6f, s.burst = 90, s.lifetime = 1.8f, s.speed = 1300, s.speedJitter = 0.5f;
            s.direction = 90, s.spread = 50, s.gravity = {0, -1400}, s.drag = 1.2f;
            s.size = 22, s.spin = 540, s.colours = party, s.sprite = "fx/confetti", s.fadeOut = true;
            break;
        case Preset::Trail:
            s.duration = 1, s.loop = true, s.rate = 70, s.lifetime = 0.45f, s.speed = 40, s.spread = 360;
            s.gravity = {0, 0}, s.size = 30, s.endSize = 0.1f, s.worldSpace = true;
            s.colours = {{1, 0.85f, 0.4f, 1}, {1, 0.6f, 0.25f, 1}}, s.sprite = "fx/dot";
            break;
    }
    return s;
}

float ParticleEmitter::Jitter(float value, float fraction) {
    std::uniform_real_distribution<float> d(-1, 1);
    return value * (1 + fraction * d(random_));
}

void ParticleEmitter::Play() {
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0;
    carry_ = 0;
    if (settings.burst > 0) EmitParticles(settings.burst);
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::EmitParticles(int count) {
    const Settings& s = settings;
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> pick(0, 1);
    const Affine2D toWorld = s.worldSpace && transform() ? transform()->localToWorld() : Affine2D{};
    for (int i = 0; i < count; ++i) {
        Particle p;
        const Vector2 local{s.area.x * unit(random_), s.area.y * unit(random_)};
        p.position = s.worldSpace ? toWorld.Apply(local) : local;
        const float angle = (s.direction + s.spread / 2 * unit(random_)) * kDegrees;
        const float speed = std::max(0.0f, Jitter(s.speed, s.speedJitter));
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.life = std::max(0.05f, Jitter(s.lifetime, s.lifetimeJitter));
        p.size = std::max(1.0f, Jitter(s.size, s.sizeJitter));
        p.angle = 360 * pick(random_);
        p.spin = s.spin * unit(random_);
        p.colour = s.colours.empty()
                       ? Color::white()
                       : s.colours[std::size_t(pick(random_) * float(s.colours.size())) % s.colours.size()];
        particles_.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    const Settings& s = settings;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * std::max(0.0f, 1 - s.drag * dt) + s.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting_) {
        if (playing_ && particles_.empty()) playing_ = false;
        return;
    }
    elapsed_ += dt;
    const float window = std::min(elapsed_, s.duration) - std::min(elapsed_ - dt, s.duration);
    carry_ += s.rate * std::max(0.0f, window);
    const int due = int(carry_);
    carry_ -= float(due);
    EmitParticles(due);
    if (elapsed_ >= s.duration) {
        if (s.loop) {
            elapsed_ = std::fmod(elapsed_, std::max(s.duration, 1e-3f));
            if (s.burst > 0) EmitParticles(s.burst);
        } else {
            emitting_ = false;
            if (particles_.empty()) playing_ = false;
        }
    }
}

void ParticleEmitter::AppendDraw(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    if (particles_.empty()) return;
    const Affine2D base = settings.worldSpace && transform() ? toCanvas * transform()->worldToLocal() : toCanvas;
    const Color tint = DrawColor(alpha);
    for (const Particle& p : particles_) {
        const float t = p.life > 0 ? p.age / p.life : 1;
        const float scale = 1 + (settings.endSize - 1) * t;
        float a = tint.a * p.colour.a;
        if (settings.fadeOut) a *= 1 - t;
        if (a <= 0.003f) continue;
        render::DrawCommand c;
        c.kind = render::DrawCommand::Kind::Sprite;
        c.sprite = settings.sprite;
        c.rect = {-p.size / 2, -p.size / 2, p.size, p.size};
        c.transform = base * Translate(p.position) * TurnAndScale(p.angle, scale);
        c.color = {p.colour.r * tint.r, p.colour.g * tint.g, p.colour.b * tint.b, a};
        list.Add(std::move(c));
    }
}

void ParticleEmitter::AppendDraw(render::DrawList& list) const {
    AppendDraw(list, transform() ? transform()->localToWorld() : Affine2D{}, 1);
}

void ParticleEmitter::Emit(render::DrawList& list, const Affine2D& toCanvas, float alpha) const {
    AppendDraw(list, toCanvas, alpha);
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    Stop(true);
}

void ParticleEmitter::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace engine
