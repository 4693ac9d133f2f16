/*
 * Builds animators from clips defined in code and checks what reaches the object they sit on: the
 * current state, the sampled transform, alpha and sprite, and the end events delivered to a script
 * by method name. The fixture sets up one small state graph, and the tests move through it by
 * trigger, by direct Play or by an exit transition. Time passes either in whole engine frames,
 * through Step and RunFor, or by calling Advance on the animator, which gives exact sample points.
 * A second group checks the ready-made character reactions through the sprite they leave on an
 * Image.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterClips.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A panel script that records the clip-end callbacks it receives by name.
class Panel : public Behaviour {
public:
    // Kept in order of arrival, so a test can check the sequence as well as the number of calls.
    std::vector<std::string> calls;
    void Awake() override {
        // Each name has to match a clip's EndEvent. The lambda copies the pointer, which stays
        // valid after the loop because it points to a string literal.
        for (const char* name : {"ForwardEvent", "BackwardEvent", "AnimEvent"})
            RegisterMethod(name, [this, name](const std::string&) { calls.emplace_back(name); });
    }
};

// Idle loops without an end event, so it never adds to the recorded calls. Backward can be reached
// by trigger from Forward but not from Idle, which the waiting-trigger test relies on.
class AnimatorFixture : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = GameObject::Create("Banner");
        panel = object->AddComponent<Panel>();
        animator = object->AddComponent<Animator>();
        animator->AddState("Idle", AnimationClip("Idle", 1, true));
        // Alpha is complete at 0.25 s, halfway through the clip, while scale takes the full 0.5 s.
        // The last argument names the float parameter that multiplies this state's speed.
        animator->AddState("Forward",
                           AnimationClip("Forward", 0.5f)
                               .Track(AnimProperty::Scale, {{0, 0.9f, Ease::OutBack}, {0.5f, 1}})
                               .Track(AnimProperty::Alpha, {{0, 0}, {0.25f, 1}})
                               .EndEvent("ForwardEvent"),
                           "SpeedMultiplier");
        animator->AddState("Backward", AnimationClip("Backward", 0.4f)
                                           .Track(AnimProperty::AnchoredY, {{0, 0}, {0.4f, -300}})
                                           .EndEvent("BackwardEvent"));
        animator->AddTriggerTransition("", "Forward", "Forward");
        animator->AddTriggerTransition("Forward", "Backward", "Backward");
        animator->SetDefaultState("Idle");
        Step();
    }
    GameObject* object = nullptr;
    Panel* panel = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorFixture, TriggerPlaysTheClipAndItsEndCallsTheComponent) {
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Forward");
    Step();
    EXPECT_EQ(animator->currentState(), "Forward");
    EXPECT_TRUE(panel->calls.empty());
    // Longer than the 0.5 s clip, so the end is passed once. The clip does not loop, so one event
    // is expected.
    RunFor(0.6);
    EXPECT_EQ(panel->calls, std::vector<std::string>{"ForwardEvent"});
    EXPECT_FLOAT_EQ(object->transform()->localScale().x, 1);
    // The fixture adds no CanvasGroup, so the alpha track must have provided one by now.
    EXPECT_FLOAT_EQ(object->GetComponent<CanvasGroup>()->alpha(), 1);

    // Forward is still the current state after its clip has ended, and that is what lets this
    // trigger find its transition.
    animator->SetTrigger("Backward");
    RunFor(0.5);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"ForwardEvent", "BackwardEvent"}));
    EXPECT_FLOAT_EQ(object->transform()->anchoredPosition().y, -300);
}

TEST_F(AnimatorFixture, KeyframesAreSampledBetweenKeys) {
    animator->Play("Forward");
    // Play applies the keys at time zero itself, before any frame has run.
    EXPECT_FLOAT_EQ(object->GetComponent<CanvasGroup>()->alpha(), 0);
    // 0.125 s is half of the 0 to 0.25 s alpha segment, so linear sampling gives 0.5.
    animator->Advance(0.125f);
    EXPECT_NEAR(object->GetComponent<CanvasGroup>()->alpha(), 0.5f, 1e-4);
}

TEST_F(AnimatorFixture, SpeedParameterScalesTheState) {
    animator->SetFloat("SpeedMultiplier", 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("SpeedMultiplier")), 0.25f);
    animator->Play("Forward");
    // One second at speed 0.25 is 0.25 s of clip time, half of the 0.5 s clip. The other half then
    // plays at speed 1 within the next 0.3 s.
    RunFor(1.0);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.05f);
    EXPECT_TRUE(panel->calls.empty());
    animator->SetFloat("SpeedMultiplier", 1);
    RunFor(0.3);
    EXPECT_EQ(panel->calls.size(), 1u);
}

TEST_F(AnimatorFixture, AnUnusedTriggerWaitsUntilAStateTakesIt) {
    animator->SetTrigger("Backward");  // Idle has no way out on it
    RunFor(0.2);
    EXPECT_EQ(animator->currentState(), "Idle");
    // The trigger set during Idle is still pending, so the next frame leaves Forward at once.
    animator->Play("Forward");
    Step();
    EXPECT_EQ(animator->currentState(), "Backward");
    animator->ResetTrigger("Forward");
}

// Each hold lasts 1 s, twice the clip's length, so a clip that kept moving would have sent its
// event.
TEST_F(AnimatorFixture, DisabledPausedOrFrozenAnimatorsStandStill) {
    animator->Play("Forward");
    animator->SetEnabled(false);
    RunFor(1.0);
    EXPECT_TRUE(panel->calls.empty());
    animator->SetEnabled(true);
    animator->Pause();
    RunFor(1.0);
    EXPECT_TRUE(panel->calls.empty());
    animator->Resume();
    Time::SetTimeScale(0);
    RunFor(1.0);
    EXPECT_TRUE(panel->calls.empty());
    // The time scale is still zero here, so the clip can finish on unscaled time alone.
    animator->updateUnscaled = true;
    RunFor(0.6);
    EXPECT_EQ(panel->calls.size(), 1u);
}

TEST_F(AnimatorFixture, LoopingClipsSendTheirEventEveryCycleAndExitTransitionsFollowEnds) {
    animator->AddState("Pulse", AnimationClip("Pulse", 0.25f, true).EndEvent("AnimEvent"));
    animator->AddState("Done", AnimationClip("Done", 1));
    animator->AddExitTransition("Backward", "Done");
    animator->Play("Pulse");
    // Cycles end at 0.25, 0.5, 0.75 and 1.0 s. The extra 0.02 s keeps the fourth end clear of the
    // last frame's edge, and a fifth would need 1.25 s.
    RunFor(1.02);
    EXPECT_EQ(panel->calls.size(), 4u);
    animator->Play("Backward");
    RunFor(0.5);
    EXPECT_EQ(animator->currentState(), "Done");
    // Leaving through the exit transition does not swallow the ended clip's event. Done has no
    // event that could follow it.
    EXPECT_EQ(panel->calls.back(), "BackwardEvent");
}

TEST_F(AnimatorFixture, PlayingAnUnknownStateChangesNothing) {
    animator->Play("AvatarGlowAnim");
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorFixture, PerFrameCallbackSeesNormalizedTime) {
    // No normalized time is negative, so reading 0 after Play proves that the callback ran.
    float last = -1;
    animator->AddState("Glow", AnimationClip("Glow", 1).OnFrame([&](GameObject&, float, float n) { last = n; }));
    animator->Play("Glow");
    EXPECT_FLOAT_EQ(last, 0);
    animator->Advance(0.5f);
    EXPECT_FLOAT_EQ(last, 0.5f);
}

}  // namespace

namespace {

class Characters : public korvel::test::EngineFixture {};

TEST_F(Characters, ReactionTriggersShowTheirPictureThenIdleAgain) {
    auto* avatar = GameObject::Create("Avatar");
    auto* image = avatar->AddComponent<Image>();
    auto* animator = avatar->AddComponent<Animator>();
    CharacterClips::Build(*animator, 3);
    // Build already shows the idle picture, with no frame in between.
    EXPECT_EQ(image->sprite, "char/3/idle");
    animator->SetTrigger("laughing");
    Step();
    EXPECT_EQ(animator->currentState(), "laughing");
    EXPECT_EQ(image->sprite, "char/3/laughing");
    RunFor(CharacterClips::kReactionSeconds + 0.1);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_EQ(image->sprite, "char/3/idle");
    EXPECT_FLOAT_EQ(avatar->transform()->localRotation(), 0);

    // Building again replaces the pictures behind the same trigger names.
    CharacterClips::Build(*animator, 5);  // another character on the same animator
    animator->SetTrigger("surprise");
    Step();
    EXPECT_EQ(image->sprite, "char/5/surprise");
}

}  // namespace
