#pragma once
// The full-screen effects the renderers apply after drawing a frame. Animation code sets them; every renderer reads.

#include "engine/core/Math.h"

namespace engine::render {

/// A ripple: pixels are pushed along rings around `centre` (0..1 of the canvas, from the bottom left);
/// `amount` is the largest push in canvas units, its sign the direction. Zero is off.
struct RippleEffect {
    float amount = 0;
    Vector2 centre{0.5f, 0.5f};
    bool active() const { return amount != 0; }
    bool operator==(const RippleEffect&) const = default;
};

struct PostEffectState {
    static RippleEffect ripple;
    static void Reset() { ripple = {}; }
};

/// The displacement (in canvas units, y up) of a canvas point under the ripple.
Vector2 RippleOffset(const RippleEffect& ripple, Vector2 canvasPoint, Vector2 canvasSize);

}  // namespace engine::render
