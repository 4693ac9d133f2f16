#pragma once
// A map by text key that keeps the most recently used entries and drops the oldest beyond its capacity.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::render {

template <class V>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

    /// The entry (now the most recent), or null.
    V* Find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &entries_.front().second;
    }
    /// Stores a new entry; references to other entries stay valid until they are dropped.
    V& Insert(const std::string& key, V value) {
        entries_.emplace_front(key, std::move(value));
        index_[key] = entries_.begin();
        while (entries_.size() > capacity_) {
            evicted_.push_back(entries_.back().first);
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }
    void Clear() {
        for (auto& e : entries_) evicted_.push_back(e.first);
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    /// Keys dropped since the last call.
    std::vector<std::string> TakeEvicted() { return std::exchange(evicted_, {}); }

private:
    std::size_t capacity_;
    std::list<std::pair<std::string, V>> entries_;  // most recent first
    std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
    std::vector<std::string> evicted_;
};

}  // namespace engine::render
