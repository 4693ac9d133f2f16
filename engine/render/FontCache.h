#pragma once
// Fonts shared inside the render library: the TrueType faces at each pixel size, and text drawn to images.

#include <string>

#include "engine/render/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render::detail {

/// The face for a style at a pixel size; null when no font file was found (logged once).
TTF_Font* FontAt(int pixelSize, bool bold, bool italic);
/// A white image of the text whose alpha is the glyph coverage; empty when there is no font or no text.
Image RenderTextImage(const std::string& text, int pixelSize, bool bold, bool italic);

}  // namespace engine::render::detail
