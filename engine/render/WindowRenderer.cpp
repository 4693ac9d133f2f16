#include "engine/render/WindowRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/render/Damage.h"
#include "engine/render/Geometry.h"
#include "engine/render/Png.h"
#include "engine/render/PostEffectState.h"
#include "engine/render/RenderDriverChoice.h"
#include "engine/render/SpriteBook.h"
#include "engine/storage/Log.h"
#include "engine/time/FramePacing.h"

namespace engine::render {

namespace {
constexpr int kRippleColumns = 36, kRippleRows = 64;
// Bytes of text and sprite pictures kept between frames (each also held as a texture); beyond them the least
// recently drawn go, between frames only, and are drawn again when they show again.
constexpr std::size_t kTextBudget = std::size_t(2) << 20;
constexpr std::size_t kSpriteBudget = std::size_t(8) << 20;

// SDL's default flags, or its software driver where OpenGL would draw on a software rasteriser.
Uint32 RendererFlags() {
    RenderDriverInputs inputs;
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) inputs.askedDriver = asked;
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE")) inputs.glAlwaysSoftware = forced;
    if (inputs.askedDriver.empty()) inputs.deviceNodes = ProbeDeviceNodes();
    if (ChooseRenderDriver(inputs) == RenderDriverChoice::Default)
        return SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    Debug::Log("Window: no graphics device for OpenGL; drawing with the software driver");
    return SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
}

}  // namespace

struct WindowRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;  // the last frame, redrawn where it changes; null when targets are unsupported
    int canvasW = 0, canvasH = 0;
    // The commands below the frame's topmost changing run, kept as a picture of their own (redrawn where they
    // change), so that what moves over still layers (particles over a dimmed table and its panel) costs a copy of
    // the area and the moving commands alone.
    SDL_Texture* base = nullptr;
    int baseW = 0, baseH = 0;
    DamageTracker baseDamage;
    bool targets = false;
    bool keepsScreen = false;  // the screen holds the last frame after a present (the software driver's surface)
    bool videoStarted = false;
    bool dirty = true;
    int vsync = -1;
    Viewport viewport;
    DamageTracker damage;
    RippleEffect lastRipple;
    TextCache texts{kTextBudget};
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::int64_t drawn = 0;  // the frame that drew it last
    };
    std::unordered_map<std::string, SpriteTexture> sprites;
    std::size_t spriteBytes = 0;
    std::unordered_map<std::string, SDL_Texture*> textTextures;
    std::unordered_map<std::string, bool> opaqueSprites;
    std::vector<std::string> newSprites;
    std::vector<Mesh> meshes;
    std::vector<SDL_Vertex> vertices;
    std::int64_t frames = 0;

    ~Impl() {
        for (auto& [k, s] : sprites)
            if (s.texture) SDL_DestroyTexture(s.texture);
        for (auto& [k, t] : textTextures) SDL_DestroyTexture(t);
        if (canvas) SDL_DestroyTexture(canvas);
        if (base) SDL_DestroyTexture(base);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Texture* Upload(const Image& image) {
        if (image.empty()) return nullptr;
        // ARGB8888 is every driver's own format: the software driver blends and scales it without converting
        // each draw through a temporary surface.
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!t) return nullptr;
        std::vector<std::uint32_t> pixels(image.pixels.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), image.width * 4);
        SDL_UpdateTexture(t, nullptr, pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    SDL_Texture* TextureOf(const Mesh& mesh) {
        if (mesh.texture == Mesh::Texture::None || !mesh.image) return nullptr;
        if (mesh.texture == Mesh::Texture::Sprite) {
            auto [it, fresh] = sprites.try_emplace(mesh.key);
            if (fresh) {
                it->second.texture = Upload(*mesh.image);
                it->second.bytes = mesh.image->pixels.size() * sizeof(std::uint32_t);
                spriteBytes += it->second.bytes;
            }
            it->second.drawn = frames;
            return it->second.texture;
        }
        if (auto it = textTextures.find(mesh.key); it != textTextures.end()) return it->second;
        SDL_Texture* t = Upload(*mesh.image);
        textTextures.emplace(mesh.key, t);
        return t;
    }

    // Between frames: the sprites drawn longest ago go, texture and picture, until the rest fit the budget.
    void TrimSprites() {
        if (spriteBytes <= kSpriteBudget) return;
        std::vector<std::pair<std::int64_t, std::string>> old;
        for (const auto& [key, s] : sprites)
            if (s.drawn < frames - 1) old.emplace_back(s.drawn, key);
        std::sort(old.begin(), old.end());
        for (const auto& [drawn, key] : old) {
            if (spriteBytes <= kSpriteBudget) break;
            auto it = sprites.find(key);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            spriteBytes -= it->second.bytes;
            sprites.erase(it);
            SpriteBook::Release(key);
        }
    }

    // Pictures the list shows that the sprite book has not drawn yet are drawn together before the frame needs them.
    void PrepareSprites(std::span<const DrawCommand> commands) {
        newSprites.clear();
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Sprite && !sprites.contains(c.sprite)) newSprites.push_back(c.sprite);
        if (newSprites.size() > 1) SpriteBook::Prepare(newSprites);
    }

    void DropEvictedTexts() {
        for (const std::string& key : texts.TakeEvicted()) {
            if (auto it = textTextures.find(key); it != textTextures.end()) {
                if (it->second) SDL_DestroyTexture(it->second);
                textTextures.erase(it);
            }
        }
    }

    void DrawMesh(const Mesh& mesh) {
        const auto c = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        const SDL_Color color{c(mesh.color.r), c(mesh.color.g), c(mesh.color.b), c(mesh.color.a)};
        vertices.clear();
        for (const Vertex& v : mesh.vertices)
            vertices.push_back({{v.position.x, v.position.y}, color, {v.uv.x, v.uv.y}});
        SDL_Texture* texture = TextureOf(mesh);
        if (mesh.texture != Mesh::Texture::None && !texture) return;
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), mesh.indices.data(),
                           int(mesh.indices.size()));
    }

    void SetClip(const Rect& r) {
        const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
        const int x1 = int(std::ceil(r.x + r.width)), y1 = int(std::ceil(r.y + r.height));
        const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_RenderSetClipRect(renderer, &clip);
    }

    static bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }
    static bool Overlap(const Rect& a, const Rect& b) { return !Empty(Intersect(a, b)); }

    bool Opaque(const Mesh& mesh) {
        if (mesh.color.a < 1) return false;
        if (mesh.texture == Mesh::Texture::None) return true;
        if (mesh.texture != Mesh::Texture::Sprite || !mesh.image) return false;
        auto [it, fresh] = opaqueSprites.try_emplace(mesh.key, false);
        if (fresh)
            it->second = std::all_of(mesh.image->pixels.begin(), mesh.image->pixels.end(),
                                     [](std::uint32_t p) { return AlphaOf(p) == 255; });
        return it->second;
    }

    // Whether `command` paints every pixel of `area` with opaque colour: one upright quad of an opaque sprite
    // or an opaque fill that reaches a pixel past the area on every side.
    bool Covers(const DrawCommand& command, const Rect& area) {
        if (command.kind != DrawCommand::Kind::Rect && command.kind != DrawCommand::Kind::Sprite) return false;
        if (command.outsideClip || command.color.a < 1 || command.fill != FillMethod::Simple) return false;
        meshes.clear();
        BuildMeshes(command, viewport, texts, meshes);
        if (meshes.size() != 1 || meshes[0].vertices.size() != 4 || !Opaque(meshes[0])) return false;
        float x0 = meshes[0].vertices[0].position.x, x1 = x0, y0 = meshes[0].vertices[0].position.y, y1 = y0;
        for (const Vertex& v : meshes[0].vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        for (const Vertex& v : meshes[0].vertices)  // upright: every corner on the box's edges in both axes
            if ((v.position.x != x0 && v.position.x != x1) || (v.position.y != y0 && v.position.y != y1)) return false;
        return x0 <= area.x - 1 && y0 <= area.y - 1 && x1 >= area.x + area.width + 1 && y1 >= area.y + area.height + 1;
    }

    // The first command from `from` (outside every clip) to draw in `area`: the last one outside every clip that
    // covers it wholly, since what lies under it never shows; `from` when none does.
    std::size_t FirstVisible(std::span<const DrawCommand> commands, const Rect& area, const std::vector<Rect>& bounds,
                             std::size_t from) {
        std::size_t first = from;
        int depth = 0;
        for (std::size_t i = from; i < commands.size() && i < bounds.size(); ++i) {
            if (commands[i].kind == DrawCommand::Kind::PushClip) ++depth;
            if (commands[i].kind == DrawCommand::Kind::PopClip) --depth;
            const Rect& b = bounds[i];
            if (depth != 0 || b.x > area.x || b.y > area.y || b.x + b.width < area.x + area.width ||
                b.y + b.height < area.y + area.height)
                continue;
            if (Covers(commands[i], area)) first = i;
        }
        return first;
    }

    // Draws the commands from `from` on that reach into `area` (window pixels), clipped to it, over black, or over
    // `under` (the picture of the commands before `from`, which lies outside every clip). `bounds` holds each
    // command's pixel bounds; without it every command is drawn.
    void DrawArea(std::span<const DrawCommand> commands, const Rect& area, const std::vector<Rect>* bounds,
                  std::size_t from = 0, SDL_Texture* under = nullptr) {
        const std::size_t first = bounds ? FirstVisible(commands, area, *bounds, from) : from;
        SetClip(area);
        if (first == from && under) {
            const SDL_Rect r{int(area.x), int(area.y), int(area.width), int(area.height)};
            SDL_RenderCopy(renderer, under, &r, &r);
        } else if (first == 0) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, nullptr);
        }
        // Untextured geometry takes the draw blend mode: without BLEND a half-black quad writes black.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        std::vector<Rect> clips{area};
        for (std::size_t i = first; i < commands.size(); ++i) {
            const DrawCommand& cmd = commands[i];
            if (cmd.kind == DrawCommand::Kind::PushClip) {
                clips.push_back(Intersect(clips.back(), PixelBounds(cmd, viewport)));
                SetClip(clips.back());
                continue;
            }
            if (cmd.kind == DrawCommand::Kind::PopClip) {
                if (clips.size() > 1) clips.pop_back();
                SetClip(clips.back());
                continue;
            }
            if (Empty(clips.back()) && !cmd.outsideClip) continue;
            if (bounds && i < bounds->size() && !Overlap((*bounds)[i], area)) continue;
            meshes.clear();
            BuildMeshes(cmd, viewport, texts, meshes);
            if (cmd.outsideClip && clips.size() > 1) {
                for (const Rect& piece : Subtract(clips[clips.size() - 2], clips.back())) {
                    SetClip(piece);
                    for (const Mesh& m : meshes) DrawMesh(m);
                }
                SetClip(clips.back());
                continue;
            }
            for (const Mesh& m : meshes) DrawMesh(m);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    // The whole frame: black letterbox, the canvas drawn inside its own rectangle only.
    // The other arguments as for DrawArea.
    void DrawAll(std::span<const DrawCommand> commands, const std::vector<Rect>* bounds, std::size_t from = 0,
                 SDL_Texture* under = nullptr) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        DrawArea(commands, viewport.canvasPixels(), bounds, from, under);
    }

    // A texture to draw into, remade for a new window size; false when there can be none.
    bool EnsureTarget(SDL_Texture*& texture, int& tw, int& th, int w, int h) {
        if (texture && tw == w && th == h) return true;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        tw = w, th = h;
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture != nullptr;
    }

    // Where the base layer ends: the topmost changing run's start, moved down out of any clip; 0 for none.
    static std::size_t BaseEnd(std::span<const DrawCommand> commands, std::size_t topRun) {
        std::size_t outermost = topRun;
        int depth = 0;
        for (std::size_t i = 0; i < topRun && i < commands.size(); ++i) {
            if (commands[i].kind == DrawCommand::Kind::PushClip && depth++ == 0) outermost = i;
            if (commands[i].kind == DrawCommand::Kind::PopClip) --depth;
        }
        return depth > 0 ? outermost : std::min(topRun, commands.size());
    }

    // Brings the base layer up to `commands` (redrawing where they changed); null when there is none.
    SDL_Texture* UpdateBase(std::span<const DrawCommand> commands, int w, int h) {
        if (commands.empty()) return nullptr;
        const bool fresh = !base || baseW != w || baseH != h;
        if (!EnsureTarget(base, baseW, baseH, w, h)) return nullptr;
        if (fresh) baseDamage.Reset();
        const FrameDamage d = baseDamage.Update(commands, viewport, texts);
        if (d.none()) return base;
        if (SDL_SetRenderTarget(renderer, base) != 0) {
            baseDamage.Reset();
            return nullptr;
        }
        if (d.full) {
            DrawAll(commands, &baseDamage.bounds());
        } else {
            for (const Rect& r : d.rects) DrawArea(commands, r, &baseDamage.bounds());
        }
        return base;
    }

    // The texture the frames are drawn into, remade for a new window size; false when there can be none.
    bool EnsureCanvas(int w, int h) {
        if (!targets) return false;
        if (canvas && canvasW == w && canvasH == h) return true;
        if (!EnsureTarget(canvas, canvasW, canvasH, w, h)) {
            targets = false;
            Debug::LogWarning(std::string("Window: no frame texture, every frame is drawn whole (") + SDL_GetError() +
                              ")");
            return false;
        }
        return true;
    }

    // The frame drawn as a grid whose texture coordinates follow the ripple.
    void DrawRippled(const RippleEffect& ripple) {
        std::vector<SDL_Vertex> grid;
        std::vector<int> indices;
        const Rect area = viewport.pixelRect();
        const float s = viewport.scale();
        const Vector2 size{viewport.referenceWidth, viewport.referenceHeight};
        for (int row = 0; row <= kRippleRows; ++row)
            for (int col = 0; col <= kRippleColumns; ++col) {
                const Vector2 p{area.x + area.width * float(col) / kRippleColumns,
                                area.y + area.height * float(row) / kRippleRows};
                const Vector2 off = RippleOffset(ripple, viewport.ScreenToCanvas(p), size);
                const float u = std::clamp((p.x - off.x * s) / float(canvasW), 0.0f, 1.0f);
                const float v = std::clamp((p.y + off.y * s) / float(canvasH), 0.0f, 1.0f);
                grid.push_back({{p.x, p.y}, {255, 255, 255, 255}, {u, v}});
            }
        for (int row = 0; row < kRippleRows; ++row)
            for (int col = 0; col < kRippleColumns; ++col) {
                const int i = row * (kRippleColumns + 1) + col;
                for (int k : {i, i + 1, i + kRippleColumns + 1, i + 1, i + kRippleColumns + 2, i + kRippleColumns + 1})
                    indices.push_back(k);
            }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, canvas, grid.data(), int(grid.size()), indices.data(), int(indices.size()));
    }
};

WindowRenderer::WindowRenderer(const Options& options) : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("Window: no video (") + SDL_GetError() + ")");
        return;
    }
    impl_->videoStarted = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software driver's window surface goes straight to the window; by default SDL would upload it to an
    // OpenGL texture every frame (Mesa's software GL under X without a graphics card: a core and ~90 MB more).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!impl_->window) {
        Debug::LogError(std::string("Window: cannot open (") + SDL_GetError() + ")");
        return;
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, RendererFlags());
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        Debug::LogError(std::string("Window: no renderer (") + SDL_GetError() + ")");
        return;
    }
    SDL_RendererInfo info{};
    impl_->targets = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    Debug::Log(std::string("Window: drawing with the ") + (info.name ? info.name : "unknown") + " driver");
    impl_->keepsScreen = info.name && std::string(info.name) == "software";
    impl_->viewport.windowWidth = options.width;
    impl_->viewport.windowHeight = options.height;
}

WindowRenderer::~WindowRenderer() = default;

bool WindowRenderer::ok() const {
    return impl_->renderer != nullptr;
}
const Viewport& WindowRenderer::viewport() const {
    return impl_->viewport;
}
void WindowRenderer::Invalidate() {
    impl_->dirty = true;
    impl_->baseDamage.Reset();
}
std::int64_t WindowRenderer::framesDrawn() const {
    return impl_->frames;
}
std::uint32_t WindowRenderer::windowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

void WindowRenderer::Draw(const DrawList& list) {
    Impl& m = *impl_;
    if (!m.renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    w = std::max(1, w), h = std::max(1, h);
    if (w != m.viewport.windowWidth || h != m.viewport.windowHeight) {
        m.viewport.windowWidth = w;
        m.viewport.windowHeight = h;
        m.dirty = true;
    }
    // The first frame shows at once; the later ones wait for the display's refresh when the pacing asks.
    if (const int vsync = m.frames == 0 ? 0 : FramePacing::vSyncCount; vsync != m.vsync) {
        m.vsync = vsync;
        SDL_RenderSetVSync(m.renderer, m.vsync > 0 ? 1 : 0);
    }
    m.PrepareSprites(list.commands());
    const RippleEffect ripple = PostEffectState::ripple;
    FrameDamage damage = m.damage.Update(list, m.viewport, m.texts);
    if (m.dirty || ripple.active() || ripple != m.lastRipple) damage.full = true;
    if (damage.none()) return;
    m.dirty = false;
    m.lastRipple = ripple;
    const std::span<const DrawCommand> commands = list.commands();
    bool onCanvas = m.EnsureCanvas(w, h);
    SDL_Texture* under = nullptr;
    std::size_t from = 0;
    if (onCanvas) {
        const std::size_t split = Impl::BaseEnd(commands, damage.topRun);
        under = split > 0 ? m.UpdateBase(commands.first(split), w, h) : nullptr;
        from = under ? split : 0;
        onCanvas = SDL_SetRenderTarget(m.renderer, m.canvas) == 0;
    }
    if (onCanvas) {
        if (damage.full) {
            m.DrawAll(commands, &m.damage.bounds(), from, under);
        } else {
            for (const Rect& r : damage.rects) m.DrawArea(commands, r, &m.damage.bounds(), from, under);
        }
        SDL_SetRenderTarget(m.renderer, nullptr);
        if (ripple.active()) {
            m.DrawRippled(ripple);
        } else if (m.keepsScreen && !damage.full) {
            for (const Rect& r : damage.rects) {
                const SDL_Rect area{int(r.x), int(r.y), int(r.width), int(r.height)};
                SDL_RenderCopy(m.renderer, m.canvas, &area, &area);
            }
        } else {
            SDL_RenderSetClipRect(m.renderer, nullptr);
            SDL_RenderCopy(m.renderer, m.canvas, nullptr, nullptr);
        }
    } else {
        SDL_SetRenderTarget(m.renderer, nullptr);
        m.DrawAll(commands, &m.damage.bounds());
    }
    SDL_RenderPresent(m.renderer);
    ++m.frames;
    // Between frames: no mesh holds a text image now.
    m.texts.Trim();
    m.DropEvictedTexts();
    m.TrimSprites();
}

bool WindowRenderer::ReadFrame(Image& out) {
    Impl& m = *impl_;
    if (!m.renderer) return false;
    const int w = m.viewport.windowWidth, h = m.viewport.windowHeight;
    Image frame(w, h);
    bool read = false;
    if (m.keepsScreen && m.canvas && m.canvasW == w && m.canvasH == h && !m.dirty) {
        read = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), w * 4) == 0;
    } else if (m.canvas && m.canvasW == w && m.canvasH == h && !m.dirty &&
               SDL_SetRenderTarget(m.renderer, m.canvas) == 0) {
        read = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), w * 4) == 0;
        SDL_SetRenderTarget(m.renderer, nullptr);
    } else {
        m.DrawAll(m.damage.last(), nullptr);
        read = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), w * 4) == 0;
        m.dirty = true;  // the back buffer no longer matches the screen
    }
    if (!read) return false;
    out = std::move(frame);
    return true;
}

bool WindowRenderer::SavePng(const std::string& path) {
    Image frame;
    std::string error = "cannot read the window's pixels";
    if (ReadFrame(frame) && WritePng(path, frame, &error)) return true;
    Debug::LogError("Screenshot failed: " + error);
    return false;
}

}  // namespace engine::render
