#pragma once
// A decoded picture: 8-bit RGBA pixels, row by row from the top. The renderer makes textures of these.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/json/Result.h"

namespace platform {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes
};

/// The widest and tallest picture decoded unless a caller asks for less.
inline constexpr std::uint32_t kMaxPictureSide = 16384;

/// Decodes a PNG file's bytes. Other formats (JPEG among them) are reported as unsupported; a picture wider or
/// taller than `maxSide` is refused before its pixels are allocated.
Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes, std::uint32_t maxSide = kMaxPictureSide);

/// Encodes a picture as PNG.
Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture);

}  // namespace platform
