/*
 * Checks single tweens: their end values, easing, loops, callbacks, control calls and life span.
 * Each test builds tweens through the tween functions, advances the engine by fixed steps with
 * Run, and then looks at the moved object or at counters raised by callbacks. Building does not
 * change the value; the first step does, unless a call such as Complete applies it at once. A
 * Tween is a handle that may outlive the tween it names, and many tests check what it reports
 * after the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTargets.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using korvel::test::Swatch;
using korvel::test::Tint;

namespace {

constexpr float kDt = 0.125f;  // exact in binary, so timings add up without rounding

class TweenTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("Box");
        t = go->transform();
    }
    void Run(double seconds) { RunFor(seconds, kDt); }

    GameObject* go = nullptr;
    Transform* t = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, EachKindReachesItsEndValueAndCompletesOnce) {
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition({100, 0, 0});
    // The parent is shifted and turned, so the child's world and local values differ and a tween
    // mixing them up would miss its target.
    parent->transform()->SetLocalRotation(90);
    auto* child = GameObject::Create("Child", parent);
    Transform* c = child->transform();
    auto* swatch = go->AddComponent<Swatch>();
    auto* tint = go->AddComponent<Tint>();
    float value = 0;
    Vector2 v2;
    Color col = Color::black();

    // make is a function so that a tween is built only when its case comes up; built with the
    // table, they would all run at the same time. reached is asked after the last frame.
    struct Case {
        const char* name;
        std::function<Tween()> make;
        std::function<bool()> reached;
    };
    // The cases share a few objects, so each starts from whatever an earlier one left. Most
    // compare exactly, since a tween ends on the very value it was given; the child's world
    // position and rotation go through the parent's transform and get a small tolerance.
    const Case cases[] = {
        {"move world",
         [&] {
             return tween::MoveWorld(c, {10, 20, 0}, 0.5f);
         },
         [&] {
             return (c->position() - Vector3{10, 20, 0}).magnitude() < 1e-3f;
         }},
        {"move world x", [&] { return tween::MoveWorldX(t, 7, 0.5f); }, [&] { return t->position().x == 7; }},
        {"move world y", [&] { return tween::MoveWorldY(t, -7, 0.5f); }, [&] { return t->position().y == -7; }},
        {"move local",
         [&] {
             return tween::MoveLocal(c, {1, 2, 3}, 0.5f);
         },
         [&] {
             return c->localPosition() == Vector3{1, 2, 3};
         }},
        {"move local x", [&] { return tween::MoveLocalX(c, 350, 0.5f); }, [&] { return c->localPosition().x == 350; }},
        {"move local y", [&] { return tween::MoveLocalY(c, -80, 0.5f); }, [&] { return c->localPosition().y == -80; }},
        {"move anchored",
         [&] {
             return tween::MoveAnchored(t, {0, 55}, 0.25f);
         },
         [&] {
             return t->anchoredPosition() == Vector2{0, 55};
         }},
        {"move anchored x", [&] { return tween::MoveAnchoredX(t, 12, 0.25f); },
         [&] { return t->anchoredPosition().x == 12; }},
        {"move anchored y", [&] { return tween::MoveAnchoredY(t, -7, 0.25f); },
         [&] { return t->anchoredPosition().y == -7; }},
        {"scale vector",
         [&] {
             return tween::Scale(t, {0.9f, 0.9f, 1}, 0.3f);
         },
         [&] {
             return t->localScale() == Vector3{0.9f, 0.9f, 1};
         }},
        {"scale uniform", [&] { return tween::Scale(t, 1.15f, 0.25f); },
         [&] {
             return t->localScale() == Vector3{1.15f, 1.15f, 1.15f};
         }},
        {"scale x", [&] { return tween::ScaleX(t, 0, 0.25f); }, [&] { return t->localScale().x == 0; }},
        {"scale y", [&] { return tween::ScaleY(t, 2, 0.25f); }, [&] { return t->localScale().y == 2; }},
        {"rotate local", [&] { return tween::Rotate(t, -180, 4); }, [&] { return t->localRotation() == -180; }},
        {"rotate world", [&] { return tween::RotateWorld(c, 0, 0.5f); },
         [&] { return std::fabs(c->rotation()) < 1e-4f; }},
        {"fade alpha", [&] { return tween::Fade(swatch, 0.5f, 0.3f); }, [&] { return swatch->alpha() == 0.5f; }},
        {"fade colour alpha", [&] { return tween::Fade(tint, 0, 0.35f); },
         [&] {
             // Only the alpha goes to 0; the red of the starting colour stays.
             return tint->color() == Color{1, 0, 0, 0};
         }},
        {"colour",
         [&] {
             return tween::ColorTo(swatch, Color{0.2f, 0.4f, 0.6f, 1}, 0.5f);
         },
         [&] {
             return swatch->color() == Color{0.2f, 0.4f, 0.6f, 1};
         }},
        {"fill amount", [&] { return tween::FillAmount(swatch, 0, 1); }, [&] { return swatch->fillAmount() == 0; }},
        {"float value", [&] { return tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f); },
         [&] { return value == 1; }},
        {"vector2 value",
         [&] {
             return tween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{3, 4}, 0.5f);
         },
         [&] {
             return v2 == Vector2{3, 4};
         }},
        {"colour value", [&] { return tween::To([&] { return col; }, [&](Color v) { col = v; }, Color::red(), 0.5f); },
         [&] { return col == Color::red(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        int completed = 0, updates = 0;
        Tween tw = k.make().OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
        EXPECT_TRUE(tw.IsPlaying());
        // Rounded up to whole frames: 0.3 seconds at 0.125 a frame is 2.4, so the tween ends in
        // its third frame.
        const int frames = static_cast<int>(std::ceil(tw.Duration() / kDt));
        Run(frames * kDt);
        EXPECT_TRUE(k.reached());
        EXPECT_EQ(completed, 1);
        // The completing frame also counts as an update, which makes exactly one update a frame.
        EXPECT_EQ(updates, frames);
        EXPECT_FALSE(tw.IsActive());
        // More time passes to show that completion is not reported a second time.
        Run(0.5);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, MovesFollowTheDefaultEaseOrTheChosenOne) {
    tween::MoveAnchoredX(t, 100, 1);
    Run(0.5);
    // Computed from the default ease itself, so the check follows the constant if that changes.
    EXPECT_NEAR(t->anchoredPosition().x, 100 * Evaluate(kDefaultEase, 0.5f), 1e-3);
    auto* other = GameObject::Create("Other")->transform();
    tween::MoveAnchoredX(other, 100, 1).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_NEAR(other->anchoredPosition().x, 25, 1e-3);
    auto* curved = GameObject::Create("Curved")->transform();
    tween::MoveAnchoredX(curved, 100, 1).SetEase([](float p) { return p * p * p; });
    Run(0.5);
    // A function can stand in for a named curve: 0.5 cubed is 0.125, or 12.5 of 100.
    EXPECT_NEAR(curved->anchoredPosition().x, 12.5f, 1e-3);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheTweenStartsAfterItsDelay) {
    t->SetAnchoredPosition({0, 0});
    Tween tw = tween::MoveAnchoredY(t, 55, 0.5f).SetDelay(1).SetEase(Ease::Linear);
    Run(0.5);
    t->SetAnchoredPosition({0, 5});  // moved by someone else before the delay ran out
    Run(0.5);
    // The delay ends exactly here, so the value set from outside is still untouched and no time of
    // the tween itself has passed.
    EXPECT_EQ(t->anchoredPosition().y, 5);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_EQ(tw.Elapsed(), 0);
    Run(0.25);
    // Half of the way from 5, the value found at the start, to 55: 5 + 25 = 30. Reading the start
    // when the tween was built would give 27.5.
    EXPECT_NEAR(t->anchoredPosition().y, 30, 1e-4);
    EXPECT_FLOAT_EQ(tw.Elapsed(), 0.25f);
    // Neither the elapsed time nor the duration includes the delay.
    EXPECT_FLOAT_EQ(tw.Duration(), 0.5f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementalWithAStepCallbackPerLoop) {
    struct Case {
        LoopType type;
        std::vector<float> afterEachLoop;
    };
    // Restart jumps back to 0 for every loop, Yoyo turns round, and Incremental starts each loop
    // where the last one ended.
    const Case cases[] = {
        {LoopType::Restart, {10, 10, 10}},
        {LoopType::Yoyo, {10, 0, 10}},
        {LoopType::Incremental, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float value = 0;
        int steps = 0, completes = 0;
        Tween tw = tween::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f)
                       .SetLoops(3, c.type)
                       .SetEase(Ease::Linear)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        for (int loop = 0; loop < 3; ++loop) {
            Run(0.25);
            Run(0.25);
            // Exactly on the border between two loops the value is the end of the finished one, so
            // Restart shows 10 and not 0.
            EXPECT_FLOAT_EQ(value, c.afterEachLoop[loop]) << "loop " << loop;
            EXPECT_EQ(steps, loop + 1);
        }
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, YoyoHalfWayBackAndRestartBeginsAgainFromTheStart) {
    float yoyo = 0, restart = 0;
    tween::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 10.0f, 1)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::Linear);
    tween::To([&] { return restart; }, [&](float v) { restart = v; }, 10.0f, 1)
        .SetLoops(2, LoopType::Restart)
        .SetEase(Ease::Linear);
    Run(1.25);
    // A quarter into the second loop, Yoyo has come down from 10 by 2.5, while Restart has climbed
    // to 2.5 again.
    EXPECT_FLOAT_EQ(yoyo, 7.5f);
    EXPECT_FLOAT_EQ(restart, 2.5f);
}

TEST_F(TweenTest, EndlessRelativeIncrementalRotationKeepsAddingUp) {
    t->SetLocalRotation(30);
    int loops = 0;
    Tween tw = tween::Rotate(t, 5, 0.25f)
                   .SetRelative()
                   .SetLoops(-1, LoopType::Incremental)
                   .SetEase(Ease::Linear)
                   .OnStepComplete([&] { ++loops; });
    Run(2.5);
    // 2.5 seconds hold ten loops of 0.25, each adding 5 degrees to the 30 at the start.
    EXPECT_NEAR(t->localRotation(), 30 + 50, 1e-3);
    EXPECT_EQ(loops, 10);
    EXPECT_TRUE(std::isinf(tw.Duration()));
    // Passing false leaves the loops out and gives the length of one pass.
    EXPECT_FLOAT_EQ(tw.Duration(false), 0.25f);
    tw.Complete();  // endless loops cannot complete
    EXPECT_TRUE(tw.IsPlaying());
    auto* spinner = GameObject::Create("Rays")->transform();
    tween::Rotate(spinner, 360, 0.5f).SetRelative().SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear);
    Run(1.25);
    // 1.25 seconds are two and a half turns, and the angle keeps counting past 360.
    EXPECT_NEAR(spinner->localRotation(), 900, 1e-2);  // a full turn each half second, never back
}

TEST_F(TweenTest, RelativeMovesByAnOffsetAndRotationTakesTheShortWay) {
    t->SetAnchoredPosition({10, 10});
    tween::MoveAnchored(t, {5, -5}, 0.5f).SetRelative();
    Run(0.5);
    // The given value is an offset here: 10 + 5 and 10 - 5.
    EXPECT_EQ(t->anchoredPosition(), (Vector2{15, 5}));

    auto* r = GameObject::Create("Fan")->transform();
    r->SetLocalRotation(350);
    tween::Rotate(r, 10, 1).SetEase(Ease::Linear);
    Run(0.5);
    // The short way from 350 to 10 is 20 degrees, so half of it lies on the full turn. The
    // remainder accepts that as either 0 or 360.
    EXPECT_NEAR(std::remainder(r->localRotation(), 360.0f), 0, 1e-3);  // through 0, not back through 180
    Run(0.5);
    // The end is the 10 that was asked for and not an equal angle such as 370.
    EXPECT_FLOAT_EQ(r->localRotation(), 10);
}

TEST_F(TweenTest, KillRunsNoCallbacksButKillCompletingJumpsToTheEnd) {
    std::vector<std::string> log;
    auto hooks = [&](Tween tw, const std::string& name) {
        // The name is captured by value because the callbacks run after this helper has returned;
        // the log lives in the test and is taken by reference.
        return tw.OnComplete([&log, name] { log.push_back(name + " complete"); })
            .OnKill([&log, name] { log.push_back(name + " kill"); })
            .OnUpdate([&log, name] { log.push_back(name + " update"); });
    };
    Tween plain = hooks(tween::MoveAnchoredX(t, 100, 1), "plain");
    auto* other = GameObject::Create("Other")->transform();
    Tween completing = hooks(tween::MoveAnchoredX(other, 100, 1), "completing");
    plain.Kill();
    completing.Kill(true);
    // Nothing from the plain kill, not even its OnKill. Killing with true applies the end value
    // first and then runs update, complete and kill in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"completing update", "completing complete", "completing kill"}));
    EXPECT_EQ(other->anchoredPosition().x, 100);
    EXPECT_FALSE(plain.IsActive());
    EXPECT_FALSE(completing.IsActive());
    Run(1);
    // Killed before its first step, the plain tween has not moved its object.
    EXPECT_EQ(t->anchoredPosition().x, 0);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, CompleteAppliesTheEndAtOnceEvenDuringTheDelay) {
    int completes = 0;
    Tween tw = tween::Scale(t, 2, 1).SetDelay(5).OnComplete([&] { ++completes; });
    // The five seconds of delay are skipped as well, and the end value is there without a step.
    tw.Complete();
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, AHandleToAnEndedTweenIsSafeToUse) {
    Tween none;
    Tween ended = tween::Scale(t, 2, 0.25f);
    Run(0.25);
    // One handle was never given a tween and the other's tween has finished; both must ignore
    // every call and report neutral values.
    for (Tween* h : {&none, &ended}) {
        // The callback would fail the test, so it also proves that Complete and Kill(true) below
        // do not reach it.
        h->SetEase(Ease::OutBack).SetDelay(1).SetLoops(2).SetId("x").OnComplete([] { FAIL(); });
        h->Pause().Play().PlayBackwards().Restart().Rewind();
        h->Complete();
        h->Kill(true);
        EXPECT_FALSE(h->IsActive());
        EXPECT_FALSE(h->IsPlaying());
        EXPECT_FALSE(h->IsComplete());
        EXPECT_EQ(h->Elapsed(), 0);
        EXPECT_EQ(h->Duration(), 0);
    }
    Run(1);
    // Still the result of the first run: Restart and Rewind did not revive the finished tween.
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, KillByIdAndByTargetTouchOnlyTheirTweens) {
    auto* glow = GameObject::Create("Glow")->transform();
    auto* other = GameObject::Create("Other")->transform();
    tween::Rotate(glow, 90, 1).SetId("GlowRotationID");
    tween::Scale(glow, 2, 1);
    tween::Scale(other, 2, 1).SetId("GlowRotationID");
    tween::Scale(t, 3, 1);
    tween::MoveAnchoredX(t, 3, 1);
    EXPECT_TRUE(tween::IsTweening(t));
    // The id spans targets: the rotation of glow and the scale of other go, while the scale of
    // glow, which has no id, stays.
    EXPECT_EQ(tween::KillById("GlowRotationID"), 2);
    // Counts the tweens it ended, here the scale and the move on the same transform.
    EXPECT_EQ(tween::Kill(t), 2);
    EXPECT_FALSE(tween::IsTweening(t));
    EXPECT_TRUE(tween::IsTweening(glow));
    EXPECT_EQ(tween::KillById("nothing"), 0);
    Run(1);
    // No step ran before the kill, so the rotation is still at its start.
    EXPECT_EQ(glow->localRotation(), 0);
    EXPECT_EQ(glow->localScale().x, 2);
    EXPECT_EQ(other->localScale().x, 1);
    EXPECT_EQ(t->localScale().x, 1);

    int completes = 0;
    tween::Scale(t, 4, 1).OnComplete([&] { ++completes; });
    // With true the tweens are completed before they end, so the scale jumps to 4 and OnComplete
    // runs.
    EXPECT_EQ(tween::KillTweensOf(t, true), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->localScale().x, 4);
    tween::Scale(t, 5, 1);
    tween::DelayedCall(1, [] {});
    // The scale and the delayed call; a delayed call is a tween too and counts as one.
    EXPECT_EQ(tween::KillAll(), 2);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    int calls = 0;
    auto* swatch = go->AddComponent<Swatch>();
    Tween move = tween::MoveAnchoredX(t, 100, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Tween fade = tween::Fade(swatch, 0, 1).OnComplete([&] { ++calls; });
    float value = 0;
    // A value tween works on plain functions and has no object by itself, so SetTarget ties its
    // life to go.
    Tween free = tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1).SetTarget(go);
    Run(0.5);
    Object::DestroyImmediate(go);
    // The pointer would dangle from here on.
    go = nullptr;
    Run(1);
    // Losing the target is neither a completion nor a kill, so OnKill stays silent too.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(free.IsActive());
    // The value stopped part of the way, which shows that the setter was not called to the end.
    EXPECT_LT(value, 1);
}

TEST_F(TweenTest, SetTargetNamesTheOwnerOfAFreeValueButAMoveStaysWithWhatItMoves) {
    auto* panel = GameObject::Create("Panel");
    float value = 0;
    tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1).SetTarget(panel).SetEase(Ease::Linear);
    panel->SetActive(false);
    Run(0.5);
    EXPECT_EQ(value, 0);  // waits with its owner
    EXPECT_TRUE(tween::IsTweening(panel));

    auto* mover = GameObject::Create("Mover");
    tween::MoveAnchoredX(mover->transform(), 100, 1).SetTarget(panel);
    // The target used for lookups is now the panel, so asking about the moved transform finds
    // nothing.
    EXPECT_FALSE(tween::IsTweening(mover->transform()));
    Run(0.5);
    EXPECT_GT(mover->transform()->anchoredPosition().x, 0);  // the inactive panel does not hold it
    // Both tweens name the panel as their target, the value one and the move.
    EXPECT_EQ(tween::KillTweensOf(panel), 2);
}

// A plain TEST without the engine fixture. The builders then return handles that name nothing, and
// the control calls on them have no effect.
TEST(TweenWithoutEngine, BuildersMakeNothingAndHandlesStaySafe) {
    Tween t = tween::DelayedCall(1, [] {});
    Sequence s = Sequence{}.AppendInterval(1).Append(t);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    t.Kill(true);
    s.Complete();
    EXPECT_EQ(tween::KillAll(), 0);
}

TEST_F(TweenTest, ATweenWaitsWhileItsObjectIsInactive) {
    auto* parent = GameObject::Create("Panel");
    auto* child = GameObject::Create("Child", parent);
    Tween tw = tween::MoveAnchoredX(child->transform(), 100, 1).SetEase(Ease::Linear);
    Run(0.25);
    parent->SetActive(false);
    // Only the parent is switched off, which makes the child inactive in the hierarchy. These two
    // seconds do not count for the tween, but it still reports that it is playing.
    Run(2);
    EXPECT_FLOAT_EQ(child->transform()->anchoredPosition().x, 25);
    EXPECT_TRUE(tw.IsPlaying());
    parent->SetActive(true);
    // The remaining 0.75 seconds finish the move from 25 without a jump.
    Run(0.75);
    EXPECT_FLOAT_EQ(child->transform()->anchoredPosition().x, 100);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    auto* other = GameObject::Create("Other")->transform();
    int called = 0;
    tween::MoveAnchoredX(t, 100, 1);
    // SetUpdate(true) puts this tween on unscaled time, so it finishes during the frozen second.
    tween::MoveAnchoredX(other, 100, 1).SetUpdate(true);
    tween::DelayedCall(0, [&] { ++called; });
    Time::SetTimeScale(0);
    Run(1);
    EXPECT_EQ(t->anchoredPosition().x, 0);
    EXPECT_EQ(other->anchoredPosition().x, 100);
    // Even a call with no delay needs scaled time to move on before it fires.
    EXPECT_EQ(called, 0);
    Time::SetTimeScale(0.5f);
    // Two seconds at half speed are the one second the scaled tween needs.
    Run(2);
    EXPECT_EQ(t->anchoredPosition().x, 100);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, AZeroLengthTweenAppliesOnTheNextFrameAndRunsItsCallbacks) {
    int completes = 0, steps = 0;
    tween::ScaleX(t, 0.2f, 0).OnComplete([&] { ++completes; }).OnStepComplete([&] { ++steps; });
    // Having no length does not make it instant: the value changes in a step, not while building.
    EXPECT_EQ(t->localScale().x, 1);
    Step(kDt);
    EXPECT_FLOAT_EQ(t->localScale().x, 0.2f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 1);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTimeAndCanBeCancelled) {
    int fired = 0, cancelled = 0;
    Tween call = tween::DelayedCall(0.5f, [&] { ++fired; });
    Tween cancel = tween::DelayedCall(0.5f, [&] { ++cancelled; });
    // 0.375 is one step short of the 0.5 the call waits for.
    Run(0.375);
    EXPECT_EQ(fired, 0);
    cancel.Kill();
    Run(0.25);
    EXPECT_EQ(fired, 1);
    // Killed before its time, a delayed call does not fire late or on the way out.
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(call.IsActive());
}

TEST_F(TweenTest, ADelayedCallOrSequenceBoundAtBirthDiesWithItsTarget) {
    int calls = 0;
    auto* keep = GameObject::Create("Keep");
    // Each callback adds its own power of ten, so the sum tells exactly which ones ran.
    tween::DelayedCall(go, 0.5f, [&] { calls += 1; });
    Sequence::Create(go).AppendInterval(0.5f).AppendCallback([&] { calls += 10; });
    tween::DelayedCall(keep, 0.5f, [&] { calls += 100; });
    Sequence::Create(keep).AppendInterval(0.5f).AppendCallback([&] { calls += 1000; });
    Run(0.25);
    Object::DestroyImmediate(go);
    go = nullptr;
    Run(0.5);
    // 100 and 1000, the two bound to the object that is still there.
    EXPECT_EQ(calls, 1100);
}

TEST_F(TweenTest, PauseRestartRewindAndPlayBackwards) {
    int rewinds = 0;
    Tween tw = tween::MoveAnchoredX(t, 100, 1).SetEase(Ease::Linear).SetAutoKill(false).OnRewind([&] { ++rewinds; });
    Run(0.5);
    tw.Pause();
    // Paused time is not made up for later: the value stays at 50 and Play goes on from there.
    Run(1);
    EXPECT_FLOAT_EQ(t->anchoredPosition().x, 50);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Run(0.5);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw.IsActive());  // kept: auto-kill is off
    tw.PlayBackwards();
    Run(0.25);
    // A quarter of a second back from the end at 100.
    EXPECT_FLOAT_EQ(t->anchoredPosition().x, 75);
    // More than the 0.75 left, so the tween stops at the start, no longer playing, and reports a
    // single rewind.
    Run(1);
    EXPECT_EQ(t->anchoredPosition().x, 0);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Restart();
    Run(0.25);
    EXPECT_FLOAT_EQ(t->anchoredPosition().x, 25);
    tw.Rewind();
    EXPECT_EQ(t->anchoredPosition().x, 0);
    // Rewind goes back at once and calls OnRewind; the Restart before it did not add to the count.
    EXPECT_EQ(rewinds, 2);
    tw.Kill();
}

TEST_F(TweenTest, RestartFromOnCompleteKeepsAnEndlessCycleAlive) {
    int cycles = 0;
    Tween glow = tween::Rotate(t, -180, 1).SetEase(Ease::Linear);
    // The callback holds its own copy of the handle, which names the same tween. The lambda is
    // mutable so that Restart can be called on that copy.
    glow.OnComplete([&cycles, glow]() mutable {
        ++cycles;
        // Restarting inside OnComplete keeps the tween from being removed, although auto-kill is
        // on.
        glow.Restart();
    });
    Run(3.5);
    EXPECT_EQ(cycles, 3);
    EXPECT_TRUE(glow.IsPlaying());
    // Three full cycles and then half of the fourth, each one beginning at 0 again.
    EXPECT_NEAR(t->localRotation(), -90, 1e-3);
}

TEST_F(TweenTest, TakeOverStopsTheRunningTweenOnTheSameProperty) {
    // Two motions on a card's x in one call: the later one decides where it ends, whatever their lengths.
    Tween earlier = tween::MoveLocalX(t, 700, 1).SetTakeOver();
    // Shorter than the earlier move on purpose: if both ran, the longer one would have the last
    // word and end at 700.
    Tween later = tween::MoveLocalX(t, 0, 0.5f).SetTakeOver();
    Tween scale = tween::Scale(t, 0.5f, 1).SetTakeOver();  // another property: untouched
    Step(kDt);
    EXPECT_FALSE(earlier.IsActive());
    EXPECT_TRUE(later.IsActive());
    EXPECT_TRUE(scale.IsActive());
    Run(1);
    EXPECT_EQ(t->localPosition().x, 0);
    EXPECT_EQ(t->localScale().x, 0.5f);

    // Without the opt-in both run, and each frame the later one writes last.
    auto* other = GameObject::Create("Other")->transform();
    tween::MoveLocalX(other, 700, 0.5f);
    tween::MoveLocalX(other, 0, 0.5f);
    Run(0.5);
    EXPECT_EQ(other->localPosition().x, 0);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthOnItsAxesAndComesBackToRest) {
    t->SetAnchoredPosition({10, 20});
    float maxDx = 0;
    bool whole = true;
    bool stillY = true;
    Tween shake = tween::ShakeAnchored(t, 1, {5, 0}, 15, 20, true, true).OnUpdate([&] {
        const Vector2 p = t->anchoredPosition();
        maxDx = std::max(maxDx, std::fabs(p.x - 10));
        // The rest position is a whole number, so whole offsets give whole positions.
        whole = whole && p.x == std::round(p.x);
        // The strength on y is 0, so that coordinate must not change at all.
        stillY = stillY && p.y == 20;
    });
    RunFor(1, 1.0f / 60);
    // Sixty float steps of 1/60 may add up to slightly less than 1, so one more step makes sure
    // that the shake has ended.
    Step(1.0f / 60);
    EXPECT_FALSE(shake.IsActive());
    // Without a lower bound, a shake that did not move would pass the other checks.
    EXPECT_GT(maxDx, 1);
    EXPECT_LE(maxDx, 5);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(stillY);
    EXPECT_EQ(t->anchoredPosition(), (Vector2{10, 20}));

    auto* s = GameObject::Create("Pulse")->transform();
    tween::ShakeScale(s, 0.5f, {0.2f, 0.2f, 0}).OnUpdate([&] {
        EXPECT_LE(std::fabs(s->localScale().x - 1), 0.2f + 1e-4f);
    });
    // Runs together with the scale shake on the same transform; both must come back to rest
    // without disturbing each other.
    tween::ShakePosition(s, 0.5f, {3, 3, 0});
    Run(0.75);
    ExpectNear(s->localScale(), {1, 1, 1});
    ExpectNear(s->localPosition(), {0, 0, 0});
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTheManagerSteps) {
    std::vector<Tween> made;
    auto* other = GameObject::Create("Other")->transform();
    Tween victim = tween::MoveAnchoredX(other, 100, 1);
    // The callback runs inside the manager's own step, where it ends a tween the manager holds and
    // adds hundreds more.
    tween::DelayedCall(0, [&] {
        victim.Kill();
        for (int i = 0; i < 600; ++i) made.push_back(tween::ScaleX(t, 2, 0.25f));  // grows the pool mid-step
    });
    Step(kDt);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(t->localScale().x, 1);  // made during the step: starts on the next one
    Run(0.25);
    EXPECT_EQ(t->localScale().x, 2);
    // All 600 started in the following step and ended together, and none is left behind.
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheOthersGoOn) {
    int later = 0;
    // Made before the other call, so the later one running shows that the exception does not cut
    // the step short.
    tween::DelayedCall(0, [] { throw std::runtime_error("boom"); });
    tween::DelayedCall(0, [&] { ++later; });
    int sets = 0;
    Tween broken = tween::To([] { return 0.0f; },
                             [&](float) {
                                 ++sets;
                                 throw std::runtime_error("bad setter");
                             },
                             1.0f, 1);
    Step(kDt);
    Step(kDt);
    EXPECT_EQ(later, 1);
    // Two steps ran but the setter was called once: a tween whose setter throws is ended and not
    // tried again each frame.
    EXPECT_EQ(sets, 1);
    EXPECT_FALSE(broken.IsActive());
}

}  // namespace
