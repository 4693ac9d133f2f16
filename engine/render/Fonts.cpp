/*
 * Measures and rasterises single lines of text through SDL_ttf, with a rough substitute when no
 * font can be opened. Each public function takes the shared lock and then asks one process-wide
 * library object, which looks for the font folder once and keeps open faces and measured widths.
 * Widths and line skips come back in ems, so the callers multiply by their own size; a negative
 * result means no measurement and sends them to the built-in numbers. Images are drawn from a face
 * at the requested pixel size, not at the measuring size.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "engine/render/FontCache.h"
#include "engine/storage/Log.h"

namespace engine::render {

namespace {

// Widths are measured once at this size and scaled, so layout and every renderer agree at any scale.
constexpr int kMeasureSize = 64;
// A cache that reaches its limit is emptied whole, so no record of use is needed; what is still
// wanted gets opened or measured again.
constexpr std::size_t kMaxFaces = 48;
constexpr std::size_t kMaxMeasured = 4096;

// TrueType is used by one thread at a time (sprites are painted on several at once).
std::recursive_mutex fontsInUse;

std::string FontFile(bool bold, bool italic) {
    if (bold && italic) return "DejaVuSans-BoldOblique.ttf";
    if (bold) return "DejaVuSans-Bold.ttf";
    if (italic) return "DejaVuSans-Oblique.ttf";
    return "DejaVuSans.ttf";
}

class FontLibrary {
public:
    // Built on first use, under the caller's lock. The outcome of the folder search holds for the
    // whole process, so fonts installed later are not noticed.
    static FontLibrary& Get() {
        static FontLibrary library;
        return library;
    }

    // The face belongs to the cache and is closed when a later miss finds the cache full, so a
    // caller must not hold the pointer across another request.
    TTF_Font* Face(int px, bool bold, bool italic) {
        if (!ready_) return nullptr;
        const auto key = std::make_tuple(px, bold, italic);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
        if (faces_.size() >= kMaxFaces) faces_.clear();
        TTF_Font* font = Open(px, bold, italic);
        if (!font) return nullptr;
        faces_.emplace(key, FontPtr(font, TTF_CloseFont));
        return font;
    }

    // Width in ems, or -1. The two style characters have a fixed length, so keys of different
    // styles cannot collide: bold "Hi" is stored as "b-Hi". A failure is not stored, so the next
    // call tries again.
    float Width(const std::string& text, bool bold, bool italic) {
        const std::string key = std::string(bold ? "b" : "-") + (italic ? "i" : "-") + text;
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int w = 0, h = 0;
        TTF_Font* font = Face(kMeasureSize, bold, italic);
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return -1;
        if (widths_.size() >= kMaxMeasured) widths_.clear();
        const float width = float(w) / kMeasureSize;
        widths_.emplace(key, width);
        return width;
    }

    float LineSkip(bool bold) {
        TTF_Font* font = Face(kMeasureSize, bold, false);
        return font ? float(TTF_FontLineSkip(font)) / kMeasureSize : -1;
    }

private:
    using FontPtr = std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>;

    FontLibrary() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Debug::LogWarning(std::string("Fonts: TrueType unavailable (") + TTF_GetError() +
                              "), using built-in metrics");
            return;
        }
        for (const std::string& dir : Candidates()) {
            std::error_code ec;
            // The regular face alone decides whether a folder counts, since Open can derive the
            // other styles from it. The error code overload makes an unreadable folder a miss
            // instead of an exception.
            if (std::filesystem::exists(std::filesystem::path(dir) / FontFile(false, false), ec)) {
                dir_ = dir;
                break;
            }
        }
        if (dir_.empty()) {
            Debug::LogWarning("Fonts: DejaVuSans.ttf not found (set KORVEL_FONT_DIR), using built-in metrics");
            return;
        }
        ready_ = true;
    }
    ~FontLibrary() {
        // Faces must be closed while the library is still initialised, hence before TTF_Quit.
        faces_.clear();
        if (ready_ && TTF_WasInit()) TTF_Quit();
    }

    static std::vector<std::string> Candidates() {
        std::vector<std::string> dirs;
        // Comes first because the search stops at the first match, so the variable overrides the
        // system folders.
        if (const char* env = std::getenv("KORVEL_FONT_DIR"); env && *env) dirs.emplace_back(env);
        dirs.insert(dirs.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                                 "/usr/local/share/fonts", "/usr/share/fonts/truetype"});
        return dirs;
    }

    TTF_Font* Open(int px, bool bold, bool italic) {
        const auto dir = std::filesystem::path(dir_);
        std::string file = FontFile(bold, italic);
        bool synthetic = false;
        std::error_code ec;
        if (!std::filesystem::exists(dir / file, ec)) {
            // Missing style files fall back to the regular face with a synthetic style.
            synthetic = true;
            file = FontFile(false, false);
        }
        TTF_Font* font = TTF_OpenFont((dir / file).string().c_str(), px);
        if (!font) {
            Debug::LogWarning(std::string("Fonts: cannot open ") + file + ": " + TTF_GetError());
            return nullptr;
        }
        if (synthetic) TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        return font;
    }

    bool ready_ = false;
    std::string dir_;
    std::map<std::tuple<int, bool, bool>, FontPtr> faces_;
    std::unordered_map<std::string, float> widths_;
};

// Crude metrics when no font exists: every code point about half an em wide.
float BuiltInWidth(const std::string& text) {
    int points = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "né" has three bytes but two
    // code points, giving 1.1 em.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++points;
    return 0.55f * float(points);
}

}  // namespace

// For example, text 160 pixels wide at the measuring size is 2.5 em, so at size 36 it takes 90
// canvas units.
float Fonts::MeasureWidth(const std::string& text, const TextStyle& style) {
    if (text.empty()) return 0;
    const std::lock_guard lock(fontsInUse);
    const float perEm = FontLibrary::Get().Width(text, style.bold, style.italic);
    return (perEm >= 0 ? perEm : BuiltInWidth(text)) * style.size;
}

float Fonts::LineHeight(const TextStyle& style) {
    const std::lock_guard lock(fontsInUse);
    const float skip = FontLibrary::Get().LineSkip(style.bold);
    // The substitute matches the image height used in RenderTextImage when there is no font: 1.17
    // em per line.
    return (skip > 0 ? skip : 1.17f) * style.size;
}

bool Fonts::Available() {
    const std::lock_guard lock(fontsInUse);
    return FontLibrary::Get().Face(kMeasureSize, false, false) != nullptr;
}

namespace detail {

TTF_Font* FontAt(int pixelSize, bool bold, bool italic) {
    const std::lock_guard lock(fontsInUse);
    return FontLibrary::Get().Face(std::clamp(pixelSize, 1, 512), bold, italic);
}

Image RenderTextImage(const std::string& text, int pixelSize, bool bold, bool italic) {
    if (text.empty()) return {};
    // FontAt locks the same mutex again below, which is why it has to be recursive. Holding it
    // here keeps the face open until the text is drawn.
    const std::lock_guard lock(fontsInUse);
    TTF_Font* font = FontAt(pixelSize, bold, italic);
    if (!font) {
        // Without a font, each visible character becomes a small block so that text still shows.
        const int em = std::clamp(pixelSize, 1, 512);
        // With em 100, two characters give a 110 by 117 image; each advances 55 pixels and its
        // block spans columns 9 to 45 of that cell. The rest stays transparent.
        Image out(std::max(1, int(BuiltInWidth(text) * float(em))), std::max(1, em * 117 / 100));
        int x = 0;
        for (unsigned char c : text) {
            if ((c & 0xC0) == 0x80) continue;
            const int w = em * 55 / 100;
            if (c != ' ')
                for (int y = em / 5; y < em * 9 / 10 && y < out.height; ++y)
                    for (int i = w / 6; i < w - w / 6 && x + i < out.width; ++i)
                        out.at(x + i, y) = PackRgba(255, 255, 255);
            x += w;
        }
        return out;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    // RGBA32 means bytes R, G, B, A in memory, the layout Image uses, so pixels can be copied as
    // whole words.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    Image out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, as a surface may pad them beyond width times four bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) +
                                                                 std::ptrdiff_t(y) * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) out.at(x, y) = row[x];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace detail

}  // namespace engine::render
