#pragma once
// The root of a UI tree: 1080 x 1920 reference units, portrait, centred on the origin, y up. The renderer
// scales it to the window with letterboxing. Root canvases draw in sortingOrder (then the order they were
// enabled); a canvas inside another draws in place and only groups its own raycaster.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas final : public Behaviour {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    static constexpr Vector2 referenceResolution() { return {kReferenceWidth, kReferenceHeight}; }

    int sortingOrder = 0;

    /// True when no canvas is above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    /// Places a root canvas's rectangle over the reference area (done by the UI system every frame).
    void FitToReference();

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
