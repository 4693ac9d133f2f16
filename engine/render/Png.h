#pragma once
// PNG files of RGBA images, through libpng. Writes go to a temporary name and are renamed into place.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine::render {

/// False (with a reason in `error`) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
/// The image as a 24-bit RGB PNG in memory (alpha dropped); false, with `out` empty, for an empty image.
bool EncodePngRgb(const Image& image, std::vector<std::uint8_t>& out);
/// Reads an 8-bit RGB or RGBA PNG; false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace engine::render
