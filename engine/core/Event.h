#pragma once
// Multicast events. Handlers run in subscription order; a handler may add or remove handlers
// (or clear the event) while it is being raised: removed ones are not called, added ones wait for the next raise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    ~Event() {
        if (alive_) *alive_ = false;
    }
    // A copied object starts with no listeners: subscriptions belong to the original.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&& other) noexcept : handlers_(std::move(other.handlers_)), nextId_(other.nextId_) {}
    Event& operator=(Event&& other) noexcept {
        handlers_ = std::move(other.handlers_);
        nextId_ = other.nextId_;
        return *this;
    }

    Subscription Add(Handler handler) {
        if (!handler) return {};
        const Subscription token{nextId_++};
        handlers_.push_back({token.id, std::move(handler)});
        return token;
    }
    Subscription operator+=(Handler handler) { return Add(std::move(handler)); }

    void Remove(Subscription token) {
        for (auto& h : handlers_)
            if (h.id == token.id) h.id = 0;
        if (raising_ == 0) Compact();
    }

    void Clear() {
        for (auto& h : handlers_) h.id = 0;
        if (raising_ == 0) handlers_.clear();
    }

    /// A handler may destroy the event's owner (and so the event): raising then stops at once.
    void Raise(Args... args) {
        if (!alive_) alive_ = std::make_shared<bool>(true);
        const auto alive = alive_;
        const std::size_t count = handlers_.size();
        ++raising_;
        for (std::size_t i = 0; i < count && i < handlers_.size(); ++i) {
            if (handlers_[i].id == 0) continue;
            auto fn = handlers_[i].fn;  // the handler may remove itself while it runs
            fn(args...);
            if (!*alive) return;
        }
        if (--raising_ == 0) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& h : handlers_) n += h.id != 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        std::uint64_t id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> handlers_;
    std::uint64_t nextId_ = 1;
    int raising_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
