/*
 * Checks sequences, which place tweens, callbacks and pauses on one timeline and step them
 * together. A test builds a sequence by chaining, advances the engine in fixed steps and compares
 * values and callback counts at chosen moments. Once a tween is appended, the sequence drives it:
 * it is stepped, completed and killed through its parent. A sequence with auto-kill switched off
 * stays alive at its end, so those tests kill it themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTargets.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using korvel::test::Swatch;

namespace {

// An eighth of a second is exact in binary, and the times used below are multiples of it, so steps
// land exactly on the timeline's edges.
constexpr float kDt = 0.125f;

class SequenceTest : public korvel::test::EngineFixture {
protected:
    void Run(double seconds) { RunFor(seconds, kDt); }
    Transform* Make(const char* name) { return GameObject::Create(name)->transform(); }
    // A linear ease makes the value half way through a tween simply half the distance.
    static Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
    Transform* a = Make("A");
    Transform* b = Make("B");
    Transform* c = Make("C");
    Transform* d = Make("D");
    // Append starts at the current end of the timeline, Join starts together with the tween
    // appended last, and Insert takes an absolute time.
    Sequence seq = Sequence{}
                       .Append(Linear(tween::MoveAnchoredX(a, 100, 0.5f)))           // 0 .. 0.5
                       .Join(Linear(tween::MoveAnchoredX(b, 100, 0.25f)))            // 0 .. 0.25
                       .Append(Linear(tween::MoveAnchoredX(c, 100, 0.5f)))           // 0.5 .. 1
                       .Insert(0.25f, Linear(tween::MoveAnchoredX(d, 100, 0.25f)));  // 0.25 .. 0.5
    // The length is the latest end of any part: c ends at 0.5 + 0.5 = 1, and the inserted d,
    // ending at 0.5, adds nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    Run(0.25);
    // At 0.25 a is half way through its 0.5 seconds, b has just ended, c has not started, and d is
    // at its very first moment.
    EXPECT_FLOAT_EQ(a->anchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(b->anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(c->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(d->anchoredPosition().x, 0);
    Run(0.125);
    // At 0.375 d has run 0.125 of its 0.25 seconds, which is half of the way.
    EXPECT_FLOAT_EQ(d->anchoredPosition().x, 50);
    Run(0.375);
    EXPECT_FLOAT_EQ(a->anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(d->anchoredPosition().x, 100);
    // At 0.75 c has run 0.25 of its 0.5 seconds, while a and d hold their end values.
    EXPECT_FLOAT_EQ(c->anchoredPosition().x, 50);
    Run(0.25);
    EXPECT_FLOAT_EQ(c->anchoredPosition().x, 100);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, IntervalsCallbacksAndDelaysRunInTimelineOrder) {
    std::vector<std::string> log;
    Transform* toast = Make("Toast");
    Tween move = tween::MoveAnchoredY(toast, 100, 0.25f).OnComplete([&] { log.push_back("moved"); });
    Sequence seq = Sequence{}
                       .Append(move)
                       .AppendCallback([&] { log.push_back("shown"); })
                       .AppendInterval(1)
                       .InsertCallback(0.5f, [&] { log.push_back("half way"); })
                       .Append(tween::Fade(toast->gameObject()->AddComponent<Swatch>(), 1, 0.25f).SetDelay(0.25f))
                       .AppendCallback([&] { log.push_back("hide"); })
                       .PrependInterval(0.25f)
                       .OnComplete([&] { log.push_back("done"); });
    // 0.25 prepended, 0.25 for the move, 1 for the interval, then 0.25 of delay and 0.25 of fade
    // make 2. The delay of a tween inside a sequence takes up room on the timeline.
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    Run(0.25);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(toast->anchoredPosition().y, 0);  // a tween in a sequence is not stepped on its own
    Run(0.25);
    // The prepended interval shifts everything by 0.25, so the move ends at 0.5 and the callback
    // appended after it runs in the same step, behind the move's own OnComplete.
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "shown"}));
    Run(1.375);
    // At 1.875 the third entry is the callback inserted at 0.5, which the later prepend moved to
    // 0.75. The one after the fade is due at 2.
    EXPECT_EQ(log.size(), 3u);
    Run(0.125);
    // Callbacks lying at the very end of the timeline run before the sequence's own OnComplete.
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "shown", "half way", "hide", "done"}));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(SequenceTest, PlayedBackwardsItReturnsEveryValueAndCallsOnRewind) {
    // A message box: x scale jumps to 0.2, y grows, x grows, then the text fades in; hidden by playing it back.
    auto* box = GameObject::Create("Box");
    auto* label = box->AddComponent<Swatch>();
    label->SetAlpha(0);
    Transform* t = box->transform();
    t->SetLocalScale({0, 0, 1});
    int rewinds = 0, completes = 0;
    // Declared before the chain because the OnRewind callback refers to seq by name.
    Sequence seq;
    seq.Append(tween::ScaleX(t, 0.2f, 0))
        .Append(tween::ScaleY(t, 1, 0.25f))
        .Append(tween::ScaleX(t, 1, 0.25f))
        .Append(tween::Fade(label, 1, 0.25f))
        .SetAutoKill(false)
        .OnComplete([&] { ++completes; })
        .OnRewind([&] {
            ++rewinds;
            box->SetActive(false);
            // With auto-kill off nothing else ends the sequence, so the callback does it once the
            // box is hidden.
            seq.Kill();
        });
    // The zero-length tween at time 0 is applied in the first step, while the y scale is still
    // growing.
    Step(kDt);
    EXPECT_FLOAT_EQ(t->localScale().x, 0.2f);
    // Brings the time to 0.875, past the length of 0.75, so the sequence rests at its end,
    // complete but kept.
    Run(0.75);
    EXPECT_EQ(t->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_TRUE(seq.IsActive());

    seq.PlayBackwards();
    Run(0.25);
    // Running back from 0.75 to 0.5 undoes the fade alone; the x scale still has its end value.
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(t->localScale().x, 1);
    Run(0.25);
    // At 0.25 the second x tween is back at its own start value, the 0.2 left by the jump, and not
    // at the 0 from before it.
    EXPECT_FLOAT_EQ(t->localScale().x, 0.2f);
    EXPECT_EQ(rewinds, 0);
    // Only 0.25 is left to run back, so this goes past the start, and OnRewind must still run just
    // once.
    Run(0.375);
    EXPECT_EQ(t->localScale(), (Vector3{0, 0, 1}));  // the jump at the start is undone too
    EXPECT_EQ(rewinds, 1);
    // Arriving at the start does not count as completing.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AKeptSequenceReplaysForwardAfterRewinding) {
    Transform* t = Make("Panel");
    int completes = 0;
    Sequence seq = Sequence{}.Append(Linear(tween::MoveAnchoredX(t, 100, 0.5f))).SetAutoKill(false);
    seq.OnComplete([&] { ++completes; });
    Run(0.5);
    seq.PlayBackwards();
    Run(0.5);
    EXPECT_EQ(t->anchoredPosition().x, 0);
    // After the rewind Play runs forward again from 0, so half of the 0.5 seconds gives 50.
    seq.Play();
    Run(0.25);
    EXPECT_FLOAT_EQ(t->anchoredPosition().x, 50);
    Run(0.25);
    // One completion for each forward run; the backward run between them adds none.
    EXPECT_EQ(completes, 2);
    seq.Kill();
}

TEST_F(SequenceTest, RestartAndReplayRunTheCallbacksAtTheStartAgain) {
    Transform* t = Make("Emote");
    int shown = 0;
    // The callback sits at time 0, the edge where a replay could easily miss it or run it twice.
    Sequence seq =
        Sequence{}.AppendCallback([&] { ++shown; }).Append(Linear(tween::Scale(t, 2, 0.25f))).SetAutoKill(false);
    Run(0.25);
    EXPECT_EQ(shown, 1);
    seq.Restart();
    // Restart puts the start value back at once, without waiting for a step.
    EXPECT_EQ(t->localScale().x, 1);
    Run(0.25);
    EXPECT_EQ(shown, 2);
    seq.PlayBackwards();
    Run(0.25);
    seq.Play();
    Run(0.25);
    // The way back and the new forward run together add one call, not two.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(t->localScale().x, 2);
    seq.Kill();
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnTheNextUpdate) {
    int completes = 0;
    Sequence seq = Sequence::Create().OnComplete([&] { ++completes; });
    // Building runs no callback, even though the timeline has no length; completion waits for the
    // first step.
    EXPECT_EQ(completes, 0);
    Step(kDt);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(seq.IsActive());
    Sequence never;  // a handle nothing was built on makes nothing
    never.Play();
    EXPECT_FALSE(never.IsActive());
}

TEST_F(SequenceTest, CompleteAndKillReachTheTweensInside) {
    Transform* a = Make("A");
    Transform* b = Make("B");
    std::vector<std::string> log;
    Tween inner = tween::MoveAnchoredX(a, 100, 1);
    Sequence done = Sequence{}
                        .Append(inner)
                        .AppendCallback([&] { log.push_back("callback"); })
                        .Append(tween::Scale(a, 2, 1))
                        .OnComplete([&] { log.push_back("complete"); });
    Step(kDt);
    // Called at 0.125, in the middle of the first tween. Complete applies the rest in timeline
    // order, so the callback between the tweens runs before the sequence's OnComplete.
    done.Complete();
    EXPECT_EQ(a->anchoredPosition().x, 100);
    EXPECT_EQ(a->localScale().x, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(inner.IsActive());

    Tween child = tween::MoveAnchoredX(b, 100, 1);
    Sequence killed = Sequence{}.Append(child).OnComplete([&] { log.push_back("never"); });
    Run(0.5);
    // The value depends on the default ease, so it is remembered and compared later instead of
    // being written out as a number.
    const float x = b->anchoredPosition().x;
    killed.Kill();
    EXPECT_FALSE(child.IsActive());
    Run(1);
    EXPECT_EQ(b->anchoredPosition().x, x);
    // Still the two entries from the first half: killing a sequence does not run its OnComplete.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SequenceTest, LoopsReplayTheTimelineAndItsCallbacks) {
    Transform* t = Make("Pulse");
    int callbacks = 0, steps = 0;
    Sequence restart = Sequence{}
                           .Append(Linear(tween::Scale(t, 1.4f, 0.5f)))
                           .Append(Linear(tween::Scale(t, 1, 0.5f)))
                           .AppendCallback([&] { ++callbacks; })
                           .SetLoops(3)
                           .OnStepComplete([&] { ++steps; });
    Run(1.25);
    // At 1.25 the second pass is 0.25 into the growth from 1 to 1.4, which is half way: 1.2.
    EXPECT_NEAR(t->localScale().x, 1.2f, 1e-4);
    EXPECT_EQ(callbacks, 1);
    Run(1.75);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(restart.IsActive());

    Transform* y = Make("Yoyo");
    Sequence yoyo = Sequence{}.Append(Linear(tween::MoveAnchoredX(y, 100, 1))).SetLoops(2, LoopType::Yoyo);
    Run(1.25);
    // The second loop runs backwards, so 0.25 into it the value has come down from 100 to 75.
    EXPECT_FLOAT_EQ(y->anchoredPosition().x, 75);
    Run(0.75);
    EXPECT_EQ(y->anchoredPosition().x, 0);
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndTheFlipOfACard) {
    Transform* card = Make("Card");
    bool otherSide = false;
    // Starts at a value the flip does not produce, so a callback that did not run cannot pass for
    // a scale of 0.
    float scaleAtSwap = -1;
    auto flip = Sequence{}
                    .Append(tween::ScaleX(card, 0, 0.25f).SetEase(Ease::InExpo))
                    .AppendCallback([&] {
                        otherSide = true;
                        scaleAtSwap = card->localScale().x;
                    })
                    .Append(tween::ScaleX(card, 1, 0.25f).SetEase(Ease::OutExpo));
    Transform* holder = Make("Holder");
    Sequence outer = Sequence{}.Append(tween::Scale(holder, 2, 0.25f)).Append(flip).SetDelay(0.25f);
    // The sequence's own delay is not counted: 0.25 for the holder plus 0.5 for the nested flip.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
    Run(0.5);
    EXPECT_EQ(holder->localScale().x, 2);
    // At 0.5 the delay and the holder's tween are over and the flip is only about to start.
    EXPECT_FALSE(otherSide);
    Run(0.25);
    EXPECT_TRUE(otherSide);
    // The first half of the flip is brought to its exact end before the callback runs, so the side
    // changes while the card has no width.
    EXPECT_EQ(scaleAtSwap, 0);
    Run(0.25);
    EXPECT_EQ(card->localScale().x, 1);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, ADestroyedTargetEndsItsSequenceOrIsSkippedInside) {
    auto* owner = GameObject::Create("Owner");
    int calls = 0;
    // The target is the sequence's own here; its parts are an interval and a callback, with no
    // object of their own.
    Sequence owned = Sequence{}.AppendInterval(1).AppendCallback([&] { ++calls; }).SetTarget(owner);
    auto* part = GameObject::Create("Part");
    Transform* keep = Make("Keep");
    Sequence mixed = Sequence{}
                         .Append(tween::MoveAnchoredX(part->transform(), 100, 0.5f))
                         .Join(tween::MoveAnchoredX(keep, 100, 0.5f))
                         .OnComplete([&] { calls += 10; });
    Run(0.25);
    Object::DestroyImmediate(owner);
    Object::DestroyImmediate(part);
    Run(1);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(keep->anchoredPosition().x, 100);
    // Only the 10 of the mixed sequence is added. Losing one part's object does not stop it from
    // completing, while the owned sequence ends without running its callback, which would have
    // added 1.
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(mixed.IsActive());
}

TEST_F(SequenceTest, ATweenCannotJoinTwoSequencesOrItsOwnSequence) {
    Transform* t = Make("T");
    Tween tw = Linear(tween::MoveAnchoredX(t, 100, 1));
    Sequence first = Sequence{}.Append(tw);
    Sequence second = Sequence{}.Append(tw);
    first.Append(first);
    // Appending the sequence to itself is ignored, or the length would be 2. The second sequence
    // stays empty because the tween already belongs to the first.
    EXPECT_FLOAT_EQ(first.Duration(), 1);
    EXPECT_FLOAT_EQ(second.Duration(), 0);
    Run(0.5);
    // Half way after half of the time, so the tween is stepped once per frame and not by two
    // owners.
    EXPECT_FLOAT_EQ(t->anchoredPosition().x, 50);
}

}  // namespace
