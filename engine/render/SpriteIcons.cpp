// Button icons: white glyphs with a soft shadow, tinted by the button that shows them.

#include <cmath>
#include <optional>

#include "engine/render/SpriteArt.h"

namespace engine::render::art {

namespace {

// Draws button icons by name on a 128 by 128 canvas, with M as its middle and y growing downwards.
// Icon asks Glyph for a single Shape, then paints its shadow and a white fill. Glyph builds that
// shape from the small helpers by joining (|) and subtracting (-) parts. As there is only one fill
// colour, inner details have to be holes or gaps, and the order of joins and cuts decides what
// stays visible.
constexpr float S = 128, M = S / 2;
constexpr float kPi = 3.14159265f;

Shape Seg(float x0, float y0, float x1, float y1, float t = 12) {
    return Shape::Segment({x0, y0}, {x1, y1}, t);
}
Shape Disc(float x, float y, float r) {
    return Shape::Circle({x, y}, r);
}
// The half sizes hw and hh count from the centre: the "mail" box, Box(M, M, 50, 34, 5), spans x 14
// to 114 and y 30 to 98.
Shape Box(float x, float y, float hw, float hh, float r = 0) {
    return Shape::Box({x, y}, {hw, hh}, r);
}
Shape Poly(std::vector<Vector2> pts) {
    return Shape::Polygon(std::move(pts));
}

Shape Gear() {
    Shape teeth = Box(M, M, 8, 46, 3);
    // Each bar runs through the centre and makes two teeth, so the first bar plus turns of 45, 90
    // and 135 degrees give eight. This calls Shape::Box because the local helper takes no angle.
    // The hole is cut last, as the bars would otherwise fill it.
    for (int i = 1; i < 4; ++i) teeth = teeth | Shape::Box({M, M}, {8, 46}, 3, float(i) * 45);
    return (Disc(M, M, 36) | teeth) - Disc(M, M, 15);
}

Shape Speaker() {
    return Poly({{22, 50}, {42, 50}, {66, 28}, {66, 100}, {42, 78}, {22, 78}});
}
Shape Note() {
    return Disc(44, 92, 16) | Disc(88, 82, 16) | Seg(56, 92, 56, 30, 8) | Seg(100, 82, 100, 22, 8) |
           Seg(56, 32, 100, 22, 14);
}
Shape Cross(float r = 34, float t = 16) {
    return Seg(M - r, M - r, M + r, M + r, t) | Seg(M - r, M + r, M + r, M - r, t);
}
Shape Slash() {
    return Seg(20, 20, 108, 108, 10);
}
Shape Person(float x, float y, float s) {
    // All offsets scale with s. The box cuts the shoulder ellipse flat at y + 48 s, so "profile"
    // with y = 58 and s = 1.1 ends near y = 111.
    return Disc(x, y - 22 * s, 20 * s) |
           (Shape::Ellipse({x, y + 34 * s}, {38 * s, 30 * s}) - Box(x, y + 60 * s, 50 * s, 12 * s));
}
Shape Bubble() {
    return Box(M, 56, 46, 32, 18) | Poly({{34, 80}, {56, 80}, {30, 108}});
}
Shape Arrow(bool left) {
    // The sign d mirrors the arrow around M: the tip is at x = 100 for right and x = 28 for left.
    const float d = left ? -1 : 1;
    return Seg(M - d * 36, M, M + d * 30, M, 14) | Seg(M + d * 36, M, M + d * 8, M - 28, 14) |
           Seg(M + d * 36, M, M + d * 8, M + 28, 14);
}

std::optional<Shape> Glyph(const std::string& name) {
    if (name == "settings") return Gear();
    if (name == "close") return Cross();
    if (name == "back") return Arrow(true);
    if (name == "next") return Arrow(false);
    if (name == "home")
        return Poly({{M, 18}, {112, 62}, {98, 62}, {98, 108}, {30, 108}, {30, 62}, {16, 62}}) - Box(M, 90, 12, 18, 3);
    if (name == "play") return Poly({{38, 22}, {106, M}, {38, 106}}).Grow(2);
    if (name == "pause") return Box(44, M, 12, 40, 4) | Box(84, M, 12, 40, 4);
    if (name == "sound") return Speaker() | Shape::Arc({70, M}, 22, 9, -50, 50) | Shape::Arc({70, M}, 42, 9, -50, 50);
    if (name == "sound_off") return Speaker() | Seg(80, 46, 108, 82, 9) | Seg(80, 82, 108, 46, 9);
    if (name == "music") return Note();
    // The band cut out first is wider than the slash, which leaves a gap on both sides. Without it
    // the white slash would merge with the white note.
    if (name == "music_off") return (Note() - Seg(16, 16, 112, 112, 22)) | Slash();
    if (name == "vibrate")
        return (Box(M, M, 24, 42, 8) - Box(M, M - 4, 15, 28, 2)) | Seg(20, 44, 20, 84, 7) | Seg(108, 44, 108, 84, 7);
    if (name == "shop") return (Box(M, 76, 40, 32, 8) | Shape::Arc({M, 46}, 20, 9, 180, 360));
    if (name == "profile") return Person(M, 58, 1.1f);
    if (name == "friends") return Person(44, 58, 0.85f) | Person(88, 62, 0.85f);
    if (name == "chat") return Bubble();
    if (name == "emoji")
        return Disc(M, M, 50) - Disc(46, 50, 7) - Disc(82, 50, 7) - Shape::Arc({M, 66}, 24, 9, 20, 160);
    if (name == "info") return Disc(M, M, 50) - Disc(M, 36, 8) - Box(M, 76, 7, 24, 3);
    // The arc ends at 430 rather than 70 so that it sweeps 250 degrees from the left over the top.
    // Its end, near (70, 66), meets the short stem that starts at (68, 68).
    if (name == "help")
        return Disc(M, M, 50) - Shape::Arc({M, 50}, 17, 10, 180, 430) - Seg(M + 4, 68, M, 76, 10) - Disc(M, 94, 6);
    if (name == "share")
        return Disc(92, 30, 15) | Disc(36, M, 15) | Disc(92, 98, 15) | Seg(36, M, 92, 30, 8) | Seg(36, M, 92, 98, 8);
    if (name == "leaderboard") return Box(M, 74, 18, 38, 3) | Box(26, 88, 16, 24, 3) | Box(102, 94, 16, 18, 3);
    // The box cuts the ellipse off at y = 24, which makes the flat rim of the cup.
    if (name == "achievements" || name == "trophy")
        return (Shape::Ellipse({M, 34}, {38, 40}) - Box(M, 0, 50, 24)) | Shape::Arc({30, 46}, 14, 8, 90, 270) |
               Shape::Arc({98, 46}, 14, 8, -90, 90) | Box(M, 84, 7, 14) | Box(M, 104, 30, 8, 3);
    // The ribbon gap is cut through box and lid before the bow is joined on; cutting it last would
    // notch the bow.
    if (name == "gift")
        return ((Box(M, 78, 42, 32, 4) | Box(M, 44, 48, 10, 3)) - Box(M, 70, 5, 44)) | Seg(M, 32, 40, 16, 9) |
               Seg(M, 32, 88, 16, 9);
    if (name == "video")
        return (Box(52, M, 38, 28, 8) | Poly({{92, M}, {118, 40}, {118, 88}})) - Poly({{44, 48}, {66, M}, {44, 80}});
    if (name == "plus") return Box(M, M, 10, 44, 5) | Box(M, M, 44, 10, 5);
    if (name == "minus") return Box(M, M, 44, 10, 5);
    if (name == "check") return Seg(24, 66, 52, 94, 16) | Seg(52, 94, 106, 34, 16);
    // The half circle ends at y = 50, above the body's top edge at 52, so two short segments carry
    // the shackle down into it.
    if (name == "lock")
        return Box(M, 82, 40, 30, 6) | Shape::Arc({M, 50}, 24, 12, 180, 360) | Seg(M - 24, 50, M - 24, 60, 12) |
               Seg(M + 24, 50, M + 24, 60, 12);
    // The sweep from -60 to 220 degrees leaves a gap at the upper left. The arrowhead sits on the
    // -60 degree end, near (83, 31).
    if (name == "refresh")
        return Shape::Arc({M, M}, 38, 13, -60, 220) | Poly({{M + 14, 10}, {M + 44, 30}, {M + 12, 46}});
    if (name == "menu") return Box(M, 34, 44, 8, 4) | Box(M, M, 44, 8, 4) | Box(M, 94, 44, 8, 4);
    if (name == "exit")
        return (Box(50, M, 32, 44, 4) - Box(50, M, 22, 34)) | Seg(60, M, 112, M, 12) | Seg(112, M, 94, 46, 12) |
               Seg(112, M, 94, 82, 12);
    if (name == "coin") return Disc(M, M, 48) - Shape::Ring({M, M}, 36, 6);
    if (name == "timer")
        return Shape::Ring({M, 70}, 40, 11) | Seg(M, 70, M, 46, 9) | Seg(M, 70, 82, 70, 9) | Box(M, 16, 14, 6, 2);
    if (name == "hint") return Disc(M, 52, 34) | Box(M, 90, 16, 10, 3) | Box(M, 108, 12, 4, 2);
    if (name == "notification")
        return Shape::Ellipse({M, 60}, {34, 40}) | Box(M, 90, 46, 8, 4) | Disc(M, 106, 9) | Disc(M, 20, 7);
    if (name == "mail") return (Box(M, M, 50, 34, 5) - Seg(14, 34, M, 70, 10)) - Seg(M, 70, 114, 34, 10);
    if (name == "edit") return Seg(30, 98, 94, 34, 18) | Poly({{20, 108}, {22, 88}, {40, 106}});
    if (name == "star" || name == "rate") return Shape::Star({M, 68}, 54, 22);
    if (name == "heart") return Shape::Heart({M, M + 4}, 104);
    if (name == "rules")
        return (Box(M, M, 40, 48, 6) - Box(M + 4, M, 26, 38)) | Box(58, 44, 16, 4) | Box(58, 64, 16, 4) |
               Box(58, 84, 16, 4);
    if (name == "online")
        return Shape::Ring({M, M}, 44, 9) | Shape::Ellipse({M, M}, {18, 44}).Outline(8) | Box(M, M, 44, 4);
    if (name == "offline" || name == "cards")
        return (Shape::Box({52, 66}, {26, 36}, 6, -12) | Shape::Box({76, 62}, {26, 36}, 6, 12)) -
               Shape::Suit('S', {77, 62}, 30);
    if (name == "privacy")
        return Poly({{M, 14}, {108, 32}, {100, 78}, {M, 114}, {28, 78}, {20, 32}}) - Seg(44, 64, 58, 78, 9) -
               Seg(58, 78, 86, 48, 9);
    if (name == "language")
        return Shape::Ring({M, M}, 46, 8) | Poly({{M, 30}, {84, 94}, {72, 94}, {M, 56}, {56, 94}, {44, 94}}) |
               Box(M, 78, 16, 4);
    if (name == "search") return Shape::Ring({54, 54}, 30, 11) | Seg(76, 76, 106, 106, 16);
    if (name == "send") return Poly({{16, 58}, {112, 20}, {80, 112}, {62, 74}}) - Seg(62, 74, 112, 20, 4);
    if (name == "trump") return Shape::Suit('S', {M, 58}, 70) | Box(M, 104, 30, 6, 3);
    return std::nullopt;
}

}  // namespace

Image Icon(const std::string& name) {
    const auto glyph = Glyph(name);
    // An unknown name gives an empty image.
    if (!glyph) return {};
    Image img(128, 128);
    Painter p(img);
    // The shadow is painted first, 3 pixels lower, so that the white glyph covers all but its
    // edge.
    p.Shadow(glyph->Moved({0, 3}), 3, Rgb(0x000000, 0.3f));
    p.Fill(*glyph, Color::white());
    return img;
}

}  // namespace engine::render::art
