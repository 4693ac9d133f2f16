#pragma once
// Alpha and input switches for a whole subtree; nested groups multiply their alpha and AND their switches.

#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup final : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }

    /// False: selectables below take no input (they still stop rays).
    bool interactable = true;
    /// False: rays pass through every graphic below.
    bool blocksRaycasts = true;

    /// Whether every enabled group on `object` and above lets its selectables take input.
    static bool AllowsInteraction(const class GameObject* object);

private:
    float alpha_ = 1;
};

}  // namespace engine
