// Portraits: the picture avatars and the eight animated characters with their reactions.

#include <cmath>

#include "engine/render/SpriteArt.h"

namespace engine::render::art {

namespace {

// Renders head-and-shoulders portraits as 256 by 256 images. Avatar picks colours and features
// from the mixed bits of its index, while Character reads them from a fixed table and turns a
// reaction name into a mood. Both hand a Look and a Mood to Portrait, which paints the backdrop
// disc, builds the figure from back to front on a separate layer, trims that layer to the disc and
// blits it. The Draw helpers place features in multiples of the head radius r around the head
// centre, with y growing downwards.
constexpr int kSize = 256;

enum class Mood { Idle, Smile, Laughing, Angry, Cry, Surprise };

// The match is exact and case-sensitive. An unknown name returns false and leaves out unwritten,
// so check the result before reading it.
bool MoodOf(const std::string& name, Mood& out) {
    static const std::pair<const char*, Mood> table[] = {{"idle", Mood::Idle},         {"smile", Mood::Smile},
                                                         {"laughing", Mood::Laughing}, {"angry", Mood::Angry},
                                                         {"cry", Mood::Cry},           {"surprise", Mood::Surprise}};
    for (const auto& [n, m] : table)
        if (name == n) {
            out = m;
            return true;
        }
    return false;
}

struct Look {
    Color skin, hair, shirt, backdrop;
    int hairStyle = 0;  // 0 short, 1 long, 2 bun, 3 spiky, 4 bald with beard, 5 curly
    int hat = -1;       // -1 none, 0 crown, 1 cap, 2 wizard hat, 3 headband
    bool glasses = false;
    // Portrait multiplies its base head radius of 62 by this, so 1.08 gives 66.96. Everything
    // measured in r grows with it, while the shirt keeps a fixed size.
    float headScale = 1;
};

void DrawEyes(Painter& p, Vector2 head, float r, Mood mood) {
    // The glasses in Portrait repeat these two offsets, 0.36 r sideways and 0.08 r up, so both
    // places must change together.
    const float ex = r * 0.36f, ey = head.y - r * 0.08f;
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 e{head.x + side * ex, ey};
        switch (mood) {
            case Mood::Laughing:
                // Angles are in degrees and 270 points up, so 200 to 340 keeps the top of the
                // circle and gives a closed, arched eye.
                p.Fill(Shape::Arc(e, r * 0.12f, r * 0.06f, 200, 340), kInk);
                break;
            case Mood::Smile:
                p.Fill(Shape::Arc({e.x, e.y + r * 0.04f}, r * 0.11f, r * 0.055f, 195, 345), kInk);
                break;
            case Mood::Surprise:
                p.Fill(Shape::Circle(e, r * 0.15f), Color::white());
                p.Fill(Shape::Circle(e, r * 0.15f).Outline(r * 0.03f), kInk);
                p.Fill(Shape::Circle(e, r * 0.07f), kInk);
                break;
            default:
                p.Fill(Shape::Ellipse(e, {r * 0.1f, r * 0.13f}), Color::white());
                p.Fill(Shape::Circle({e.x, e.y + r * 0.02f}, r * 0.07f), kInk);
                p.Fill(Shape::Circle({e.x + r * 0.025f, e.y - r * 0.015f}, r * 0.025f), Color::white());
                break;
        }
        // Brows.
        const float by = ey - r * 0.24f;
        if (mood == Mood::Angry) {
            p.Fill(Shape::Segment({e.x - side * r * 0.14f, by - r * 0.06f}, {e.x + side * r * 0.12f, by + r * 0.07f},
                                  r * 0.07f),
                   kInk);
        } else if (mood == Mood::Cry) {
            p.Fill(Shape::Segment({e.x - side * r * 0.14f, by + r * 0.06f}, {e.x + side * r * 0.12f, by - r * 0.04f},
                                  r * 0.06f),
                   kInk);
        } else {
            const float lift = mood == Mood::Surprise ? r * 0.08f : 0;
            p.Fill(Shape::Arc({e.x, by + r * 0.1f - lift}, r * 0.14f, r * 0.05f, 215, 325), Shade(kInk, 1.3f));
        }
    }
    if (mood == Mood::Cry) {
        for (float side : {-1.0f, 1.0f}) {
            const Vector2 t{head.x + side * ex, ey + r * 0.25f};
            // Circle and triangle are joined into one teardrop before filling. Filled separately
            // at 0.9 opacity, their overlap would be blended twice and look denser.
            p.Fill(Shape::Circle(t, r * 0.07f) | Shape::Polygon({{t.x - r * 0.065f, t.y - r * 0.02f},
                                                                 {t.x, t.y - r * 0.16f},
                                                                 {t.x + r * 0.065f, t.y - r * 0.02f}}),
                   Rgb(0x5cc3f0, 0.9f));
        }
    }
}

void DrawMouth(Painter& p, Vector2 head, float r, Mood mood) {
    const Vector2 m{head.x, head.y + r * 0.38f};
    const Color lip = Rgb(0x9c2f3a);
    switch (mood) {
        case Mood::Idle:
            p.Fill(Shape::Arc({m.x, m.y - r * 0.12f}, r * 0.2f, r * 0.05f, 50, 130), lip);
            break;
        case Mood::Smile:
            p.Fill(Shape::Arc({m.x, m.y - r * 0.2f}, r * 0.28f, r * 0.07f, 30, 150), lip);
            break;
        case Mood::Laughing: {
            // The box removes what lies above m.y - 0.1 r, which gives the mouth a flat upper
            // edge. Tongue and teeth are intersected with this shape so that they cannot spill
            // onto the skin.
            const Shape open = Shape::Ellipse({m.x, m.y}, {r * 0.3f, r * 0.22f}) -
                               Shape::Box({m.x, m.y - r * 0.2f}, {r * 0.4f, r * 0.1f});
            p.Fill(open, Rgb(0x5a1620));
            p.Fill(Shape::Ellipse({m.x, m.y + r * 0.14f}, {r * 0.15f, r * 0.07f}) & open, Rgb(0xe86a7a));
            p.Fill(Shape::Box({m.x, m.y - r * 0.07f}, {r * 0.26f, r * 0.035f}) & open, Color::white());
            break;
        }
        case Mood::Angry:
            p.Fill(Shape::Arc({m.x, m.y + r * 0.15f}, r * 0.22f, r * 0.07f, 215, 325), lip);
            break;
        case Mood::Cry:
            p.Fill(Shape::Arc({m.x, m.y + r * 0.18f}, r * 0.2f, r * 0.06f, 210, 330), lip);
            break;
        case Mood::Surprise:
            p.Fill(Shape::Ellipse(m, {r * 0.11f, r * 0.15f}), Rgb(0x5a1620));
            p.Fill(Shape::Ellipse(m, {r * 0.11f, r * 0.15f}).Outline(r * 0.04f), lip);
            break;
    }
}

// Must run before the head is painted, because the head then hides the middle of the long hair and
// the lower part of the bun. The long hair reaches 1.1 r to each side, so it shows past the head.
void DrawHairBack(Painter& p, const Look& look, Vector2 head, float r) {
    if (look.hairStyle == 1)
        p.Fill(Shape::Box({head.x, head.y + r * 0.35f}, {r * 1.1f, r * 1.0f}, r * 0.6f), Shade(look.hair, 0.9f));
    if (look.hairStyle == 2) p.Fill(Shape::Circle({head.x, head.y - r * 1.05f}, r * 0.4f), look.hair);
}

void DrawHairFront(Painter& p, const Look& look, Vector2 head, float r) {
    // Keeps the upper part of a circle slightly larger than the head. The box drops everything
    // below head.y - 0.12 r, and the ellipse, whose top is at 0.15 r - 0.6 r = -0.45 r, cuts the
    // hairline. Styles 0, 1 and 2 use it through the default case.
    const Shape cap = Shape::Circle({head.x, head.y - r * 0.12f}, r * 1.04f) -
                      Shape::Box({head.x, head.y + r * 0.5f}, {r * 1.2f, r * 0.62f}) -
                      Shape::Ellipse({head.x, head.y + r * 0.15f}, {r * 0.82f, r * 0.6f});
    switch (look.hairStyle) {
        case 3: {  // spiky
            std::vector<Vector2> spikes;
            for (int i = 0; i <= 8; ++i) {
                // Nine points run from the left (pi) over the top to the right (2 pi). Odd ones
                // reach 1.3 r, giving four spikes at i = 1, 3, 5 and 7, and even ones form the
                // valleys at r.
                const float a = 3.14159265f * (1 + float(i) / 8);
                const float rr = i % 2 == 0 ? r * 1.0f : r * 1.3f;
                spikes.push_back({head.x + std::cos(a) * rr, head.y - r * 0.1f + std::sin(a) * rr});
            }
            p.Fill(Shape::Polygon(spikes) - Shape::Ellipse({head.x, head.y + r * 0.15f}, {r * 0.82f, r * 0.6f}) -
                       Shape::Box({head.x, head.y + r * 0.5f}, {r * 1.4f, r * 0.62f}),
                   look.hair);
            break;
        }
        case 4:  // bald, with a beard
            // Subtracting the higher ellipse leaves a crescent around the chin, from 0.68 r to
            // 1.12 r on the centre line. The gap has to clear the mouth, since this is painted
            // after DrawMouth.
            p.Fill(Shape::Ellipse({head.x, head.y + r * 0.62f}, {r * 0.8f, r * 0.5f}) -
                       Shape::Ellipse({head.x, head.y + r * 0.3f}, {r * 0.55f, r * 0.38f}),
                   look.hair);
            break;
        case 5:  // curly
            for (int i = 0; i < 7; ++i) {
                // Seven curls go from 189 to 351 degrees in steps of 27. Neighbouring centres are
                // about 0.43 r apart, less than the 0.6 r diameter, so the curls overlap without
                // gaps.
                const float a = 3.14159265f * (1.05f + 0.9f * float(i) / 6);
                p.Fill(Shape::Circle({head.x + std::cos(a) * r * 0.92f, head.y - r * 0.1f + std::sin(a) * r * 0.92f},
                                     r * 0.3f),
                       look.hair);
            }
            break;
        default:
            p.Fill(cap, Paint::Linear({0, head.y - r}, Shade(look.hair, 1.2f), {0, head.y}, look.hair));
            break;
    }
}

void DrawHat(Painter& p, const Look& look, Vector2 head, float r) {
    const float y = head.y - r * 0.85f;
    switch (look.hat) {
        case 0:
            p.Fill(Shape::Polygon({{head.x - r * 0.7f, y + r * 0.15f},
                                   {head.x - r * 0.8f, y - r * 0.55f},
                                   {head.x - r * 0.35f, y - r * 0.2f},
                                   {head.x, y - r * 0.7f},
                                   {head.x + r * 0.35f, y - r * 0.2f},
                                   {head.x + r * 0.8f, y - r * 0.55f},
                                   {head.x + r * 0.7f, y + r * 0.15f}}),
                   Paint::Linear({0, y - r * 0.7f}, Shade(kGold, 1.2f), {0, y + r * 0.15f}, kGoldDark));
            break;
        case 1:
            // The box flattens the dome at y + 0.25 r. The brim spans y + 0.19 r to y + 0.37 r, so
            // it overlaps that edge and leaves no gap.
            p.Fill(Shape::Ellipse({head.x, y + r * 0.2f}, {r * 1.0f, r * 0.55f}) -
                       Shape::Box({head.x, y + r * 0.6f}, {r * 1.2f, r * 0.35f}),
                   Rgb(0xd33f49));
            p.Fill(Shape::Box({head.x + r * 0.55f, y + r * 0.28f}, {r * 0.6f, r * 0.09f}, r * 0.08f), Rgb(0xa82c35));
            break;
        case 2:
            p.Fill(Shape::Polygon({{head.x - r * 0.95f, y + r * 0.3f},
                                   {head.x + r * 0.1f, y - r * 1.5f},
                                   {head.x + r * 0.95f, y + r * 0.3f}}),
                   Paint::Linear({0, y - r * 1.5f}, Rgb(0x5b49c9), {0, y + r * 0.3f}, Rgb(0x2f2380)));
            p.Fill(Shape::Star({head.x + r * 0.05f, y - r * 0.45f}, r * 0.2f, r * 0.09f), kGold);
            break;
        case 3:
            p.Fill(Shape::Box({head.x, y + r * 0.35f}, {r * 0.98f, r * 0.12f}, r * 0.1f), Rgb(0x2e9bd6));
            break;
        default:
            break;
    }
}

// A head-and-shoulders portrait in a circle of the image.
Image Portrait(const Look& look, Mood mood, bool tintedBackdrop) {
    Image img(kSize, kSize);
    Painter p(img);
    const Vector2 c{kSize / 2.0f, kSize / 2.0f};
    const Shape disc = Shape::Circle(c, kSize / 2.0f - 4);
    Color backdrop = look.backdrop;
    if (tintedBackdrop && mood == Mood::Angry) backdrop = Lerp(backdrop, Rgb(0xe04848), 0.45f);
    if (tintedBackdrop && mood == Mood::Cry) backdrop = Lerp(backdrop, Rgb(0x4a78c8), 0.4f);
    p.Fill(disc, Paint::Radial({c.x, c.y - 40}, kSize * 0.7f, Shade(backdrop, 1.3f), Shade(backdrop, 0.8f)));
    const float r = 62 * look.headScale;
    const Vector2 head{c.x, c.y - 8};
    // The figure gets its own layer so that it can be trimmed without erasing the backdrop already
    // painted in img.
    Image layer(kSize, kSize);
    Painter lp(layer);
    // Body.
    lp.Fill(
        Shape::Ellipse({c.x, float(kSize) + 20}, {104, 92}),
        Paint::Linear({0, float(kSize) - 80}, Shade(look.shirt, 1.15f), {0, float(kSize)}, Shade(look.shirt, 0.8f)));
    lp.Fill(Shape::Box({c.x, head.y + r * 1.05f}, {r * 0.3f, r * 0.3f}, r * 0.1f), Shade(look.skin, 0.9f));
    DrawHairBack(lp, look, head, r);
    // Ears and head.
    lp.Fill(Shape::Circle({head.x - r * 0.98f, head.y + r * 0.05f}, r * 0.2f), Shade(look.skin, 0.93f));
    lp.Fill(Shape::Circle({head.x + r * 0.98f, head.y + r * 0.05f}, r * 0.2f), Shade(look.skin, 0.93f));
    lp.Fill(Shape::Ellipse(head, {r, r * 1.05f}), Paint::Radial({head.x - r * 0.3f, head.y - r * 0.4f}, r * 1.6f,
                                                                Shade(look.skin, 1.08f), Shade(look.skin, 0.86f)));
    // Cheeks.
    const float blush = mood == Mood::Laughing || mood == Mood::Smile ? 0.45f : mood == Mood::Angry ? 0.6f : 0.22f;
    for (float side : {-1.0f, 1.0f})
        lp.Fill(Shape::Ellipse({head.x + side * r * 0.55f, head.y + r * 0.25f}, {r * 0.16f, r * 0.1f}),
                Rgb(0xf07a7a, blush));
    DrawEyes(lp, head, r, mood);
    lp.Fill(Shape::Ellipse({head.x, head.y + r * 0.14f}, {r * 0.08f, r * 0.06f}), Shade(look.skin, 0.78f));
    DrawMouth(lp, head, r, mood);
    // Front hair follows the face so that it can cover the forehead; glasses and then the hat go
    // over it.
    DrawHairFront(lp, look, head, r);
    if (look.glasses)
        for (float side : {-1.0f, 1.0f})
            lp.Fill(Shape::Ring({head.x + side * r * 0.36f, head.y - r * 0.08f}, r * 0.2f, r * 0.05f), kInk);
    DrawHat(lp, look, head, r);
    // Keep the figure inside the disc.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The distance is taken at the pixel centre, and pixels more than half a pixel outside
            // the disc are cleared. The shoulders need this: near the bottom of the image they are
            // far wider than the disc.
            const float d = disc.distance({float(x) + 0.5f, float(y) + 0.5f});
            if (d > 0.5f) layer.at(x, y) = 0;
        }
    p.Blit(layer, {0, 0});
    p.Fill(disc.Outline(5), Rgb(0xffffff, 0.95f));
    return img;
}

// The remainders in Avatar and the indices in Character's table rely on the sizes of these four
// palettes, so shrinking one means updating both.
const Color kSkins[6] = {Rgb(0xf6d3b3), Rgb(0xe9b48a), Rgb(0xc98d5e), Rgb(0xa86b3f), Rgb(0x7a4a2a), Rgb(0xf1c7a0)};
const Color kHair[7] = {Rgb(0x2b1b12), Rgb(0x5a3a22), Rgb(0x9b6a35), Rgb(0xd9b25f),
                        Rgb(0x161616), Rgb(0xb5452b), Rgb(0x8d8d94)};
const Color kShirts[8] = {Rgb(0x2f6fd6), Rgb(0xd6453f), Rgb(0x2fa36b), Rgb(0x8a4fd0),
                          Rgb(0xf0a02a), Rgb(0x2aa9b8), Rgb(0xe0508f), Rgb(0x4a5568)};
const Color kBackdrops[8] = {Rgb(0x9fd3f5), Rgb(0xf7c6a3), Rgb(0xb9e6b0), Rgb(0xd7c4f2),
                             Rgb(0xf6e49b), Rgb(0xa9e3e0), Rgb(0xf4b8cf), Rgb(0xc9d1dc)};

}  // namespace

Image Avatar(int index) {
    // The cast lets negative indices through as well, and unsigned multiplication wraps instead of
    // overflowing. The features below read h at different shifts, so changing a shift or a
    // remainder changes which face an index gets.
    const unsigned h = Mix(unsigned(index) * 2654435761U);
    Look look;
    look.skin = kSkins[h % 6];
    look.hair = kHair[(h >> 4) % 7];
    look.shirt = kShirts[(h >> 8) % 8];
    look.backdrop = kBackdrops[(h >> 12) % 8];
    look.hairStyle = int((h >> 16) % 6);
    look.glasses = (h >> 20) % 4 == 0;
    look.hat = (h >> 23) % 5 == 0 ? 3 : -1;
    return Portrait(look, (h >> 26) % 3 == 0 ? Mood::Smile : Mood::Idle, false);
}

Image Character(int index, const std::string& reaction) {
    Mood mood;
    // An unknown reaction gives an empty image, and mood is not read until MoodOf has set it.
    if (!MoodOf(reaction, mood)) return {};
    // Eight fixed characters, each with a hat or hair that tells them apart at a glance.
    static const struct {
        int skin, hair, shirt, backdrop, hairStyle, hat;
        bool glasses;
    } cast[8] = {{0, 3, 0, 0, 1, 0, false},  {2, 0, 1, 4, 0, 1, false}, {1, 6, 3, 3, 4, 2, true},
                 {4, 4, 2, 2, 5, -1, false}, {5, 5, 6, 6, 2, -1, true}, {3, 1, 4, 1, 3, 3, false},
                 {0, 1, 5, 5, 0, -1, true},  {2, 2, 7, 7, 1, 1, false}};
    // The index is used directly, so it must be 0 to 7. Entry 2, for example, has hair style 4,
    // hat 2 and glasses: a bald, bearded figure in a wizard hat.
    const auto& who = cast[index];
    Look look{kSkins[who.skin], kHair[who.hair], kShirts[who.shirt], kBackdrops[who.backdrop],
              who.hairStyle,    who.hat,         who.glasses,        1.08f};
    return Portrait(look, mood, true);
}

}  // namespace engine::render::art
