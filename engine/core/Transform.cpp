/*
 * Places a 2D rectangle relative to its parent and maintains the tree of objects. The stored
 * values are anchors, pivot, anchored position, size delta, rotation and scale; rects, local
 * positions and world matrices are worked out from them on each call, going up through the
 * parents. The world setters invert that path to find the stored values. Hierarchy changes move
 * the owning pointers between a parent's list of children and a scene's list of roots.
 */
#include "engine/core/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The right operand applies first. A shift by 10 times a scale by 2 takes x = 3 to 6 and then to
// 16.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    const float det = a * d - b * c;
    // A transform flattened by a zero scale has no inverse; a default matrix is returned instead
    // of dividing by almost nothing.
    if (std::fabs(det) < 1e-12f) return {};
    const float inv = 1.0f / det;
    Affine2D r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The shift has to be undone in the inverted axes. For scale 2 and shift 10, r.a is 0.5 and
    // r.tx is -5, so 16 maps back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

namespace {
Affine2D localMatrix(Vector2 pos, float degrees, Vector3 scale) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then rotates, then moves. At 90 degrees with scale 2, the point (1, 0) lands
    // on (0, 2) from pos.
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
}
}  // namespace

Rect Transform::ParentRect() const {
    Transform* p = parent();
    // A root sees an empty parent rect, so its anchors add nothing to size or position.
    return p ? p->rect() : Rect{};
}

Rect Transform::rect() const {
    // With the anchors together (the common case) the size is sizeDelta and the parent need not be asked.
    Vector2 size = sizeDelta_;
    if (anchorMin_ != anchorMax_) {
        const Rect pr = ParentRect();
        // Spread anchors stretch with the parent: with a width of 200, anchors at 0.25 and 0.75
        // and a sizeDelta of 10, the width is 110.
        size = {pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    }
    // The rect is given relative to the pivot, which is its origin: a width of 100 with pivot 0.5
    // starts at -50.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void Transform::SetSize(float width, float height) {
    const Rect pr = ParentRect();
    // Solves the formula of rect for sizeDelta_: for a width of 110 where the anchors span 100, it
    // stores 10.
    sizeDelta_ = {width - pr.width * (anchorMax_.x - anchorMin_.x), height - pr.height * (anchorMax_.y - anchorMin_.y)};
}

Vector2 Transform::AnchorReference() const {
    const Rect pr = ParentRect();
    // With spread anchors the pivot picks the point between them: anchors 0.25 and 0.75 with pivot
    // 0.5 give 0.5, the middle of the parent.
    const Vector2 anchor{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Vector3 Transform::localPosition() const {
    const Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, z_};
}

void Transform::SetLocalPosition(Vector3 p) {
    // The reverse of localPosition, so anchors and pivot must be set before this for the position
    // to hold.
    anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference();
    z_ = p.z;
}

Affine2D Transform::localToWorld() const {
    const Affine2D local = localMatrix(localPosition().xy(), rotation_, scale_);
    Transform* p = parent();
    // The parent's matrix stands on the left, so a point passes through the local one first and
    // then up to the root.
    return p ? p->localToWorld() * local : local;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    const Vector3 local = localPosition();
    if (!p) return local;
    const Vector2 w = p->localToWorld().Apply(local.xy());
    // z takes no part in the 2D matrix; the object's own z_ is returned without adding the
    // parents' depth.
    return {w.x, w.y, z_};
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    const Vector2 local = p->worldToLocal().Apply(world.xy());
    SetLocalPosition({local.x, local.y, world.z});
}

float Transform::rotation() const {
    float r = rotation_;
    // Angles simply add up and are not wrapped, so 350 under a parent at 20 reads 370.
    for (Transform* p = parent(); p; p = p->parent()) r += p->rotation_;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    rotation_ = p ? worldDegrees - p->rotation() : worldDegrees;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = scale_;
    // Multiplies scales per axis and leaves rotation out, so it is not an exact size when a turned
    // child sits under an uneven scale.
    for (Transform* p = parent(); p; p = p->parent()) s = {s.x * p->scale_.x, s.y * p->scale_.y, s.z * p->scale_.z};
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector2 w = localToWorld().Apply(local.xy());
    return {w.x, w.y, local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector2 l = worldToLocal().Apply(world.xy());
    return {l.x, l.y, world.z};
}

void Transform::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = rect();
    const Affine2D m = localToWorld();
    // Goes round from the minimum corner, first along the height; the results have z = 0.
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = m.Apply(corners[i]);
}

// ---- hierarchy

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go && go->parent_ ? go->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go) return;
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // World values must be read before Detach, while the old parents still take part in them.
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    // Ownership passes through this local; go stays valid because the object itself is not moved
    // in memory.
    auto owned = go->Detach();
    if (!owned) return;
    if (newParent) {
        GameObject* p = newParent->gameObject();
        go->parent_ = p;
        go->SetSceneRecursive(p->scene_);
        p->children_.push_back(std::move(owned));
    } else {
        Scene* scene = go->scene_;
        scene->roots_.push_back(std::move(owned));
    }
    // Otherwise the stored local values stay, and the object shifts with its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // A parent scale of 0 cannot be divided out, so the world scale is kept as the local one.
        // Normally a world scale of 2 under a parent of 4 gives 0.5.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        scale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    go->RefreshActive();
}

int Transform::childCount() const {
    GameObject* go = gameObject();
    return go ? static_cast<int>(go->children_.size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    GameObject* go = gameObject();
    if (!go || index < 0 || index >= static_cast<int>(go->children_.size())) return nullptr;
    return go->children_[index]->transform_;
}

std::vector<Transform*> Transform::children() const {
    // Returns a separate list, so a caller may reparent children while walking it.
    std::vector<Transform*> out;
    if (GameObject* go = gameObject())
        for (auto& c : go->children_) out.push_back(c->transform_);
    return out;
}

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    // Without a slash, substr up to npos takes the whole path.
    const std::string head = path.substr(0, slash);
    for (Transform* child : children()) {
        if (child->gameObject()->name() != head) continue;
        if (slash == std::string::npos) return child;
        // If the rest is not found below this child, the search goes on to the next sibling of the
        // same name.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    if (!go) return 0;
    // Siblings of a root are the other roots of its scene.
    auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (!go) return;
    auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    if (index < 0) index = 0;
    if (index >= static_cast<int>(list->size())) index = static_cast<int>(list->size()) - 1;
    if (from == index) return;
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    // The index counts after removal: moving A to 2 in A, B, C, D leaves B, C, D and then gives B,
    // C, A, D.
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place, so a very large one will do.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as a child of itself; SetParent relies on that to
    // refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    for (Transform* child : children()) child->SetParent(nullptr, true);
}

}  // namespace engine
