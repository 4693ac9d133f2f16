/*
 * Converts between PNG bytes and RGBA pixels with libpng's simplified API. Both directions check
 * the picture's size before pixels are read or written, and report failures as an Error, with
 * libpng's message where it supplied one. Pixel rows are packed without padding, four bytes per
 * pixel.
 */
#include "platform/net/Picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
    // The length check comes first because std::equal would read past the end of shorter input.
    if (bytes.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    maxSide = std::min(maxSide, kMaxPictureSide);  // bigger pictures are refused rather than allocated
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return Error{"JPEG pictures are not supported; use PNG"};
    if (!StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return Error{"not a PNG picture"};

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return Error{std::string("bad PNG: ") + image.message};
    // Checked from the header alone, before the pixel buffer is allocated, so a small file that
    // claims huge dimensions does not cause a huge allocation.
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        png_image_free(&image);
        return Error{"PNG size out of range"};
    }
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Must follow the format, which sets the bytes per pixel: 2 by 3 pixels need 24.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return Error{"bad PNG: " + message};
    }
    return picture;
}

Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture) {
    // libpng relies on the stated size when reading the pixels, so a shorter buffer would be
    // overrun; widening each side before multiplying avoids int overflow.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return Error{"picture size does not match its pixels"};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only computes the size; the second call writes the bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr))
        return Error{std::string("PNG encoding failed: ") + image.message};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr))
        return Error{std::string("PNG encoding failed: ") + image.message};
    out.resize(size);
    return out;
}

}  // namespace platform
