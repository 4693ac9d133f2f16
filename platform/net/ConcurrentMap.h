#pragma once
// A map shared between threads: lookups, insertions, removals and key snapshots are each atomic.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

template <class K, class V>
class ConcurrentMap {
public:
    /// Inserts when the key is absent; false when it was present.
    bool TryAdd(const K& key, V value) {
        std::lock_guard lock(mutex_);
        return items_.emplace(key, std::move(value)).second;
    }

    void Set(const K& key, V value) {
        std::lock_guard lock(mutex_);
        items_.insert_or_assign(key, std::move(value));
    }

    /// The value, made by `make` and inserted when the key is absent.
    V GetOrAdd(const K& key, const std::function<V()>& make) {
        std::lock_guard lock(mutex_);
        auto it = items_.find(key);
        if (it == items_.end()) it = items_.emplace(key, make()).first;
        return it->second;
    }

    std::optional<V> TryGet(const K& key) const {
        std::lock_guard lock(mutex_);
        auto it = items_.find(key);
        if (it == items_.end()) return std::nullopt;
        return it->second;
    }

    std::optional<V> TryRemove(const K& key) {
        std::lock_guard lock(mutex_);
        auto it = items_.find(key);
        if (it == items_.end()) return std::nullopt;
        V value = std::move(it->second);
        items_.erase(it);
        return value;
    }

    std::vector<K> Keys() const {
        std::lock_guard lock(mutex_);
        std::vector<K> keys;
        keys.reserve(items_.size());
        for (const auto& [key, value] : items_) keys.push_back(key);
        return keys;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<K, V> items_;
};

}  // namespace platform
