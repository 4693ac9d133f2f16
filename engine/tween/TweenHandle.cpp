// Operations on a tween or sequence through its handle: settings, hooks, play state and queries.
#include <algorithm>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

using detail::NodeKind;
using detail::TweenExtra;
using detail::TweenNode;
using detail::TweenRef;

namespace detail {

namespace {
// Result of resolving a handle. The manager may be set while the node is null, which is the case
// of a stale reference, so the test looks at the node alone.
struct Found {
    TweenManager* manager = nullptr;
    TweenNode* node = nullptr;
    explicit operator bool() const { return node != nullptr; }
};
Found Lookup(TweenRef r) {
    if (r.gen == 0) return {};
    TweenManager* m = TweenManager::Active();
    if (!m) return {};
    return {m, m->Find(r)};
}
}  // namespace

// Clears the custom curve as well as its flag, so whatever the old function captured is released
// now and not when the motion ends.
void SetEase(TweenRef r, Ease ease, float overshoot) {
    if (auto f = Lookup(r)) {
        f.node->ease = ease;
        f.node->overshoot = overshoot;
        f.node->customEase = false;
        f.manager->Extra(r.index).curve = nullptr;
    }
}

void SetEase(TweenRef r, EaseFunction curve) {
    if (auto f = Lookup(r)) {
        // The flag is read before the move empties the parameter. An empty curve leaves it false,
        // so the named ease still stored in the node applies again.
        f.node->customEase = static_cast<bool>(curve);
        f.manager->Extra(r.index).curve = std::move(curve);
    }
}

void SetDelay(TweenRef r, float seconds) {
    // The comparison is written so that NaN, like a negative value, becomes no delay.
    if (auto f = Lookup(r)) f.node->delay = seconds > 0 ? seconds : 0;
}

void SetLoops(TweenRef r, int loops, LoopType type) {
    if (auto f = Lookup(r)) {
        // Zero loops become one and every negative count becomes -1, the one value that stands for
        // endless.
        f.node->loops = loops < 0 ? -1 : std::max(loops, 1);
        f.node->loopType = type;
    }
}

void SetRelative(TweenRef r, bool relative) {
    // Ignored once started, because Capture has by then read the flag and turned an offset into an
    // absolute end value.
    if (auto f = Lookup(r); f && !f.node->started) f.node->relative = relative;
}

void SetId(TweenRef r, std::string id) {
    if (auto f = Lookup(r)) f.manager->Extra(r.index).id = std::move(id);
}

void SetUpdate(TweenRef r, bool unscaled) {
    if (auto f = Lookup(r)) f.node->unscaled = unscaled;
}

void SetAutoKill(TweenRef r, bool autoKill) {
    if (auto f = Lookup(r)) f.node->autoKill = autoKill;
}

void SetTarget(TweenRef r, Object* target) {
    auto f = Lookup(r);
    // A null target leaves the present binding untouched; it does not unbind.
    if (!f || !target) return;
    if (f.node->drivesObject) {
        f.node->key = static_cast<const void*>(target);  // it still lives and waits with the object it moves
    } else {
        f.manager->BindTarget(r.index, {target, target});
    }
}

void SetTakeOver(TweenRef r, bool takeOver) {
    if (auto f = Lookup(r)) f.node->takeOver = takeOver;
}

// The functions live in the extra data while the node carries one flag per hook, so a step can
// tell from the node alone whether there is anything to call. Both must be changed together.
void SetHook(TweenRef r, Hook hook, TweenCallback callback) {
    auto f = Lookup(r);
    if (!f) return;
    TweenExtra& x = f.manager->Extra(r.index);
    const bool set = static_cast<bool>(callback);
    switch (hook) {
        case Hook::Complete:
            x.onComplete = std::move(callback);
            f.node->hasComplete = set;
            break;
        case Hook::Update:
            x.onUpdate = std::move(callback);
            f.node->hasUpdate = set;
            break;
        case Hook::StepComplete:
            x.onStepComplete = std::move(callback);
            f.node->hasStep = set;
            break;
        case Hook::Kill:
            x.onKill = std::move(callback);
            f.node->hasKill = set;
            break;
        case Hook::Rewind:
            x.onRewind = std::move(callback);
            f.node->hasRewind = set;
            break;
    }
}

void Kill(TweenRef r, bool complete) {
    auto f = Lookup(r);
    if (!f) return;
    // A child of a sequence and an endless motion cannot be completed by CompleteNode, so they are
    // removed at once and without callbacks.
    if (!complete || f.node->parent >= 0 || !std::isfinite(Total(*f.node))) {
        f.manager->KillNode(r.index, false);
        return;
    }
    f.manager->CompleteNode(r.index);
    // Completing may already have removed the motion, through auto-kill or a callback. The second
    // lookup keeps OnKill from running twice and covers motions that stay after completing.
    if (f.manager->Find(r)) f.manager->KillNode(r.index, true);
}

void Complete(TweenRef r) {
    if (auto f = Lookup(r)) f.manager->CompleteNode(r.index);
}

void Pause(TweenRef r) {
    if (auto f = Lookup(r)) f.node->playing = false;
}

void Play(TweenRef r) {
    if (auto f = Lookup(r); f && !f.node->complete) {
        f.node->playing = true;
        f.node->backwards = false;
    }
}

void PlayBackwards(TweenRef r) {
    // The complete flag is tested too because a motion of zero length ends with pos still at 0.
    if (auto f = Lookup(r); f && (f.node->pos > 0 || f.node->complete)) {
        f.node->playing = true;
        f.node->backwards = true;
    }
}

void Restart(TweenRef r) {
    auto f = Lookup(r);
    if (!f || f.node->parent >= 0) return;
    f.manager->ResetNode(r.index);
    // Resetting writes the start values, and a setter may kill the motion meanwhile; the node must
    // not be set playing then.
    if (!f.manager->Find(r)) return;
    f.node->playing = true;
    f.node->backwards = false;
}

void Rewind(TweenRef r) {
    auto f = Lookup(r);
    if (!f || f.node->parent >= 0) return;
    // Noted before ResetNode clears both fields. A motion already resting at its start gets no
    // OnRewind.
    const bool away = f.node->pos > 0 || f.node->complete;
    f.manager->ResetNode(r.index);
    if (!f.manager->Find(r)) return;
    f.node->playing = false;
    f.node->backwards = false;
    if (away && f.node->hasRewind) f.manager->Invoke(r.index, &TweenExtra::onRewind);
}

bool IsActive(TweenRef r) {
    return static_cast<bool>(Lookup(r));
}
bool IsPlaying(TweenRef r) {
    auto f = Lookup(r);
    return f && f.node->playing && !f.node->complete;
}
bool IsComplete(TweenRef r) {
    auto f = Lookup(r);
    return f && f.node->complete;
}
bool IsBackwards(TweenRef r) {
    auto f = Lookup(r);
    return f && f.node->backwards;
}

float Elapsed(TweenRef r, bool includeLoops) {
    auto f = Lookup(r);
    if (!f) return 0;
    if (includeLoops) return static_cast<float>(f.node->pos);
    std::int64_t loop;
    double local;
    LoopState(*f.node, loop, local);
    return static_cast<float>(local);
}

float Duration(TweenRef r, bool includeLoops) {
    auto f = Lookup(r);
    if (!f) return 0;
    return includeLoops ? static_cast<float>(Total(*f.node)) : f.node->duration;
}

int CompletedLoops(TweenRef r) {
    auto f = Lookup(r);
    // The complete flag goes along with pos because pos alone cannot tell a finished zero-length
    // motion from one that has not run.
    return f ? static_cast<int>(LoopsDone(*f.node, f.node->pos, f.node->complete)) : 0;
}

}  // namespace detail

}  // namespace engine
