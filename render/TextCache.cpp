/*
 * Measures strings and turns them into OpenGL textures, keeping fonts, widths and textures in maps
 * for later calls. A call rounds the pixel size to one the cache opens, looks its result up, and
 * on a miss gets a font from Open and asks SDL_ttf; the result is then scaled back to the size
 * asked. Init has to succeed first, since the queries return empty results until ready_ is set.
 * Get stamps its textures with frame_, which EndFrame advances to find the ones to delete.
 */
#include "render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace render {

namespace {

constexpr int64_t kKeepFrames = 90;
constexpr size_t kMaxFonts = 24;

bool Readable(const std::string& path) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

int StyleIndex(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

// Size and style share one number, so 24 px bold gives 24 * 4 + 1 = 97 and the key for "Hi" is
// "97|Hi". The number ends at the first bar, so bars inside the text cause no clash.
std::string Key(std::string_view text, int size, bool bold, bool italic) {
    std::string k = std::to_string(size * 4 + StyleIndex(bold, italic));
    k += '|';
    k.append(text);
    return k;
}

}  // namespace

// Fonts are closed before TTF_Quit, which is called only if Init started the library here.
TextCache::~TextCache() {
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();
}

int TextCache::FontSizeFor(int px) {
    px = std::clamp(px, 1, 1000);
    if (px <= 24) return px;
    // Eight steps per octave above 24 px.
    const int octave = 1 << static_cast<int>(std::floor(std::log2(float(px))));
    // For 50 px the octave is 32 and the step 4, so (50 + 2) / 4 * 4 opens size 52.
    const int step = std::max(1, octave / 8);
    return (px + step / 2) / step * step;
}

bool TextCache::Init(const FontFiles& files) {
    files_ = files;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            eng::Log::Error(eng::Cat("TextCache: SDL_ttf did not start: ", TTF_GetError()));
            return false;
        }
        ttfStarted_ = true;
    }
    // The order matches StyleIndex: regular 0, bold 1, italic 2, both 3.
    const std::string* paths[4] = {&files_.regular, &files_.bold, &files_.italic, &files_.boldItalic};
    for (int i = 0; i < 4; ++i) hasFile_[i] = Readable(*paths[i]);
    if (!hasFile_[0]) {
        eng::Log::Error(eng::Cat("TextCache: cannot read the font ", files_.regular, "; labels are not drawn"));
        return false;
    }
    ready_ = true;
    return true;
}

TTF_Font* TextCache::Open(int size, bool bold, bool italic) {
    const int style = StyleIndex(bold, italic);
    const int key = size * 4 + style;
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    // Makes room before opening, so the map holds at most 24 fonts. A pointer from Open is
    // therefore good only until a later call evicts that font.
    if (fonts_.size() >= kMaxFonts) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    const std::string* paths[4] = {&files_.regular, &files_.bold, &files_.italic, &files_.boldItalic};
    int file = style;
    int synthetic = 0;
    if (!hasFile_[file]) {
        // Fall back to what exists and let SDL_ttf fake the rest.
        file = bold && hasFile_[1] ? 1 : 0;
        // Bold italic without its own file uses the bold file with a faked slant, or the regular
        // file with both styles faked.
        if (bold && file == 0) synthetic |= TTF_STYLE_BOLD;
        if (italic) synthetic |= TTF_STYLE_ITALIC;
    }
    TTF_Font* f = TTF_OpenFont(paths[file]->c_str(), size);
    if (!f) {
        eng::Log::Error(eng::Cat("TextCache: cannot open ", *paths[file], " at ", size, " px: ", TTF_GetError()));
        return nullptr;
    }
    if (synthetic) TTF_SetFontStyle(f, synthetic);
    fonts_[key] = Font{f, frame_};
    return f;
}

float TextCache::Width(std::string_view text, int px, bool bold, bool italic) {
    if (!ready_ || text.empty()) return 0.0f;
    const int size = FontSizeFor(px);
    const std::string key = Key(text, size, bold, italic);
    auto it = widths_.find(key);
    float w = 0.0f;
    if (it != widths_.end()) {
        w = it->second;
    } else {
        TTF_Font* f = Open(size, bold, italic);
        int iw = 0, ih = 0;
        // The view need not end in a zero byte, so the copy of the text at the end of key is
        // passed instead.
        if (f) TTF_SizeUTF8(f, key.c_str() + (key.size() - text.size()), &iw, &ih);
        w = float(iw);
        if (widths_.size() > 20000) widths_.clear();
        widths_.emplace(key, w);
    }
    return w * float(px) / float(size);
}

FontMetrics TextCache::Metrics(int px, bool bold, bool italic) {
    FontMetrics m;
    if (!ready_) return m;
    const int size = FontSizeFor(px);
    TTF_Font* f = Open(size, bold, italic);
    if (!f) return m;
    const float k = float(px) / float(size);
    m.ascent = float(TTF_FontAscent(f)) * k;
    // SDL_ttf gives the descent as a negative number; layout adds it to the ascent, so it is made
    // positive.
    m.descent = float(-TTF_FontDescent(f)) * k;
    m.lineSkip = float(TTF_FontLineSkip(f)) * k;
    return m;
}

bool TextCache::Get(std::string_view text, int px, bool bold, bool italic, TextTexture& out) {
    if (!ready_ || text.empty()) return false;
    const int size = FontSizeFor(px);
    const std::string key = Key(text, size, bold, italic);
    const float k = float(px) / float(size);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        TTF_Font* f = Open(size, bold, italic);
        if (!f) return false;
        const std::string s(text);
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) return false;
        // On little-endian machines this format lies in memory as R, G, B, A bytes, which is what
        // glTexImage2D is told to read.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return false;
        TextTexture t;
        GLint bound = 0;  // the caller's batch keeps its texture
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Row length counts pixels, not bytes, and covers rows padded beyond the width. It is
        // global state, so it goes back to 0 after the upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        t.width = float(rgba->w);
        t.height = float(rgba->h);
        t.ascent = float(TTF_FontAscent(f));
        SDL_FreeSurface(rgba);
        it = textures_.emplace(key, t).first;
    }
    it->second.lastUsed = frame_;
    // The caller sees sizes at the size it asked for.
    out = it->second;
    // Only the caller's copy is scaled; the cached entry keeps the opened size, as other sizes may
    // share it.
    out.width *= k;
    out.height *= k;
    out.ascent *= k;
    return true;
}

void TextCache::EndFrame() {
    ++frame_;
    // A texture last used in frame 10 goes when frame_ reaches 101, as 91 > 90. erase returns the
    // next element, so only the other branch advances.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
