/*
 * Keeps rendered texts in a list ordered by last use, with a map from key to list node. Get moves
 * or inserts an entry at the front, and Trim evicts from the back.
 */
#include "engine/render/TextCache.h"

#include "engine/render/FontCache.h"

namespace engine::render {

const Image& TextCache::Get(const std::string& text, int pixelSize, bool bold, bool italic, std::string* key) {
    // The two style characters end the digits, so size 12 bold "3" gives "12b-3", distinct from
    // size 123.
    std::string k = std::to_string(pixelSize) + (bold ? "b" : "-") + (italic ? "i" : "-") + text;
    auto it = index_.find(k);
    if (it != index_.end()) {
        // Splicing relinks the node without moving it, so the stored iterator and returned image
        // references stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
    } else {
        entries_.push_front({k, detail::RenderTextImage(text, pixelSize, bold, italic)});
        bytes_ += BytesOf(entries_.front().image);
        index_.emplace(k, entries_.begin());
    }
    Entry& entry = entries_.front();
    entry.used = trims_;
    if (key) *key = std::move(k);
    return entry.image;
}

void TextCache::Trim() {
    // The back is the least recently used, so once it carries the current count every entry does,
    // and the loop stops even over budget.
    while (bytes_ > budget_ && !entries_.empty() && entries_.back().used != trims_) {
        bytes_ -= BytesOf(entries_.back().image);
        evicted_.push_back(std::move(entries_.back().key));
        index_.erase(evicted_.back());
        entries_.pop_back();
    }
    ++trims_;
}

void TextCache::Clear() {
    for (auto& e : entries_) evicted_.push_back(std::move(e.key));
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

}  // namespace engine::render
