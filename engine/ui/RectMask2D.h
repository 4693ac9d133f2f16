#pragma once
// Clips everything below this object to its rectangle, for drawing and for pointer rays.

#include "engine/core/Behaviour.h"

namespace engine {

class RectMask2D final : public Behaviour {};

}  // namespace engine
