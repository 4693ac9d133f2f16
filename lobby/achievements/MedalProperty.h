#pragma once
// One medal slot of a badge summary: its state and the image that shows the manager's shared picture for it.

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace LOBBY {

enum class MedalState { Disabled = 0, Current = 1, Achieved = 2 };

struct MedalProperty {
    MedalState medalState = MedalState::Disabled;
    engine::Handle<engine::Image> uiImageReference;

    void SetAchievedState();
    void SetCurrentState();
    void SetdisabledState();
};

}  // namespace LOBBY
