#include "engine/input/InputService.h"

#include "engine/input/Input.h"

namespace engine {

InputService::InputService() = default;

// The input state outlives no engine: the next one starts clean.
InputService::~InputService() {
    Input::Reset();
}

void InputService::Tick() {
    eventSystem_.Process(Input::BeginFrame());
}

}  // namespace engine
