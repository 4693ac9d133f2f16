#pragma once
// A multicast event that may be raised on one thread while handlers are added or removed on others.
// Raising calls a snapshot of the handlers in subscription order; a handler removed meanwhile may still get
// that one call. Handlers must not throw.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class ConcurrentEvent {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) {
        if (!handler) return {};
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List{});
        const EventToken token{++lastId_};
        next->push_back({token.id, std::make_shared<Handler>(std::move(handler))});
        handlers_ = std::move(next);
        return token;
    }
    EventToken operator+=(Handler handler) { return Add(std::move(handler)); }

    void Remove(EventToken token) {
        std::lock_guard lock(mutex_);
        if (!handlers_) return;
        auto next = std::make_shared<List>(*handlers_);
        std::erase_if(*next, [&](const Entry& e) { return e.id == token.id; });
        handlers_ = std::move(next);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.reset();
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        if (!snapshot) return;
        for (const auto& entry : *snapshot) (*entry.fn)(args...);
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_ ? handlers_->size() : 0;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> fn;
    };
    using List = std::vector<Entry>;

    mutable std::mutex mutex_;
    std::shared_ptr<const List> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace platform
