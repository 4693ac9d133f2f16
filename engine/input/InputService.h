#pragma once
// The engine service of the input stage: turns the injected events into the frame's Input state and feeds
// them to the event system. Made on the first injected event.

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"

namespace engine {

class InputService final : public EngineService {
public:
    InputService();
    ~InputService() override;
    FrameStage stage() const override { return FrameStage::Input; }
    void Tick() override;

    EventSystem& eventSystem() { return eventSystem_; }

private:
    EventSystem eventSystem_;
};

}  // namespace engine
