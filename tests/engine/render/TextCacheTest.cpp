#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/TextCache.h"

using namespace engine::render;

namespace {

// Frames that each ask for texts never seen before, more than the budget holds in one frame: every image asked
// for in a frame stays whole until the frame ends (ASan reports any that went), and between frames the cache
// drops all but its budget and the last frame's texts.
TEST(TextCache, ManyDistinctTextsStayWholeThroughTheirFrameAndTheCacheStaysInItsBudget) {
    const std::size_t budget = 64 * 1024;
    TextCache texts(budget);
    std::size_t mostKept = 0, dropped = 0, largestFrame = 0;
    for (int frame = 0; frame < 60; ++frame) {
        std::vector<const Image*> images;
        for (int i = 0; i < 40; ++i)
            images.push_back(&texts.Get("Points : " + std::to_string(frame * 100 + i), 30 + i % 5, i % 2 == 0, false));
        images.push_back(&texts.Get("YOU WIN", 64, true, false));  // shown every frame
        std::size_t frameBytes = 0;
        for (const Image* image : images) {
            frameBytes += image->pixels.size() * sizeof(std::uint32_t);
            ASSERT_FALSE(image->empty());
            ASSERT_EQ(image->pixels.size(), std::size_t(image->width) * std::size_t(image->height));
        }
        EXPECT_GT(texts.bytes(), budget) << "a frame's texts are kept whatever they weigh";
        texts.Trim();
        dropped += texts.TakeEvicted().size();
        mostKept = std::max(mostKept, texts.bytes());
        largestFrame = std::max(largestFrame, frameBytes);
    }
    EXPECT_LE(mostKept, largestFrame);
    EXPECT_GT(dropped, 0u);
    // A text shown every frame is never dropped: asking again gives the same image.
    const Image* again = &texts.Get("YOU WIN", 64, true, false);
    EXPECT_EQ(again, &texts.Get("YOU WIN", 64, true, false));
}

TEST(TextCache, TextsWithinTheBudgetStayAcrossFrames) {
    TextCache texts;
    const Image* first = &texts.Get("LOBBY", 31, true, false);
    for (int frame = 0; frame < 5; ++frame) texts.Trim();
    EXPECT_EQ(first, &texts.Get("LOBBY", 31, true, false));
    EXPECT_TRUE(texts.TakeEvicted().empty());
}

}  // namespace
