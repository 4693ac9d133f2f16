#pragma once
// Where content sits in a rectangle: a text's lines, a layout group's children.

#include "engine/render/DrawList.h"

namespace engine {

using TextAnchor = render::TextAlign;

}  // namespace engine
