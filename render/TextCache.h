#pragma once
// Fonts (SDL_ttf) and textures of the strings drawn, kept while they are used. Font sizes
// are rounded to a few steps per octave and the texture scaled to the size asked, so an
// animated label does not open a font per frame.

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/FontFiles.h"
#include "render/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

namespace render {

struct TextTexture {
    GLuint id = 0;
    float width = 0.0f;   // pixels at the size asked
    float height = 0.0f;
    float ascent = 0.0f;  // baseline below the top edge
    int64_t lastUsed = 0;
};

class TextCache : public TextMeasurer {
public:
    TextCache() = default;
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False (with an error line) when the regular font cannot be opened; text is then not
    // drawn. Missing bold or italic files fall back to the regular font's synthetic styles.
    bool Init(const FontFiles& files);
    bool ready() const { return ready_; }

    float Width(std::string_view text, int pixelSize, bool bold, bool italic) override;
    FontMetrics Metrics(int pixelSize, bool bold, bool italic) override;
    // White text with alpha coverage (tinted when drawn); false for empty text or failures.
    bool Get(std::string_view text, int pixelSize, bool bold, bool italic, TextTexture& out);
    // Once per frame: drops textures and fonts that were not used for a while.
    void EndFrame();
    size_t textureCount() const { return textures_.size(); }

    // The font size actually opened for a size asked.
    static int FontSizeFor(int pixelSize);

private:
    struct Font {
        TTF_Font* font = nullptr;
        int64_t lastUsed = 0;
    };
    TTF_Font* Open(int fontSize, bool bold, bool italic);

    FontFiles files_;
    bool ready_ = false;
    bool ttfStarted_ = false;
    bool hasFile_[4] = {};
    std::map<int, Font> fonts_;  // key: size * 4 + style
    std::unordered_map<std::string, TextTexture> textures_;
    std::unordered_map<std::string, float> widths_;
    int64_t frame_ = 0;
};

}  // namespace render
