/*
 * Checks the picture store that turns string ids into images: which ids it knows, whether it draws
 * them once, and how long it keeps them. Get hands out references to kept images, so the tests
 * compare addresses to prove sharing and pixels to prove equal drawing. The store is static and
 * outlives a single test, so the test that counts entries clears it first and the one that adds
 * pictures removes them again.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteBook.h"

using namespace engine::render;

namespace {

// Counts pixels with alpha above 40, so a picture that is nearly transparent throughout does not
// pass for a drawn one.
int OpaquePixels(const Image& image) {
    int n = 0;
    for (auto p : image.pixels)
        if (AlphaOf(p) > 40) ++n;
    return n;
}

TEST(SpriteBook, EveryDocumentedFamilyHasAPicture) {
    std::vector<std::string> ids = SpriteBook::SampleIds();
    // 2 styles, 4 suits and 8 values (7 to 14) give 64 card ids.
    for (const char* style : {"simple", "detailed"})
        for (const char* suit : {"S", "H", "D", "C"})
            for (int value = 7; value <= 14; ++value)
                ids.push_back(std::string("card/") + style + "/" + suit + "/" + std::to_string(value));
    for (int i = 0; i < 8; ++i)
        for (const auto& r : SpriteBook::Reactions()) ids.push_back("char/" + std::to_string(i) + "/" + r);
    for (const char* id : {"back/12", "back/40", "avatar/599", "frame/13", "bg/20", "court/S/11", "card/simple/D/Q",
                           "ribbon/gold", "ribbon/purple", "ui/pill", "ui/shadow", "fx/dot", "fx/smoke"})
        ids.push_back(id);
    const Image& fallback = SpriteBook::Get("definitely/unknown");
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SpriteBook::IsKnown(id));
        const Image& image = SpriteBook::Get(id);
        EXPECT_NE(&image, &fallback);
        // More than a fiftieth of the area must be visible: a 100 x 100 picture needs at least 201
        // such pixels. A known id that drew next to nothing would still pass the two checks above.
        EXPECT_GT(OpaquePixels(image), image.width * image.height / 50);
    }
}

TEST(SpriteBook, UnknownIdsShareTheVisibleFallback) {
    const Image& fallback = SpriteBook::Get("definitely/unknown");
    int magenta = 0;
    for (auto p : fallback.pixels)
        if (p == PackRgba(255, 0, 255)) ++magenta;
    EXPECT_GT(magenta, 500);
    // Many of these are near misses of valid ids: card value 15 is one past the last, char/8
    // follows the eight characters 0 to 7, frame/2/extra has a part too many, and 99999999999 does
    // not fit a 32-bit int.
    for (const char* id : {"", "card", "card/simple/X/7", "card/simple/S/15", "card/fancy/S/7", "avatar/499",
                           "avatar/x", "char/8/idle", "char/1/dance", "back/-1", "badge/platinum", "bar/locked",
                           "icon/nope", "suit/HH", "frame/2/extra", "coin/gold", "back/99999999999"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SpriteBook::IsKnown(id));
        EXPECT_EQ(&SpriteBook::Get(id), &fallback);
    }
}

TEST(SpriteBook, PicturesAreDrawnOnceAndStable) {
    const Image& a = SpriteBook::Get("back/3");
    const Image& b = SpriteBook::Get("back/3");
    EXPECT_EQ(&a, &b);
    // Starts false, so the check below holds only if Draw itself reports the id as known.
    bool known = false;
    EXPECT_EQ(SpriteBook::Draw("back/3", &known).pixels, a.pixels);
    EXPECT_TRUE(known);
    // Indexed families stay distinct past the first cycle of their styles.
    for (const char* family : {"back/", "frame/", "bg/"})
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(family + std::to_string(i));
            // Offsets 6 and 8 catch a family that merely repeats its styles: if the index were
            // taken modulo 6, back/1 and back/7 would have equal pixels here.
            EXPECT_NE(SpriteBook::Get(family + std::to_string(i)).pixels,
                      SpriteBook::Get(family + std::to_string(i + 6)).pixels);
            EXPECT_NE(SpriteBook::Get(family + std::to_string(i)).pixels,
                      SpriteBook::Get(family + std::to_string(i + 8)).pixels);
        }
    EXPECT_NE(SpriteBook::Get("char/2/smile").pixels, SpriteBook::Get("char/2/cry").pixels);
    EXPECT_NE(SpriteBook::Get("card/simple/S/9").pixels, SpriteBook::Get("card/detailed/S/9").pixels);
}

// The table's first frame: pictures drawn together on several threads, cards and the dealer mark with their
// letters among them (TrueType is shared), are those drawn one by one; an unknown id gets the fallback.
TEST(SpriteBook, PicturesDrawnTogetherEqualThoseDrawnAlone) {
    // Pictures kept from earlier tests would spoil both the counts below and the drawing on
    // several threads, since Prepare could find them ready.
    SpriteBook::Clear();
    const std::vector<std::string> ids = {"bg/3",       "card/simple/H/10", "card/detailed/S/K", "dealer",
                                          "court/D/12", "back/0",           "avatar/501",        "char/3/idle",
                                          "frame/13",   "icon/settings",    "card/simple/H/10",  "no/such/picture",
                                          "badge/gold"};
    SpriteBook::Prepare(ids);
    // 13 ids with card/simple/H/10 listed twice leave 12 entries; the unknown id takes one of them
    // although its image is the shared fallback.
    EXPECT_EQ(SpriteBook::cachedCount(), ids.size() - 1) << "each id once";
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const Image& kept = SpriteBook::Get(id);
        const Image alone = SpriteBook::Draw(id);
        ASSERT_EQ(kept.width, alone.width);
        ASSERT_EQ(kept.height, alone.height);
        EXPECT_TRUE(kept.pixels == alone.pixels);
    }
    EXPECT_EQ(&SpriteBook::Get("no/such/picture"), &SpriteBook::Get("definitely/unknown"));
    // The 13th entry is definitely/unknown, asked for just above. The Draw calls in the loop add
    // none.
    EXPECT_EQ(SpriteBook::cachedCount(), ids.size());
}

// A picture made at run time keeps its own id, its pixels and their byte order, outlives the drops of drawings,
// and after its removal the id draws the fallback; ids are not given twice.
TEST(SpriteBook, PicturesAddedAtRunTimeStayUntilRemoved) {
    // Two pixels of four bytes each, in the order red, green, blue, alpha. The second has four
    // different values, so any swapped channels show.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 128, 255, 64};
    const Image picture = Image::FromRgbaBytes(2, 1, rgba);
    ASSERT_EQ(picture.width, 2);
    EXPECT_EQ(picture.at(0, 0), PackRgba(255, 0, 0, 255));
    EXPECT_EQ(picture.at(1, 0), PackRgba(0, 128, 255, 64));
    EXPECT_TRUE(Image::FromRgbaBytes(3, 1, rgba).empty()) << "fewer bytes than pixels";

    const std::string id = SpriteBook::AddPicture(picture);
    const std::string other = SpriteBook::AddPicture(picture);
    EXPECT_EQ(id.rfind("remote/", 0), 0u) << id;
    EXPECT_NE(id, other);
    // An added picture cannot be drawn anew from its id, so if Prepare, Release or Clear dropped
    // it, Get would have only the fallback to give.
    const std::string ids[] = {id, "back/1"};
    SpriteBook::Prepare(ids);
    SpriteBook::Release(id);
    SpriteBook::Clear();
    EXPECT_TRUE(SpriteBook::IsKnown(id));
    EXPECT_EQ(SpriteBook::Get(id).pixels, picture.pixels);

    SpriteBook::RemovePicture(id);
    EXPECT_FALSE(SpriteBook::IsKnown(id));
    EXPECT_EQ(&SpriteBook::Get(id), &SpriteBook::Get("definitely/unknown"));
    EXPECT_TRUE(SpriteBook::IsKnown(other));
    SpriteBook::RemovePicture(other);
    const std::string third = SpriteBook::AddPicture(Image());
    EXPECT_FALSE(SpriteBook::Get(third).empty()) << "an empty picture shows the fallback, never nothing";
    SpriteBook::RemovePicture(third);
}

TEST(SpriteBook, PipPatternsLightAsManyCellsAsTheValue) {
    for (int value = 2; value <= 10; ++value) {
        SCOPED_TRACE(value);
        const auto cells = SpriteBook::PipPattern(value);
        EXPECT_EQ(int(cells.size()), value);
        // Cells are numbered 0 to 12, so a pattern can index a table of 13 positions.
        for (int cell : cells) EXPECT_TRUE(cell >= 0 && cell < 13);
    }
    EXPECT_EQ(SpriteBook::PipPattern(7), (std::vector<int>{0, 3, 4, 7, 10, 11, 12}));
    EXPECT_TRUE(SpriteBook::PipPattern(11).empty());
}

}  // namespace
