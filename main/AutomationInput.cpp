#include "main/AutomationInput.h"

#include <iostream>
#include <thread>

#include "engine/routine/MainThreadQueue.h"

namespace korvel {

void AutomationInput::Start() {
    // The reader blocks in getline; it is detached so that the game can end while it waits.
    std::thread([lines = lines_] {
        std::string line;
        while (std::getline(std::cin, line)) {
            {
                std::lock_guard lock(lines->mutex);
                lines->lines.push_back(line);
                lines->arrived.notify_all();
            }
            engine::MainThreadQueue::Main().Post([] {});  // wakes a window loop that sleeps between frames
        }
        std::lock_guard lock(lines->mutex);
        lines->eof = true;
        lines->arrived.notify_all();
    }).detach();
}

std::optional<std::string> AutomationInput::Next() {
    return Wait(std::chrono::milliseconds(0));
}

std::optional<std::string> AutomationInput::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(lines_->mutex);
    if (limit.count() > 0)
        lines_->arrived.wait_for(lock, limit, [this] { return lines_->eof || !lines_->lines.empty(); });
    if (lines_->lines.empty()) return std::nullopt;
    std::string line = std::move(lines_->lines.front());
    lines_->lines.pop_front();
    return line;
}

bool AutomationInput::ended() {
    std::lock_guard lock(lines_->mutex);
    return lines_->eof && lines_->lines.empty();
}

}  // namespace korvel
