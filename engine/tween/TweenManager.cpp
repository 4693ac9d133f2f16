/*
 * Stores the motions in reusable slots and steps them once per frame. Tick walks the root motions;
 * a step goes through TickRoot and Advance to Render, which writes a value or seeks the children
 * of a sequence, and those come back through Advance as nested steps. Setters and callbacks may
 * kill, restart or create motions at almost any point, so running code compares a slot's
 * generation and version before it goes on. A kill only marks the slot; Recycle frees it after the
 * walk, which keeps indices and references usable during a step.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

using detail::LoopsDone;
using detail::LoopState;
using detail::NodeKind;
using detail::SetDuration;
using detail::Total;
using detail::TweenExtra;
using detail::TweenNode;
using detail::TweenRef;

namespace {

// Generations are unique across managers, so a handle from an earlier engine never names a new slot.
std::uint32_t nextGen = 1;
// Steps over 0 when the counter wraps, since generation 0 marks a dead slot and an empty handle.
std::uint32_t NewGen() {
    const std::uint32_t g = nextGen++;
    if (nextGen == 0) nextGen = 1;
    return g;
}

// Exceptions stop here, so a failing callback costs only its own call. If one escaped, Tick would
// take it for a failed step and kill the tween.
void Run(const TweenCallback& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("tween callback failed: ") + e.what());
    } catch (...) {
        Debug::LogError("tween callback failed");
    }
}

// A motion without length has no fraction to compute: it stands at the start until complete, then
// at the end. Past the duration the result is exactly 1, free of rounding from the multiplication.
float Fraction(const TweenNode& n, double local) {
    if (!(n.duration > 0)) return n.complete ? 1.0f : 0.0f;
    return local >= n.duration ? 1.0f : static_cast<float>(local) * n.invDuration;
}

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
// round up to 1. It depends only on seed and k: a shake finds the same points again each frame
// without storing them.
float Random01(std::uint64_t seed, std::uint64_t k) {
    return static_cast<float>(Mix(seed ^ Mix(k)) >> 40) / static_cast<float>(1u << 24);
}

}  // namespace

TweenManager::TweenManager() {
    roots_.reserve(256);
    dead_.reserve(64);
}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() {
    return Engine::Current().Service<TweenManager>();
}

bool TweenManager::CanMake() {
    if (Engine::Exists()) return true;
    Debug::LogError("A tween was made without a running engine");
    return false;
}

// Null without an engine or without a manager in it, which callers must expect; handle operations
// and queries then do nothing.
TweenManager* TweenManager::Active() {
    return Engine::Exists() ? Engine::Current().FindService<TweenManager>() : nullptr;
}

TweenNode* TweenManager::Find(TweenRef r) {
    // Dead slots carry generation 0, so an empty handle would match one of them without the first
    // test. The index test keeps the lookup inside slots that have been handed out.
    if (r.gen == 0 || r.index >= used_) return nullptr;
    TweenNode& n = Node(r.index);
    return n.gen == r.gen ? &n : nullptr;
}

// Takes a freed slot if there is one, else the next unused slot. The new motion starts out as a
// root, even if it is adopted by a sequence right after.
TweenRef TweenManager::NewNode(NodeKind kind, float duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // All chunks are full. Growing adds a chunk and leaves the existing ones in place, so a
        // node reference held by a running step survives a callback that makes tweens.
        if (used_ == hot_.size() * kChunk) {
            hot_.push_back(std::make_unique<TweenNode[]>(kChunk));
            cold_.push_back(std::make_unique<TweenExtra[]>(kChunk));
        }
        index = used_++;
    }
    TweenNode& n = Node(index);
    // Only the node is reset here; the extra data was already cleared by Free when the slot was
    // given back.
    n = TweenNode{};
    n.gen = NewGen();
    n.kind = kind;
    SetDuration(n, duration);
    if (kind != NodeKind::Value) n.ease = Ease::Linear;
    roots_.push_back({index, n.gen});
    return {index, n.gen};
}

// The key is a bare identity for searches and take-over, while the object supplies life and
// activity. A component waits on its game object; an object that is neither kind has no owner, so
// its motion does not wait for activity.
void TweenManager::BindTarget(std::uint32_t index, detail::TweenTarget target) {
    TweenNode& n = Node(index);
    TweenExtra& x = Extra(index);
    n.key = target.key;
    n.owner = nullptr;
    if (target.object) {
        x.lifeRef = target.object->life();
        if (auto* go = dynamic_cast<const GameObject*>(target.object)) {
            n.owner = go;
        } else if (auto* c = dynamic_cast<const Component*>(target.object)) {
            n.owner = c->gameObject();
        }
    } else {
        x.lifeRef.reset();
    }
    // A cached pointer into lifeRef, read on each step without touching the extra data. The two
    // must change together.
    n.life = x.lifeRef.get();
}

void TweenManager::Tick() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Motions made during this step start on the next one.
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a callback may create motions, and the growing list could move
        // its storage.
        const TweenRef r = roots_[i];
        const TweenNode& n = Node(r.index);
        // Passes over entries killed or adopted since they were listed; they stay in the list
        // until Recycle.
        if (n.gen != r.gen || n.parent >= 0 || !n.playing) continue;
        try {
            TickRoot(r.index, unscaled, scaled);
        } catch (const std::exception& e) {
            // A getter or setter that throws would throw every frame: the tween goes.
            Debug::LogError(std::string("tween step failed: ") + e.what());
            KillNode(r.index, false);
        }
    }
    // Must follow the loop. Freeing earlier would let a new motion reuse a slot that a step higher
    // up the call stack still refers to.
    Recycle();
}

void TweenManager::TickRoot(std::uint32_t index, float unscaledDt, float scaledDt) {
    TweenNode& n = Node(index);
    // Comes before the owner test, because the owner may be followed only while the target lives.
    if (n.life && !n.life->alive) {
        KillNode(index, false);  // the target died: no callbacks
        return;
    }
    if (n.owner && !n.owner->activeInHierarchy()) return;
    const float dt = n.unscaled ? unscaledDt : scaledDt;
    // Time scale 0 ends here for motions on scaled time, before the delay or any callback is
    // touched.
    if (!(dt > 0)) return;
    if (n.backwards) {
        // The target may fall below 0; Advance clamps it and treats that as arrival at the start.
        // The delay is not counted on the way back.
        Advance(index, n.pos - dt, false, false);
        return;
    }
    double step = dt;
    if (n.delayElapsed < n.delay) {
        n.delayElapsed += dt;
        if (n.delayElapsed < n.delay) return;
        // Time beyond the delay goes into the motion, so no part of the frame is lost: with a
        // delay of 0.5, 0.45 waited and a step of 0.1, the motion moves on by 0.05.
        step = n.delayElapsed - n.delay;
        n.delayElapsed = n.delay;
    }
    const double to = n.pos + step;
    // Strictly less than the total, so arriving at the end, with its callbacks and auto-kill, is
    // left to Advance.
    if (n.kind == NodeKind::Value && n.started && !n.hasStep && !n.hasUpdate && to < Total(n)) {
        // The common step: a running value tween moving on within its timeline, with nothing to call.
        ++n.version;
        n.pos = to;
        std::int64_t loop;
        const float eased = Eased(index, n, loop);
        RenderValue(n, loop, eased);
        return;
    }
    Advance(index, to, true, false);
}

// Moves a motion to a place on its whole timeline, then runs callbacks in a fixed order: step
// complete, update, the action of a call, complete, and last the kill. A nested step comes from a
// sequence, which keeps control of the child's play state and removal.
void TweenManager::Advance(std::uint32_t index, double target, bool forward, bool nested) {
    TweenNode& n = Node(index);
    const std::uint32_t gen = n.gen;
    const std::uint32_t version = ++n.version;
    // False once the motion was killed or moved again by something this step called. The outer
    // step must then stop, or it would act on an outdated position.
    auto same = [&] { return n.gen == gen && n.version == version; };
    const double total = Total(n);
    const double from = n.pos;
    const bool wasComplete = n.complete;
    // Start values are read on the first step, before anything is written, and before rivals on
    // the same property are removed.
    if (!n.started) {
        n.started = true;
        Capture(index);
        if (n.takeOver && n.parent < 0) TakeOver(index);
    }
    n.pos = std::clamp(target, 0.0, total);
    // Direction decides at the exact end: with a total of 2, reaching 2 forward completes, while
    // standing on 2 going backwards does not. A target beyond the total is complete either way,
    // and an endless motion is not complete at any point.
    n.complete = std::isfinite(total) && (target > total || (forward && target >= total));
    // Values are written first, so callbacks see the new state.
    Render(index, forward);
    if (!same()) return;
    if (forward && n.hasStep) {
        // One call for each loop end crossed, even within a single frame: with loops of 1 second,
        // a step from 0.5 to 2.2 calls twice.
        for (std::int64_t k = LoopsDone(n, from, wasComplete), end = LoopsDone(n, n.pos, n.complete); k < end; ++k) {
            Invoke(index, &TweenExtra::onStepComplete);
            if (!same()) return;
        }
    }
    if (n.hasUpdate) {
        Invoke(index, &TweenExtra::onUpdate);
        if (!same()) return;
    }
    if (n.complete && !wasComplete) {
        // Cleared before the callbacks, so an OnComplete that restarts the tween leaves it
        // playing; the restart also changes the version, which skips the auto-kill below.
        if (!nested) n.playing = false;
        if (n.kind == NodeKind::Call) {
            Invoke(index, &TweenExtra::action);
            if (!same()) return;
        }
        if (n.hasComplete) {
            Invoke(index, &TweenExtra::onComplete);
            if (!same()) return;
        }
        if (!nested && n.autoKill) KillNode(index, true);
    } else if (!forward && n.pos <= 0 && (from > 0 || wasComplete) && !nested) {
        // Only a real arrival counts, from a later position or from completion, so a motion
        // already at its start does not report a rewind.
        n.playing = false;
        if (n.hasRewind) Invoke(index, &TweenExtra::onRewind);
    }
}

void TweenManager::Invoke(std::uint32_t index, TweenCallback TweenExtra::*member) {
    // The callback is moved out while it runs, so it may replace itself or kill its tween.
    const std::uint32_t gen = Node(index).gen;
    TweenCallback fn = std::move(Extra(index).*member);
    Run(fn);
    if (Node(index).gen != gen) return;
    TweenCallback& slot = Extra(index).*member;
    // A replacement installed by the callback wins; otherwise the function goes back for its next
    // run.
    if (!slot) slot = std::move(fn);
}

// Runs once per motion, so a relative end is added once: a found value of 3 and an offset of 2
// give an end of 5. For the shortest angle, a current 350 and an end of 10 give a start of -10,
// and the turn covers 20 degrees instead of 340. Relative motion takes precedence over the
// shortest angle.
void TweenManager::Capture(std::uint32_t index) {
    TweenNode& n = Node(index);
    if ((n.kind != NodeKind::Value && n.kind != NodeKind::Shake) || !n.accessor) return;
    if (n.life && !n.life->alive) return;
    float found[4] = {};
    n.accessor->get(n.target, found);
    if (n.kind == NodeKind::Value && n.relative) {
        for (int c = 0; c < n.count; ++c) n.end[c] += found[c];
    } else if (n.kind == NodeKind::Value && n.shortestAngle) {
        // Start at the angle equal to the current one that lies within half a turn of the end.
        found[0] = n.end[0] - static_cast<float>(std::remainder(n.end[0] - found[0], 360.0f));
    }
    std::copy(found, found + 4, n.start);
}

void TweenManager::TakeOver(std::uint32_t index) {
    const TweenNode& n = Node(index);
    if (!n.key || n.channels == detail::kChannelNone) return;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        const TweenRef r = roots_[i];
        if (r.index == index) continue;
        const TweenNode& o = Node(r.index);
        // Motions that have not started are spared. The channel masks must overlap, so tweens on
        // different properties of one target run side by side.
        if (o.gen != r.gen || o.parent >= 0 || !o.started || o.key != n.key || !(o.channels & n.channels)) continue;
        KillNode(r.index, false);
    }
}

void TweenManager::Render(std::uint32_t index, bool forward) {
    TweenNode& n = Node(index);
    switch (n.kind) {
        case NodeKind::Value:
        case NodeKind::Shake: {
            // A dead target must not be written to. The step still counts, but nothing is applied.
            if (!n.accessor || (n.life && !n.life->alive)) return;
            std::int64_t loop;
            const float eased = Eased(index, n, loop);
            if (n.kind == NodeKind::Shake) {
                RenderShake(index, eased);
            } else {
                RenderValue(n, loop, eased);
            }
            break;
        }
        // Nothing to show: the action runs from Advance on completion.
        case NodeKind::Call:
            break;
        case NodeKind::Sequence:
            RenderSequence(index, forward);
            break;
    }
}

// Also reports the loop number, which incremental motion needs. The mirroring precedes the curve:
// a quarter into an odd yoyo loop, the curve is asked for 0.75.
float TweenManager::Eased(std::uint32_t index, const TweenNode& n, std::int64_t& loop) {
    double local;
    LoopState(n, loop, local);
    float p = Fraction(n, local);
    if (n.loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;  // the way back retraces the way out
    return n.customEase ? Extra(index).curve(p) : Evaluate(n.ease, p, n.overshoot);
}

void TweenManager::RenderValue(TweenNode& n, std::int64_t loop, float eased) {
    // Incremental loops extend the line beyond its end: from 0 to 10, halfway through loop 2, k is
    // 2.5 and the value 25.
    const float k = n.loopType == LoopType::Incremental ? static_cast<float>(loop) + eased : eased;
    float v[4];
    for (int c = 0; c < n.count; ++c) v[c] = n.start[c] * (1 - k) + n.end[c] * k;  // exact at both ends
    n.accessor->set(n.target, v);
}

void TweenManager::RenderShake(std::uint32_t index, float progress) {
    TweenNode& n = Node(index);
    const detail::ShakeParams& s = Extra(index).shake;
    // The shake runs through `segments` points, each about half a turn from the one before, and back to rest.
    auto point = [&](int j, float* out) {
        // Both outer points are at rest, so the motion leaves from the start value and returns to
        // it.
        if (j <= 0 || j >= s.segments) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        const float degrees = 180.0f * static_cast<float>(j) + (Random01(s.seed, j) * 2 - 1) * s.randomness;
        const float radians = degrees * 3.14159265f / 180.0f;
        // Shrinks point by point: with 4 segments, point 1 keeps 0.75 of the strength and point 3
        // keeps 0.25.
        const float fade = s.fadeOut ? static_cast<float>(s.segments - j) / static_cast<float>(s.segments) : 1.0f;
        out[0] = std::cos(radians) * s.strength[0] * fade;
        out[1] = std::sin(radians) * s.strength[1] * fade;
        out[2] = 0;
    };
    const float f = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(s.segments);
    // With 4 segments, progress 0.6 gives f = 2.4, which is 0.4 of the way from point 2 to point
    // 3. At progress 1 the limit holds j at 3 with t = 1, which lands on the resting point.
    const int j = std::min(static_cast<int>(f), s.segments - 1);
    const float t = f - static_cast<float>(j);
    float a[3], b[3], v[4] = {};
    point(j, a);
    point(j + 1, b);
    for (int c = 0; c < n.count && c < 3; ++c) {
        v[c] = n.start[c] + a[c] + (b[c] - a[c]) * t;
        if (s.snapping) v[c] = std::round(v[c]);
    }
    n.accessor->set(n.target, v);
}

// Brings the children from the place last rendered to the current one. Loop boundaries in between
// are walked one at a time, so a long frame does not skip the callbacks and end values of loops
// passed going forward.
void TweenManager::RenderSequence(std::uint32_t index, bool forward) {
    TweenNode& s = Node(index);
    TweenExtra& x = Extra(index);
    const std::uint32_t gen = s.gen;
    const std::uint32_t version = s.version;
    auto same = [&] { return s.gen == gen && s.version == version; };
    const bool yoyo = s.loopType == LoopType::Yoyo;
    auto odd = [&](std::int64_t loop) { return yoyo && (loop & 1); };
    const double d = s.duration;

    std::int64_t loop;
    double local;
    LoopState(s, loop, local);
    // An odd yoyo loop runs the timeline from its end to its start. The curve is applied after
    // this mirroring, so the way back follows the same path.
    double at = odd(loop) ? d - local : local;
    if (d > 0 && (s.customEase || s.ease != Ease::Linear)) {
        const float p = static_cast<float>(at / d);
        at = (s.customEase ? x.curve(p) : Evaluate(s.ease, p, s.overshoot)) * d;
    }

    if (!x.seqStarted) {
        x.seqStarted = true;
        x.renderedLoop = 0;
        x.renderedLocal = -1;  // before the start, so what sits at 0 runs
    }
    while (x.renderedLoop < loop) {
        // Finish the loop that was playing, then go back to the start unless it turns around.
        SeekChildren(index, odd(x.renderedLoop) ? 0 : d, !odd(x.renderedLoop));
        if (!same()) return;
        ++x.renderedLoop;
        if (!yoyo) {
            SeekChildren(index, 0, false);
            if (!same()) return;
            x.renderedLocal = -1;
        }
    }
    while (x.renderedLoop > loop) {
        // An odd yoyo loop began at d, so undoing it seeks towards d; other loops are undone
        // towards 0.
        SeekChildren(index, odd(x.renderedLoop) ? d : 0, odd(x.renderedLoop));
        if (!same()) return;
        --x.renderedLoop;
        if (!yoyo) {
            SeekChildren(index, d, true);
            if (!same()) return;
        }
    }
    // On an unchanged position the direction of play decides, which matters for children ending
    // exactly there. Going backwards through an odd yoyo loop moves the timeline ahead.
    const bool ahead = at > x.renderedLocal || (at == x.renderedLocal && forward != odd(loop));
    SeekChildren(index, at, ahead);
}

// Forward visits the items in list order, backward in reverse, so when children share a property
// the earlier one writes last on the way back. Timeline callbacks run only in the forward pass.
void TweenManager::SeekChildren(std::uint32_t index, double local, bool forward) {
    const TweenNode& s = Node(index);
    TweenExtra& x = Extra(index);
    const std::uint32_t gen = s.gen;
    const std::uint32_t version = s.version;
    auto same = [&] { return s.gen == gen && s.version == version; };
    if (forward) {
        // Callbacks and children may add to the sequence: index afresh each time.
        for (std::size_t i = 0; i < x.items.size(); ++i) {
            const double start = x.items[i].start;
            if (x.items[i].child.gen != 0) {
                // The child gets time relative to its own start, negative while it is not reached.
                SeekChild(x.items[i].child, local - start, true);
            } else if (x.renderedLocal < start && start <= local) {
                x.renderedLocal = start;  // a callback that jumps the sequence does not run this one again
                // Copied out because the callback may add items and move the list's storage while
                // it runs.
                const auto callback = x.items[i].callback;
                if (callback) Run(*callback);
            }
            if (!same()) return;
        }
    } else {
        for (std::size_t i = x.items.size(); i-- > 0;) {
            // The list may have shrunk during a child's callback.
            if (i >= x.items.size()) continue;
            if (x.items[i].child.gen != 0) SeekChild(x.items[i].child, local - x.items[i].start, false);
            if (!same()) return;
        }
        if (local <= 0) {
            x.renderedLocal = -1;  // back at the start: played again, what sits at 0 runs again
            return;
        }
    }
    x.renderedLocal = local;
}

void TweenManager::SeekChild(TweenRef child, double local, bool forward) {
    TweenNode* c = Find(child);
    if (!c || (c->life && !c->life->alive)) return;
    // Starting a child early would capture its start value before the tweens ahead of it have
    // finished writing that property.
    if (!c->started && (local < 0 || (!forward && local <= 0))) return;  // not reached yet
    const double total = Total(*c);
    const double to = std::clamp(local, 0.0, total);
    const bool complete = local > total || (forward && local >= total);
    // Spares finished or resting children a write and an OnUpdate on each frame of the sequence.
    if (c->started && to == c->pos && complete == c->complete) return;
    // Passes the unclamped time, since Advance tells a place beyond the end from the end itself.
    Advance(child.index, local, forward, true);
}

// From here on Tick, searches and counts pass over the child. Its delay is wiped, so a caller that
// turns it into a place on the timeline must read it first.
void TweenManager::Adopt(std::uint32_t sequence, std::uint32_t child) {
    TweenNode& c = Node(child);
    c.parent = static_cast<std::int32_t>(sequence);
    c.delay = c.delayElapsed = 0;
    if (c.loops < 0) {
        Debug::LogWarning("A tween with endless loops was added to a sequence; it plays one loop there");
        // An endless child would have no finite length, and the sequence could not have an end.
        c.loops = 1;
    }
    dirty_ = true;
}

void TweenManager::KillNode(std::uint32_t index, bool runOnKill) {
    TweenNode& n = Node(index);
    // A second kill must not list the slot again, or it would be freed twice and handed to two
    // motions.
    if (n.gen == 0) return;
    if (n.kind == NodeKind::Sequence) {
        const auto& items = Extra(index).items;
        // Children go silently even when the sequence itself reports its kill. Callback items hold
        // no child, so the lookup skips them.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (Find(items[i].child)) KillNode(items[i].child.index, false);
    }
    // Comes before OnKill, so inside that callback the handle is already stale and killing it
    // again does nothing.
    n.gen = 0;
    n.playing = false;
    dead_.push_back(index);
    dirty_ = true;
    if (runOnKill && n.hasKill) {
        TweenCallback fn = std::move(Extra(index).onKill);
        Run(fn);
    }
}

void TweenManager::CompleteNode(std::uint32_t index) {
    TweenNode& n = Node(index);
    if (n.parent >= 0 || !std::isfinite(Total(n))) return;
    if (n.life && !n.life->alive) {
        KillNode(index, false);
        return;
    }
    // A remaining delay counts as waited out. Advance then takes the ordinary route to the end,
    // where an already complete motion does not run OnComplete again.
    n.delayElapsed = n.delay;
    Advance(index, Total(n), true, false);
}

void TweenManager::ResetNode(std::uint32_t index) {
    TweenNode& n = Node(index);
    // Stops a step of the same motion that is still on the call stack, as when a callback restarts
    // its own tween.
    ++n.version;
    n.delayElapsed = 0;
    n.complete = false;
    n.pos = 0;
    // A motion that has not started has no captured values to restore. The started flag stays set,
    // so later runs reuse the first capture.
    if (n.started && !(n.life && !n.life->alive)) Render(index, false);
}

// Collects the matches before killing any, because completing runs callbacks that may add motions
// or kill other matches. References that went stale meanwhile are skipped by Kill. The result
// counts matches, children of sequences excluded.
template <class Fn>
int TweenManager::KillWhere(Fn&& match, bool complete) {
    std::vector<TweenRef> hits;
    for (const TweenRef& r : roots_) {
        const TweenNode& n = Node(r.index);
        if (n.gen == r.gen && n.parent < 0 && match(r.index, n)) hits.push_back(r);
    }
    for (const TweenRef& r : hits) detail::Kill(r, complete);
    return static_cast<int>(hits.size());
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
    // Null would match motions that have no key.
    if (!target) return 0;
    return KillWhere([target](std::uint32_t, const TweenNode& n) { return n.key == target; }, complete);
}

int TweenManager::KillById(const std::string& id, bool complete) {
    return KillWhere([&](std::uint32_t index, const TweenNode&) { return Extra(index).id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](std::uint32_t, const TweenNode&) { return true; }, complete);
}

// Paused, delayed and completed but kept motions count as well, as long as they have not been
// killed.
bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(roots_.begin(), roots_.end(), [&](const TweenRef& r) {
        const TweenNode& n = hot_[r.index >> kShift][r.index & kMask];
        return n.gen == r.gen && n.parent < 0 && n.key == target;
    });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(roots_.begin(), roots_.end(), [&](const TweenRef& r) {
        const TweenNode& n = hot_[r.index >> kShift][r.index & kMask];
        return n.gen == r.gen && n.parent < 0;
    }));
}

// Stricter than ActiveCount: paused motions and those waiting for an inactive owner do not count.
bool TweenManager::AnyRunning() const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const TweenRef& r) {
        const TweenNode& n = hot_[r.index >> kShift][r.index & kMask];
        return n.gen == r.gen && n.parent < 0 && n.playing && (!n.owner || n.owner->activeInHierarchy());
    });
}

// Releases what the callbacks and accessors captured and returns the extra data to its initial
// state; a motion that reuses the slot would otherwise inherit the old hooks and items.
void TweenManager::Free(std::uint32_t index) {
    TweenExtra& x = Extra(index);
    x.onComplete = x.onUpdate = x.onStepComplete = x.onKill = x.onRewind = x.action = nullptr;
    x.curve = nullptr;
    x.getter = nullptr;
    x.setter = nullptr;
    x.lifeRef.reset();
    x.id.clear();
    x.shake = {};
    x.items.clear();
    x.lastStart = 0;
    x.seqStarted = false;
    x.renderedLoop = 0;
    x.renderedLocal = -1;
    free_.push_back(index);
}

void TweenManager::Recycle() {
    if (!dirty_) return;
    // Cleared first, so a kill set off while freeing asks for another pass.
    dirty_ = false;
    // Dropping callbacks can destroy captured objects whose destructors kill further motions;
    // indexing copes with the list growing meanwhile.
    for (std::size_t i = 0; i < dead_.size(); ++i) Free(dead_[i]);
    dead_.clear();
    // The remaining entries keep their order, so motions go on stepping in the order they were
    // made.
    std::erase_if(roots_, [this](const TweenRef& r) {
        const TweenNode& n = Node(r.index);
        return n.gen != r.gen || n.parent >= 0;
    });
}

// ---- queries by target and id

namespace tween {

int KillTweensOf(const Object* target, bool complete) {
    // The cast selects the overload for plain pointers and yields the address of the Object part,
    // the same key SetTarget stores.
    return KillTweensOf(static_cast<const void*>(target), complete);
}
int KillTweensOf(const void* target, bool complete) {
    TweenManager* m = TweenManager::Active();
    return m ? m->KillTweensOf(target, complete) : 0;
}
int KillById(const std::string& id, bool complete) {
    TweenManager* m = TweenManager::Active();
    return m ? m->KillById(id, complete) : 0;
}
int KillAll(bool complete) {
    TweenManager* m = TweenManager::Active();
    return m ? m->KillAll(complete) : 0;
}
bool IsTweening(const Object* target) {
    return IsTweening(static_cast<const void*>(target));
}
bool IsTweening(const void* target) {
    TweenManager* m = TweenManager::Active();
    return m && m->IsTweening(target);
}

}  // namespace tween

}  // namespace engine
