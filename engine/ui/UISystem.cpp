#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

namespace {

Affine2D localMatrix(const Transform* t) {
    const float rad = t->localRotation() * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vector3 s = t->localScale();
    const Vector3 p = t->localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

bool invertible(const Affine2D& m) { return std::fabs(m.a * m.d - m.b * m.c) > 1e-12f; }

template <class T>
bool hasEnabled(const GameObject* go) {
    for (auto* c : go->GetComponents<T>())
        if (c->enabled()) return true;
    return false;
}

void layoutTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto* fitter : go->GetComponents<ContentSizeFitter>())
        if (fitter->enabled()) fitter->Fit();
    for (auto* group : go->GetComponents<LayoutGroup>())
        if (group->enabled()) group->SetLayout();
    for (Transform* child : go->transform()->children()) layoutTree(child->gameObject());
}

void drawTree(GameObject* go, const Affine2D& parent, float alpha, bool root, render::DrawList& out) {
    if (!go->activeInHierarchy()) return;
    if (!root) {
        if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
    }
    for (auto* g : go->GetComponents<CanvasGroup>())
        if (g->enabled()) alpha *= g->alpha();
    if (alpha <= 0) return;
    const Affine2D m = parent * localMatrix(go->transform());
    for (auto* graphic : go->GetComponents<Graphic>())
        if (graphic->enabled()) graphic->Emit(out, m, alpha);
    const bool clip = hasEnabled<RectMask2D>(go);
    if (clip) {
        render::DrawCommand push;
        push.kind = render::DrawCommand::Kind::PushClip;
        push.transform = m;
        push.rect = go->transform()->rect();
        out.Add(std::move(push));
    }
    for (Transform* child : go->transform()->children()) drawTree(child->gameObject(), m, alpha, false, out);
    if (clip) {
        render::DrawCommand pop;
        pop.kind = render::DrawCommand::Kind::PopClip;
        out.Add(std::move(pop));
    }
}

struct RayState {
    bool blocks = true;
    bool interactable = true;
    bool raycaster = false;
};

void rayTree(GameObject* go, const Affine2D& parent, RayState state, Vector2 point, std::vector<UIRaycastHit>& hits) {
    if (!go->activeInHierarchy()) return;
    if (auto* c = go->GetComponent<Canvas>()) {
        if (!c->enabled()) return;
        state.raycaster = false;
        for (auto* r : go->GetComponents<GraphicRaycaster>())
            if (r->enabled()) state.raycaster = true;
    }
    for (auto* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        state.blocks = state.blocks && g->blocksRaycasts;
        state.interactable = state.interactable && g->interactable;
    }
    if (!state.blocks) return;  // nothing below can catch a ray
    const Affine2D m = parent * localMatrix(go->transform());
    if (!invertible(m)) return;
    const Vector2 local = m.Inverse().Apply(point);
    if (state.raycaster) {
        for (auto* graphic : go->GetComponents<Graphic>())
            if (graphic->enabled() && graphic->raycastTarget && graphic->HitTest(local))
                hits.push_back({graphic, go, state.interactable});
    }
    if (hasEnabled<RectMask2D>(go) && !go->transform()->rect().Contains(local)) return;
    for (Transform* child : go->transform()->children()) rayTree(child->gameObject(), m, state, point, hits);
}

/// The part of a root canvas's parent chain that maps it into canvas space (identity once it is fitted).
Affine2D parentMatrix(const GameObject* go) {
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
void mixFloat(std::uint64_t& h, float f) { mix(h, &f, sizeof f); }
void mixInt(std::uint64_t& h, int v) { mix(h, &v, sizeof v); }
void mixString(std::uint64_t& h, const std::string& s) {
    mixInt(h, static_cast<int>(s.size()));
    mix(h, s.data(), s.size());
}
void mixColor(std::uint64_t& h, const Color& c) {
    for (float f : {c.r, c.g, c.b, c.a}) mixFloat(h, f);
}

}  // namespace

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
        mixInt(h, (c.fillClockwise ? 1 : 0) | (c.preserveAspect ? 2 : 0));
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

void UISystem::Register(Canvas* canvas) {
    for (auto& h : registered_)
        if (h.get() == canvas) return;
    registered_.emplace_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(registered_, [canvas](const Handle<Canvas>& h) { return !h || h.get() == canvas; });
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& h : registered_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UISystem::Layout() {
    for (Canvas* c : canvases()) {
        c->FitToReference();
        layoutTree(c->gameObject());
    }
}

void UISystem::BuildDrawList() {
    list_.Clear();
    for (Canvas* c : canvases()) drawTree(c->gameObject(), parentMatrix(c->gameObject()), 1, true, list_);
    const std::uint64_t h = HashOf(list_);
    dirty_ = !built_ || h != hash_;
    if (dirty_) ++version_;
    hash_ = h;
    built_ = true;
}

void UISystem::Tick() {
    Layout();
    BuildDrawList();
}

std::vector<UIRaycastHit> UISystem::Raycast(Vector2 canvasPoint) const {
    std::vector<UIRaycastHit> hits;
    for (Canvas* c : canvases()) rayTree(c->gameObject(), parentMatrix(c->gameObject()), {}, canvasPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UISystem::selected() const { return selected_.get(); }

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
    for (auto& b : live(old))
        if (auto* h = dynamic_cast<IDeselectHandler*>(b.get())) h->OnDeselect();
    for (auto& b : live(object))
        if (auto* h = dynamic_cast<ISelectHandler*>(b.get())) h->OnSelect();
}

}  // namespace engine
