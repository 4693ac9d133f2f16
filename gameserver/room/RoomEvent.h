#pragma once
// One event of the online room. Handlers run in subscription order on the main thread; a handler that throws is
// logged and the others still run, so one failing table component cannot stall the room's queue.

#include <exception>
#include <string>

#include "engine/core/Event.h"
#include "sdk/base/QZLogger.h"

template <class... Args>
class RoomEvent {
public:
    using Handler = typename engine::Event<Args...>::Handler;

    explicit RoomEvent(const char* name) : name_(name) {}

    engine::Subscription Add(Handler handler) {
        if (!handler) return {};
        return event_.Add([name = name_, handler = std::move(handler)](Args... args) {
            try {
                handler(args...);
            } catch (const std::exception& e) {
                QZLogger::error("Minigame",
                                std::string("qzn-game-client - subscriber of ") + name + " failed: " + e.what());
            } catch (...) {
                QZLogger::error("Minigame", std::string("qzn-game-client - subscriber of ") + name + " failed");
            }
        });
    }
    void Remove(engine::Subscription token) { event_.Remove(token); }
    void Raise(Args... args) { event_.Raise(args...); }
    std::size_t Count() const { return event_.Count(); }
    void Clear() { event_.Clear(); }
    const char* name() const { return name_; }

private:
    const char* name_;
    engine::Event<Args...> event_;
};
