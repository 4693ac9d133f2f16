/*
 * Writes and reads PNG data through libpng, reporting failure as false. WriteRows is the shared
 * encoder: WritePng points it at a file, EncodePngRgb at a byte vector. ReadPng checks the
 * signature, then leaves the rest to Decode. A libpng error jumps through Abort to the setjmp of
 * the running function, so objects with destructors are created before that point. RGBA rows are
 * the image's own memory, which needs the red, green, blue and alpha bytes of a pixel in that
 * order.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine::render {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng's own messages would go to standard error; failures are reported through the result instead.
void Quiet(png_structp, png_const_charp) {}
// libpng requires its error handler not to return. The 1 makes setjmp appear to return again, this
// time non-zero, which selects the clean-up branch.
[[noreturn]] void Abort(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Encodes `image` through `output` (a file or a memory sink set up on `png`), as RGBA or, with `rgb`, without
// its alpha channel.
bool WriteRows(const Image& image, bool rgb, const std::function<void(png_structp)>& output) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Abort, Quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Both vectors are filled before setjmp and left alone after it, so they are intact after a
    // jump and freed by the normal return.
    std::vector<png_bytep> rows(std::size_t(image.height));
    std::vector<png_byte> packed;
    if (rgb) {
        packed.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t p = image.pixels[i];
            // Three bytes per pixel: pixel 2 fills bytes 6 to 8.
            packed[i * 3] = RedOf(p);
            packed[i * 3 + 1] = GreenOf(p);
            packed[i * 3 + 2] = BlueOf(p);
        }
    }
    for (int y = 0; y < image.height; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(image.width);
        // libpng takes non-const rows; the cast drops const though writing just reads them.
        rows[std::size_t(y)] =
            rgb ? &packed[start * 3] : reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(&image.pixels[start]));
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // The sink must be in place before png_write_info, which sends the first bytes.
    output(png);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed instead of null, for which libpng would use its own flush and treat the vector as a FILE.
void NoFlush(png_structp) {}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    static_assert(sizeof(std::uint32_t) == 4);
    if (image.empty()) {
        SetError(error, "empty image");
        return false;
    }
    // The data goes to a neighbouring file that is renamed once complete, so a failed write leaves
    // an earlier picture at `path` untouched.
    const std::string temp = path + ".tmp";
    {
        File file(std::fopen(temp.c_str(), "wb"));
        if (!file) {
            SetError(error, "cannot open " + temp + " for writing");
            return false;
        }
        // The flush is checked because the last buffered bytes may fail to reach the disk, for
        // example when it is full.
        if (!WriteRows(image, false, [&](png_structp png) { png_init_io(png, file.get()); }) ||
            std::fflush(file.get()) != 0) {
            // Closed before removal, since some platforms refuse to delete an open file.
            file.reset();
            std::remove(temp.c_str());
            SetError(error, "cannot encode " + path);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        SetError(error, "cannot rename into " + path + ": " + ec.message());
        return false;
    }
    return true;
}

// Alpha is dropped, not blended, so a transparent pixel shows its stored colour. On failure `out`
// is left empty, without partial data.
bool EncodePngRgb(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty()) return false;
    const bool ok = WriteRows(image, true, [&](png_structp png) { png_set_write_fn(png, &out, AppendBytes, NoFlush); });
    if (!ok) out.clear();
    return ok;
}

namespace {

// The decoding steps that libpng may leave by longjmp: everything they change lives in the caller.
bool Decode(png_structp png, png_infop info, std::FILE* file, Image& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // ReadPng has already consumed the 8 signature bytes, so libpng must not expect them.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // These steps bring the various PNG formats to 8-bit RGBA: palettes and low depths are
    // expanded, 16-bit samples cut, grey spread to three channels and a missing alpha set to
    // opaque. The row pointers below rely on the resulting four bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Has to follow the conversions, so that they take effect for the rows read below.
    png_read_update_info(png, info);
    image = Image(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    rows.resize(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[std::size_t(y)] = reinterpret_cast<png_bytep>(&image.pixels[std::size_t(y) * std::size_t(image.width)]);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

// `out` is replaced on success alone; a damaged file leaves the caller's image as it was.
bool ReadPng(const std::string& path, Image& out, std::string* error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        SetError(error, "cannot open " + path);
        return false;
    }
    png_byte header[8] = {};
    // A file shorter than 8 bytes fails here too.
    if (std::fread(header, 1, 8, file.get()) != 8 || png_sig_cmp(header, 0, 8) != 0) {
        SetError(error, path + " is not a PNG");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Abort, Quiet);
    // One test of info covers both failures, as it stays null when png is.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Image image;
    std::vector<png_bytep> rows;
    const bool ok = Decode(png, info, file.get(), image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        SetError(error, path + " is damaged");
        return false;
    }
    out = std::move(image);
    return true;
}

}  // namespace engine::render
