#pragma once
// Anti-aliased vector painting into an Image, used to draw the procedural sprites once.
// Shapes are signed distance fields in image pixels (y down, negative inside); paints give the colour at a point.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine::render {

/// A shape: distance from a point to its outline (negative inside) and a bounding box that holds it.
struct Shape {
    std::function<float(Vector2)> distance;
    Rect bounds;  // x, y = top-left, in pixels

    // Primitives.
    static Shape Circle(Vector2 centre, float radius);
    static Shape Ellipse(Vector2 centre, Vector2 radii);
    /// A box of half-size `half`, rounded by `radius`, turned by `degrees` about its centre.
    static Shape Box(Vector2 centre, Vector2 half, float radius = 0, float degrees = 0);
    static Shape Polygon(std::vector<Vector2> points);
    /// A thick line with round ends.
    static Shape Segment(Vector2 a, Vector2 b, float thickness);
    /// A ring of the circle's outline, `thickness` wide.
    static Shape Ring(Vector2 centre, float radius, float thickness);
    /// A star of `points` tips between the outer and inner radius, tip up, turned by `degrees`.
    static Shape Star(Vector2 centre, float outer, float inner, int points = 5, float degrees = 0);
    /// An arc of a ring from `fromDegrees` to `toDegrees` (0 = right, clockwise on screen).
    static Shape Arc(Vector2 centre, float radius, float thickness, float fromDegrees, float toDegrees);

    // Suits, fitted in a square of side `size` centred on `centre`.
    static Shape Heart(Vector2 centre, float size);
    static Shape Diamond(Vector2 centre, float size);
    static Shape Spade(Vector2 centre, float size);
    static Shape Club(Vector2 centre, float size);
    /// The suit by letter "S", "H", "D" or "C"; an empty shape for anything else.
    static Shape Suit(char suit, Vector2 centre, float size);

    // Combinations.
    Shape operator|(const Shape& other) const;  // union
    Shape operator&(const Shape& other) const;  // intersection
    Shape operator-(const Shape& other) const;  // this minus other
    /// Grows (positive) or shrinks the shape by `by` pixels.
    Shape Grow(float by) const;
    /// The outline only, `thickness` wide.
    Shape Outline(float thickness) const;
    /// Turned 180 degrees about `pivot` (lower pips of a card).
    Shape Flip(Vector2 pivot) const;
    /// Moved by `offset` (shadows).
    Shape Moved(Vector2 offset) const;
};

/// The colour of a fill at a point.
struct Paint {
    std::function<Color(Vector2)> colour;

    Paint(Color c);  // NOLINT: a plain colour converts to a paint
    static Paint Linear(Vector2 from, Color a, Vector2 to, Color b);
    static Paint Radial(Vector2 centre, float radius, Color inner, Color outer);
};

class Painter {
public:
    explicit Painter(Image& image) : image_(image) {}

    /// Blends the paint into the image where the shape lies, with a one-pixel soft edge.
    void Fill(const Shape& shape, const Paint& paint);
    /// A soft shadow: the shape blurred by `softness` pixels.
    void Shadow(const Shape& shape, float softness, Color colour);
    /// Fills the whole image.
    void Clear(const Paint& paint);
    /// Draws another image (straight alpha) with its top-left corner at `at`, scaled by `scale`, tinted.
    void Blit(const Image& source, Vector2 at, float scale = 1, Color tint = Color::white(), bool turnHalf = false);
    /// Text in the sprite style (bold unless asked), centred on `centre`, `size` pixels high. Nothing without fonts.
    void Text(const std::string& text, Vector2 centre, float size, Color colour, bool bold = true);

    Image& image() { return image_; }

private:
    void BlendPixel(int x, int y, Color c, float coverage);
    Image& image_;
};

/// Colour helpers for the art.
Color Rgb(int hex, float alpha = 1);
Color Shade(Color c, float factor);  // below 1 darker, above 1 lighter (toward white)
Color WithAlpha(Color c, float alpha);

}  // namespace engine::render
