#pragma once
// Position, rotation (z only), scale and rectangle of a scene object on the 2D canvas, and its place
// in the hierarchy. The pivot sits at `anchoredPosition` from the anchor reference point in the parent's rectangle.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    // Local values.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 p) { anchoredPosition_ = p; }
    float localZ() const { return z_; }
    Vector3 localScale() const { return scale_; }
    void SetLocalScale(Vector3 s) { scale_ = s; }
    /// Local rotation about z in degrees.
    float localRotation() const { return rotation_; }
    void SetLocalRotation(float degrees) { rotation_ = degrees; }
    Vector3 localEulerAngles() const { return {0, 0, rotation_}; }
    void SetLocalEulerAngles(Vector3 e) { rotation_ = e.z; }

    // Rectangle.
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    void SetSize(float width, float height);
    /// The rectangle in local space (the pivot at the origin).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }

    // World values.
    Affine2D localToWorld() const;
    Affine2D worldToLocal() const { return localToWorld().Inverse(); }
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 eulerAngles() const { return {0, 0, rotation()}; }
    void SetEulerAngles(Vector3 e) { SetRotation(e.z); }
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// The four world corners of the rectangle: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;

    // Hierarchy.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    std::vector<Transform*> children() const;
    Transform* Find(const std::string& path) const;
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

private:
    /// The rectangle of the parent, in the parent's local space (zero for a root).
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchoredPosition_;
    float z_ = 0;
    Vector3 scale_ = Vector3::one();
    float rotation_ = 0;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
