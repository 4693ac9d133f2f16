// Sequences: tweens and callbacks laid out on one timeline.
#include <algorithm>
#include <string>

#include "engine/storage/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

using detail::NodeKind;
using detail::TweenExtra;
using detail::TweenNode;
using detail::TweenRef;

using detail::SetDuration;
using detail::Total;

// The node is made here and not at the first Append, so the handle can be given a target or be
// killed before it holds anything. Without a running engine it stays empty.
Sequence Sequence::Create() {
    Sequence s;
    s.Made();
    return s;
}

Sequence Sequence::Create(Object* target) {
    Sequence s = Create();
    s.SetTarget(target);
    return s;
}

// Lets a default-made handle build its node on the first call that needs one. The test is on the
// handle's own gen, not on whether the node still lives, so a handle whose sequence was killed
// gets no replacement and later calls on it find nothing to change.
TweenRef Sequence::Made() {
    if (ref_.gen == 0 && TweenManager::CanMake()) ref_ = TweenManager::Get().NewNode(NodeKind::Sequence, 0);
    return ref_;
}

namespace {

/// Places `child` at `start` on the sequence `seq`; false when either is gone or the child cannot be taken.
bool Place(TweenRef seq, TweenRef child, double start, bool fromLast) {
    TweenManager* manager = TweenManager::Active();
    TweenNode* s = manager ? manager->Find(seq) : nullptr;
    TweenNode* c = manager ? manager->Find(child) : nullptr;
    if (!s || !c) return false;
    TweenManager& m = *manager;
    // A child that is neither in a sequence nor one itself cannot close a ring, so it skips the
    // walk up the parents.
    if (c->parent >= 0 || c->kind == NodeKind::Sequence) {
        // A sequence may hold another one, but never itself or one of its holders.
        for (std::int32_t p = static_cast<std::int32_t>(seq.index); p >= 0; p = m.Node(p).parent)
            if (static_cast<std::uint32_t>(p) == child.index) {
                Debug::LogWarning("A sequence cannot hold itself");
                return false;
            }
        if (c->parent >= 0) {
            Debug::LogWarning("A tween already in a sequence was added to another one");
            return false;
        }
    }
    TweenExtra& x = m.Extra(seq.index);
    if (fromLast) start += x.lastStart;
    // The child's delay becomes part of its start, since Total leaves it out. Appending a 1 s
    // tween with a 0.5 s delay to a 2 s sequence puts it at 2.5 and makes the sequence 3.5 s long.
    start += c->delay;
    m.Adopt(seq.index, child.index);
    // Keeps items sorted by start. upper_bound places a new item after those with an equal start,
    // so ties stay in the order they were added.
    auto at = std::upper_bound(x.items.begin(), x.items.end(), start,
                               [](double t, const detail::SequenceItem& item) { return t < item.start; });
    x.items.insert(at, detail::SequenceItem{start, child, nullptr});
    x.lastStart = start;
    SetDuration(*s, std::max<double>(s->duration, start + Total(*c)));
    return true;
}

void PlaceCallback(TweenRef seq, double start, TweenCallback callback) {
    TweenManager* manager = TweenManager::Active();
    TweenNode* s = manager ? manager->Find(seq) : nullptr;
    if (!s || !callback) return;
    TweenManager& m = *manager;
    TweenExtra& x = m.Extra(seq.index);
    auto at = std::upper_bound(x.items.begin(), x.items.end(), start,
                               [](double t, const detail::SequenceItem& item) { return t < item.start; });
    x.items.insert(at, detail::SequenceItem{start, {}, std::make_shared<TweenCallback>(std::move(callback))});
    // A callback past the end lengthens the sequence to reach it. lastStart is left alone, so a
    // Join after a callback still lines up with the last tween placed.
    SetDuration(*s, std::max<double>(s->duration, start));
}

TweenNode* SequenceNode(TweenRef seq) {
    TweenManager* m = TweenManager::Active();
    return m ? m->Find(seq) : nullptr;
}

float LengthOf(TweenRef seq) {
    TweenNode* s = SequenceNode(seq);
    return s ? s->duration : 0;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    const TweenRef seq = Made();
    Place(seq, tween.ref(), LengthOf(seq), false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Place(Made(), tween.ref(), 0, true);
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
    Place(Made(), tween.ref(), std::max(atTime, 0.0f), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The gap is no item, just a longer duration, which is where the next Append starts.
    if (TweenNode* s = SequenceNode(Made()); s && seconds > 0) SetDuration(*s, s->duration + seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    const TweenRef seq = Made();
    TweenNode* s = SequenceNode(seq);
    if (!s || !(seconds > 0)) return *this;
    TweenExtra& x = TweenManager::Active()->Extra(seq.index);
    // Shifting all items by the same amount keeps them sorted. lastStart moves along, so a later
    // Join still meets its tween: one placed at 1 is found at 3 after prepending 2 s.
    for (auto& item : x.items) item.start += seconds;
    x.lastStart += seconds;
    SetDuration(*s, s->duration + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    const TweenRef seq = Made();
    PlaceCallback(seq, LengthOf(seq), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback callback) {
    PlaceCallback(Made(), std::max(atTime, 0.0f), std::move(callback));
    return *this;
}

}  // namespace engine
