// Card faces, court pictures, the placeholder and the backs.

#include <cmath>

#include "engine/render/SpriteArt.h"
#include "engine/render/SpriteBook.h"

namespace engine::render::art {

namespace {

constexpr int kW = 200, kH = 280;
constexpr float kRadius = 16;

// Half extents and corner radius shrink together, so nested outlines keep parallel corners: inset
// 3 gives 97 by 137 with radius 16, inset 11 gives 89 by 129 with radius 8. An inset above 19
// would make the radius negative. The default leaves a margin of 3 pixels round the card.
Shape CardShape(float inset = 3) {
    return Shape::Box({kW / 2.0f, kH / 2.0f}, {kW / 2.0f - inset, kH / 2.0f - inset}, kRadius - inset + 3);
}

void CardBase(Painter& p, Color top, Color bottom, Color edge) {
    p.Shadow(CardShape().Moved({0, 2}), 3, Rgb(0x000000, 0.28f));
    p.Fill(CardShape(), Paint::Linear({0, 0}, top, {0, float(kH)}, bottom));
    p.Fill(CardShape().Outline(2), edge);
}

std::string RankText(int value) {
    switch (value) {
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        case 14:
            return "A";
        default:
            return std::to_string(value);
    }
}

// A suit filled with a soft top-light gradient and a thin darker rim.
void DrawSuit(Painter& p, char suit, Vector2 c, float size) {
    const Color base = SuitColour(suit);
    const Shape shape = Shape::Suit(suit, c, size);
    p.Fill(shape, Paint::Linear({c.x, c.y - size / 2}, Shade(base, 1.25f), {c.x, c.y + size / 2}, Shade(base, 0.8f)));
    // The rim grows with the mark but never drops below one pixel: size 25 would give 0.625 and
    // gets 1, size 108 gets 2.7.
    p.Fill(shape.Outline(std::max(1.0f, size / 40)), Shade(base, 0.6f));
}

// The corner index (rank over a small suit), drawn once and turned for the opposite corner.
void DrawIndex(Painter& p, char suit, int value) {
    Image corner(40, 78);
    Painter cp(corner);
    // Ten is the one rank with two characters, so it gets a smaller size to fit the strip 40
    // pixels wide.
    cp.Text(RankText(value), {20, 20}, value == 10 ? 28 : 34, SuitColour(suit));
    DrawSuit(cp, suit, {20, 55}, 25);
    p.Blit(corner, {7, 9});
    p.Blit(corner, {kW - 7 - 40.0f, kH - 9 - 78.0f}, 1, Color::white(), true);
}

// One half of a court figure (head, crown or cap, robe, emblem) in a `w` x `h` box; the card mirrors it.
void DrawCourtHalf(Painter& p, char suit, int value, float w, float h) {
    // All measures are fractions of the box, so one drawing serves both court sizes. Layers go
    // from back to front: robe, strip, emblem, collar, head, then hair or headgear.
    const Color suitColour = SuitColour(suit);
    const bool red = suit == 'H' || suit == 'D';
    // A king's robe takes the colour his suit does not have: blue for hearts and diamonds, red for
    // spades and clubs.
    const Color robe = value == 13   ? (red ? Rgb(0x2f5bb7) : Rgb(0xc23b3b))
                       : value == 12 ? Rgb(0x7a3fb0)
                                     : Rgb(0x2e8b57);
    const Color trim = kGold;
    const Vector2 head{w * 0.5f, h * 0.46f};
    const float r = w * 0.17f;
    // Shoulders and robe.
    const Shape shoulders = Shape::Ellipse({w * 0.5f, h * 1.02f}, {w * 0.44f, h * 0.36f});
    p.Fill(shoulders, Paint::Linear({0, h * 0.7f}, Shade(robe, 1.2f), {0, h}, Shade(robe, 0.75f)));
    p.Fill(Shape::Box({w * 0.5f, h * 0.86f}, {w * 0.07f, h * 0.2f}), trim);
    p.Fill(Shape::Suit(suit, {w * 0.5f, h * 0.86f}, w * 0.12f), suitColour);
    // Collar.
    p.Fill(Shape::Polygon({{w * 0.3f, h * 0.66f}, {w * 0.7f, h * 0.66f}, {w * 0.5f, h * 0.8f}}), kCream);
    // Head.
    const Color skin = Rgb(0xf3c9a0);
    p.Fill(Shape::Circle(head, r),
           Paint::Radial({head.x - r * 0.3f, head.y - r * 0.3f}, r * 1.4f, Shade(skin, 1.1f), Shade(skin, 0.88f)));
    p.Fill(Shape::Circle({head.x - r * 0.38f, head.y - r * 0.05f}, r * 0.1f), kInk);
    p.Fill(Shape::Circle({head.x + r * 0.38f, head.y - r * 0.05f}, r * 0.1f), kInk);
    p.Fill(Shape::Arc({head.x, head.y + r * 0.2f}, r * 0.4f, r * 0.1f, 30, 150), Rgb(0xa0462f));
    if (value == 13) {  // king: beard and a tall crown
        // Cutting out a circle of 0.75 r keeps the beard off the mouth, which reaches 0.65 r below
        // the middle of the head.
        p.Fill(Shape::Ellipse({head.x, head.y + r * 0.85f}, {r * 0.75f, r * 0.45f}) - Shape::Circle(head, r * 0.75f),
               Rgb(0x8a5a2b));
        const float y = head.y - r * 0.8f;
        p.Fill(Shape::Polygon({{head.x - r, y},
                               {head.x - r * 1.05f, y - r * 1.1f},
                               {head.x - r * 0.5f, y - r * 0.55f},
                               {head.x, y - r * 1.3f},
                               {head.x + r * 0.5f, y - r * 0.55f},
                               {head.x + r * 1.05f, y - r * 1.1f},
                               {head.x + r, y}}),
               Paint::Linear({0, y - r * 1.3f}, Shade(kGold, 1.2f), {0, y}, kGoldDark));
        p.Fill(Shape::Circle({head.x, y - r * 0.45f}, r * 0.14f), kRed);
    } else if (value == 12) {  // queen: hair and a tiara
        // Painted after the head, so the face is cut out of the hair. The cut is slightly smaller
        // than the head, 0.98 r, which leaves no gap between them, and the box ends the hair 0.8 r
        // below the middle.
        p.Fill(Shape::Ellipse({head.x, head.y + r * 0.2f}, {r * 1.25f, r * 1.35f}) - Shape::Circle(head, r * 0.98f) -
                   Shape::Box({head.x, head.y + r * 1.4f}, {r * 2, r * 0.6f}),
               Rgb(0x6b3a1f));
        const float y = head.y - r * 0.8f;
        p.Fill(Shape::Polygon({{head.x - r * 0.85f, y + r * 0.1f},
                               {head.x - r * 0.5f, y - r * 0.45f},
                               {head.x, y - r * 0.75f},
                               {head.x + r * 0.5f, y - r * 0.45f},
                               {head.x + r * 0.85f, y + r * 0.1f}}),
               Paint::Linear({0, y - r * 0.8f}, Shade(kGold, 1.2f), {0, y}, kGoldDark));
        p.Fill(Shape::Circle({head.x, y - r * 0.3f}, r * 0.13f), Rgb(0x3fa7d6));
    } else {  // jack: a cap with a feather
        const float y = head.y - r * 0.55f;
        // The box takes away the lower part of the ellipse, giving the cap a flat edge 0.35 r
        // above the middle of the head, clear of the eyes.
        p.Fill(
            Shape::Ellipse({head.x, y}, {r * 1.15f, r * 0.55f}) - Shape::Box({head.x, y + r * 0.6f}, {r * 2, r * 0.4f}),
            Shade(robe, 0.85f));
        p.Fill(Shape::Segment({head.x + r * 0.6f, y - r * 0.2f}, {head.x + r * 1.4f, y - r * 1.2f}, r * 0.3f), kRed);
        p.Fill(Shape::Box({head.x, y + r * 0.05f}, {r * 1.1f, r * 0.12f}, r * 0.1f), trim);
    }
}

}  // namespace

Color SuitColour(char suit) {
    return suit == 'H' || suit == 'D' ? kRed : kInk;
}

// Each step can be undone (a shift with xor, a multiplication by an odd number modulo 2 to the
// 32), so different inputs never share a result where unsigned has 32 bits. Zero stays zero.
unsigned Mix(unsigned n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return n;
}

Image Court(char suit, int value, int width, int height) {
    Image img(width, height);
    Painter p(img);
    const float w = float(width), h = float(height);
    const Color suitColour = SuitColour(suit);
    if (value == 14) {  // the ace: one large ornate suit in a ring
        p.Fill(Shape::Ring({w / 2, h / 2}, w * 0.4f, 3), WithAlpha(kGoldDark, 0.8f));
        p.Fill(Shape::Ring({w / 2, h / 2}, w * 0.45f, 1.5f), WithAlpha(kGoldDark, 0.6f));
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 3.14159265f / 4;
            p.Fill(Shape::Circle({w / 2 + std::cos(a) * w * 0.4f, h / 2 + std::sin(a) * w * 0.4f}, 4), kGold);
        }
        DrawSuit(p, suit, {w / 2, h / 2}, w * 0.55f);
        return img;
    }
    const Shape panel = Shape::Box({w / 2, h / 2}, {w / 2 - 2, h / 2 - 2}, 8);
    p.Fill(panel, Paint::Linear({0, 0}, Shade(suitColour, 1.85f), {0, h}, Shade(suitColour, 1.6f)));
    // Four pixels are kept free on each side. In a 108 by 184 picture the half is 100 by 88; it
    // covers rows 4 to 92, and its turned copy starts at 92 and ends at 180, so the two meet in
    // the middle.
    Image half(width - 8, height / 2 - 4);
    Painter hp(half);
    DrawCourtHalf(hp, suit, value, float(half.width), float(half.height));
    p.Blit(half, {4, 4});
    p.Blit(half, {4, h / 2}, 1, Color::white(), true);
    // Covers the seam between the halves; the panel's outline follows so that the figure cannot
    // paint over it.
    p.Fill(Shape::Segment({6, h / 2}, {w - 6, h / 2}, 2), WithAlpha(suitColour, 0.6f));
    p.Fill(panel.Outline(3), kGoldDark);
    return img;
}

Image Card(bool detailed, char suit, int value) {
    Image img(kW, kH);
    Painter p(img);
    CardBase(p, kCream, Rgb(0xf1f0ea), kLine);
    DrawIndex(p, suit, value);
    // From the jack up, both styles give the same face; detailed matters for number cards only.
    if (value >= 11) {
        const Image court = Court(suit, value, 108, 184);
        p.Blit(court, {(kW - 108) / 2.0f, (kH - 184) / 2.0f});
    } else if (detailed) {
        for (int cell : SpriteBook::PipPattern(value)) {
            const Vector2 at = SpriteBook::PipCell(cell);
            // Stretches the 0..1 cell onto the card: 0.2 across is 34 pixels and 0.3 down is 86,
            // so cell 0 at (0.3, 0.2) becomes (66, 54).
            const Vector2 c{kW / 2.0f + (at.x - 0.5f) / 0.2f * 34, kH / 2.0f + (at.y - 0.5f) / 0.3f * 86};
            Image pip(44, 44);
            Painter pp(pip);
            DrawSuit(pp, suit, {22, 22}, 36);
            // Pips below the middle are turned upside down; the middle row, at exactly 0.5, stays
            // upright.
            p.Blit(pip, {c.x - 22, c.y - 22}, 1, Color::white(), at.y > 0.5f);
        }
    } else {
        DrawSuit(p, suit, {kW / 2.0f, kH / 2.0f + 4}, 108);
    }
    return img;
}

Image CardPlaceholder() {
    Image img(kW, kH);
    Painter p(img);
    p.Fill(CardShape(), Rgb(0xffffff, 0.12f));
    // A dashed outline: the ring of the card cut by gaps.
    const Shape outline = CardShape(5).Outline(3);
    Paint dashes(Rgb(0xffffff, 0.7f));
    dashes.colour = [](Vector2 q) {
        // Bands run diagonally, 12 units of x + y each, and the odd ones are clear. At (10, 10)
        // the sum 20 falls in band 1, a gap; at (100, 6) the sum 106 falls in band 8, a dash.
        const int band = int((q.x + q.y) / 12);
        return band % 2 == 0 ? Rgb(0xffffff, 0.75f) : Rgb(0xffffff, 0.0f);
    };
    p.Fill(outline, dashes);
    p.Fill(Shape::Suit('S', {kW / 2.0f, kH / 2.0f}, 60), Rgb(0xffffff, 0.18f));
    return img;
}

Image CardBlank() {
    Image img(kW, kH);
    Painter p(img);
    CardBase(p, kCream, Rgb(0xf1f0ea), kLine);
    return img;
}

Image CardShade() {
    Image img(kW, kH);
    Painter p(img);
    p.Fill(CardShape(), Rgb(0x2a2d38, 0.55f));
    return img;
}

Image Back(int index) {
    static const int palette[8][2] = {{0x1f4fa8, 0x0f2d6b}, {0xb3262e, 0x6d1217}, {0x1f8a5a, 0x0e4a30},
                                      {0x6b37a8, 0x3a1a63}, {0x222633, 0x0b0d14}, {0xd77a1f, 0x8c4608},
                                      {0x1c8f9e, 0x0b4c55}, {0xb02a78, 0x5f0f3e}};
    const unsigned n = unsigned(index);
    const int* pal = palette[n % 8];
    // Adding n / 8 shifts the pattern when the colours come round again: backs 0 and 8 share a
    // palette but have patterns 0 and 4. The pairs repeat after 40 indices.
    const int pattern = int((n / 8 + n) % 5);
    const Color light = Rgb(pal[0]), dark = Rgb(pal[1]);
    Image img(kW, kH);
    Painter p(img);
    CardBase(p, kCream, kCream, kLine);
    const Shape inner = CardShape(11);
    Paint fill(light);
    fill.colour = [=](Vector2 q) {
        const float x = q.x - kW / 2.0f, y = q.y - kH / 2.0f;
        float t = 0;
        switch (pattern) {
            case 0:
                // floor keeps the cells even across zero: -5 / 16 goes to -1, while a plain cast
                // would give 0 and double the cell at the centre.
                t = (int(std::floor((x + y) / 16)) + int(std::floor((x - y) / 16))) % 2 == 0 ? 1.0f : 0.0f;
                break;
            case 1: {
                // Folds the distance from the centre into -8..8, so a dot sits on the middle of
                // the card and on each 16-pixel step: x = 20 gives 4, inside the radius of 4.5
                // when y is 0.
                const float fx = std::fmod(std::abs(x) + 8, 16) - 8, fy = std::fmod(std::abs(y) + 8, 16) - 8;
                t = std::sqrt(fx * fx + fy * fy) < 4.5f ? 1.0f : 0.0f;
                break;
            }
            case 2:
                t = std::fmod(std::abs(x + y) + 200, 14) < 6 ? 1.0f : 0.0f;
                break;
            case 3:
                t = std::fmod(std::sqrt(x * x + y * y), 18) < 7 ? 1.0f : 0.0f;
                break;
            default:
                t = std::fmod(std::abs(x) + std::abs(y), 20) < 8 ? 1.0f : 0.0f;
                break;
        }
        // Off the motif the mix is 0.35, on it 1.0, so the ground is lighter than the plain dark
        // colour.
        return Lerp(dark, light, 0.35f + 0.65f * t);
    };
    p.Fill(inner, fill);
    p.Fill(inner.Outline(3), Rgb(0xffffff, 0.85f));
    p.Fill(CardShape(17).Outline(1.5f), Rgb(0xffffff, 0.5f));
    // The emblem: a medallion with the four suits.
    const Vector2 c{kW / 2.0f, kH / 2.0f};
    p.Shadow(Shape::Circle(c, 40).Moved({0, 2}), 4, Rgb(0x000000, 0.35f));
    p.Fill(Shape::Circle(c, 40), Paint::Radial({c.x - 10, c.y - 10}, 55, Shade(light, 1.3f), dark));
    p.Fill(Shape::Ring(c, 40, 4), kGold);
    const char suits[4] = {'S', 'H', 'C', 'D'};
    const Vector2 spots[4] = {{0, -17}, {17, 0}, {0, 17}, {-17, 0}};
    for (int i = 0; i < 4; ++i) p.Fill(Shape::Suit(suits[i], c + spots[i], 20), Rgb(0xffffff, 0.92f));
    return img;
}

}  // namespace engine::render::art
