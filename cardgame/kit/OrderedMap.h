#pragma once
// A small map that keeps its entries in insertion order: a trick's entries are its play order, and saved
// maps come back in the order they were written.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ZUNDRA_KIT {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& e : entries) (*this)[e.first] = e.second;
    }

    /// The value under `key`, appended with a default value when absent.
    V& operator[](const K& key) {
        if (auto it = find(key); it != end()) return it->second;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    /// Adds or replaces; a replaced entry keeps its place.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    iterator find(const K& key) {
        return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    const V* Get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }
    iterator erase(iterator it) { return entries_.erase(it); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    const value_type& front() const { return entries_.front(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace ZUNDRA_KIT
