#pragma once
// Sizes its own object to what its layout group or text asks for, so a scroll view's content grows with its rows.

#include "engine/core/Behaviour.h"

namespace engine {

class ContentSizeFitter final : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Applies the fit (the UI system calls it each frame before the object's own group lays out).
    void Fit();
};

}  // namespace engine
