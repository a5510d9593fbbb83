/*
 * Loads sprites by name, keeps their decoded pixels in one process-wide cache and builds textures
 * from them. The first SpriteCache::Get for a name locates the image, applies its sidecar, decodes
 * it, then tries to make the texture and an atlas copy; later calls return the cached entry.
 * Because the pixels stay in memory, textures can be dropped with the renderer and rebuilt on
 * demand. Clear, which also runs in the Shutdown phase, deletes the sprites themselves, so
 * pointers from Get must not be used past it.
 */
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/JsonMath.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Engine.h"

namespace ef {
namespace fs = std::filesystem;

namespace {

// Holding sprites by unique_ptr keeps each at a fixed address when the map rehashes, so pointers
// handed out by Get survive later loads.
struct CacheState {
    // A null entry remembers a miss so it is logged only once.
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites;
    // The pixels go with the process (textures died with their renderer already).
    ~CacheState() {
        for (auto& [name, s] : sprites)
            if (s && s->surface) SDL_FreeSurface(s->surface);
    }
};
CacheState& State() {
    static CacheState s;
    return s;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads a numeric attribute of the root <svg> element; false when absent.
bool SvgAttr(const std::string& text, std::size_t tagStart, std::size_t tagEnd, const char* attr, std::size_t& valueStart,
             std::size_t& valueEnd) {
    // The leading space keeps "width=" from matching inside "stroke-width=".
    const std::string key = std::string(" ") + attr + "=";
    std::size_t pos = text.find(key, tagStart);
    if (pos == std::string::npos || pos > tagEnd) {
        // Attributes may also follow a newline or tab.
        for (const char* sep : {"\n", "\t", "\r"}) {
            pos = text.find(std::string(sep) + attr + "=", tagStart);
            if (pos != std::string::npos && pos < tagEnd) break;
        }
        if (pos == std::string::npos || pos > tagEnd) return false;
    }
    std::size_t q = pos + key.size();
    if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) return false;
    const char quote = text[q];
    std::size_t end = text.find(quote, q + 1);
    if (end == std::string::npos || end > tagEnd) return false;
    valueStart = q + 1;
    valueEnd = end;
    return true;
}

// Rewrites the document size of an SVG so that it rasterises `scale` times larger. The viewBox
// keeps the drawing in place; documents without one get one from their original size.
std::string ScaleSvg(std::string text, float scale) {
    const std::size_t tagStart = text.find("<svg");
    if (tagStart == std::string::npos) return text;
    const std::size_t tagEnd = text.find('>', tagStart);
    if (tagEnd == std::string::npos) return text;
    std::size_t ws = 0, we = 0, hs = 0, he = 0, vs = 0, ve = 0;
    const bool hasW = SvgAttr(text, tagStart, tagEnd, "width", ws, we);
    const bool hasH = SvgAttr(text, tagStart, tagEnd, "height", hs, he);
    const bool hasVB = SvgAttr(text, tagStart, tagEnd, "viewBox", vs, ve);
    float w = 0, h = 0;
    // strtof stops at the first character that is not part of the number, so "64px" reads as 64.
    if (hasW) w = std::strtof(text.c_str() + ws, nullptr);
    if (hasH) h = std::strtof(text.c_str() + hs, nullptr);
    if ((!hasW || !hasH) && hasVB) {
        float vx = 0, vy = 0, vw = 0, vh = 0;
        // Fills in only the missing size: viewBox "0 0 32 16" without a width attribute gives w =
        // 32.
        if (std::sscanf(text.c_str() + vs, "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &vx, &vy, &vw, &vh) == 4) {
            if (!hasW) w = vw;
            if (!hasH) h = vh;
        }
    }
    if (w <= 0 || h <= 0) return text;
    char buf[64];
    std::string attrs;
    if (!hasVB) {
        // Uses the unscaled size: a 64 x 32 document at scale 2 gets viewBox "0 0 64 32" and size
        // 128 x 64, so the drawing grows with the canvas.
        std::snprintf(buf, sizeof buf, " viewBox=\"0 0 %g %g\"", w, h);
        attrs += buf;
    }
    std::snprintf(buf, sizeof buf, " width=\"%g\" height=\"%g\"", w * scale, h * scale);
    attrs += buf;
    // Blank out the old size attributes (later one first so offsets stay valid), then add ours.
    struct Span { std::size_t s, e; };
    std::vector<Span> spans;
    auto attrSpan = [&](std::size_t valueStart, std::size_t valueEnd, const char* attr) {
        std::size_t nameLen = std::strlen(attr) + 2; // name, '=', opening quote
        // Runs from the first letter of the name (7 characters before the value for width) through
        // the closing quote. The separator before the name stays.
        spans.push_back({valueStart - nameLen, valueEnd + 1});
    };
    if (hasW) attrSpan(ws, we, "width");
    if (hasH) attrSpan(hs, he, "height");
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.s > b.s; });
    for (const Span& sp : spans) text.erase(sp.s, sp.e - sp.s);
    // Four characters past tagStart is just after "<svg". The erased spans all lay behind that
    // point, so the offset still holds.
    text.insert(tagStart + 4, attrs);
    return text;
}

// Returns a surface the caller must free, or null on failure. The result is ARGB8888 whatever the
// source format, and both Silhouette and the atlas rely on that when they read pixels as Uint32.
SDL_Surface* Decode(const fs::path& file, float rasterScale) {
    SDL_Surface* raw = nullptr;
    if (file.extension() == ".svg" && rasterScale != 1.f) {
        const std::string text = ScaleSvg(ReadFile(file), rasterScale);
        // The stream reads text in place, so text has to outlive the load; the 1 passed below
        // makes SDL_image close the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        raw = IMG_LoadTyped_RW(rw, 1, "SVG");
    } else {
        raw = IMG_Load(file.string().c_str());
    }
    if (!raw) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return converted;
}

// Overwrites only the values the sidecar names; without a file the defaults stand. A parse or type
// error is logged and values read before it are kept, so the range checks come after the catch and
// cover them too.
void ReadMeta(const fs::path& metaFile, Sprite& s, float& rasterScale) {
    std::error_code ec;
    if (!fs::is_regular_file(metaFile, ec)) return;
    try {
        Json j = Json::parse(ReadFile(metaFile));
        if (j.contains("pivot")) j["pivot"].get_to(s.pivot);
        if (j.contains("pixelsPerUnit")) s.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
        if (j.contains("rasterScale")) rasterScale = j["rasterScale"].get<float>();
        if (j.contains("border")) {
            const Json& b = j["border"];
            // A list shorter than four leaves the remaining borders at 0.
            for (std::size_t i = 0; i < 4 && i < b.size(); ++i) s.border[i] = b[i].get<int>();
        }
    } catch (const std::exception& e) {
        Log::Error("sprite meta " + metaFile.string() + ": " + e.what());
    }
    if (s.pixelsPerUnit <= 0) {
        Log::Error("sprite meta " + metaFile.string() + ": \"pixelsPerUnit\" must be positive");
        s.pixelsPerUnit = 100;
    }
    if (rasterScale <= 0) {
        Log::Error("sprite meta " + metaFile.string() + ": \"rasterScale\" must be positive");
        rasterScale = 1;
    }
}

std::unique_ptr<Sprite> LoadSprite(const std::string& name) {
    auto file = Resources::Locate("Sprites/" + name, {".svg", ".png"});
    if (!file) {
        Log::Warning("SpriteCache: no sprite 'Sprites/" + name + "' (.svg or .png)");
        return nullptr;
    }
    auto s = std::make_unique<Sprite>();
    s->name = name;
    float rasterScale = 1;
    fs::path meta = *file;
    meta.replace_extension(".meta.json");
    ReadMeta(meta, *s, rasterScale);
    s->surface = Decode(*file, rasterScale);
    if (!s->surface) {
        Log::Error("SpriteCache: could not decode " + file->string() + ": " + IMG_GetError());
        return nullptr;
    }
    s->width = s->surface->w;
    s->height = s->surface->h;
    // A 64-pixel SVG at rasterScale 2 decodes to 128 pixels while 100 pixels per unit becomes 200,
    // still 0.64 world units. Decode does not rescale a PNG, so its value stays as read.
    if (file->extension() == ".svg") s->pixelsPerUnit *= rasterScale;
    // Without a renderer neither this nor Place changes the sprite; both can be tried again when
    // it is drawn.
    s->Texture();
    SpriteAtlas::Get().Place(*s);
    return s;
}

SDL_Texture* MakeTexture(SDL_Surface* surface) {
    SDL_Renderer* r = Engine::Get().renderer();
    if (!r || !surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Forget textures when the renderer goes away.
EngineModule spriteModule("sprites", [](Engine& e) { e.AddHook(Phase::Shutdown, 100, [] { SpriteCache::Clear(); }); });

} // namespace

SDL_Texture* Sprite::Texture() const {
    // A failed attempt leaves texture null, so the next call tries again.
    if (!texture) texture = MakeTexture(surface);
    return texture;
}

SDL_Texture* Sprite::Silhouette() const {
    if (silhouette || !surface) return silhouette;
    // Works on a copy, because the original pixels are still needed to rebuild the colour texture.
    SDL_Surface* white = SDL_DuplicateSurface(surface);
    if (!white) return nullptr;
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a row may be padded beyond width * 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + y * white->pitch);
        for (int x = 0; x < white->w; ++x) row[x] |= 0x00FFFFFFu; // ARGB8888: keep alpha, white colour
    }
    SDL_UnlockSurface(white);
    silhouette = MakeTexture(white);
    SDL_FreeSurface(white);
    return silhouette;
}

const Sprite* SpriteCache::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& sprites = State().sprites;
    std::string key(name);
    if (auto it = sprites.find(key); it != sprites.end()) return it->second.get();
    auto loaded = LoadSprite(key);
    // Taken before the move below empties loaded; the Sprite itself does not move.
    const Sprite* out = loaded.get();
    sprites.emplace(std::move(key), std::move(loaded));
    return out;
}

// A cached entry answers first, so a file that Get failed to decode counts as absent. For a name
// not yet requested, only the presence of a file is checked.
bool SpriteCache::Exists(std::string_view name) {
    if (auto it = State().sprites.find(std::string(name)); it != State().sprites.end()) return it->second != nullptr;
    return Resources::Exists("Sprites/" + std::string(name), {".svg", ".png"});
}

void SpriteCache::ReleaseTextures() {
    SpriteAtlas::Get().Release();
    for (auto& [name, s] : State().sprites) {
        if (!s) continue;
        if (s->texture) SDL_DestroyTexture(s->texture);
        if (s->silhouette) SDL_DestroyTexture(s->silhouette);
        s->texture = nullptr;
        s->silhouette = nullptr;
    }
}

void SpriteCache::Clear() {
    // Has to come before the sprites are deleted, since Release writes through the Sprite pointers
    // it holds.
    SpriteAtlas::Get().Release();
    for (auto& [name, s] : State().sprites) {
        if (!s) continue;
        if (s->texture) SDL_DestroyTexture(s->texture);
        if (s->silhouette) SDL_DestroyTexture(s->silhouette);
        if (s->surface) SDL_FreeSurface(s->surface);
    }
    State().sprites.clear();
}

std::size_t SpriteCache::Count() {
    std::size_t n = 0;
    // Remembered misses are null entries and add nothing.
    for (auto& [name, s] : State().sprites) n += s != nullptr;
    return n;
}

// null and "" mean no sprite and are not errors. A value of another type reports an error and
// leaves out unchanged; an unknown name reports one and sets out to null.
void FieldReader<const Sprite*>::Read(const Json& j, const Sprite*& out, FieldContext& ctx) {
    if (j.is_null()) { out = nullptr; return; }
    if (!j.is_string()) { ctx.Error("a sprite is named by a string, e.g. \"Monster/Slime\""); return; }
    const std::string name = j.get<std::string>();
    if (name.empty()) { out = nullptr; return; }
    out = SpriteCache::Get(name);
    if (!out) ctx.Error("sprite '" + name + "' not found under assets/Sprites");
}

} // namespace ef
