/*
 * Lays out the registered root canvases, flattens them into one draw list and answers hit tests,
 * all by recursive walks over the object tree. Tick runs Layout and then, unless that is switched
 * off, BuildDrawList; these two and Raycast get their canvases from SortedCanvases. Matrix, alpha
 * and ray state go down the tree by value, so one branch cannot disturb its siblings. The hash of
 * the finished list decides whether the version moves. Layout has to come before drawing in a
 * frame, or the list would show the previous sizes.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// Takes the rotation in degrees. (a, b) is the scaled and turned x axis, (c, d) the y axis: 90
// degrees with scale (2, 3) gives about (0, 2) and (-3, 0).
Affine2D localMatrix(const Transform* t) {
    const float rad = t->localRotation() * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vector3 s = t->localScale();
    const Vector3 p = t->localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// Guards Inverse(), which divides by this determinant. A uniform scale of 1e-7 gives about 1e-14
// and counts as flat.
bool invertible(const Affine2D& m) {
    return std::fabs(m.a * m.d - m.b * m.c) > 1e-12f;
}

/// What a component class is to the UI walks, found once per class with dynamic casts.
struct Role {
    // Cached per class, so only facts that follow from the class belong here; per-object state
    // such as enabled() has to be asked of the component each time.
    bool canvasGroup = false, canvas = false, raycaster = false, mask = false;
    bool graphic = false, layoutGroup = false, fitter = false;
};

Role findRole(const Component& c);

// Every walk asks this of every component each frame: an open-addressed table of the classes seen so far.
const Role& roleOf(const Component& c) {
    struct Slot {
        const std::type_info* type = nullptr;
        Role role;
    };
    // The size must stay a power of two, because size - 1 serves as the wrap-around mask. The
    // vector is never resized, so the returned references stay valid.
    static std::vector<Slot> slots(512);
    const std::type_info* type = &typeid(c);
    // The lowest address bits vary little because of alignment, so they are shifted out before
    // masking.
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (slots.size() - 1);
    for (std::size_t probes = 0; probes < slots.size(); ++probes, i = (i + 1) & (slots.size() - 1)) {
        Slot& slot = slots[i];
        if (slot.type == type) return slot.role;
        // Slots are never freed, so reaching an empty one proves that the class is not in the
        // table yet.
        if (!slot.type) {
            slot = {type, findRole(c)};
            return slot.role;
        }
    }
    // The next class that finds no slot overwrites this, so a caller must finish with the returned
    // role before asking about another component.
    static Role fallback;  // more classes than slots: answer without keeping
    fallback = findRole(c);
    return fallback;
}

// A dynamic cast also accepts derived classes, so a subclass of Graphic counts as a graphic. The
// static casts in the walks rely on these flags.
Role findRole(const Component& c) {
    Role r;
    r.canvasGroup = dynamic_cast<const CanvasGroup*>(&c) != nullptr;
    r.canvas = dynamic_cast<const Canvas*>(&c) != nullptr;
    r.raycaster = dynamic_cast<const GraphicRaycaster*>(&c) != nullptr;
    r.mask = dynamic_cast<const RectMask2D*>(&c) != nullptr;
    r.graphic = dynamic_cast<const Graphic*>(&c) != nullptr;
    r.layoutGroup = dynamic_cast<const LayoutGroup*>(&c) != nullptr;
    r.fitter = dynamic_cast<const ContentSizeFitter*>(&c) != nullptr;
    return r;
}

/// What the UI components of one object contribute to a walk, read in one pass over its components.
struct NodeInfo {
    const Canvas* canvas = nullptr;
    // The defaults are neutral: an object without a canvas group leaves the inherited alpha and
    // flags as they are.
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool raycaster = false;
    bool mask = false;
};

// Several groups on one object combine: alphas 0.5 and 0.5 give 0.25, and one group that does not
// block is enough to clear `blocks`. A disabled canvas is still recorded, because the callers
// decide what that means.
NodeInfo inspect(const GameObject* go) {
    NodeInfo info;
    for (const auto& c : go->components()) {
        const Role& role = roleOf(*c);
        if (role.canvasGroup) {
            const auto& g = static_cast<const CanvasGroup&>(*c);
            if (!g.enabled()) continue;
            info.alpha *= g.alpha();
            info.blocks = info.blocks && g.blocksRaycasts;
            info.interactable = info.interactable && g.interactable;
        } else if (role.canvas) {
            info.canvas = static_cast<const Canvas*>(c.get());
        } else if (role.raycaster) {
            info.raycaster = info.raycaster || static_cast<const GraphicRaycaster&>(*c).enabled();
        } else if (role.mask) {
            info.mask = info.mask || static_cast<const RectMask2D&>(*c).enabled();
        }
    }
    return info;
}

/// Children in sibling order, without building a list.
template <class Fn>
void forEachChild(const GameObject* go, Fn&& fn) {
    // The count is read once, so fn must not remove children of this object while the loop runs.
    const Transform* t = go->transform();
    for (int i = 0, n = t->childCount(); i < n; ++i) fn(t->GetChild(i)->gameObject());
}

// Visits enabled graphics in component order, which is therefore also their paint order within the
// object.
template <class Fn>
void forEachGraphic(const GameObject* go, Fn&& fn) {
    for (const auto& c : go->components()) {
        if (!roleOf(*c).graphic) continue;
        const auto& g = static_cast<const Graphic&>(*c);
        if (g.enabled()) fn(g);
    }
}

// Fits the object's own size first, then lets its layout groups arrange the children, and only
// then descends, so each child starts from what its parent's layout decided.
void layoutTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (!roleOf(*c).fitter) continue;
        if (auto& fitter = static_cast<ContentSizeFitter&>(*c); fitter.enabled()) fitter.Fit();
    }
    for (const auto& c : go->components()) {
        if (!roleOf(*c).layoutGroup) continue;
        if (auto& group = static_cast<LayoutGroup&>(*c); group.enabled()) group.SetLayout();
    }
    forEachChild(go, [](GameObject* child) { layoutTree(child); });
}

// Emits the object's own graphics before its children, so children paint over their parent. Alpha
// multiplies on the way down: a group of 0.5 inside another of 0.5 draws at 0.25.
void drawTree(const GameObject* go, const Affine2D& parent, float alpha, bool root, render::DrawList& out) {
    if (!go->activeInHierarchy()) return;
    const NodeInfo info = inspect(go);
    // A disabled nested canvas hides its whole subtree. Roots skip the test because SortedCanvases
    // has already filtered them.
    if (!root && info.canvas && !info.canvas->enabled()) return;
    alpha *= info.alpha;
    if (alpha <= 0) return;
    const Affine2D m = parent * localMatrix(go->transform());
    // A scale of zero on either axis (a card turned edge-on, a spare parked at no size) flattens the element and
    // everything under it to a line: none of it can cover a pixel.
    if ((m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0)) return;
    forEachGraphic(go, [&](const Graphic& g) { g.Emit(out, m, alpha); });
    // Pushed after the object's own graphics, so the mask clips only what is below it. The rect is
    // in local space and needs the transform beside it.
    if (info.mask) {
        render::DrawCommand push;
        push.kind = render::DrawCommand::Kind::PushClip;
        push.transform = m;
        push.rect = go->transform()->rect();
        out.Add(std::move(push));
    }
    forEachChild(go, [&](GameObject* child) { drawTree(child, m, alpha, false, out); });
    // Each push needs its pop. The early returns all come before the push, which keeps the clip
    // stack balanced.
    if (info.mask) {
        render::DrawCommand pop;
        pop.kind = render::DrawCommand::Kind::PopClip;
        out.Add(std::move(pop));
    }
}

// Handed down by value. `raycaster` starts false and only a canvas on the path can turn it on.
struct RayState {
    bool blocks = true;
    bool interactable = true;
    bool raycaster = false;
};

// Carries the canvas point down unchanged and maps it into each object's local space: under a
// plain offset of (10, 0), point (15, 5) becomes (5, 5). Hits are appended in paint order.
void rayTree(GameObject* go, const Affine2D& parent, RayState state, Vector2 point, std::vector<UIRaycastHit>& hits) {
    if (!go->activeInHierarchy()) return;
    const NodeInfo info = inspect(go);
    if (info.canvas) {
        if (!info.canvas->enabled()) return;
        state.raycaster = info.raycaster;  // each canvas answers for its own graphics
    }
    state.blocks = state.blocks && info.blocks;
    state.interactable = state.interactable && info.interactable;
    if (!state.blocks) return;  // nothing below can catch a ray
    const Affine2D m = parent * localMatrix(go->transform());
    if (!invertible(m)) return;
    const Vector2 local = m.Inverse().Apply(point);
    if (state.raycaster) {
        forEachGraphic(go, [&](const Graphic& g) {
            // The walk reads graphics as const, but a hit hands out a mutable pointer.
            if (g.raycastTarget && g.HitTest(local)) hits.push_back({const_cast<Graphic*>(&g), go, state.interactable});
        });
    }
    // Comes after the object's own graphics were tested, matching drawTree: a mask cuts off its
    // children, not itself.
    if (info.mask && !go->transform()->rect().Contains(local)) return;
    forEachChild(go, [&](GameObject* child) { rayTree(child, m, state, point, hits); });
}

/// The part of a root canvas's parent chain that maps it into canvas space (identity once it is fitted).
Affine2D parentMatrix(const GameObject* go) {
    // A canvas without a parent starts from the identity matrix.
    const Transform* p = go->transform()->parent();
    return p ? p->localToWorld() : Affine2D{};
}

constexpr std::uint64_t kFnvBasis = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
}
// Folds in the whole word in one round instead of four byte rounds, so the result differs from
// hashing the same bytes with mix.
void mixWord(std::uint64_t& h, std::uint32_t v) {
    h ^= v;
    h *= kFnvPrime;
}
// Hashes the bit pattern, so 0.0 and -0.0 count as different although they compare equal.
void mixFloat(std::uint64_t& h, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    mixWord(h, v);
}
void mixInt(std::uint64_t& h, int v) {
    mixWord(h, static_cast<std::uint32_t>(v));
}
// The length goes first so that neighbouring strings cannot run together: "ab" then "c" hashes
// differently from "a" then "bc".
void mixString(std::uint64_t& h, const std::string& s) {
    mixInt(h, static_cast<int>(s.size()));
    mix(h, s.data(), s.size());
}
void mixColor(std::uint64_t& h, const Color& c) {
    for (float f : {c.r, c.g, c.b, c.a}) mixFloat(h, f);
}

}  // namespace

// Only what is mixed in here can mark the list as changed, so a new draw command field that
// affects the picture must be added too.
std::uint64_t UISystem::HashOf(const render::DrawList& list) {
    std::uint64_t h = kFnvBasis;
    for (const auto& c : list.commands()) {
        mixInt(h, static_cast<int>(c.kind));
        for (float f : {c.transform.a, c.transform.b, c.transform.c, c.transform.d, c.transform.tx, c.transform.ty})
            mixFloat(h, f);
        for (float f : {c.rect.x, c.rect.y, c.rect.width, c.rect.height}) mixFloat(h, f);
        mixColor(h, c.color);
        mixString(h, c.sprite);
        mixInt(h, static_cast<int>(c.fill));
        mixFloat(h, c.fillAmount);
        mixInt(h, c.fillOrigin);
        // Packs three flags into separate bits: clockwise with outsideClip gives 1 | 4 = 5.
        mixInt(h, (c.fillClockwise ? 1 : 0) | (c.preserveAspect ? 2 : 0) | (c.outsideClip ? 4 : 0));
        for (const auto& run : c.runs) {
            mixString(h, run.text);
            mixFloat(h, run.origin.x);
            mixFloat(h, run.origin.y);
            mixFloat(h, run.size);
            mixInt(h, (run.bold ? 1 : 0) | (run.italic ? 2 : 0));
            mixColor(h, run.color);
        }
    }
    return h;
}

UISystem::~UISystem() {
    Screen::Reset();
}

// Registering a canvas twice keeps one entry. The order of registration settles ties between equal
// sorting orders.
void UISystem::Register(Canvas* canvas) {
    for (auto& h : registered_)
        if (h.get() == canvas) return;
    registered_.emplace_back(canvas);
}

// Also sweeps out handles whose canvas no longer exists.
void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(registered_, [canvas](const Handle<Canvas>& h) { return !h || h.get() == canvas; });
}

// Returns a copy, which later refills of sorted_ leave alone.
std::vector<Canvas*> UISystem::canvases() const {
    return SortedCanvases();
}

// The result refers to a shared buffer that the next call refills, so nothing run while looping
// over it may ask for it again. The strict comparison keeps equal orders as registered: 2, 1a, 1b
// becomes 1a, 1b, 2.
const std::vector<Canvas*>& UISystem::SortedCanvases() const {
    sorted_.clear();
    for (const auto& h : registered_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
    // A stable insertion sort: a handful of canvases, and no buffer to allocate as std::stable_sort would.
    for (std::size_t i = 1; i < sorted_.size(); ++i)
        for (std::size_t j = i; j > 0 && sorted_[j]->sortingOrder < sorted_[j - 1]->sortingOrder; --j)
            std::swap(sorted_[j], sorted_[j - 1]);
    return sorted_;
}

void UISystem::Layout() {
    for (Canvas* c : SortedCanvases()) {
        c->FitToReference();
        layoutTree(c->gameObject());
    }
}

// The first build always counts as a change because built_ is still false. A second build with
// identical content clears dirty_ and leaves the version alone.
void UISystem::BuildDrawList() {
    list_.Clear();
    for (Canvas* c : SortedCanvases()) drawTree(c->gameObject(), parentMatrix(c->gameObject()), 1, true, list_);
    const std::uint64_t h = HashOf(list_);
    dirty_ = !built_ || h != hash_;
    if (dirty_) ++version_;
    hash_ = h;
    built_ = true;
}

void UISystem::Tick() {
    Layout();
    if (drawListEachFrame_) BuildDrawList();
}

// Hits arrive in drawing order, lower canvases and parents first, so reversing them puts the
// topmost graphic in front.
std::vector<UIRaycastHit> UISystem::Raycast(Vector2 canvasPoint) const {
    std::vector<UIRaycastHit> hits;
    for (Canvas* c : canvases()) rayTree(c->gameObject(), parentMatrix(c->gameObject()), {}, canvasPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UISystem::selected() const {
    return selected_.get();
}

// Stores the new selection before any handler runs, so handlers calling selected() already see it.
// Selecting the current object does nothing, and null only deselects.
void UISystem::Select(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    selected_ = object;
    // Handlers may destroy objects: collect first, call through handles.
    auto live = [](GameObject* go) {
        std::vector<Handle<Behaviour>> out;
        if (go)
            for (auto& c : go->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) out.emplace_back(b);
        return out;
    };
    // A handle to a behaviour that an earlier handler destroyed yields null, the cast of null is
    // null, and the call is skipped.
    for (auto& b : live(old))
        if (auto* h = dynamic_cast<IDeselectHandler*>(b.get())) h->OnDeselect();
    for (auto& b : live(object))
        if (auto* h = dynamic_cast<ISelectHandler*>(b.get())) h->OnSelect();
}

}  // namespace engine
