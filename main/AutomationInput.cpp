#include "main/AutomationInput.h"

#include <iostream>
#include <thread>

#include "engine/routine/MainThreadQueue.h"

namespace korvel {

void AutomationInput::Start() {
    // The reader blocks in getline; it is detached so that the game can end while it waits.
    std::thread([this] {
        std::string line;
        while (std::getline(std::cin, line)) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            engine::MainThreadQueue::Main().Post([] {});  // wakes a window loop that sleeps between frames
        }
        std::lock_guard lock(mutex_);
        eof_ = true;
    }).detach();
}

std::optional<std::string> AutomationInput::Next() {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool AutomationInput::ended() {
    std::lock_guard lock(mutex_);
    return eof_ && lines_.empty();
}

}  // namespace korvel
