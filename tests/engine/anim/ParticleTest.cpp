/*
 * Checks particle effects from three sides: how many particles live over time, what they add to a
 * draw list, and how they stop. Most tests pick a preset, call Play and let frames pass, then
 * compare counts and the playing and alive flags. One test covers the ripple settings that a
 * PostEffect component publishes in static render state. The last one puts an emitter between two
 * images on a canvas to check drawing order in the whole UI.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/PostEffect.h"
#include "engine/core/GameObject.h"
#include "engine/render/PostEffectState.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;

namespace {

class Particles : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        emitter = GameObject::Create("Fx")->AddComponent<ParticleEmitter>();
        // A fixed seed makes the random choices repeat from run to run.
        emitter->SetSeed(7);
    }
    ParticleEmitter* emitter = nullptr;
};

TEST_F(Particles, BurstPlaysThenEndsWhenItsParticlesDie) {
    emitter->UsePreset(ParticleEmitter::Preset::Burst);
    EXPECT_FALSE(emitter->isPlaying());
    emitter->Play();
    EXPECT_TRUE(emitter->isPlaying());
    // The whole burst exists as soon as Play returns, before any frame has run.
    EXPECT_EQ(emitter->particleCount(), 40);
    RunFor(0.3);
    EXPECT_TRUE(emitter->isPlaying());
    RunFor(1.0);
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_FALSE(emitter->isPlaying());
}

TEST_F(Particles, RateEmitsOverTheDurationAndStopLeavesParticlesToFinish) {
    emitter->UsePreset(ParticleEmitter::Preset::Confetti);
    emitter->Play();
    RunFor(1.0);
    // Confetti arrives gradually, so the count depends on where the frames fall; the tolerance of
    // 2 absorbs that.
    EXPECT_NEAR(emitter->particleCount(), 60, 2);
    emitter->Stop();
    // A plain Stop ends isPlaying at once, while IsAlive stays true as long as particles remain.
    EXPECT_FALSE(emitter->isPlaying());
    EXPECT_TRUE(emitter->IsAlive());
    const int left = emitter->particleCount();
    RunFor(0.5);
    EXPECT_LE(emitter->particleCount(), left);  // no new ones
    emitter->Clear();
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(Particles, LoopingTrailGoesOnUntilStoppedAndTimeScaleZeroFreezesIt) {
    emitter->UsePreset(ParticleEmitter::Preset::Trail);
    emitter->Play();
    RunFor(3.0);
    EXPECT_TRUE(emitter->isPlaying());
    // Taken as a value rather than a reference, so the later comparison is with the state before
    // the freeze.
    const auto before = emitter->particles();
    Time::SetTimeScale(0);
    RunFor(0.5);
    ASSERT_EQ(emitter->particles().size(), before.size());
    EXPECT_EQ(emitter->particles().front().position, before.front().position);
    Time::SetTimeScale(1);
    // Passing true also removes the live particles, unlike the plain Stop above.
    emitter->Stop(true);
    EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(Particles, DrawsOneSpritePerLiveParticleAtItsPlace) {
    emitter->UsePreset(ParticleEmitter::Preset::Cone);
    emitter->transform()->SetLocalPosition({100, -200, 0});
    emitter->Play();
    render::DrawList list;
    emitter->AppendDraw(list);
    ASSERT_EQ(int(list.commands().size()), emitter->particleCount());
    const auto& first = list.commands().front();
    EXPECT_EQ(first.kind, render::DrawCommand::Kind::Sprite);
    EXPECT_EQ(first.sprite, "fx/confetti");
    // No frame has run since Play, so the first particle is still at its origin and its transform
    // must carry the emitter's position.
    const Vector2 at = first.transform.Apply({0, 0});
    EXPECT_NEAR(at.x, 100, 1e-3);
    EXPECT_NEAR(at.y, -200, 1e-3);
}

TEST_F(Particles, DeactivatingTheObjectClearsTheEffect) {
    emitter->UsePreset(ParticleEmitter::Preset::Burst);
    emitter->Play();
    // Deactivation discards the particles at once; it does not merely pause them.
    emitter->gameObject()->SetActive(false);
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(Particles, PostEffectPublishesTheRippleWhileEnabled) {
    auto* effect = GameObject::Create("Camera")->AddComponent<PostEffect>();
    effect->SetFloat("_CenterX", 0.25f);
    effect->SetFloat("_Amount", -12);
    // The component writes its values straight to the static ripple, with no frame needed.
    EXPECT_FLOAT_EQ(render::PostEffectState::ripple.amount, -12);
    EXPECT_FLOAT_EQ(render::PostEffectState::ripple.centre.x, 0.25f);
    effect->SetFloat("_Unknown", 3);
    // An unknown property is dropped without an error and reads back as 0.
    EXPECT_EQ(effect->GetFloat("_Unknown"), 0);
    effect->SetEnabled(false);
    // The ripple is static and not part of the component, so disabling the effect has to switch it
    // off there.
    EXPECT_FALSE(render::PostEffectState::ripple.active());
}

}  // namespace

namespace {

class ParticlesOnCanvas : public korvel::test::UiFixture {};

TEST_F(ParticlesOnCanvas, TheUiDrawsAnEmitterInItsPlaceInTheTree) {
    auto& ui = engine().Service<UISystem>();
    auto* canvas = korvel::test::MakeCanvas("Canvas");
    korvel::test::MakeRect("Under", canvas, {-50, -50, 100, 100})->AddComponent<Image>();
    auto* fx = korvel::test::MakeRect("Fx", canvas, {-50, -50, 100, 100})->AddComponent<ParticleEmitter>();
    korvel::test::MakeRect("Over", canvas, {-50, -50, 100, 100})->AddComponent<Image>();
    fx->UsePreset(ParticleEmitter::Preset::Burst);
    fx->Play();
    Step();
    const auto& commands = ui.drawList().commands();
    // One command for each image plus one per particle. Index 0 is Under, the particles follow,
    // and Over comes last; its Image was given no sprite, hence the empty name below.
    ASSERT_EQ(int(commands.size()), fx->particleCount() + 2);
    EXPECT_EQ(commands[1].sprite, "fx/spark");
    EXPECT_TRUE(commands.back().sprite.empty());
    fx->Stop(true);
    Step();
    // With the particles cleared, just the two images are drawn.
    EXPECT_EQ(ui.drawList().commands().size(), 2u);
}

}  // namespace
