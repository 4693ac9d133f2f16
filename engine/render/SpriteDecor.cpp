// Frames, table backgrounds, badges, marks, coins, stars, ribbons, UI shapes, particles and the fallback.

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteArt.h"

namespace engine::render::art {

namespace {

constexpr float kPi = 3.14159265f;

struct Metal {
    Color light, mid, dark;
};

// Any int is accepted: % can give a negative remainder, and the + 7 brings it back, so -1 picks
// row 6. Badge and Bar depend on the order of the first three rows, for gold, silver and bronze.
Metal MetalOf(int i) {
    static const int table[7][3] = {{0xfff0b0, 0xf2c14e, 0x9a6a12}, {0xffffff, 0xc9ced8, 0x7b8290},
                                    {0xffd2a8, 0xc77b42, 0x7a4218}, {0xbfe3ff, 0x3f8fe0, 0x1a4a8a},
                                    {0xe6c8ff, 0x9b5de5, 0x4f2287}, {0xc6ffd9, 0x2fbf71, 0x106b3b},
                                    {0xffc4c8, 0xe0404a, 0x7d1017}};
    const int* t = table[((i % 7) + 7) % 7];
    return {Rgb(t[0]), Rgb(t[1]), Rgb(t[2])};
}

Paint MetalPaint(const Metal& m, Vector2 c, float r) {
    Paint paint(m.mid);
    // Copies m, c and r, since the paint is used after this call has returned.
    paint.colour = [=](Vector2 q) {
        // A diagonal sheen over a top-to-bottom ramp.
        const float t = std::clamp((q.y - (c.y - r)) / (2 * r), 0.0f, 1.0f);
        // The sheen peaks on the diagonal where dx + dy is -0.3 r and fades out 0.35 r to either
        // side: with r = 100 it is brightest at -30 and gone at -65 and 5.
        const float sheen = std::max(0.0f, 1 - std::abs((q.x - c.x) + (q.y - c.y) + r * 0.3f) / (r * 0.35f));
        const Color base = t < 0.5f ? Lerp(m.light, m.mid, t * 2) : Lerp(m.mid, m.dark, (t - 0.5f) * 2);
        return Lerp(base, Color::white(), sheen * 0.35f);
    };
    return paint;
}

// Gives the same number for the same pixel and seed, from 0 to 1 inclusive, out of the low 16 bits
// of the mix.
float Hash01(int x, int y, unsigned seed) {
    return float(Mix(unsigned(x) * 73856093U ^ unsigned(y) * 19349663U ^ seed) & 0xffff) / 65535.0f;
}

}  // namespace

Image Frame(int index) {
    constexpr int S = 256;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, S / 2.0f};
    const int style = index % 6;
    // Six further on, the style repeats and the sum grows by 9, which is 2 modulo 7: frames 0, 6
    // and 12 share a style and take metals 0, 2 and 4. A style and metal pair returns after 42
    // frames.
    const Metal metal = MetalOf(index + index / 6 * 3);  // the n-th frame of each style has its own metal
    const float r = 112, t = 14 + float(style % 3) * 3;
    p.Shadow(Shape::Ring(c, r, t).Moved({0, 3}), 4, Rgb(0x000000, 0.35f));
    p.Fill(Shape::Ring(c, r, t), MetalPaint(metal, c, r + t));
    p.Fill(Shape::Ring(c, r - t / 2 + 1.5f, 2), WithAlpha(metal.dark, 0.9f));
    p.Fill(Shape::Ring(c, r + t / 2 - 1.5f, 2), WithAlpha(metal.dark, 0.9f));
    switch (style) {
        case 1:  // four gems
            for (int i = 0; i < 4; ++i) {
                const float a = float(i) * kPi / 2 - kPi / 2;
                const Vector2 g{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
                p.Fill(Shape::Diamond(g, 26),
                       Paint::Linear({g.x, g.y - 13}, Rgb(0xff8fa0), {g.x, g.y + 13}, Rgb(0xb0102a)));
                p.Fill(Shape::Diamond(g, 26).Outline(2), metal.dark);
            }
            break;
        case 2:  // laurel leaves on both sides
            for (int i = 0; i < 9; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    // Angles count from the bottom, where sin is 1, outwards to both sides. The
                    // leaves run from 0.35 to 2.43 radians, and as the top is at 3.14 the wreath
                    // stays open there.
                    const float a = kPi / 2 + side * (0.35f + float(i) * 0.26f);
                    const Vector2 l{c.x + std::cos(a) * (r + 4), c.y + std::sin(a) * (r + 4)};
                    p.Fill(Shape::Ellipse(l, {9, 5}), Rgb(0x3fae5a));
                }
            break;
        case 3:  // a star on top
            p.Fill(Shape::Star({c.x, c.y - r}, 28, 12), MetalPaint(MetalOf(0), {c.x, c.y - r}, 28));
            p.Fill(Shape::Star({c.x, c.y - r}, 28, 12).Outline(2), kGoldDark);
            break;
        case 4:  // studs all round
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) * kPi / 8;
                p.Fill(Shape::Circle({c.x + std::cos(a) * r, c.y + std::sin(a) * r}, 4.5f), Shade(metal.light, 1.2f));
            }
            break;
        case 5:  // spikes of a crown
            for (int i = 0; i < 5; ++i) {
                const float a = -kPi / 2 + (float(i) - 2) * 0.3f;
                const Vector2 base{c.x + std::cos(a) * (r + t / 2), c.y + std::sin(a) * (r + t / 2)};
                const Vector2 tip{c.x + std::cos(a) * (r + t / 2 + 16), c.y + std::sin(a) * (r + t / 2 + 16)};
                const Vector2 side{-std::sin(a) * 8, std::cos(a) * 8};
                p.Fill(Shape::Polygon({base - side, tip, base + side}), metal.mid);
                p.Fill(Shape::Circle(tip, 3.5f), Shade(metal.light, 1.2f));
            }
            break;
        default:
            break;
    }
    return img;
}

Image Background(int index) {
    static const int felts[8][2] = {{0x1f7a4a, 0x0b3a22}, {0x1f4f8f, 0x0c2246}, {0x8c2430, 0x3f0c12},
                                    {0x5a2f8f, 0x26103f}, {0x2d6a6f, 0x10302f}, {0x7a5a22, 0x33240a},
                                    {0x2b2f3a, 0x0d0f14}, {0x9b3f6a, 0x3e1228}};
    constexpr int W = 270, H = 480;
    const unsigned n = unsigned(index);
    const Color light = Rgb(felts[n % 8][0]), dark = Rgb(felts[n % 8][1]);
    // The pattern changes with each block of 8 indices and returns after 24, so index 9 has the
    // second felt and pattern 1. Later indices still differ in grain, as n seeds it.
    const int pattern = int((n / 8) % 3);
    Image img(W, H);
    Painter p(img);
    const Vector2 c{W / 2.0f, H * 0.45f};
    Paint felt(light);
    felt.colour = [=](Vector2 q) {
        // The darkening ends at 0.62 * 480 = 297.6 pixels. The bottom corners lie about 296.5 from
        // c, so they come out almost fully dark.
        const float d = (q - c).magnitude() / (H * 0.62f);
        Color col = Lerp(light, dark, std::clamp(d, 0.0f, 1.0f));
        // At most 0.025 up or down. It depends on pixel and index alone, so the same background
        // comes out on each drawing.
        const float grain = (Hash01(int(q.x), int(q.y), n) - 0.5f) * 0.05f;
        float motif = 0;
        if (pattern == 1) motif = std::fmod(std::abs(q.x - q.y) + 400, 24) < 2 ? 0.05f : 0;
        if (pattern == 2) motif = std::fmod((q - c).magnitude(), 30) < 2 ? 0.04f : 0;
        col = {col.r + grain + motif, col.g + grain + motif, col.b + grain + motif, 1};
        return col;
    };
    p.Clear(felt);
    // A faint table ring with the suits.
    p.Fill(Shape::Ring(c, 96, 3), Rgb(0xffffff, 0.08f));
    p.Fill(Shape::Ring(c, 104, 1.5f), Rgb(0xffffff, 0.06f));
    const char suits[4] = {'S', 'H', 'C', 'D'};
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * kPi / 2 - kPi / 2;
        p.Fill(Shape::Suit(suits[i], {c.x + std::cos(a) * 70, c.y + std::sin(a) * 70}, 22), Rgb(0xffffff, 0.07f));
    }
    return img;
}

Image Badge(const std::string& tier) {
    int metal = -1;
    if (tier == "gold") metal = 0;
    if (tier == "silver") metal = 1;
    if (tier == "bronze") metal = 2;
    const bool locked = tier == "locked";
    // Leaves before an image is made; locked is let through although it has no metal, and returns
    // before MetalOf would see -1.
    if (metal < 0 && !locked) return {};
    constexpr int S = 192;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, 84};
    // Ribbon tails behind the medal.
    for (float side : {-1.0f, 1.0f}) {
        // side mirrors the tail. The upper corners lie about 54 pixels from the medal's centre,
        // under its disc of 70, and the middle lower point sits above its neighbours and cuts the
        // notch.
        const Shape tail = Shape::Polygon({{c.x + side * 14, c.y + 20},
                                           {c.x + side * 50, c.y + 20},
                                           {c.x + side * 58, float(S) - 8},
                                           {c.x + side * 38, float(S) - 22},
                                           {c.x + side * 22, float(S) - 6}});
        p.Fill(tail, locked ? Rgb(0x767b85, 0.45f) : side < 0 ? Rgb(0x2f6fd6) : Rgb(0xd6453f));
    }
    if (locked) {
        // Not earned yet: the medal's outline in flat greys, see-through, its star sunk in.
        p.Fill(Shape::Circle(c, 70), Rgb(0x5d626c, 0.55f));
        p.Fill(Shape::Ring(c, 56, 4), Rgb(0x3c4049, 0.6f));
        p.Fill(Shape::Circle(c, 52), Rgb(0x7a808b, 0.45f));
        p.Fill(Shape::Star({c.x, c.y + 2}, 36, 16), Rgb(0x4a4e57, 0.55f));
        return img;
    }
    const Metal m = MetalOf(metal);
    p.Shadow(Shape::Circle(c, 70).Moved({0, 3}), 5, Rgb(0x000000, 0.35f));
    p.Fill(Shape::Circle(c, 70), MetalPaint(m, c, 70));
    p.Fill(Shape::Ring(c, 56, 4), WithAlpha(m.dark, 0.8f));
    p.Fill(Shape::Circle(c, 52), Paint::Radial({c.x - 14, c.y - 18}, 70, Shade(m.mid, 1.15f), m.dark));
    // A radius of 40 fits the ramp to the star; the disc's 70 would leave it only the middle part
    // of the tones.
    p.Fill(Shape::Star({c.x, c.y + 2}, 36, 16), MetalPaint(m, c, 40));
    p.Fill(Shape::Star({c.x, c.y + 2}, 36, 16).Outline(2.5f), m.dark);
    return img;
}

Image Bar(const std::string& tier) {
    int metal = -1;
    if (tier == "gold") metal = 0;
    if (tier == "silver") metal = 1;
    if (tier == "bronze") metal = 2;
    if (metal < 0) return {};
    // A wide rounded bar in the metal's colours, lit from the top, for progress fills.
    constexpr int W = 256, H = 32;
    Image img(W, H);
    Painter p(img);
    const Metal m = MetalOf(metal);
    Paint ramp(m.mid);
    ramp.colour = [m](Vector2 q) {
        const float t = std::clamp(q.y / H, 0.0f, 1.0f);
        // The two parts are scaled to 0..1 each, so they meet in the middle tone at 0.4, which is
        // y = 12.8. The light end takes the shorter upper part.
        return t < 0.4f ? Lerp(m.light, m.mid, t / 0.4f) : Lerp(m.mid, m.dark, (t - 0.4f) / 0.6f);
    };
    // The corner radius equals half the height, 15, so the ends are half circles.
    p.Fill(Shape::Box({W / 2.0f, H / 2.0f}, {W / 2.0f - 1, H / 2.0f - 1}, H / 2.0f - 1), ramp);
    return img;
}

Image SuitMark(char suit) {
    constexpr int S = 128;
    Image img(S, S);
    Painter p(img);
    const Color base = SuitColour(suit);
    const Shape shape = Shape::Suit(suit, {S / 2.0f, S / 2.0f}, 112);
    p.Fill(shape, Paint::Linear({0, 8}, Shade(base, 1.3f), {0, float(S) - 8}, Shade(base, 0.8f)));
    p.Fill(shape.Outline(2), Shade(base, 0.6f));
    return img;
}

Image Coin(bool stack) {
    constexpr int S = 128;
    Image img(S, S);
    Painter p(img);
    const Metal gold = MetalOf(0);
    auto coin = [&](Vector2 c, float r, bool flat) {
        if (flat) {
            // The same ellipse 6 lower in the dark tone; what the face leaves uncovered reads as
            // the coin's thickness.
            const Shape edge = Shape::Ellipse({c.x, c.y + 6}, {r, r * 0.42f});
            p.Fill(edge, gold.dark);
            p.Fill(Shape::Ellipse(c, {r, r * 0.42f}), MetalPaint(gold, c, r));
            p.Fill(Shape::Ellipse(c, {r * 0.7f, r * 0.28f}).Outline(2), WithAlpha(gold.dark, 0.7f));
            return;
        }
        p.Shadow(Shape::Circle(c, r).Moved({0, 3}), 3, Rgb(0x000000, 0.3f));
        p.Fill(Shape::Circle(c, r), MetalPaint(gold, c, r));
        p.Fill(Shape::Ring(c, r * 0.78f, 3), WithAlpha(gold.dark, 0.75f));
        p.Fill(Shape::Star(c, r * 0.48f, r * 0.22f), Shade(gold.mid, 1.15f));
        p.Fill(Shape::Star(c, r * 0.48f, r * 0.22f).Outline(2), gold.dark);
    };
    if (!stack) {
        coin({S / 2.0f, S / 2.0f}, 56, false);
    } else {
        // From the bottom up, at y 104, 90, 76 and 62: each coin must cover the top of the one
        // before it. The upright coin comes last and so stands in front.
        for (int i = 0; i < 4; ++i) coin({S / 2.0f - 8, 104 - float(i) * 14}, 40, true);
        coin({S / 2.0f + 22, 76}, 36, false);
    }
    return img;
}

Image StarSprite(bool empty) {
    constexpr int S = 128;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, S / 2.0f + 4};
    const Shape star = Shape::Star(c, 58, 25);
    if (empty) {
        // The slot is see-through: whatever lies behind darkens a little inside a pale rim.
        p.Fill(star, Rgb(0x000000, 0.25f));
        p.Fill(star.Outline(4), Rgb(0xffffff, 0.6f));
        return img;
    }
    p.Shadow(star.Moved({0, 3}), 3, Rgb(0x000000, 0.3f));
    p.Fill(star, Paint::Linear({0, c.y - 58}, Rgb(0xfff1a8), {0, c.y + 50}, Rgb(0xf0a21a)));
    p.Fill(star.Outline(3), kGoldDark);
    return img;
}

Image Dealer() {
    constexpr int S = 128;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, S / 2.0f};
    p.Shadow(Shape::Circle(c, 54).Moved({0, 3}), 4, Rgb(0x000000, 0.35f));
    p.Fill(Shape::Circle(c, 54), Paint::Radial({c.x - 16, c.y - 18}, 80, Color::white(), Rgb(0xdfe3ea)));
    // The ring spans 44.5 to 51.5, which leaves a pale edge inside the disc's 54.
    p.Fill(Shape::Ring(c, 48, 7), kRed);
    p.Text("D", {c.x, c.y + 2}, 56, kInk);
    return img;
}

Image Ribbon(const std::string& colour) {
    static const std::pair<const char*, int> colours[] = {
        {"red", 0xd6453f}, {"blue", 0x2f6fd6}, {"green", 0x2fa36b}, {"gold", 0xf2b632}, {"purple", 0x8a4fd0}};
    // -1 is free to mean not found, as the colour values are not negative.
    int hex = -1;
    for (const auto& [name, value] : colours)
        if (colour == name) hex = value;
    if (hex < 0) return {};
    constexpr int W = 320, H = 96;
    Image img(W, H);
    Painter p(img);
    const Color base = Rgb(hex);
    // Drawn before the band, which hides their inner edges: the left end runs from x = 50, under a
    // band starting at 30, out to 2, with the notch at 18.
    for (float side : {-1.0f, 1.0f}) {  // the folded ends
        const float x = W / 2.0f + side * 130;
        p.Fill(Shape::Polygon({{x - side * 20, 34},
                               {x + side * 28, 34},
                               {x + side * 12, 58},
                               {x + side * 28, 82},
                               {x - side * 20, 82}}),
               Shade(base, 0.7f));
    }
    const Shape band =
        Shape::Polygon({{30, 16}, {W / 2.0f, 8}, {W - 30.0f, 16}, {W - 30.0f, 70}, {W / 2.0f, 62}, {30, 70}});
    p.Shadow(band.Moved({0, 3}), 3, Rgb(0x000000, 0.3f));
    p.Fill(band, Paint::Linear({0, 8}, Shade(base, 1.25f), {0, 70}, Shade(base, 0.85f)));
    p.Fill(Shape::Segment({40, 22}, {W - 40.0f, 22}, 1.5f), Rgb(0xffffff, 0.35f));
    return img;
}

Image Ui(const std::string& name) {
    // A full square without clear edges, returned before the 64-pixel canvas is made.
    if (name == "white") return Image(8, 8, PackRgba(255, 255, 255));
    constexpr int S = 64;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, S / 2.0f};
    if (name == "round") {
        p.Fill(Shape::Box(c, {30, 30}, 14), Color::white());
    } else if (name == "circle") {
        p.Fill(Shape::Circle(c, 30), Color::white());
    } else if (name == "ring") {
        p.Fill(Shape::Ring(c, 27, 5), Color::white());
    } else if (name == "glow") {
        // Only the alpha changes from centre to rim; both colours are white, so the fade picks up
        // no dark tint. It ends at 32, the distance to the nearest edge of the image.
        p.Clear(Paint::Radial(c, 32, Rgb(0xffffff, 1), Rgb(0xffffff, 0)));
    } else if (name == "pill") {
        // Has a canvas of its own, as it is wider than the square; the corner radius of 22 is half
        // the height of the shape.
        Image pill(128, 48);
        Painter pp(pill);
        pp.Fill(Shape::Box({64, 24}, {62, 22}, 22), Color::white());
        return pill;
    } else if (name == "shadow") {
        // The shadow alone, with no box painted over it. The box ends 10 pixels from the edge, a
        // margin for the blur of 9.
        p.Shadow(Shape::Box(c, {22, 22}, 10), 9, Rgb(0x000000, 0.6f));
    } else {
        return {};
    }
    return img;
}

Image Fx(const std::string& name) {
    constexpr int S = 32;
    Image img(S, S);
    Painter p(img);
    const Vector2 c{S / 2.0f, S / 2.0f};
    if (name == "spark") {
        p.Fill(Shape::Star(c, 15, 3, 4), Color::white());
        p.Fill(Shape::Circle(c, 4), Color::white());
    } else if (name == "confetti") {
        p.Fill(Shape::Box(c, {10, 5}, 1.5f), Color::white());
    } else if (name == "dot") {
        // The gradient ends at 14, one past the circle, so the rim still has an alpha of about
        // 0.63.
        p.Fill(Shape::Circle(c, 13), Paint::Radial(c, 14, Color::white(), Rgb(0xffffff, 0.6f)));
    } else if (name == "flash") {
        p.Clear(Paint::Radial(c, 16, Rgb(0xffffff, 1), Rgb(0xffffff, 0)));
    } else if (name == "smoke") {
        // The flash gradient with a lower peak, 0.55 in place of 1.
        p.Clear(Paint::Radial(c, 16, Rgb(0xffffff, 0.55f), Rgb(0xffffff, 0)));
    } else if (name == "star") {
        p.Fill(Shape::Star(c, 15, 6.5f), Color::white());
    } else {
        return {};
    }
    return img;
}

// Must not return an empty image: SpriteBook takes empty to mean that the fallback has not been
// made yet.
Image Fallback() {
    constexpr int S = 64;
    Image img(S, S);
    // Squares of 8 pixels: (0, 0) is magenta, (8, 0) black, (8, 8) magenta again.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            img.at(x, y) = ((x / 8 + y / 8) % 2 == 0) ? PackRgba(255, 0, 255) : PackRgba(0, 0, 0);
    Painter p(img);
    p.Fill(Shape::Circle({32, 32}, 18), Color::white());
    // 405 is 45 degrees past a full turn, so the hook sweeps 225 degrees from 180 without a wrap
    // at 360.
    p.Fill(Shape::Arc({32, 27}, 7, 4, 180, 405), Rgb(0xff00ff));
    p.Fill(Shape::Segment({32, 33}, {32, 38}, 4), Rgb(0xff00ff));
    p.Fill(Shape::Circle({32, 44}, 2.5f), Rgb(0xff00ff));
    return img;
}

}  // namespace engine::render::art
