#pragma once
// Lets the pointer reach the graphics of its canvas. One per canvas; disabling it freezes that canvas's input.

#include "engine/core/Behaviour.h"

namespace engine {

class GraphicRaycaster final : public Behaviour {};
using Raycaster = GraphicRaycaster;

}  // namespace engine
