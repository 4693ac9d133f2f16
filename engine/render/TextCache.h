#pragma once
// Texts drawn once per size and style and kept for the frames that show them again.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace engine::render {

/// Text drawn to images, by text, pixel size and style, within a budget of bytes: Trim, between frames, drops the
/// least recently used texts that the frame since the last Trim did not ask for.
class TextCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t(8) << 20;

    explicit TextCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
    /// The image and its key; the reference stays valid until the next Trim or Clear, however many texts follow.
    const Image& Get(const std::string& text, int pixelSize, bool bold, bool italic, std::string* key = nullptr);
    /// Drops the oldest texts until the rest fit the budget, keeping every text asked for since the last Trim.
    /// Call it between frames (after the present), never while a frame's meshes hold images.
    void Trim();
    void Clear();
    std::size_t size() const { return entries_.size(); }
    /// The pixels' bytes of the texts kept.
    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    /// Keys dropped since the last call (the window renderer frees their textures).
    std::vector<std::string> TakeEvicted() { return std::exchange(evicted_, {}); }

private:
    struct Entry {
        std::string key;
        Image image;
        std::uint64_t used = 0;  // the Trim count when it was last asked for
    };
    static std::size_t BytesOf(const Image& image) { return image.pixels.size() * sizeof(std::uint32_t); }

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t trims_ = 0;
    std::list<Entry> entries_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::vector<std::string> evicted_;
};

}  // namespace engine::render
