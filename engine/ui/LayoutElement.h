#pragma once
// Overrides the sizes a layout group reads from an object; a negative value leaves that size alone.

#include "engine/core/Behaviour.h"

namespace engine {

class LayoutElement final : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
