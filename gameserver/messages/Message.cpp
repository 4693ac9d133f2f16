/*
 * Stamps each newly built message with its envelope values and works out the class chain it
 * carries. The constructor reads the clock, draws a number from one process-wide counter and asks
 * Bases::Of for the chain. Chains are cached by short class name behind a reader-writer lock, so
 * messages can be built on several threads.
 */
#include "gameserver/messages/Message.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

namespace mg::common {

namespace {

constexpr std::size_t kMaxBases = 10;

std::atomic<std::int64_t> currentSeq{0};

struct BasesCache {
    std::shared_mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> byType;
};

BasesCache& baseTypesCache() {
    static BasesCache cache;
    return cache;
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

template <>
const ClassInfo& ClassOf<Message>() {
    static const ClassInfo info{Message::kType, nullptr, "mg.common"};
    return info;
}

Bases Bases::Of(const ClassInfo& cls) {
    BasesCache& cache = baseTypesCache();
    {
        std::shared_lock lock(cache.mutex);
        auto it = cache.byType.find(cls.name);
        if (it != cache.byType.end()) return Bases(it->second);
    }
    auto names = std::make_shared<std::vector<std::string>>();
    // The chain starts at the class itself and stops before Message, so ClientRoomMessage gives
    // ["ClientRoomMessage", "ClientMessage"] and Message gives an empty array.
    for (const ClassInfo* c = &cls; c != nullptr && names->size() < kMaxBases; c = c->parent) {
        const std::string_view name = c->name;
        if (name == "Message" || name == "Object") break;
        names->emplace_back(name);
    }
    std::unique_lock lock(cache.mutex);
    // Two threads may both miss the cache and build the chain. try_emplace keeps the first one
    // stored, so both return the same array.
    auto [it, inserted] = cache.byType.try_emplace(cls.name, std::move(names));
    return Bases(it->second);
}

std::int64_t Message::CurrentSeq() {
    return currentSeq.load();
}

std::string Message::FullClassName() const {
    const std::string_view ns = class_->ns;
    return ns.empty() ? std::string(class_->name) : std::string(ns) + "." + class_->name;
}

Message::Message(const ClassInfo& cls, std::optional<std::string> src_, std::optional<std::string> gameId_)
    : class_(&cls) {
    sendTime = NowMs();
    src = std::move(src_);
    gameId = std::move(gameId_);
    // fetch_add returns the value before the increment: the first message gets 0 and CurrentSeq()
    // then reports 1.
    seq = currentSeq.fetch_add(1);
    type = cls.name;
    bases = Bases::Of(cls);
}

}  // namespace mg::common
